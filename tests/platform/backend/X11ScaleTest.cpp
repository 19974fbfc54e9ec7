// SPDX-License-Identifier: MIT
/*
 * The panel on a HiDPI desktop: a private X server managed by openbox,
 * with "Xft.dpi: 192" in its resource database, as GNOME or KDE set it.
 * The x11 display draws at scale 2: the window has twice the pixels of
 * the headless window at scale 1 each way, every unit of it away from the
 * text is a 2 x 2 square of the colour the unit has at scale 1, a click
 * on a device pixel reaches the control whose unit holds it, the screen
 * is half the X screen in units, and the corner the user leaves the
 * window at is saved in units.
 */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool ...) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "PanelPicture.h"
#include "ScratchDirectory.h"
#include "SettingsFile.h"
#include "XvfbServer.h"


using namespace XvfbTest;


namespace {


const std::string kBinaryDir = BE_TEST_BINARY_DIR;
const std::string kPanel = kBinaryDir + "/app/TavrelSettings";
const std::string kComponent = kBinaryDir + "/tools/component/tavrel-component";
const std::string kInput = kBinaryDir + "/tools/input/be-input";
const std::string kScreenHelper = kBinaryDir
	+ "/tests/platform/interface/interface_input_helper";
const int32 kScale = 2;


bool
ParseFrame(const std::string& text, BRect* frame)
{
	std::istringstream stream(text);
	return (bool)(stream >> frame->left >> frame->top >> frame->right
		>> frame->bottom);
}


int
IgnoreXError(Display*, XErrorEvent*)
{
	return 0;
}


class X11ScaleTest : public testing::Test {
protected:
	static void SetUpTestSuite()
	{
		sServer = new XvfbServer;
		std::string error;
		if (!sServer->Start(&error)) {
			sSkipReason = "Xvfb cannot start here: " + error;
			return;
		}
		sScratch = new ScratchDirectory;
		std::string resources = sScratch->Path() + "/Xresources";
		std::ofstream(resources) << "Xft.dpi: 192\n";
		if (RunCommand({"xrdb", "-merge", resources}) != 0) {
			sSkipReason = "xrdb cannot set Xft.dpi (is x11-xserver-utils "
				"installed?)";
			return;
		}

		// openbox keeps what it writes in the scratch directory.
		sWindowManager = new Spawned;
		Subprocess::Options options;
		options.output = Subprocess::kNull;
		options.error = Subprocess::kNull;
		std::string home = sScratch->Path();
		if (!sWindowManager->Start({"openbox"}, {{"XDG_CONFIG_HOME", home},
				{"XDG_CACHE_HOME", home}, {"XDG_DATA_HOME", home}}, options)) {
			sSkipReason = "openbox cannot start (is it installed?)";
			return;
		}
		// It manages the screen once it has published itself on the root.
		long deadline = NowMs() + 15000;
		std::string check;
		while (check.find("window id") == std::string::npos) {
			if (NowMs() > deadline
				|| sWindowManager->Wait(0, Subprocess::kKeepRunning) != -1) {
				sSkipReason = "openbox did not take over the screen";
				return;
			}
			usleep(20000);
			RunCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &check);
		}
		sDisplay = XOpenDisplay(sServer->Display().c_str());
		if (sDisplay == NULL)
			sSkipReason = "cannot connect to Xvfb";
	}

	static void TearDownTestSuite()
	{
		if (sDisplay != NULL)
			XCloseDisplay(sDisplay);
		sDisplay = NULL;
		delete sWindowManager;
		sWindowManager = NULL;
		delete sServer;
		sServer = NULL;
		delete sScratch;
		sScratch = NULL;
	}

	void SetUp() override
	{
		if (!sSkipReason.empty())
			GTEST_SKIP() << sSkipReason;
		fSettingsPath = fRoot.CreateSettingsDirectory() + "/Tavrel";
	}

	// be-input's answer from the probe's display.
	static bool Ask(const std::string& port,
		const std::vector<std::string>& request, std::string* answer)
	{
		std::vector<std::string> argv = {kInput, "--port", port};
		argv.insert(argv.end(), request.begin(), request.end());
		Subprocess::Options options;
		options.error = Subprocess::kPipe;
		Spawned input;
		if (!input.Start(argv, {}, options))
			return false;
		input.ReadToEnd(15000);
		input.ReadErrors(1000);
		*answer = input.Output();
		return input.Wait(1000) == 0;
	}

	// The same panel at scale 1 on the headless display, on a screen of
	// the units the X screen has at scale 2: its window's frame, its
	// controls' frames in window coordinates, and its picture.
	bool ProbeUnscaled(BRect* window, std::map<std::string, BRect>* views,
		Picture* picture)
	{
		std::string port = "x11-scale-probe-" + std::to_string(getpid());
		Spawned panel;
		if (!panel.Start({kPanel}, {{"LIBBE_DISPLAY", "headless"},
				{"LIBBE_INPUT", port}, {"LIBBE_SCREEN", "512x384"}})) {
			return false;
		}
		std::string answer;
		std::string shot = fRoot.Path() + "/unscaled.png";
		bool found = false;
		long deadline = NowMs() + 10000;
		while (!found && NowMs() < deadline
			&& panel.Wait(0, Subprocess::kKeepRunning) == -1) {
			found = Ask(port, {"window"}, &answer)
				&& ParseFrame(answer, window) && Ask(port, {"sync"}, &answer);
			for (const std::string& name : PanelViewNames()) {
				BRect frame;
				found = found && Ask(port, {"frame", name}, &answer)
					&& ParseFrame(answer, &frame);
				(*views)[name] = frame.OffsetByCopy(-window->left,
					-window->top);
			}
			found = found && Ask(port, {"screenshot", shot}, &answer)
				&& ReadPicture(shot, *picture);
			if (!found)
				usleep(20000);
		}
		Ask(port, {"close"}, &answer);
		panel.Wait();
		unlink(fSettingsPath.c_str());
		return found;
	}

	// Where the window's content is on the screen, and its size. Asked of
	// the server: under a window manager, xdotool's geometry counts the
	// frame's offset in twice.
	static Geometry ContentGeometry(unsigned long window)
	{
		Geometry geometry;
		XErrorHandler previous = XSetErrorHandler(IgnoreXError);
		Window root, child;
		int x, y;
		unsigned int width, height, border, depth;
		if (XGetGeometry(sDisplay, window, &root, &x, &y, &width, &height,
				&border, &depth)
			&& XTranslateCoordinates(sDisplay, window, root, 0, 0, &x, &y,
				&child)) {
			geometry.x = x;
			geometry.y = y;
			geometry.width = width;
			geometry.height = height;
		}
		XSetErrorHandler(previous);
		return geometry;
	}

	// The window's content as the X server has it.
	static bool Grab(unsigned long window, int width, int height,
		Picture* picture)
	{
		XErrorHandler previous = XSetErrorHandler(IgnoreXError);
		XImage* image = XGetImage(sDisplay, window, 0, 0, width, height,
			AllPlanes, ZPixmap);
		XSetErrorHandler(previous);
		if (image == NULL)
			return false;
		picture->width = width;
		picture->height = height;
		picture->rgb.assign((size_t)width * height * 3, 0);
		for (int y = 0; y < height; y++) {
			for (int x = 0; x < width; x++)
				picture->Set(x, y, XGetPixel(image, x, y) & 0xffffff);
		}
		XDestroyImage(image);
		return true;
	}

	static XvfbServer*		sServer;
	static ScratchDirectory* sScratch;
	static Spawned*			sWindowManager;
	static Display*			sDisplay;
	static std::string		sSkipReason;

	ScratchDirectory		fRoot;
	std::string				fSettingsPath;
};


XvfbServer* X11ScaleTest::sServer = NULL;
ScratchDirectory* X11ScaleTest::sScratch = NULL;
Spawned* X11ScaleTest::sWindowManager = NULL;
Display* X11ScaleTest::sDisplay = NULL;
std::string X11ScaleTest::sSkipReason;


}	// namespace


TEST_F(X11ScaleTest, ScreenIsTheServersPixelsInUnits)
{
	// Asked in a process of its own: a display opened in this one would
	// outlive the X server, which ends before the process does.
	std::string answer;
	ASSERT_EQ(RunCommand({"env", "LIBBE_DISPLAY=x11", kScreenHelper, "screen"},
		&answer), 0) << answer;
	BRect frame;
	ASSERT_TRUE(ParseFrame(answer, &frame)) << answer;
	EXPECT_EQ(frame, BRect(0, 0, 1024 / kScale - 1, 768 / kScale - 1))
		<< answer;
}


TEST_F(X11ScaleTest, PanelIsDrawnAtTwiceItsUnitsAndKeepsToThem)
{
	BRect unscaledFrame;
	std::map<std::string, BRect> views;
	Picture unscaled;
	ASSERT_TRUE(ProbeUnscaled(&unscaledFrame, &views, &unscaled))
		<< "the headless panel did not answer";
	int width = (unscaledFrame.IntegerWidth() + 1) * kScale;
	int height = (unscaledFrame.IntegerHeight() + 1) * kScale;

	Spawned component;
	ASSERT_TRUE(component.Start({kComponent}));
	ASSERT_TRUE(component.WaitForOutput("listening")) << component.Output();

	Spawned panel;
	ASSERT_TRUE(panel.Start({kPanel}, {{"LIBBE_DISPLAY", "x11"}}));
	unsigned long window = FindWindow("Tavrel Settings", 60000);
	ASSERT_NE(window, 0UL) << "no window titled \"Tavrel Settings\"; the panel "
		<< "ended with status " << panel.Wait(0) << " (-1: it was still running)";
	Geometry geometry = ContentGeometry(window);
	EXPECT_EQ(geometry.width, width);
	EXPECT_EQ(geometry.height, height);

	// Away from the text, each unit is its scale-1 pixel grown; asked
	// again until the first frame is on the screen.
	std::vector<BRect> text = PanelTextAreas(views);
	Picture scaled;
	std::string difference;
	int32 compared = -1;
	long deadline = NowMs() + 10000;
	while (compared < 0 && NowMs() < deadline) {
		if (Grab(window, width, height, &scaled))
			compared = CompareUnits(scaled, unscaled, kScale, text, &difference);
		if (compared < 0)
			usleep(20000);
	}
	EXPECT_GT(compared, (int32)(unscaled.width * unscaled.height / 2))
		<< difference;

	// The very last device pixel of "Menu" lies in its last unit.
	BRect menu = views["Menu"];
	int clickX = geometry.x + (int)menu.right * kScale + kScale - 1;
	int clickY = geometry.y + (int)menu.bottom * kScale + kScale - 1;
	Xdotool({"mousemove", std::to_string(clickX), std::to_string(clickY)});
	Xdotool({"click", "1"});
	EXPECT_TRUE(component.WaitForOutput("'tvPC'")) << component.Output();
	std::optional<SettingsFile> clicked = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(clicked.has_value());
	EXPECT_EQ(clicked->toggleMask, 0xc0u) << "the Menu bit did not change";

	// The user drags the window; the corner is saved in units, where the
	// content's pixels are.
	Xdotool({"windowmove", std::to_string(window), "300", "200"});
	Geometry moved;
	deadline = NowMs() + 5000;
	do {
		moved = ContentGeometry(window);
	} while (moved.x == geometry.x && moved.y == geometry.y
		&& NowMs() < deadline && usleep(10000) == 0);
	ASSERT_NE(moved.x, geometry.x) << "the window did not move";
	Xdotool({"key", "alt+w"});
	EXPECT_EQ(panel.Wait(10000), 0) << "the panel did not end after Alt+W";
	std::optional<SettingsFile> closed = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(closed.has_value());
	EXPECT_EQ(closed->cornerX, moved.x / (float)kScale);
	EXPECT_EQ(closed->cornerY, moved.y / (float)kScale);
}
