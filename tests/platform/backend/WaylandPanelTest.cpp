// SPDX-License-Identifier: MIT
/*
 * The real panel on a real Wayland compositor, Debian's weston, nested in a
 * private Xvfb so that xdotool on the X server is weston's pointer and
 * keyboard: the window shows the panel's pixels, a click on a check box
 * reaches the file and the component, Command-W closes it, the saved
 * corner stays what it was (a Wayland client learns nothing of where its
 * window is), and an idle panel costs nothing. A compositor without a seat
 * counts as no display.
 */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool ...) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "DesktopSession.h"
#include "ScratchDirectory.h"
#include "SettingsFile.h"


using namespace DesktopTest;


namespace {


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
	bool StartPanel(Subprocess& panel, const Weston& weston)
	{
		std::map<std::string, std::string> environment
			= weston.ClientEnvironment();
		environment["LIBBE_DISPLAY"] = "auto";
		Subprocess::Options options;
		options.input = Subprocess::kNull;
		options.error = Subprocess::kPipe;
		options.unset = {"DISPLAY"};
		return panel.Start({kPanel}, environment, options);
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
