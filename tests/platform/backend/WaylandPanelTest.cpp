// SPDX-License-Identifier: MIT
/*
 * The real panel on real Wayland compositors, each nested in a private
 * Xvfb so that xdotool on the X server is the compositor's pointer and
 * keyboard: Debian's weston, GNOME's mutter and KDE's kwin.
 *
 * Under each: the window shows the panel's pixels inside the platform's
 * frame, the tab holding the whole title and a close box and no zoom box,
 * yellow while the window is active, the tab dragging the window and the
 * close box closing it; no GL, EGL, LLVM, Vulkan, SDL or
 * libdecor library is ever mapped; an idle panel costs nothing; a click
 * on a check box, Tab and Space, an arrow held down (the compositor's key
 * repeat) and Alt+W arrive, the settings file and the component see each
 * change, the saved corner stays what it was (a Wayland client learns
 * nothing of where its window is). A second start with a launcher's
 * activation token brings the panel forward (mutter, kwin; weston has no
 * xdg_activation_v1). A compositor that goes away ends the panel within
 * two seconds, saved, with one line and status 1, and the next start on a
 * fresh compositor shows the window.
 *
 * Under weston alone: an output of scale 2 draws the panel at that scale
 * unless LIBBE_SCALE says otherwise, Alt+W closes the window on a Russian
 * keyboard, and a compositor without a seat shows the window too. Under kwin alone: a window wide enough for kwin's
 * own title bar gets it, and one at a fractional scale is drawn at the
 * whole scale above, its clicks landing where they should.
 */
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool ...) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <Font.h>
#include <InterfaceDefs.h>
#include <Window.h>

#include "DesktopSession.h"
#include "PanelPicture.h"
#include "ScratchDirectory.h"
#include "SettingsFile.h"
#include "WindowDecoration.h"


using namespace DesktopTest;


namespace {


// Prints BScreen's frame, or shows a window of 300 x 200 titled "Input
// helper".
const std::string kInterfaceHelper = kBinaryDir
	+ "/tests/platform/interface/interface_input_helper";
// A launcher's stand-in: a window that asks for activation tokens.
const std::string kActivationHelper = kBinaryDir
	+ "/tests/platform/backend/wayland/wayland_activation_helper";

const char* kTitle = "Tavrel Settings";
const uint32_t kTabYellow = 0xffcb00;
const uint32_t kInactiveTab = 0xe8e8e8;


enum CompositorKind {
	kWeston,
	kMutter,
	kKwin
};


std::string
KindName(const testing::TestParamInfo<CompositorKind>& info)
{
	switch (info.param) {
		case kWeston:
			return "Weston";
		case kMutter:
			return "Mutter";
		default:
			return "Kwin";
	}
}


std::unique_ptr<Compositor>
StartCompositor(CompositorKind kind, std::string* error)
{
	switch (kind) {
		case kWeston:
		{
			std::unique_ptr<Weston> weston(new Weston);
			if (!weston->Start(Weston::kNested, error))
				return NULL;
			return weston;
		}
		case kMutter:
		{
			std::unique_ptr<Mutter> mutter(new Mutter);
			if (!mutter->Start(error))
				return NULL;
			return mutter;
		}
		default:
		{
			std::unique_ptr<Kwin> kwin(new Kwin);
			if (!kwin->Start(error))
				return NULL;
			return kwin;
		}
	}
}


Image
ScreenPixels(Display* display)
{
	Image image;
	Window root = DefaultRootWindow(display);
	XWindowAttributes attributes;
	if (!XGetWindowAttributes(display, root, &attributes))
		return image;
	XImage* grabbed = XGetImage(display, root, 0, 0, attributes.width,
		attributes.height, AllPlanes, ZPixmap);
	if (grabbed == NULL)
		return image;
	image.width = attributes.width;
	image.height = attributes.height;
	image.pixels.resize((size_t)image.width * image.height);
	for (int y = 0; y < image.height; y++) {
		for (int x = 0; x < image.width; x++) {
			image.pixels[(size_t)y * image.width + x]
				= XGetPixel(grabbed, x, y) & 0xffffff;
		}
	}
	XDestroyImage(grabbed);
	return image;
}


// Of image, the width x height pixels from left, top (black beyond it);
// all of it by default.
Picture
ToPicture(const Image& image, int left = 0, int top = 0, int width = -1,
	int height = -1)
{
	Picture picture;
	picture.width = width >= 0 ? width : image.width;
	picture.height = height >= 0 ? height : image.height;
	picture.rgb.assign((size_t)picture.width * picture.height * 3, 0);
	for (int y = 0; y < (int)picture.height; y++) {
		for (int x = 0; x < (int)picture.width; x++) {
			if (left + x >= 0 && top + y >= 0 && left + x < image.width
				&& top + y < image.height) {
				picture.Set(x, y, image.At(left + x, top + y));
			}
		}
	}
	return picture;
}


bool
SamePixels(const Picture& shown, const Image& expected, std::string* where)
{
	for (int y = 0; y < expected.height; y++) {
		for (int x = 0; x < expected.width; x++) {
			if (shown.At(x, y) != expected.At(x, y)) {
				char text[100];
				snprintf(text, sizeof(text), "pixel %d, %d is %06x, not %06x",
					x, y, (unsigned)shown.At(x, y), (unsigned)expected.At(x, y));
				*where = text;
				return false;
			}
		}
	}
	return true;
}


// The largest difference in any colour channel between what weston shows
// of a buffer of scale 1 on an output of a larger scale and picture,
// enlarged as weston's renderer (pixman) does it: each output pixel
// mixes the buffer's pixels around its centre in proportion to their
// distances (bilinear). The outermost pixels, which pixman mixes with
// what lies beyond the buffer, are left out.
int
EnlargedDifference(const Picture& shown, const Picture& picture, int scale,
	std::string* where)
{
	int largest = 0;
	for (int y = 1; y + 1 < (int)shown.height; y++) {
		for (int x = 1; x + 1 < (int)shown.width; x++) {
			double sourceX = (x + 0.5) / scale - 0.5;
			double sourceY = (y + 0.5) / scale - 0.5;
			int left = (int)floor(sourceX), top = (int)floor(sourceY);
			double right = sourceX - left, below = sourceY - top;
			auto at = [&picture](int px, int py) {
				px = std::clamp(px, 0, (int)picture.width - 1);
				py = std::clamp(py, 0, (int)picture.height - 1);
				return picture.At(px, py);
			};
			uint32 corners[4] = {at(left, top), at(left + 1, top),
				at(left, top + 1), at(left + 1, top + 1)};
			double weights[4] = {(1 - right) * (1 - below), right * (1 - below),
				(1 - right) * below, right * below};
			for (int shift = 0; shift <= 16; shift += 8) {
				double expected = 0;
				for (int corner = 0; corner < 4; corner++)
					expected += weights[corner] * ((corners[corner] >> shift) & 0xff);
				int difference = abs((int)lround(expected)
					- (int)((shown.At(x, y) >> shift) & 0xff));
				if (difference > largest) {
					largest = difference;
					*where = "pixel " + std::to_string(x) + ", "
						+ std::to_string(y);
				}
			}
		}
	}
	return largest;
}


// Clock ticks of CPU the process has used, user and system.
long
CpuTicks(pid_t pid)
{
	std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
	std::string text((std::istreambuf_iterator<char>(file)),
		std::istreambuf_iterator<char>());
	// The fields after the command's name, which may hold anything.
	size_t end = text.rfind(')');
	if (end == std::string::npos)
		return -1;
	std::istringstream fields(text.substr(end + 2));
	std::string field;
	long user = 0, system = 0;
	for (int index = 3; fields >> field; index++) {
		if (index == 14)
			user = atol(field.c_str());
		else if (index == 15) {
			system = atol(field.c_str());
			break;
		}
	}
	return user + system;
}


// The libraries a process has mapped that draw with a GPU or bring a
// toolkit's decorations: none of them may be in the panel.
std::string
GraphicsLibraries(pid_t pid)
{
	std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
	std::string line, found;
	const char* kForbidden[] = {"libEGL", "libGL", "libgbm", "libLLVM",
		"libvulkan", "libSDL", "libdecor", "libcairo", "libdrm", "mesa"};
	while (std::getline(maps, line)) {
		for (const char* name : kForbidden) {
			if (line.find(name) != std::string::npos
				&& found.find(line) == std::string::npos) {
				found += line + "\n";
			}
		}
	}
	return found;
}


// How often text is in what sub printed, reading what more comes for up to
// timeoutMs until there are count of them.
bool
WaitForCount(Subprocess& sub, const std::string& text, size_t count,
	long timeoutMs)
{
	long deadline = NowMs() + timeoutMs;
	while (true) {
		size_t found = 0;
		for (size_t at = sub.Output().find(text); at != std::string::npos;
				at = sub.Output().find(text, at + 1)) {
			found++;
		}
		if (found >= count)
			return true;
		if (NowMs() > deadline)
			return false;
		sub.WaitForOutput("\x01 never printed", 50);
	}
}


// The frame the kit draws around the panel, as the display puts it around
// the content.
struct PanelFrame {
	BPrivate::DecorationLayout	layout;
	std::vector<uint32>			active;
	std::vector<uint32>			inactive;
};


PanelFrame
DrawPanelFrame(int32 width, int32 height, int32 scale)
{
	PanelFrame frame;
	BPrivate::DecorationRequest request;
	request.title = kTitle;
	request.scale = scale;
	request.contentWidth = width * scale;
	request.contentHeight = height * scale;
	if (!BPrivate::WindowDecoration::LayOut(request, B_TITLED_WINDOW_LOOK,
			&frame.layout)) {
		return frame;
	}
	for (bool active : {true, false}) {
		request.active = active;
		std::vector<uint32>& pixels = active ? frame.active : frame.inactive;
		pixels.assign((size_t)frame.layout.width * frame.layout.height, 0);
		BPrivate::WindowDecoration::Draw(request, B_TITLED_WINDOW_LOOK,
			frame.layout, pixels.data());
	}
	return frame;
}


class WaylandPanelTest : public testing::TestWithParam<CompositorKind> {
protected:
	void SetUp() override
	{
		if (access(kPanel.c_str(), X_OK) != 0 || access(kInput.c_str(), X_OK) != 0
			|| access(kComponent.c_str(), X_OK) != 0) {
			GTEST_SKIP() << "the panel, be-input or tavrel-component is not built";
		}
		fSettingsPath = fRoot.CreateSettingsDirectory() + "/Tavrel";
		// Wider than a compositor's 1024 x 768 window at its corner, so that
		// the pointer can leave it and come back (see PointAt()).
		std::string error;
		if (!fServer.Start(&error, "1280x768x24"))
			GTEST_SKIP() << "Xvfb cannot start here: " << error;
		fDisplay = XOpenDisplay(fServer.Display().c_str());
		ASSERT_NE(fDisplay, nullptr);
	}

	void TearDown() override
	{
		if (fDisplay != NULL)
			XCloseDisplay(fDisplay);
	}

	std::unique_ptr<Compositor> Start(CompositorKind kind)
	{
		std::string error;
		std::unique_ptr<Compositor> compositor = StartCompositor(kind, &error);
		if (compositor == NULL)
			ADD_FAILURE() << error;
		return compositor;
	}

	// Puts the compositor's pointer at a point of the X screen. weston
	// follows the X pointer by its moves from where it entered its window,
	// so it enters anew right there; the others take the point as it is.
	void PointAt(int x, int y)
	{
		Xdotool({"mousemove", "1200", std::to_string(y)});
		Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
	}

	// A program as a client of the compositor alone: no X server to fall
	// back to. LIBBE_SCALE as given, unset when NULL.
	bool StartClient(Subprocess& client, const Compositor& compositor,
		const std::vector<std::string>& command = {kPanel},
		std::map<std::string, std::string> extra = {},
		const char* scale = NULL, bool parkPointer = true)
	{
		std::map<std::string, std::string> environment
			= compositor.ClientEnvironment();
		environment["LIBBE_DISPLAY"] = "auto";
		for (const auto& [name, value] : extra)
			environment[name] = value;
		Subprocess::Options options;
		options.input = Subprocess::kNull;
		options.error = Subprocess::kPipe;
		options.unset = {"DISPLAY", "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"};
		if (scale != NULL)
			environment["LIBBE_SCALE"] = scale;
		else
			options.unset.push_back("LIBBE_SCALE");
		// The compositor's pointer where it covers none of the windows it
		// places.
		if (parkPointer)
			Xdotool({"mousemove", "1000", "10"});
		return client.Start(command, environment, options);
	}

	// The component, in the compositor's session as the panel is: ports
	// live under the session's XDG_RUNTIME_DIR.
	void StartComponent(Subprocess& component, const Compositor& compositor)
	{
		ASSERT_TRUE(component.Start({kComponent}, {{"XDG_RUNTIME_DIR",
			compositor.ClientEnvironment().at("XDG_RUNTIME_DIR")}}));
		ASSERT_TRUE(component.WaitForOutput("listening")) << component.Output();
	}

	// Where the panel's content is on the X screen, found by its pixels,
	// which must be the panel's own, every one.
	bool FindContent(const Image& pixels, Subprocess& panel, int* left, int* top)
	{
		return WaitUntil([&] {
			return FindImage(ScreenPixels(fDisplay), pixels, left, top)
				|| !Running(panel);
		}, 60000) && Running(panel);
	}

	static bool Running(Subprocess& process)
	{
		return process.Wait(0, Subprocess::kKeepRunning) == -1;
	}

	// Whether the screen shows the frame around content at left, top, every
	// pixel of it but what lies beside the tab; where says where not.
	bool ShowsFrame(const PanelFrame& frame, bool active, int left, int top,
		std::string* where)
	{
		Image screen = ScreenPixels(fDisplay);
		const BPrivate::DecorationLayout& layout = frame.layout;
		const std::vector<uint32>& pixels = active ? frame.active : frame.inactive;
		int originX = left - layout.content.x;
		int originY = top - layout.content.y;
		for (int y = 0; y < layout.height; y++) {
			for (int x = 0; x < layout.width; x++) {
				uint32 pixel = pixels[(size_t)y * layout.width + x];
				if ((pixel >> 24) != 0xff || layout.content.Contains(x, y))
					continue;
				int screenX = originX + x, screenY = originY + y;
				if (screenX < 0 || screenY < 0 || screenX >= screen.width
					|| screenY >= screen.height
					|| screen.At(screenX, screenY) != (pixel & 0xffffff)) {
					char text[120];
					snprintf(text, sizeof(text), "frame pixel %d, %d is %06x, not "
						"%06x", x, y, screenX >= 0 && screenY >= 0
							&& screenX < screen.width && screenY < screen.height
							? (unsigned)screen.At(screenX, screenY) : 0u,
						(unsigned)(pixel & 0xffffff));
					*where = text;
					return false;
				}
			}
		}
		return true;
	}

	// The colour of the tab's body right of the title.
	uint32_t TabColor(const PanelFrame& frame, int left, int top)
	{
		const BPrivate::DecorationLayout& layout = frame.layout;
		Image screen = ScreenPixels(fDisplay);
		int x = left - layout.content.x + layout.tab.width - 4;
		int y = top - layout.content.y + layout.tab.height / 2;
		if (x < 0 || y < 0 || x >= screen.width || y >= screen.height)
			return 0;
		return screen.At(x, y);
	}

	ScratchDirectory	fRoot;
	std::string			fSettingsPath;
	XvfbServer			fServer;
	Display*			fDisplay = NULL;
};


class WaylandActivationTest : public WaylandPanelTest {
};


class WaylandLossTest : public WaylandPanelTest {
};


}	// namespace


TEST_P(WaylandPanelTest, ShowsItsWholeTitleAndAnswersKeysAndClicks)
{
	SettingsFile settings;
	settings.cornerX = 100;
	settings.cornerY = 50;
	settings.acceleration = 0;
	ASSERT_TRUE(settings.Write(fSettingsPath));
	PanelLook look;
	std::string why;
	if (!ProbePanel(fSettingsPath, &look, &why))
		GTEST_SKIP() << why;
	PanelFrame frame = DrawPanelFrame(look.pixels.width, look.pixels.height, 1);
	ASSERT_GT(frame.layout.width, 0);

	std::unique_ptr<Compositor> compositor = Start(GetParam());
	ASSERT_NE(compositor, nullptr);
	Subprocess component;
	StartComponent(component, *compositor);
	Subprocess panel;
	ASSERT_TRUE(StartClient(panel, *compositor));

	int left = -1, top = -1;
	ASSERT_TRUE(FindContent(look.pixels, panel, &left, &top))
		<< "the panel's window is not on " << compositor->Name() << "'s screen; "
		<< "the panel ended with " << panel.Wait(0) << ": " << panel.ReadErrors(0)
		<< "\n" << compositor->Name() << ": " << compositor->Log();
	// The platform's frame, active: the whole title in the tab, a close
	// box and no zoom box, pixel for pixel.
	std::string where;
	EXPECT_TRUE(WaitUntil([&] {
		return ShowsFrame(frame, true, left, top, &where);
	}, 10000)) << where;

	EXPECT_EQ(GraphicsLibraries(panel.Pid()), "");

	// Idle, it sleeps: a loop that polled would use a tick every 10 ms.
	long before = CpuTicks(panel.Pid());
	usleep(1000000);
	long used = CpuTicks(panel.Pid()) - before;
	EXPECT_LE(used, 5) << "the idle panel used " << used << " ticks in a second";

	// A click on "Option", through the compositor's pointer.
	PointAt(left + (int)((look.option.left + look.option.right) / 2
		- look.window.left), top + (int)((look.option.top + look.option.bottom)
		/ 2 - look.window.top));
	Xdotool({"click", "1"});
	EXPECT_TRUE(WaitForCount(component, "'tvPC'", 1, 10000)) << component.Output();
	std::optional<SettingsFile> clicked = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(clicked.has_value());
	EXPECT_EQ(clicked->toggleMask ^ settings.toggleMask, 0x40u)
		<< "the Option bit did not change";

	// Tab from "Enable Tavrel" to "Shift", Space checks it.
	Xdotool({"key", "Tab"});
	Xdotool({"key", "space"});
	EXPECT_TRUE(WaitForCount(component, "'tvPC'", 2, 10000)) << component.Output();
	std::optional<SettingsFile> typed = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(typed.has_value());
	EXPECT_EQ(typed->toggleMask ^ settings.toggleMask, 0x41u)
		<< "Space did not reach Shift";

	// On to the slider; Right held down: one press moves it a tenth of its
	// way, the compositor's repeats the rest to its end.
	for (int i = 0; i < 5; i++)
		Xdotool({"key", "Tab"});
	Xdotool({"keydown", "Right"});
	bool repeated = WaitUntil([this] {
		std::optional<SettingsFile> now = SettingsFile::Read(fSettingsPath);
		return now.has_value() && now->acceleration == 40.0f;
	}, 10000);
	Xdotool({"keyup", "Right"});
	EXPECT_TRUE(repeated) << "holding Right did not repeat to the end";
	EXPECT_TRUE(WaitForCount(component, "'tvPC'", 6, 10000)) << component.Output();

	// Command-W through the compositor's keyboard.
	Xdotool({"key", "alt+w"});
	EXPECT_EQ(panel.Wait(10000), 0) << "the panel did not end after Alt+W";
	std::optional<SettingsFile> closed = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(closed.has_value());
	EXPECT_EQ(closed->toggleMask ^ settings.toggleMask, 0x41u);
	EXPECT_EQ(closed->acceleration, 40.0f);
	EXPECT_EQ(closed->cornerX, 100.0f);
	EXPECT_EQ(closed->cornerY, 50.0f);
	// Nothing to say on the way.
	EXPECT_EQ(panel.ReadErrors(), "");
}


// The platform's frame works as it looks: dragging the tab moves the
// window (the compositor's own move), the close box, pressed and released,
// closes it as Alt+W does, and one pressed but released beside it does not.
TEST_P(WaylandPanelTest, TheTabMovesTheWindowAndTheCloseBoxClosesIt)
{
	SettingsFile settings;
	settings.cornerX = 100;
	settings.cornerY = 50;
	ASSERT_TRUE(settings.Write(fSettingsPath));
	PanelLook look;
	std::string why;
	if (!ProbePanel(fSettingsPath, &look, &why))
		GTEST_SKIP() << why;
	PanelFrame frame = DrawPanelFrame(look.pixels.width, look.pixels.height, 1);
	const BPrivate::DecorationLayout& layout = frame.layout;

	std::unique_ptr<Compositor> compositor = Start(GetParam());
	ASSERT_NE(compositor, nullptr);
	Subprocess panel;
	ASSERT_TRUE(StartClient(panel, *compositor));
	int left = -1, top = -1;
	ASSERT_TRUE(FindContent(look.pixels, panel, &left, &top))
		<< panel.ReadErrors(0) << "\n" << compositor->Log();

	// Held on the tab, past the title, and dragged as a hand does: the
	// compositor takes the pointer over for the move once the window has
	// asked it to, which is after the press reached the window.
	int tabX = left - layout.content.x + layout.tab.width - 6;
	int tabY = top - layout.content.y + layout.tab.height / 2;
	PointAt(tabX, tabY);
	Xdotool({"mousedown", "1"});
	usleep(300000);
	for (int step = 1; step <= 4; step++) {
		Xdotool({"mousemove", std::to_string(tabX + step * 20),
			std::to_string(tabY + step * 15)});
		usleep(50000);
	}
	Xdotool({"mouseup", "1"});
	// The arrow off the window, where it covers none of its pixels.
	PointAt(1000, 10);
	int movedLeft = -1, movedTop = -1;
	EXPECT_TRUE(WaitUntil([&] {
		return FindImage(ScreenPixels(fDisplay), look.pixels, &movedLeft,
			&movedTop) && (movedLeft != left || movedTop != top);
	}, 10000)) << "the window did not move";
	EXPECT_EQ(movedLeft - left, 80);
	EXPECT_EQ(movedTop - top, 60);
	left = movedLeft;
	top = movedTop;

	// The close box, pressed, and released beside it: nothing.
	int boxX = left - layout.content.x + layout.closeBox.x
		+ layout.closeBox.width / 2;
	int boxY = top - layout.content.y + layout.closeBox.y
		+ layout.closeBox.height / 2;
	PointAt(boxX, boxY);
	Xdotool({"mousedown", "1"});
	Xdotool({"mousemove", std::to_string(boxX + 40), std::to_string(boxY + 60)});
	Xdotool({"mouseup", "1"});
	usleep(300000);
	EXPECT_TRUE(Running(panel)) << "a press on the close box released beside "
		"it closed the window";

	// Pressed and released on it: closed, and saved as on any close.
	PointAt(boxX, boxY);
	Xdotool({"click", "1"});
	EXPECT_EQ(panel.Wait(10000), 0) << "the close box did not close the window";
	std::optional<SettingsFile> closed = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(closed.has_value());
	// A Wayland client learns nothing of where its window went.
	EXPECT_EQ(closed->cornerX, 100.0f);
	EXPECT_EQ(closed->cornerY, 50.0f);
	EXPECT_EQ(panel.ReadErrors(), "");
}


INSTANTIATE_TEST_SUITE_P(Compositors, WaylandPanelTest,
	testing::Values(kWeston, kMutter, kKwin), KindName);


// A launcher that the user clicks asks the compositor for a token with
// that click and hands it to what it starts; the running panel comes
// forward with it, under either name the token comes by.
TEST_P(WaylandActivationTest, SecondStartWithATokenActivatesIt)
{
	if (access(kActivationHelper.c_str(), X_OK) != 0)
		GTEST_SKIP() << "the activation helper is not built";
	ASSERT_TRUE(SettingsFile().Write(fSettingsPath));
	PanelLook look;
	std::string why;
	if (!ProbePanel(fSettingsPath, &look, &why))
		GTEST_SKIP() << why;
	PanelFrame frame = DrawPanelFrame(look.pixels.width, look.pixels.height, 1);

	std::unique_ptr<Compositor> compositor = Start(GetParam());
	ASSERT_NE(compositor, nullptr);
	Subprocess panel;
	ASSERT_TRUE(StartClient(panel, *compositor));
	int left = -1, top = -1;
	ASSERT_TRUE(FindContent(look.pixels, panel, &left, &top))
		<< panel.ReadErrors(0) << "\n" << compositor->Log();
	ASSERT_TRUE(WaitUntil([&] {
		return TabColor(frame, left, top) == kTabYellow;
	}, 10000)) << "the panel did not become active";

	Subprocess launcher;
	ASSERT_TRUE(StartClient(launcher, *compositor, {kActivationHelper}));
	ASSERT_TRUE(launcher.WaitForOutput("shown")) << launcher.ReadErrors(0);
	Image magenta;
	magenta.width = magenta.height = 8;
	magenta.pixels.assign(64, 0xff00ff);

	for (const char* variable : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
		SCOPED_TRACE(variable);
		// The user clicks the launcher, which gets the keyboard.
		int launcherX = -1, launcherY = -1;
		ASSERT_TRUE(WaitUntil([&] {
			return FindImage(ScreenPixels(fDisplay), magenta, &launcherX,
				&launcherY);
		}, 10000)) << "the launcher's window is not on the screen";
		size_t tokens = 0;
		for (size_t at = launcher.Output().find("token "); at != std::string::npos;
				at = launcher.Output().find("token ", at + 1)) {
			tokens++;
		}
		size_t offs = 0;
		for (size_t at = launcher.Output().find("keyboard off");
				at != std::string::npos;
				at = launcher.Output().find("keyboard off", at + 1)) {
			offs++;
		}
		PointAt(launcherX + 4, launcherY + 4);
		Xdotool({"click", "1"});
		ASSERT_TRUE(WaitForCount(launcher, "token ", tokens + 1, 10000))
			<< launcher.Output();
		ASSERT_TRUE(WaitUntil([&] {
			return TabColor(frame, left, top) == kInactiveTab;
		}, 10000)) << "the launcher did not take the focus from the panel";
		size_t last = launcher.Output().rfind("token ");
		std::string token = launcher.Output().substr(last + 6);
		token.erase(token.find('\n'));

		// Its second start hands the token over and ends. The pointer
		// stays on the launcher, as the user's does: mutter takes a token
		// only while the surface it was asked for has the pointer.
		Subprocess second;
		ASSERT_TRUE(StartClient(second, *compositor, {kPanel},
			{{variable, token}}, NULL, false));
		EXPECT_EQ(second.Wait(10000), 0) << second.ReadErrors(0);

		EXPECT_TRUE(WaitUntil([&] {
			return TabColor(frame, left, top) == kTabYellow;
		}, 10000)) << "the panel did not come forward: " << panel.ReadErrors(0);
		EXPECT_TRUE(WaitForCount(launcher, "keyboard off", offs + 1, 10000))
			<< launcher.Output();
	}

	// The keyboard is the panel's.
	Xdotool({"key", "alt+w"});
	EXPECT_EQ(panel.Wait(10000), 0) << "the panel did not end after Alt+W";
	EXPECT_EQ(panel.ReadErrors(), "");
}


INSTANTIATE_TEST_SUITE_P(Compositors, WaylandActivationTest,
	testing::Values(kMutter, kKwin), KindName);


// The compositor ends under the panel: the panel ends within two seconds,
// having saved what it had, with one line and status 1; a start on a
// fresh compositor shows the window again.
TEST_P(WaylandLossTest, CompositorGoingAwayEndsThePanel)
{
	SettingsFile settings;
	settings.cornerX = 100;
	settings.cornerY = 50;
	ASSERT_TRUE(settings.Write(fSettingsPath));
	PanelLook look;
	std::string why;
	if (!ProbePanel(fSettingsPath, &look, &why))
		GTEST_SKIP() << why;

	std::unique_ptr<Compositor> compositor = Start(GetParam());
	ASSERT_NE(compositor, nullptr);
	Subprocess panel;
	ASSERT_TRUE(StartClient(panel, *compositor));
	int left = -1, top = -1;
	ASSERT_TRUE(FindContent(look.pixels, panel, &left, &top))
		<< panel.ReadErrors(0) << "\n" << compositor->Log();
	PointAt(left + (int)((look.option.left + look.option.right) / 2
		- look.window.left), top + (int)((look.option.top + look.option.bottom)
		/ 2 - look.window.top));
	Xdotool({"click", "1"});
	ASSERT_TRUE(WaitUntil([&] {
		std::optional<SettingsFile> now = SettingsFile::Read(fSettingsPath);
		return now.has_value() && now->toggleMask != settings.toggleMask;
	}, 10000)) << "the click did not arrive";

	ASSERT_TRUE(compositor->Kill());
	int64_t killed = NowMs();
	int status = panel.Wait(5000);
	int64_t took = NowMs() - killed;
	EXPECT_EQ(status, 1);
	EXPECT_LT(took, 2000) << "the panel took " << took << " ms to end";
	std::string errors = panel.ReadErrors();
	EXPECT_EQ(errors.compare(0, 7, "libbe: "), 0) << errors;
	EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
	EXPECT_LE(errors.size(), 101u) << errors;
	std::optional<SettingsFile> saved = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(saved.has_value());
	EXPECT_EQ(saved->toggleMask ^ settings.toggleMask, 0x40u);
	EXPECT_EQ(saved->cornerX, 100.0f);
	EXPECT_EQ(saved->cornerY, 50.0f);

	// The launch lock is free: the next start is a first start again.
	compositor.reset();
	compositor = Start(GetParam());
	ASSERT_NE(compositor, nullptr);
	PanelLook again;
	ASSERT_TRUE(ProbePanel(fSettingsPath, &again, &why)) << why;
	Subprocess next;
	ASSERT_TRUE(StartClient(next, *compositor));
	EXPECT_TRUE(FindContent(again.pixels, next, &left, &top))
		<< "the next start showed no window: " << next.Wait(0) << ": "
		<< next.ReadErrors(0);
	Xdotool({"key", "alt+w"});
	EXPECT_EQ(next.Wait(10000), 0);
}


INSTANTIATE_TEST_SUITE_P(Compositors, WaylandLossTest,
	testing::Values(kWeston, kMutter, kKwin), KindName);


// weston's output at scale 2. The panel's window is as large in weston's
// logical pixels, which are the kit's units, whatever the scale of its
// buffer. Unset, LIBBE_SCALE leaves the output's scale: the buffer has
// twice the scale-1 pixels each way and weston shows it pixel for pixel,
// exactly the headless display's picture at scale 2, whose shapes are the
// scale-1 look grown, inside the frame at scale 2. LIBBE_SCALE=1 gives the
// buffer of scale 1, which weston enlarges: all of it, text included, is
// the scale-1 picture enlarged. Either way a click on the last pixel of
// "Menu" reaches it.
TEST_F(WaylandPanelTest, DrawnAtTheOutputsScale)
{
	const int kOutputScale = 2;
	ASSERT_TRUE(SettingsFile().Write(fSettingsPath));
	PanelLook unscaled, scaled;
	std::string why;
	if (!ProbePanel(fSettingsPath, &unscaled, &why, 1, PanelViewNames())
		|| !ProbePanel(fSettingsPath, &scaled, &why, kOutputScale)) {
		GTEST_SKIP() << why;
	}
	int unitWidth = (int)(unscaled.window.right - unscaled.window.left) + 1;
	int unitHeight = (int)(unscaled.window.bottom - unscaled.window.top) + 1;
	// The buffer at the output's scale, 344 x 358 for 172 x 179 units.
	ASSERT_EQ(scaled.pixels.width, unitWidth * kOutputScale);
	ASSERT_EQ(scaled.pixels.height, unitHeight * kOutputScale);
	std::map<std::string, BRect> views;
	for (const auto& [name, frame] : unscaled.views) {
		views[name] = BRect(frame.left, frame.top, frame.right, frame.bottom)
			.OffsetByCopy(-unscaled.window.left, -unscaled.window.top);
	}
	std::vector<BRect> text = PanelTextAreas(views);
	Picture unscaledPicture = ToPicture(unscaled.pixels);

	Weston weston;
	std::string error;
	if (!weston.Start(Weston::kNested, &error, {kOutputScale}))
		GTEST_SKIP() << error;

	for (const char* setting : {(const char*)NULL, "1"}) {
		SCOPED_TRACE(std::string("LIBBE_SCALE=")
			+ (setting != NULL ? setting : "(unset)"));
		int bufferScale = setting != NULL ? 1 : kOutputScale;
		PanelFrame frame = DrawPanelFrame(unitWidth, unitHeight, bufferScale);
		// In weston's logical pixels.
		int contentX = frame.layout.content.x / bufferScale;
		int contentY = frame.layout.content.y / bufferScale;

		// As the probes saw it.
		ASSERT_TRUE(SettingsFile().Write(fSettingsPath));
		Subprocess component;
		StartComponent(component, weston);
		Subprocess panel;
		ASSERT_TRUE(StartClient(panel, weston, {kPanel}, {}, setting));

		// What the output shows where weston's scene graph has the
		// window, once the first frame is there.
		Frame view;
		std::string difference;
		bool drawn = WaitUntil([&] {
			if (!Running(panel) || !weston.ViewFrame(kTitle, &view))
				return !Running(panel);
			Picture shown = ToPicture(ScreenPixels(fDisplay),
				((int)view.left + contentX) * kOutputScale,
				((int)view.top + contentY) * kOutputScale,
				unitWidth * kOutputScale, unitHeight * kOutputScale);
			if (setting != NULL) {
				// pixman rounds its mix of the four a shade either way.
				int off = EnlargedDifference(shown, unscaledPicture,
					kOutputScale, &difference);
				difference = "off by " + std::to_string(off) + " at "
					+ difference;
				return off <= 2;
			}
			if (!SamePixels(shown, scaled.pixels, &difference))
				return false;
			int32 compared = CompareUnits(shown, unscaledPicture,
				kOutputScale, text, &difference);
			if (compared <= unitWidth * unitHeight / 2)
				return false;
			// The frame at scale 2 around it, pixel for pixel.
			return ShowsFrame(frame, true,
				((int)view.left + contentX) * kOutputScale,
				((int)view.top + contentY) * kOutputScale, &difference);
		}, 60000);
		ASSERT_TRUE(Running(panel)) << "the panel ended with " << panel.Wait(0)
			<< ": " << panel.ReadErrors(0) << "\nweston: " << weston.Log();
		EXPECT_TRUE(drawn) << difference;
		// The whole window, frame and all, as large as at scale 1.
		EXPECT_EQ(view.right - view.left, frame.layout.width / bufferScale);
		EXPECT_EQ(view.bottom - view.top, frame.layout.height / bufferScale);

		// The last pixel of "Menu" on the output, the second half of a
		// logical pixel.
		BRect menu = views["Menu"];
		PointAt(((int)view.left + contentX + (int)menu.right + 1) * kOutputScale - 1,
			((int)view.top + contentY + (int)menu.bottom + 1) * kOutputScale - 1);
		Xdotool({"click", "1"});
		EXPECT_TRUE(component.WaitForOutput("'tvPC'")) << component.Output();
		std::optional<SettingsFile> clicked = SettingsFile::Read(fSettingsPath);
		ASSERT_TRUE(clicked.has_value());
		EXPECT_EQ(clicked->toggleMask ^ SettingsFile().toggleMask, 0x80u)
			<< "the Menu bit did not change";

		Xdotool({"key", "alt+w"});
		EXPECT_EQ(panel.Wait(10000), 0) << "the panel did not end after Alt+W";
		EXPECT_EQ(panel.ReadErrors(), "");

		// The screen in units is the output's logical size, 512 x 384.
		if (access(kInterfaceHelper.c_str(), X_OK) != 0)
			continue;
		Subprocess screen;
		ASSERT_TRUE(StartClient(screen, weston, {kInterfaceHelper, "screen"}, {},
			setting));
		screen.ReadToEnd(10000);
		EXPECT_EQ(screen.Wait(10000), 0) << screen.ReadErrors();
		EXPECT_EQ(screen.Output(), "0 0 " + std::to_string(1024 / kOutputScale - 1)
			+ " " + std::to_string(768 / kOutputScale - 1) + "\n");
	}
}


// Command shortcuts on every layout the compositor's keymap has: on a
// Russian keyboard alone, Alt and the W key (which types "ц" there) close
// the window all the same, by the letter of that key on a Latin layout;
// with Russian before US, the same.
TEST_F(WaylandPanelTest, AltWClosesTheWindowOnARussianKeyboard)
{
	ASSERT_TRUE(SettingsFile().Write(fSettingsPath));
	PanelLook look;
	std::string why;
	if (!ProbePanel(fSettingsPath, &look, &why))
		GTEST_SKIP() << why;
	for (const char* layouts : {"ru", "ru,us"}) {
		SCOPED_TRACE(layouts);
		Weston weston;
		std::string error;
		if (!weston.Start(Weston::kNested, &error, {1}, layouts))
			GTEST_SKIP() << error;
		Subprocess panel;
		ASSERT_TRUE(StartClient(panel, weston));
		int left = -1, top = -1;
		ASSERT_TRUE(FindContent(look.pixels, panel, &left, &top))
			<< panel.ReadErrors(0) << "\n" << weston.Log();
		// The keyboard is the window's once it is the active one.
		PanelFrame frame = DrawPanelFrame(look.pixels.width,
			look.pixels.height, 1);
		ASSERT_TRUE(WaitUntil([&] {
			return TabColor(frame, left, top) == kTabYellow;
		}, 10000));
		Xdotool({"key", "alt+w"});
		EXPECT_EQ(panel.Wait(10000), 0) << "Alt+W on " << layouts
			<< " did not close the window";
		EXPECT_EQ(panel.ReadErrors(), "");
	}
}


// A compositor without a seat (weston's headless one) can show windows,
// and does: the panel's first frame reaches the screen (its frame
// callback, where LIBBE_EXIT_AFTER_PRESENT ends it), and it runs until
// asked to end. A seat that comes later would be taken.
TEST_F(WaylandPanelTest, CompositorWithoutASeatShowsTheWindow)
{
	Weston weston;
	std::string error;
	if (!weston.Start(Weston::kHeadless, &error))
		GTEST_SKIP() << error;

	Subprocess first;
	ASSERT_TRUE(StartClient(first, weston, {kPanel},
		{{"LIBBE_EXIT_AFTER_PRESENT", "1"}}));
	EXPECT_EQ(first.Wait(10000), 0) << first.ReadErrors(0);
	EXPECT_EQ(first.ReadErrors(), "");

	Subprocess panel;
	ASSERT_TRUE(StartClient(panel, weston));
	Frame view;
	EXPECT_TRUE(WaitUntil([&] {
		return weston.ViewFrame(kTitle, &view) || !Running(panel);
	}, 20000) && Running(panel)) << panel.ReadErrors(0);
	panel.Signal(SIGTERM);
	EXPECT_EQ(panel.Wait(10000), 0);
	EXPECT_EQ(panel.ReadErrors(), "");
	EXPECT_TRUE(weston.Running());
}


// kwin draws a title bar of its own for a window wide enough to show the
// whole title in it; the panel, narrower, gets the platform's frame (the
// test above). At kwin's fractional scale of 1.5 the buffer is drawn at
// the whole scale above, 2, which kwin only ever scales down, and a click
// lands where it is shown.
TEST_F(WaylandPanelTest, KwinTitleBarsAndFractionalScale)
{
	if (access(kInterfaceHelper.c_str(), X_OK) != 0)
		GTEST_SKIP() << "the interface helper is not built";
	Kwin kwin;
	std::string error;
	if (!kwin.Start(&error))
		GTEST_SKIP() << error;

	// 300 units for "Input helper": room for kwin's buttons beside it.
	Subprocess helper;
	ASSERT_TRUE(StartClient(helper, kwin, {kInterfaceHelper}, {{"WAYLAND_DEBUG",
		"client"}}));
	ASSERT_TRUE(helper.WaitForOutput("ready")) << helper.ReadErrors(0);
	EXPECT_TRUE(WaitUntil([&] {
		std::string said = helper.ReadErrors(50);
		return said.find("zxdg_toplevel_decoration_v1@") != std::string::npos
			&& said.find(".configure(2)") != std::string::npos;
	}, 10000)) << "kwin was not asked for its decorations";
	std::string said = helper.ReadErrors(0);
	EXPECT_NE(said.find(".set_mode(2)"), std::string::npos);
	// The kit draws no tab of its own then.
	Image yellow;
	yellow.width = 16;
	yellow.height = 4;
	yellow.pixels.assign(64, kTabYellow);
	int x, y;
	EXPECT_FALSE(FindImage(ScreenPixels(fDisplay), yellow, &x, &y));
	helper.Signal(SIGTERM);
	helper.Wait(10000);

	// At 1.5.
	Kwin fractional;
	if (!fractional.Start(&error, "1.5"))
		GTEST_SKIP() << error;
	ASSERT_TRUE(SettingsFile().Write(fSettingsPath));
	PanelLook look;
	std::string why;
	if (!ProbePanel(fSettingsPath, &look, &why))
		GTEST_SKIP() << why;
	Subprocess component;
	StartComponent(component, fractional);
	Subprocess panel;
	ASSERT_TRUE(StartClient(panel, fractional, {kPanel}, {{"WAYLAND_DEBUG",
		"client"}}));
	ASSERT_TRUE(WaitUntil([&] {
		return panel.ReadErrors(50).find(".attach(") != std::string::npos;
	}, 20000)) << panel.ReadErrors(0);
	said = panel.ReadErrors(0);
	EXPECT_NE(said.find("get_fractional_scale("), std::string::npos);
	PanelFrame frame = DrawPanelFrame(look.pixels.width, look.pixels.height, 2);
	// The buffer at 2, the compositor told the window's size in its logical
	// pixels.
	EXPECT_NE(said.find(".set_destination(" + std::to_string(frame.layout.width / 2)
		+ ", " + std::to_string(frame.layout.height / 2) + ")"), std::string::npos)
		<< said.substr(0, 4000);

	// The tab, 1.5 times as large on screen: a run of its yellow there.
	Image tab;
	tab.width = 24;
	tab.height = 6;
	tab.pixels.assign(tab.width * tab.height, kTabYellow);
	int tabX = -1, tabY = -1;
	ASSERT_TRUE(WaitUntil([&] {
		return FindImage(ScreenPixels(fDisplay), tab, &tabX, &tabY);
	}, 20000)) << "no tab on kwin's screen";
	// The tab's top left is its outline; the window's left edge is the
	// tab's, its content 1.5 times the frame's inset further.
	Image screen = ScreenPixels(fDisplay);
	int windowX = tabX, windowY = tabY;
	while (windowX > 0 && screen.At(windowX - 1, tabY + 2) != 0x000000
		&& windowX > tabX - 40) {
		windowX--;
	}
	while (windowY > 0 && screen.At(tabX + 2, windowY - 1) != 0x000000
		&& windowY > tabY - 40) {
		windowY--;
	}
	double scale = 1.5;
	int clickX = windowX + (int)lround((frame.layout.content.x / 2
		+ (look.option.left + look.option.right) / 2 - look.window.left) * scale);
	int clickY = windowY + (int)lround((frame.layout.content.y / 2
		+ (look.option.top + look.option.bottom) / 2 - look.window.top) * scale);
	PointAt(clickX, clickY);
	Xdotool({"click", "1"});
	EXPECT_TRUE(component.WaitForOutput("'tvPC'")) << component.Output();
	std::optional<SettingsFile> clicked = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(clicked.has_value());
	EXPECT_EQ(clicked->toggleMask ^ SettingsFile().toggleMask, 0x40u)
		<< "the click at 1.5 did not reach Option";
	Xdotool({"key", "alt+w"});
	EXPECT_EQ(panel.Wait(10000), 0);
}
