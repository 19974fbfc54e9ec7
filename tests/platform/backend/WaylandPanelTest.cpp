// SPDX-License-Identifier: MIT
/*
 * The real panel on a real Wayland compositor, Debian's weston, nested in a
 * private Xvfb so that xdotool on the X server is weston's pointer and
 * keyboard: the window shows the panel's pixels, a click on a check box
 * reaches the file and the component, Command-W closes it, the saved
 * corner stays what it was (a Wayland client learns nothing of where its
 * window is), and an idle panel costs nothing. On an output of scale 2 the
 * panel draws at that scale unless LIBBE_SCALE says otherwise. A
 * compositor without a seat counts as no display.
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

#include "DesktopSession.h"
#include "PanelPicture.h"
#include "ScratchDirectory.h"
#include "SettingsFile.h"


using namespace DesktopTest;


namespace {


// Prints BScreen's frame.
const std::string kScreenHelper = kBinaryDir
	+ "/tests/platform/interface/interface_input_helper";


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
			if (left + x < image.width && top + y < image.height)
				picture.Set(x, y, image.At(left + x, top + y));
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


class WaylandPanelTest : public testing::Test {
protected:
	void SetUp() override
	{
		if (access(kPanel.c_str(), X_OK) != 0 || access(kInput.c_str(), X_OK) != 0
			|| access(kComponent.c_str(), X_OK) != 0) {
			GTEST_SKIP() << "the panel, be-input or tavrel-component is not built";
		}
		fSettingsPath = fRoot.CreateSettingsDirectory() + "/Tavrel";
		// Wider than weston's 1024 x 768 window at its corner, so that the
		// pointer can leave it and come back (see PointAt()).
		std::string error;
		if (!fServer.Start(&error, "1280x768x24"))
			GTEST_SKIP() << "Xvfb cannot start here: " << error;
	}

	// Puts weston's pointer at a point of its screen. weston follows the X
	// pointer by its moves from where it entered the window, so it enters
	// anew right there.
	void PointAt(int x, int y)
	{
		Xdotool({"mousemove", "1200", std::to_string(y)});
		Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
	}

	// The panel as a Wayland client only: no X server to fall back to.
	// LIBBE_SCALE as given, unset when NULL.
	bool StartPanel(Subprocess& panel, const Weston& weston,
		const char* scale = NULL,
		const std::vector<std::string>& command = {kPanel})
	{
		std::map<std::string, std::string> environment
			= weston.ClientEnvironment();
		environment["LIBBE_DISPLAY"] = "auto";
		Subprocess::Options options;
		options.input = Subprocess::kNull;
		options.error = Subprocess::kPipe;
		options.unset = {"DISPLAY"};
		if (scale != NULL)
			environment["LIBBE_SCALE"] = scale;
		else
			options.unset.push_back("LIBBE_SCALE");
		// weston draws its pointer where it last saw the X pointer: the
		// middle of the screen, over the window, when its own window
		// appeared under the pointer of a fresh X server. On weston's
		// panel at the top, above where it places windows, it covers
		// none of the panel's pixels.
		Xdotool({"mousemove", "1000", "10"});
		return panel.Start(command, environment, options);
	}

	ScratchDirectory	fRoot;
	std::string			fSettingsPath;
	XvfbServer			fServer;
};


}	// namespace


TEST_F(WaylandPanelTest, WindowShowsAndAnswersThroughTheCompositorsSeat)
{
	SettingsFile settings;
	settings.cornerX = 100;
	settings.cornerY = 50;
	ASSERT_TRUE(settings.Write(fSettingsPath));
	PanelLook look;
	std::string why;
	if (!ProbePanel(fSettingsPath, &look, &why))
		GTEST_SKIP() << why;

	Weston weston;
	std::string error;
	if (!weston.Start(Weston::kNested, &error))
		GTEST_SKIP() << error;
	// A program of the compositor's session, as the panel is: ports live
	// under the session's XDG_RUNTIME_DIR.
	Subprocess component;
	ASSERT_TRUE(component.Start({kComponent},
		{{"XDG_RUNTIME_DIR", weston.ClientEnvironment().at("XDG_RUNTIME_DIR")}}));
	ASSERT_TRUE(component.WaitForOutput("listening")) << component.Output();

	Subprocess panel;
	ASSERT_TRUE(StartPanel(panel, weston));

	// The compositor puts the window where it likes; it is found by its
	// pixels, which must be the panel's own, every one.
	Display* display = XOpenDisplay(fServer.Display().c_str());
	ASSERT_NE(display, nullptr);
	int left = -1, top = -1;
	auto running = [&panel] {
		return panel.Wait(0, Subprocess::kKeepRunning) == -1;
	};
	bool shown = WaitUntil([&] {
		return FindImage(ScreenPixels(display), look.pixels, &left, &top)
			|| !running();
	}, 60000) && running();
	XCloseDisplay(display);
	ASSERT_TRUE(shown) << "the panel's window is not on weston's screen; the "
		<< "panel ended with " << panel.Wait(0) << ": " << panel.ReadErrors(0)
		<< "\nweston: " << weston.Log();

	// Idle, it sleeps: a loop that polled would use a tick every 10 ms.
	long before = CpuTicks(panel.Pid());
	usleep(1000000);
	long used = CpuTicks(panel.Pid()) - before;
	EXPECT_LE(used, 5) << "the idle panel used " << used << " ticks in a second";

	// A click on "Option", through weston's pointer.
	int clickX = left + (int)((look.option.left + look.option.right) / 2
		- look.window.left);
	int clickY = top + (int)((look.option.top + look.option.bottom) / 2
		- look.window.top);
	PointAt(clickX, clickY);
	Xdotool({"click", "1"});
	EXPECT_TRUE(component.WaitForOutput("'tvPC'")) << component.Output();
	std::optional<SettingsFile> clicked = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(clicked.has_value());
	EXPECT_EQ(clicked->toggleMask ^ settings.toggleMask, 0x40u)
		<< "the Option bit did not change";

	// Command-W through weston's keyboard.
	Xdotool({"key", "alt+w"});
	EXPECT_EQ(panel.Wait(10000), 0) << "the panel did not end after Alt+W";
	std::optional<SettingsFile> closed = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(closed.has_value());
	EXPECT_EQ(closed->cornerX, 100.0f);
	EXPECT_EQ(closed->cornerY, 50.0f);
	// Nothing to say on the way, decorations included.
	EXPECT_EQ(panel.ReadErrors(), "");
}


// weston's output at scale 2. The panel's window is as large in weston's
// logical pixels, which are the kit's units, whatever the scale of its
// buffer. Unset, LIBBE_SCALE leaves the output's scale: the buffer has
// twice the scale-1 pixels each way and weston shows it pixel for pixel,
// exactly the headless display's picture at scale 2, whose shapes are the
// scale-1 look grown. LIBBE_SCALE=1 gives the buffer of scale 1, which
// weston enlarges: all of it, text included, is the scale-1 picture
// enlarged. Either way a click on the last pixel of "Menu" reaches it.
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
	std::unique_ptr<Display, int (*)(Display*)> display(
		XOpenDisplay(fServer.Display().c_str()), XCloseDisplay);
	ASSERT_NE(display, nullptr);

	for (const char* setting : {(const char*)NULL, "1"}) {
		SCOPED_TRACE(std::string("LIBBE_SCALE=")
			+ (setting != NULL ? setting : "(unset)"));
		// As the probes saw it.
		ASSERT_TRUE(SettingsFile().Write(fSettingsPath));
		// In the compositor's session, as the panel is.
		Subprocess component;
		ASSERT_TRUE(component.Start({kComponent}, {{"XDG_RUNTIME_DIR",
			weston.ClientEnvironment().at("XDG_RUNTIME_DIR")}}));
		ASSERT_TRUE(component.WaitForOutput("listening")) << component.Output();
		Subprocess panel;
		ASSERT_TRUE(StartPanel(panel, weston, setting));
		auto running = [&panel] {
			return panel.Wait(0, Subprocess::kKeepRunning) == -1;
		};

		// What the output shows where weston's scene graph has the
		// window, once the first frame is there.
		Frame view;
		std::string difference;
		bool drawn = WaitUntil([&] {
			if (!running() || !weston.ViewFrame("Tavrel Settings", &view))
				return !running();
			Picture shown = ToPicture(ScreenPixels(display.get()),
				(int)view.left * kOutputScale, (int)view.top * kOutputScale,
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
			return compared > unitWidth * unitHeight / 2;
		}, 60000);
		ASSERT_TRUE(running()) << "the panel ended with " << panel.Wait(0)
			<< ": " << panel.ReadErrors(0) << "\nweston: " << weston.Log();
		EXPECT_TRUE(drawn) << difference;
		EXPECT_EQ(view.right - view.left, unitWidth);
		EXPECT_EQ(view.bottom - view.top, unitHeight);

		// The last pixel of "Menu" on the output, the second half of a
		// logical pixel.
		BRect menu = views["Menu"];
		PointAt(((int)view.left + (int)menu.right + 1) * kOutputScale - 1,
			((int)view.top + (int)menu.bottom + 1) * kOutputScale - 1);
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
		Subprocess screen;
		ASSERT_TRUE(StartPanel(screen, weston, setting,
			{kScreenHelper, "screen"}));
		screen.ReadToEnd(10000);
		EXPECT_EQ(screen.Wait(10000), 0) << screen.ReadErrors();
		EXPECT_EQ(screen.Output(), "0 0 " + std::to_string(1024 / kOutputScale - 1)
			+ " " + std::to_string(768 / kOutputScale - 1) + "\n");
	}
}


TEST_F(WaylandPanelTest, CompositorWithoutASeatIsNoDisplay)
{
	Weston weston;
	std::string error;
	if (!weston.Start(Weston::kHeadless, &error))
		GTEST_SKIP() << error;

	Subprocess panel;
	Subprocess::Options options;
	options.input = Subprocess::kNull;
	options.error = Subprocess::kPipe;
	options.unset = {"DISPLAY"};
	std::map<std::string, std::string> environment = weston.ClientEnvironment();
	environment["LIBBE_DISPLAY"] = "auto";
	ASSERT_TRUE(panel.Start({kPanel}, environment, options));
	// 1, not a crash (139) in SDL_Init, and not a window nobody can see.
	EXPECT_EQ(panel.Wait(10000), 1);
	std::string errors = panel.ReadErrors();
	EXPECT_NE(errors.find("cannot serve windows"), std::string::npos) << errors;
	EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
	EXPECT_TRUE(weston.Running());
}
