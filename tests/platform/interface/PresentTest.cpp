// SPDX-License-Identifier: MIT
/*
 * What a window shows after each change: the kit draws only what became
 * invalid and hands the display only the part that changed, and what the
 * headless display then shows (its screenshot) must be exactly what a
 * redraw of the whole window shows.
 */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include <Box.h>
#include <CheckBox.h>
#include <Slider.h>

#include <Framebuffer.h>
#include <WindowPrivate.h>

#include "ControlTestSupport.h"


using ControlTest::WindowFixture;


namespace {


// The headless display writes the window to this file at every present;
// set before the display opens.
const std::string sShotPath = std::string(BE_TEST_BINARY_DIR) + "/present-test-"
	+ std::to_string(getpid()) + ".png";
// The variable exists so that setenv() runs during static initialisation, before main() and thus
// before a test opens the display. It must stay below sShotPath, because variables in one source
// file are initialised in order.
const int sShotSetting = setenv("LIBBE_SCREENSHOT", sShotPath.c_str(), 1);


// Pixels as RGB, row after row: what a screenshot holds.
struct Picture {
	// A width of 0 marks a picture that could not be read. Otherwise rgb holds width * height * 3
	// bytes without padding between rows.
	int32					width = 0;
	int32					height = 0;
	std::vector<uint8>		rgb;

	bool operator==(const Picture& other) const
	{
		return width == other.width && height == other.height
			&& rgb == other.rgb;
	}
};


// Empty when both are the same; else where they first differ.
std::string
Difference(const Picture& shown, const Picture& expected)
{
	// The sizes must be compared first, because the loop below uses the length of one picture to
	// index both.
	if (shown.width != expected.width || shown.height != expected.height) {
		return "size " + std::to_string(shown.width) + "x"
			+ std::to_string(shown.height) + " instead of "
			+ std::to_string(expected.width) + "x"
			+ std::to_string(expected.height);
	}
	for (size_t i = 0; i < shown.rgb.size(); i += 3) {
		if (memcmp(&shown.rgb[i], &expected.rgb[i], 3) != 0) {
			// The index counts bytes, three to a pixel. In a picture 100 wide, byte 750 belongs to
			// pixel 250, which is column 50 of row 2.
			int32 pixel = (int32)(i / 3);
			auto color = [](const Picture& picture, size_t at) {
				return std::to_string(picture.rgb[at]) + ","
					+ std::to_string(picture.rgb[at + 1]) + ","
					+ std::to_string(picture.rgb[at + 2]);
			};
			return "at " + std::to_string(pixel % shown.width) + ","
				+ std::to_string(pixel / shown.width) + ": " + color(shown, i)
				+ " instead of " + color(expected, i);
		}
	}
	return "";
}


// Returns an empty picture when the file is missing or cannot be decoded. Size and bytes are
// filled in only after the whole image was read, so a half-read one is never returned.
Picture
ReadShot()
{
	Picture picture;
	png_image image = {};
	image.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_file(&image, sShotPath.c_str()))
		return picture;
	image.format = PNG_FORMAT_RGB;
	std::vector<uint8> rgb(PNG_IMAGE_SIZE(image));
	if (!png_image_finish_read(&image, NULL, rgb.data(), 0, NULL)) {
		png_image_free(&image);
		return picture;
	}
	picture.width = image.width;
	picture.height = image.height;
	picture.rgb = std::move(rgb);
	return picture;
}


// Copies the pixels in the byte order that ReadShot() asks libpng for, leaving out alpha so that
// both sides compare directly. The framebuffer must not change meanwhile, so the test calls this
// with the window locked.
Picture
PictureOf(const BPrivate::Framebuffer& framebuffer)
{
	Picture picture;
	picture.width = framebuffer.Width();
	picture.height = framebuffer.Height();
	for (int32 y = 0; y < picture.height; y++) {
		for (int32 x = 0; x < picture.width; x++) {
			rgb_color color = framebuffer.PixelAt(x, y);
			picture.rgb.push_back(color.red);
			picture.rgb.push_back(color.green);
			picture.rgb.push_back(color.blue);
		}
	}
	return picture;
}


// The panel's shape: check boxes in a box, one outside, a slider.
struct Controls {
	BBox*		box;
	BCheckBox*	inside;
	BCheckBox*	second;
	BCheckBox*	outside;
	BSlider*	slider;
};


struct Change {
	const char*	name;
	// Changes that call a control directly do so inside Locked(); those that go through the driver
	// send input as a user would and take no lock here.
	std::function<void(WindowFixture&, const Controls&)> make;
	// Whether the window looks different afterwards.
	bool		shows;
};


void
ClickAt(WindowFixture& fixture, BView* view, BPoint where)
{
	fixture.Driver().Click(fixture.ScreenPoint(view, where));
}


// The order matters, because each change starts from the state the previous one left: space
// toggles the check box that Tab has just focused, and a later entry disables that same box.
const Change kChanges[] = {
	{"Tab focuses the first check box",
		[](WindowFixture& fixture, const Controls&) {
			fixture.Driver().Key("Tab");
		}, true},
	{"space toggles it",
		[](WindowFixture& fixture, const Controls&) {
			fixture.Driver().Key("space");
		}, true},
	{"a click toggles another in the box",
		[](WindowFixture& fixture, const Controls& controls) {
			ClickAt(fixture, controls.second, BPoint(6, 8));
		}, true},
	{"a press is shown and taken back outside",
		[](WindowFixture& fixture, const Controls& controls) {
			BPrivate::TestDriver& driver = fixture.Driver();
			driver.MouseDown(fixture.ScreenPoint(controls.outside,
				BPoint(6, 8)));
			// The check box is 140 wide, so x = 300 is well outside it. Releasing there must
			// cancel the press, and the window has to look as it did before, hence false.
			driver.MouseMoved(fixture.ScreenPoint(controls.outside,
				BPoint(300, 8)), B_PRIMARY_MOUSE_BUTTON);
			driver.MouseUp(fixture.ScreenPoint(controls.outside,
				BPoint(300, 8)));
		}, false},
	{"the slider moves",
		[](WindowFixture& fixture, const Controls& controls) {
			fixture.Locked([&] {
				controls.slider->SetValue(30);
				return 0;
			});
		}, true},
	{"a check box is disabled",
		[](WindowFixture& fixture, const Controls& controls) {
			fixture.Locked([&] {
				controls.inside->SetEnabled(false);
				return 0;
			});
		}, true},
	{"a check box is hidden",
		[](WindowFixture& fixture, const Controls& controls) {
			fixture.Locked([&] {
				controls.second->Hide();
				return 0;
			});
		}, true},
	{"the box is retitled",
		[](WindowFixture& fixture, const Controls& controls) {
			fixture.Locked([&] {
				controls.box->SetLabel("Other Keys");
				return 0;
			});
		}, true},
};


}	// namespace


TEST(PresentTest, EachChangeShowsWhatAWholeRedrawShows)
{
	WindowFixture fixture({});
	Controls controls;
	controls.box = fixture.Add(new BBox(BRect(10, 10, 200, 90)));
	controls.box->SetLabel("Toggle Keys");
	controls.inside = new BCheckBox(BRect(10, 15, 120, 30), "inside", "Shift",
		new BMessage('insd'));
	controls.second = new BCheckBox(BRect(10, 40, 120, 55), "second",
		"Control", new BMessage('scnd'));
	// Children of the box have frames relative to the box, while the outside check box and the
	// slider are placed in the window's coordinates.
	controls.box->AddChild(controls.inside);
	controls.box->AddChild(controls.second);
	controls.outside = fixture.Add(new BCheckBox(BRect(10, 100, 150, 115),
		"outside", "Enable", new BMessage('outs')));
	controls.slider = fixture.Add(new BSlider(BRect(10, 130, 250, 180),
		"slider", "Acceleration", new BMessage('sldr'), 0, 40));
	fixture.Show();
	fixture.Settle();

	BWindow* window = fixture.Window();
	// Takes a copy under the lock, so the result stays as it was when later drawing changes the
	// framebuffer.
	auto framebuffer = [&] {
		return fixture.Locked([&] {
			return PictureOf(*BPrivate::WindowPrivate::FramebufferOf(window));
		});
	};
	// Invalidating the background view makes the whole window redraw. Settle() comes after the
	// lock is released, since the window's own thread needs that lock to draw.
	auto redrawAll = [&] {
		fixture.Locked([&] {
			fixture.Window()->Background()->Invalidate();
			return 0;
		});
		fixture.Settle();
	};

	redrawAll();
	Picture before = ReadShot();
	// Without a readable screenshot the later comparisons would mean little, so the test stops
	// here.
	ASSERT_GT(before.width, 0);
	ASSERT_EQ(Difference(before, framebuffer()), "");

	for (const Change& change : kChanges) {
		SCOPED_TRACE(change.name);
		change.make(fixture, controls);
		fixture.Settle();
		// Must be copied before redrawAll(), which paints over the result of the partial drawing
		// that is to be compared.
		Picture drawn = framebuffer();
		EXPECT_EQ(Difference(ReadShot(), drawn), "") << "the display shows "
			"other pixels than the window drew";
		// Guards against a change that does nothing: without this, a click that missed its target
		// would pass the other comparisons.
		EXPECT_EQ(drawn == before, !change.shows);

		redrawAll();
		EXPECT_EQ(Difference(drawn, framebuffer()), "") << "drawing only what "
			"was invalid gave other pixels than drawing it all";
		// The screenshot after the whole redraw is the reference for the next change.
		before = ReadShot();
		EXPECT_EQ(Difference(before, drawn), "");
	}
	unlink(sShotPath.c_str());
}
