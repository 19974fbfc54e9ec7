// SPDX-License-Identifier: MIT
/*
 * What the Wayland display makes of a window and of what a compositor
 * says, without a compositor: the parts of a decorated window under the
 * pointer, its buffer composed from the kit's decoration and pixels, the
 * damage, the text it hands over, when the compositor's own title bar
 * would hold the title, the scale and screen from the outputs, key
 * repeats, cursor sizes, the versions it binds, and the keymaps it reads.
 */
#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wayland-client-protocol.h>

#include "KeyCodes.h"
#include "WaylandConnection.h"
#include "WaylandCursor.h"
#include "WaylandFrame.h"
#include "WaylandKeymap.h"
#include "WaylandScale.h"
#include "WaylandSeat.h"
#include "XkbKeyboard.h"


using namespace BPrivate;


namespace {


// The panel's window at scale 1 in the kit's frame: 172 x 179 of content,
// a border of 5 and a tab of 21 above it, the close box in the tab.
FrameShape
PanelShape()
{
	FrameShape shape;
	shape.decorated = true;
	shape.width = 182;
	shape.height = 210;
	shape.layout.width = 182;
	shape.layout.height = 210;
	shape.layout.frame = {0, 21, 182, 189};
	shape.layout.content = {5, 26, 172, 179};
	shape.layout.tab = {0, 0, 137, 21};
	shape.layout.closeBox = {5, 4, 13, 13};
	return shape;
}


// A file holding text, as a compositor hands a keymap over.
int
KeymapFile(const std::string& text, size_t extra = 0)
{
	int fd = memfd_create("keymap", MFD_CLOEXEC);
	if (fd < 0)
		return -1;
	if (write(fd, text.data(), text.size()) != (ssize_t)text.size()
		|| ftruncate(fd, (off_t)(text.size() + extra)) != 0) {
		close(fd);
		return -1;
	}
	return fd;
}


std::string
UsKeymapText(xkb_context* context)
{
	struct xkb_rule_names names = {"evdev", "pc105", "us", NULL, NULL};
	xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names,
		XKB_KEYMAP_COMPILE_NO_FLAGS);
	if (keymap == NULL)
		return "";
	char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
	std::string result = text != NULL ? text : "";
	free(text);
	xkb_keymap_unref(keymap);
	return result;
}


// A keymap whose one key has the body given.
std::string
EmptyElementKeymap(const std::string& body)
{
	return "xkb_keymap { xkb_keycodes { <AD02> = 25; };"
		" xkb_types { include \"complete\" };"
		" xkb_compat { include \"complete\" };"
		" xkb_symbols { key <AD02> " + body + "; }; };";
}


}	// namespace


TEST(WaylandFrameTest, PartsOfADecoratedWindow)
{
	FrameShape shape = PanelShape();
	struct Case {
		int32		x;
		int32		y;
		window_part	part;
	} cases[] = {
		{5, 4, kPartCloseBox},
		{17, 16, kPartCloseBox},
		{18, 16, kPartTab},
		{136, 20, kPartTab},
		// Beside the tab, the window is transparent and not the window's.
		{137, 0, kPartNone},
		{181, 20, kPartNone},
		{0, 21, kPartBorder},
		{4, 100, kPartBorder},
		{181, 209, kPartBorder},
		{5, 26, kPartContent},
		{176, 204, kPartContent},
		{177, 204, kPartBorder},
		{182, 100, kPartNone},
		{-1, 100, kPartNone},
		{100, 210, kPartNone},
	};
	for (const Case& test : cases) {
		EXPECT_EQ(frame_part_at(shape, test.x, test.y), test.part)
			<< test.x << ", " << test.y;
	}

	FrameShape plain = undecorated_frame(172, 179);
	EXPECT_EQ(frame_part_at(plain, 0, 0), kPartContent);
	EXPECT_EQ(frame_part_at(plain, 171, 178), kPartContent);
	EXPECT_EQ(frame_part_at(plain, 172, 0), kPartNone);
}


TEST(WaylandFrameTest, LayoutsThatDoNotFitAreRefused)
{
	FrameShape shape = PanelShape();
	EXPECT_TRUE(frame_layout_is_sound(shape.layout, 172, 179));
	// Not the content's size.
	EXPECT_FALSE(frame_layout_is_sound(shape.layout, 171, 179));

	DecorationLayout layout = shape.layout;
	layout.tab.width = 183;
	EXPECT_FALSE(frame_layout_is_sound(layout, 172, 179));
	layout = shape.layout;
	layout.content.x = 11;
	EXPECT_FALSE(frame_layout_is_sound(layout, 172, 179));
	layout = shape.layout;
	layout.closeBox = {-1, 0, 5, 5};
	EXPECT_FALSE(frame_layout_is_sound(layout, 172, 179));
	layout = shape.layout;
	layout.width = 0;
	EXPECT_FALSE(frame_layout_is_sound(layout, 172, 179));
	layout = shape.layout;
	layout.height = 1 << 20;
	EXPECT_FALSE(frame_layout_is_sound(layout, 172, 179));
}


TEST(WaylandFrameTest, BufferHoldsDecorationAndOpaqueContent)
{
	FrameShape shape = PanelShape();
	// The four bands around the content, and nothing else.
	std::vector<DecorationArea> areas = frame_areas(shape);
	ASSERT_EQ(areas.size(), 4u);
	size_t framePixels = 0;
	for (const DecorationArea& area : areas)
		framePixels += (size_t)area.width * area.height;
	EXPECT_EQ(framePixels, (size_t)182 * 210 - 172 * 179);
	EXPECT_TRUE(frame_areas(undecorated_frame(172, 179)).empty());

	// A decoration as the kit draws it: each pixel tells where it lies.
	std::vector<uint32> drawn((size_t)shape.width * shape.height);
	for (size_t i = 0; i < drawn.size(); i++)
		drawn[i] = 0xff000000 | (uint32)i;
	std::vector<uint32> kept;
	keep_decoration(drawn.data(), shape, &kept);
	EXPECT_EQ(kept.size(), framePixels);

	// The kit's pixels are two columns short of the content, and their
	// alpha says nothing.
	std::vector<uint32> kit((size_t)170 * 179, 0x00445566);
	StagedPixels pixels;
	pixels.bits = kit.data();
	pixels.width = 170;
	pixels.height = 179;
	pixels.background = 0xff778899;
	std::vector<uint32> buffer((size_t)shape.width * shape.height, 0x12345678);
	compose_frame(buffer.data(), shape, &kept, pixels);

	auto at = [&](int32 x, int32 y) { return buffer[(size_t)y * shape.width + x]; };
	auto drawnAt = [&](int32 x, int32 y) { return drawn[(size_t)y * shape.width + x]; };
	for (const DecorationArea& area : areas) {
		for (int32 y = area.y; y < area.y + area.height; y++) {
			for (int32 x = area.x; x < area.x + area.width; x++)
				ASSERT_EQ(at(x, y), drawnAt(x, y)) << x << ", " << y;
		}
	}
	EXPECT_EQ(at(5, 26), 0xff445566u);
	EXPECT_EQ(at(174, 204), 0xff445566u);
	// Beyond the kit's pixels, its background.
	EXPECT_EQ(at(175, 26), 0xff778899u);
	EXPECT_EQ(at(176, 204), 0xff778899u);
	EXPECT_EQ(at(177, 204), drawnAt(177, 204));

	// Without a decoration to put in, the buffer keeps its own; without
	// pixels, the content is all background.
	StagedPixels none;
	none.background = 0xff010203;
	compose_frame(buffer.data(), shape, NULL, none);
	EXPECT_EQ(at(5, 26), 0xff010203u);
	EXPECT_EQ(at(0, 0), drawnAt(0, 0));

	// A decoration kept for another shape is put in as far as it goes.
	std::vector<uint32> cut(kept.begin(), kept.begin() + 100);
	compose_frame(buffer.data(), shape, &cut, pixels);

	// Undecorated: the content alone.
	FrameShape plain = undecorated_frame(170, 179);
	std::vector<uint32> small((size_t)170 * 179, 0);
	compose_frame(small.data(), plain, NULL, pixels);
	EXPECT_EQ(small[0], 0xff445566u);
	EXPECT_EQ(small.back(), 0xff445566u);
}


TEST(WaylandFrameTest, DamageIsWhatChangedAtTheContent)
{
	FrameShape shape = PanelShape();
	StagedPixels pixels;
	pixels.width = 172;
	pixels.height = 179;
	pixels.dirty = {10, 20, 30, 40};
	PixelRect damage = frame_damage(shape, pixels, false);
	EXPECT_EQ(damage.x, 15);
	EXPECT_EQ(damage.y, 46);
	EXPECT_EQ(damage.width, 30);
	EXPECT_EQ(damage.height, 40);

	// Clipped to the content.
	pixels.dirty = {160, 170, 100, 100};
	damage = frame_damage(shape, pixels, false);
	EXPECT_EQ(damage.x + damage.width, 177);
	EXPECT_EQ(damage.y + damage.height, 205);

	// All of the buffer when asked, or when the pixels are new.
	damage = frame_damage(shape, pixels, true);
	EXPECT_EQ(damage.width, 182);
	EXPECT_EQ(damage.height, 210);
	pixels.all = true;
	damage = frame_damage(shape, pixels, false);
	EXPECT_EQ(damage.width, 182);
}


TEST(WaylandFrameTest, ProtocolTextIsValidUtf8WithinItsLimit)
{
	struct Case {
		std::string	text;
		size_t		limit;
		std::string	expected;
	} cases[] = {
		{"Tavrel Settings", 100, "Tavrel Settings"},
		{"Tavrel Settings", 6, "Tavrel"},
		// Cut between characters, never inside one.
		{"Gr\xc3\xbc\xc3\x9f" "e", 4, "Gr\xc3\xbc"},
		{"Gr\xc3\xbc\xc3\x9f" "e", 5, "Gr\xc3\xbc"},
		{"\xe2\x82\xac", 2, ""},
		{"a\xf0\x9f\x98\x80z", 6, "a\xf0\x9f\x98\x80z"},
		// Bytes that start no character.
		{"a\xffz", 10, "a?z"},
		{"a\xc3z", 10, "a?z"},
		{"\xc0\xaf", 10, "??"},
		{"\xed\xa0\x80", 10, "???"},
		{"\xf4\x90\x80\x80", 10, "????"},
		{std::string("a\0b", 3), 10, "a b"},
		{"", 10, ""},
	};
	for (const Case& test : cases) {
		EXPECT_EQ(protocol_text(test.text, test.limit), test.expected)
			<< test.text << " / " << test.limit;
	}
}


TEST(WaylandFrameTest, ServerTitleBarOnlyWhereTheTitleFits)
{
	DecorationLayout layout = PanelShape().layout;
	// The panel: 172 of content for a tab of 137 and three buttons of 24.
	EXPECT_FALSE(server_title_fits(layout, 1));
	layout.content.width = 137 + 72;
	EXPECT_TRUE(server_title_fits(layout, 1));
	EXPECT_FALSE(server_title_fits(layout, 2));
	layout.content.width = 2 * (137 + 72);
	layout.tab.width = 2 * 137;
	EXPECT_TRUE(server_title_fits(layout, 2));
	// A window without a tab keeps the platform's border alone.
	layout.tab = {};
	EXPECT_FALSE(server_title_fits(layout, 1));
}


TEST(WaylandFrameTest, ScaleIsTheLargestOutputsWithinTheKitsRange)
{
	auto outputs = [](std::vector<int32> scales) {
		std::vector<WaylandOutput> list;
		for (int32 scale : scales) {
			WaylandOutput output;
			output.scale = scale;
			list.push_back(output);
		}
		return list;
	};
	struct Case {
		std::vector<int32>	scales;
		uint32				compositorVersion;
		bool				viewporter;
		int32				setting;
		int32				expected;
	} cases[] = {
		{{}, 4, false, 0, 1},
		{{1}, 4, false, 0, 1},
		{{2}, 4, false, 0, 2},
		{{1, 3, 2}, 4, false, 0, 3},
		{{4}, 4, false, 0, 3},
		{{0}, 4, false, 0, 1},
		{{-2}, 4, false, 0, 1},
		{{2}, 4, false, 1, 1},
		{{1}, 4, false, 3, 3},
		// No buffer scale and no viewport: only 1 can be shown.
		{{2}, 2, false, 0, 1},
		{{2}, 2, false, 2, 1},
		{{2}, 2, true, 0, 2},
	};
	for (const Case& test : cases) {
		EXPECT_EQ(wayland_display_scale(outputs(test.scales),
			test.compositorVersion, test.viewporter, test.setting), test.expected);
	}
}


TEST(WaylandFrameTest, ScreenIsTheFirstOutputInLogicalPixels)
{
	BRect fallback(0, 0, 1023, 767);
	std::vector<WaylandOutput> outputs(2);
	EXPECT_EQ(wayland_screen_frame(outputs, 1, fallback), fallback);

	outputs[1].width = 1920;
	outputs[1].height = 1080;
	outputs[1].scale = 2;
	// The first that has a mode; 960 x 540 logical pixels.
	EXPECT_EQ(wayland_screen_frame(outputs, 1, fallback), BRect(0, 0, 959, 539));
	EXPECT_EQ(wayland_screen_frame(outputs, 2, fallback),
		BRect(0, 0, 1919, 1079));
	// Turned by 90 degrees.
	outputs[1].transform = WL_OUTPUT_TRANSFORM_90;
	EXPECT_EQ(wayland_screen_frame(outputs, 1, fallback), BRect(0, 0, 539, 959));
	outputs[1].transform = WL_OUTPUT_TRANSFORM_FLIPPED_180;
	EXPECT_EQ(wayland_screen_frame(outputs, 1, fallback), BRect(0, 0, 959, 539));

	outputs[0].width = 800;
	outputs[0].height = 600;
	EXPECT_EQ(wayland_screen_frame(outputs, 1, fallback), BRect(0, 0, 799, 599));

	// What makes no screen is passed over.
	outputs[0].scale = 1000;
	EXPECT_EQ(wayland_screen_frame(outputs, 1, fallback), BRect(0, 0, 959, 539));
	outputs[0].scale = 0;
	EXPECT_EQ(wayland_screen_frame(outputs, 1, fallback), BRect(0, 0, 959, 539));
	outputs[0].scale = 1;
	outputs[0].width = -800;
	EXPECT_EQ(wayland_screen_frame(outputs, 1, fallback), BRect(0, 0, 959, 539));
	outputs[0].width = INT32_MAX;
	outputs[0].height = INT32_MAX;
	outputs[0].scale = 1;
	BRect huge = wayland_screen_frame(outputs, 3, fallback);
	EXPECT_EQ(huge.right, (1 << 20) * 3 - 1);
}


TEST(WaylandFrameTest, KeyRepeatAsTheCompositorSays)
{
	struct Case {
		int32		rate;
		int32		delay;
		int32		expectedRate;
		int32		expectedDelay;
		bigtime_t	interval;
	} cases[] = {
		{25, 600, 25, 600, 40000},
		{33, 500, 33, 500, 30303},
		{0, 500, 0, 500, 0},
		{-5, 500, 0, 500, 0},
		{100000, 500, 1000, 500, 1000},
		{25, -1, 25, 0, 40000},
		{25, 1000000, 25, 10000, 40000},
	};
	for (const Case& test : cases) {
		KeyRepeat repeat = key_repeat_for(test.rate, test.delay);
		EXPECT_EQ(repeat.rate, test.expectedRate);
		EXPECT_EQ(repeat.delay, test.expectedDelay);
		EXPECT_EQ(repeat.Interval(), test.interval);
	}
	// Before the compositor says anything.
	EXPECT_EQ(KeyRepeat().Interval(), 40000);
}


TEST(WaylandFrameTest, CursorSizeFromTheSetting)
{
	struct Case {
		const char*	setting;
		int32		size;
	} cases[] = {
		{NULL, 24}, {"", 24}, {"32", 32}, {"8", 8}, {"256", 256}, {"7", 24},
		{"257", 24}, {"48px", 24}, {"-32", 24}, {"99999999999999999999", 24},
	};
	for (const Case& test : cases) {
		EXPECT_EQ(wayland_cursor_size(test.setting), test.size)
			<< (test.setting != NULL ? test.setting : "(unset)");
	}
}


TEST(WaylandFrameTest, GlobalsAreBoundAtVersionsBothSidesKnow)
{
	struct Case {
		const char*	interface;
		uint32		offered;
		uint32		bound;
	} cases[] = {
		{"wl_compositor", 6, 4},
		{"wl_compositor", 3, 3},
		{"wl_compositor", 0, 0},
		{"wl_seat", 9, 7},
		{"wl_seat", 1, 1},
		{"xdg_wm_base", 6, 5},
		{"wl_output", 4, 3},
		{"wl_shm", 2, 1},
		{"xdg_activation_v1", 1, 1},
		{"zxdg_decoration_manager_v1", 2, 1},
		{"wp_viewporter", 1, 1},
		{"wp_fractional_scale_manager_v1", 1, 1},
		{"gtk_shell1", 5, 0},
		{"wl_compositorX", 4, 0},
		{"", 4, 0},
		{NULL, 4, 0},
	};
	for (const Case& test : cases) {
		EXPECT_EQ(wayland_bind_version(test.interface, test.offered), test.bound)
			<< (test.interface != NULL ? test.interface : "(null)");
	}
}


TEST(WaylandFrameTest, KeymapsAreReadWithCare)
{
	XkbKeyboard keyboard;
	ASSERT_NE(keyboard.Context(), nullptr);
	std::string text = UsKeymapText(keyboard.Context());
	ASSERT_FALSE(text.empty());
	uint32 size = (uint32)text.size() + 1;
	const uint32 kXkb = WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1;
	const uint32 kNone = WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP;
	// The content's size and its NUL.
	const uint32 kWhole = UINT32_MAX;

	struct Case {
		const char*	what;
		std::string	content;
		size_t		extra;		// bytes of the file beyond the content
		uint32		format;
		uint32		size;
		bool		read;
	} cases[] = {
		{"the text and its NUL", text, 1, kXkb, size, true},
		{"no NUL", text, 0, kXkb, size - 1, true},
		{"a size beyond the file", text, 1, kXkb, size + 4096, false},
		{"another format", text, 1, kNone, size, false},
		{"no size", text, 1, kXkb, 0, false},
		{"a size beyond any keymap", text, 1, kXkb,
			kMaxWaylandKeymapSize + 1, false},
		{"text that is no keymap", "xkb_keymap { garbage", 1, kXkb, 21, false},
		// A list with an empty first element, which xkbcommon 1.5 crashes
		// on, behind a comment too; the same in a string is no list.
		{"an empty first element", EmptyElementKeymap("{ , [ a ] }"), 1, kXkb,
			kWhole, false},
		{"an empty first element behind a comment",
			EmptyElementKeymap("{ # a comment\n\t, [ a ] }"), 1, kXkb, kWhole,
			false},
		{"a comma in a string", EmptyElementKeymap("{ type = \"{,\", [ a ] }"),
			1, kXkb, kWhole, true},
		{"an empty text", "", 1, kXkb, 1, false},
	};
	for (Case& test : cases) {
		SCOPED_TRACE(test.what);
		if (test.size == kWhole)
			test.size = (uint32)test.content.size() + 1;
		int fd = KeymapFile(test.content, test.extra);
		ASSERT_GE(fd, 0);
		xkb_keymap* keymap = wayland_read_keymap(keyboard.Context(),
			test.format, fd, test.size);
		EXPECT_EQ(keymap != NULL, test.read) << test.content.substr(0, 300);
		// It took the descriptor over.
		EXPECT_EQ(fcntl(fd, F_GETFD), -1);
		if (keymap == NULL)
			continue;
		keyboard.SetKeymap(keymap);
		DisplayEvent event;
		// The W key types what the keymap says.
		EXPECT_TRUE(keyboard.Translate(17 + kXkbKeycodeOffset, true, &event));
		EXPECT_STREQ(event.bytes, test.content == text ? "w" : "a");
	}
	EXPECT_EQ(wayland_read_keymap(keyboard.Context(), kXkb, -1, size), nullptr);
	// Not a file of bytes.
	int pipeEnds[2];
	ASSERT_EQ(pipe(pipeEnds), 0);
	EXPECT_EQ(wayland_read_keymap(keyboard.Context(), kXkb, pipeEnds[0], 10),
		nullptr);
	close(pipeEnds[1]);
}
