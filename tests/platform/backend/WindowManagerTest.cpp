// SPDX-License-Identifier: MIT
/*
 * The real panel under real window managers, Debian's openbox, icewm and
 * fluxbox, on a private Xvfb: the window's content goes to the saved corner
 * however many times it starts (the screen's top-left corner too), a move
 * by the user is saved as the content's corner, a second start brings the
 * panel forward over another window by asking the manager as an
 * application does, and a window made larger than the panel by someone
 * else shows the panel's colour beyond it; and on a server that shares no
 * memory with the panel, its pixels arrive all the same.
 */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <string>

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool ...) would break its templates.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "DesktopSession.h"
#include "ScratchDirectory.h"
#include "SettingsFile.h"


using namespace DesktopTest;


namespace {


const uint32_t kPanelGrey = 0xd8d8d8;


bool
BuiltProgramsAreThere()
{
	return access(kPanel.c_str(), X_OK) == 0 && access(kInput.c_str(), X_OK) == 0
		&& access(kComponent.c_str(), X_OK) == 0;
}


unsigned long
ActiveWindow()
{
	return strtoul(Xdotool({"getactivewindow"}).c_str(), NULL, 10);
}


// The window's pixels as the X server has them; empty when it cannot say.
Image
WindowPixels(Display* display, unsigned long window, int width, int height)
{
	Image image;
	XImage* grabbed = XGetImage(display, window, 0, 0, width, height,
		AllPlanes, ZPixmap);
	if (grabbed == NULL)
		return image;
	image.width = width;
	image.height = height;
	image.pixels.resize((size_t)width * height);
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++)
			image.pixels[(size_t)y * width + x] = XGetPixel(grabbed, x, y) & 0xffffff;
	}
	XDestroyImage(grabbed);
	return image;
}


// The X server's time now, as a property change on window tells it.
unsigned long
ServerTime(Display* display, Window window)
{
	Atom stamp = XInternAtom(display, "LIBBE_TEST_STAMP", False);
	XChangeProperty(display, window, stamp, XA_STRING, 8, PropModeAppend,
		(const unsigned char*)"", 0);
	XEvent event;
	do {
		XWindowEvent(display, window, PropertyChangeMask, &event);
	} while (event.xproperty.atom != stamp);
	return event.xproperty.time;
}


unsigned long
UserTime(Display* display, unsigned long window)
{
	Atom type;
	int format;
	unsigned long count, after;
	unsigned char* data = NULL;
	unsigned long time = 0;
	if (XGetWindowProperty(display, window,
			XInternAtom(display, "_NET_WM_USER_TIME", False), 0, 1, False,
			XA_CARDINAL, &type, &format, &count, &after, &data) == Success
		&& data != NULL && count == 1) {
		time = *(unsigned long*)data;
	}
	if (data != NULL)
		XFree(data);
	return time;
}


// The decorations the window manager put around window, as it published
// them (EWMH _NET_FRAME_EXTENTS: left, right, top, bottom).
bool
FrameExtents(unsigned long window, Frame* extents)
{
	std::string output;
	RunCommand({"xprop", "-id", std::to_string(window), "_NET_FRAME_EXTENTS"},
		&output);
	size_t equals = output.find('=');
	return equals != std::string::npos
		&& sscanf(output.c_str() + equals + 1, " %f, %f, %f, %f", &extents->left,
			&extents->right, &extents->top, &extents->bottom) == 4;
}


// A request to make a window active, as EWMH has a client send it to the
// root window; every client listening there for SubstructureNotify hears
// it as the window manager does.
struct ActivationRequest {
	long			source = -1;
	unsigned long	time = 0;
};


struct ActivationWanted {
	Atom			type;
	unsigned long	window;
};


Bool
IsActivationRequest(Display* /*display*/, XEvent* event, XPointer argument)
{
	const ActivationWanted* wanted = (const ActivationWanted*)argument;
	return event->type == ClientMessage && event->xclient.format == 32
		&& event->xclient.message_type == wanted->type
		&& event->xclient.window == wanted->window;
}


// The next request to activate window that reached display, leaving its
// other events queued; false when none came within timeoutMs.
bool
NextActivationRequest(Display* display, unsigned long window,
	ActivationRequest* request, long timeoutMs)
{
	ActivationWanted wanted = {XInternAtom(display, "_NET_ACTIVE_WINDOW", False),
		window};
	long deadline = NowMs() + timeoutMs;
	XEvent event;
	while (!XCheckIfEvent(display, &event, IsActivationRequest,
			(XPointer)&wanted)) {
		if (NowMs() >= deadline)
			return false;
		usleep(10000);
	}
	request->source = event.xclient.data.l[0];
	request->time = (unsigned long)event.xclient.data.l[1] & 0xffffffffUL;
	return true;
}


// Where the frame around window (or the window, unframed) lies in the
// server's stacking order of the root's children, bottom first; -1 when
// it is not found.
int
StackingIndex(Display* display, Window window)
{
	Window root = DefaultRootWindow(display);
	Window topLevel = window;
	while (true) {
		Window rootReturn, parent;
		Window* children = NULL;
		unsigned int count = 0;
		if (!XQueryTree(display, topLevel, &rootReturn, &parent, &children, &count))
			return -1;
		if (children != NULL)
			XFree(children);
		if (parent == root || parent == 0)
			break;
		topLevel = parent;
	}
	Window rootReturn, parent;
	Window* children = NULL;
	unsigned int count = 0;
	int index = -1;
	if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
		for (unsigned int i = 0; i < count; i++) {
			if (children[i] == topLevel)
				index = (int)i;
		}
	}
	if (children != NULL)
		XFree(children);
	return index;
}


// The first startup notification message from window, put together from
// its pieces; empty when none came within a few seconds.
std::string
StartupMessage(Display* display, unsigned long window)
{
	Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
	Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
	std::string text;
	bool begun = false;
	long deadline = NowMs() + 5000;
	while (NowMs() < deadline) {
		if (!XPending(display)) {
			usleep(10000);
			continue;
		}
		XEvent event;
		XNextEvent(display, &event);
		if (event.type != ClientMessage || event.xclient.window != window
			|| event.xclient.format != 8) {
			continue;
		}
		if (event.xclient.message_type == begin) {
			text.clear();
			begun = true;
		} else if (event.xclient.message_type != more || !begun)
			continue;
		for (int i = 0; i < 20; i++) {
			if (event.xclient.data.b[i] == '\0')
				return text;
			text += event.xclient.data.b[i];
		}
	}
	return "";
}


class DesktopFixture : public testing::Test {
protected:
	void SetUp() override
	{
		if (!BuiltProgramsAreThere())
			GTEST_SKIP() << "the panel, be-input or tavrel-component is not built";
		fSettingsPath = fRoot.CreateSettingsDirectory() + "/Tavrel";
		std::string error;
		if (!fServer.Start(&error))
			GTEST_SKIP() << "Xvfb cannot start here: " << error;
	}

	// Starts the panel and waits for its window.
	unsigned long StartPanel(Subprocess& panel)
	{
		if (!panel.Start({kPanel}, {{"LIBBE_DISPLAY", "x11"}}))
			return 0;
		return FindWindow("Tavrel Settings", 60000);
	}

	// The content corner once the window manager has done placing it.
	Corner SettledCorner(unsigned long window, Corner expected)
	{
		Corner corner;
		WaitUntil([&] {
			corner = ContentCorner(window);
			return corner.x == expected.x && corner.y == expected.y;
		}, 5000);
		return corner;
	}

	ScratchDirectory	fRoot;
	std::string			fSettingsPath;
	XvfbServer			fServer;
};


// Each test under each of the managers: they frame, place and activate
// windows each their own way.
class WindowManagerTest : public DesktopFixture,
	public testing::WithParamInterface<const char*> {
protected:
	void SetUp() override
	{
		DesktopFixture::SetUp();
		if (IsSkipped())
			return;
		std::string error;
		if (!fManager.Start(&error, GetParam()))
			GTEST_SKIP() << error;
	}

	WindowManager		fManager;
};


}	// namespace


TEST_P(WindowManagerTest, RepeatedStartsLeaveTheCornerWhereItWas)
{
	SettingsFile settings;
	settings.cornerX = 200;
	settings.cornerY = 150;
	ASSERT_TRUE(settings.Write(fSettingsPath));

	// The corner the file says; then, from the third start on, the one a
	// window dragged into the screen's top-left corner has: its frame at
	// (0, 0), so the content's corner is the decorations' left and top.
	Corner expected = {200, 150};
	for (int start = 1; start <= 5; start++) {
		SCOPED_TRACE("start " + std::to_string(start));
		Subprocess panel;
		unsigned long window = StartPanel(panel);
		ASSERT_NE(window, 0UL) << "no window; the panel ended with "
			<< panel.Wait(0);
		Corner corner = SettledCorner(window, expected);
		EXPECT_EQ(corner.x, expected.x);
		EXPECT_EQ(corner.y, expected.y);

		if (start == 3) {
			Frame extents;
			ASSERT_TRUE(FrameExtents(window, &extents));
			ASSERT_GT(extents.top, 0) << GetParam() << " gave the window no title bar";
			expected = {(int)extents.left, (int)extents.top};
			Xdotool({"windowmove", std::to_string(window), "0", "0"});
			corner = SettledCorner(window, expected);
			ASSERT_EQ(corner.x, expected.x) << "the frame did not go to (0, 0)";
			ASSERT_EQ(corner.y, expected.y) << "the frame did not go to (0, 0)";
		}

		panel.Signal(SIGTERM);
		ASSERT_EQ(panel.Wait(10000), 0);
		std::optional<SettingsFile> saved = SettingsFile::Read(fSettingsPath);
		ASSERT_TRUE(saved.has_value());
		ASSERT_EQ(saved->cornerX, (float)expected.x);
		ASSERT_EQ(saved->cornerY, (float)expected.y);
	}
}


TEST_P(WindowManagerTest, MoveIsSavedAsTheContentsCorner)
{
	Subprocess panel;
	unsigned long window = StartPanel(panel);
	ASSERT_NE(window, 0UL);
	Corner placed = ContentCorner(window);

	// The manager moves the frame; the content lands below its title bar.
	Xdotool({"windowmove", std::to_string(window), "300", "200"});
	Corner moved;
	ASSERT_TRUE(WaitUntil([&] {
		moved = ContentCorner(window);
		return moved.x != placed.x || moved.y != placed.y;
	}, 5000)) << "the window did not move";
	// Settled: the same twice in a row.
	Corner again;
	WaitUntil([&] {
		again = moved;
		usleep(50000);
		moved = ContentCorner(window);
		return moved.x == again.x && moved.y == again.y;
	}, 5000);

	// Command-W, typed as a keyboard does, to the focused window.
	Xdotool({"key", "alt+w"});
	ASSERT_EQ(panel.Wait(10000), 0) << "the panel did not end after Alt+W";
	std::optional<SettingsFile> saved = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(saved.has_value());
	EXPECT_EQ(saved->cornerX, (float)moved.x);
	EXPECT_EQ(saved->cornerY, (float)moved.y);
}


TEST_P(WindowManagerTest, SecondStartBringsThePanelForward)
{
	Subprocess panel;
	unsigned long window = StartPanel(panel);
	ASSERT_NE(window, 0UL);

	// Another program's window over the whole screen. It also hears what
	// goes to the root window: startup notification messages, and the
	// requests to the window manager.
	Display* display = XOpenDisplay(fServer.Display().c_str());
	ASSERT_NE(display, nullptr);
	Window root = DefaultRootWindow(display);
	XSelectInput(display, root, PropertyChangeMask | SubstructureNotifyMask);
	Window cover = XCreateSimpleWindow(display, root, 0, 0, 1024, 768, 0, 0,
		0xffffff);
	XSelectInput(display, cover, PropertyChangeMask);
	XStoreName(display, cover, "cover");
	XMapWindow(display, cover);
	XFlush(display);
	ASSERT_NE(FindWindow("cover"), 0UL);

	// From a shell, with no launcher behind it; then from a launcher that
	// says when the user asked (the id's _TIME), which the panel passes on
	// to the window manager and then tells the launcher it is done.
	for (bool launched : {false, true}) {
		SCOPED_TRACE(launched ? "with a startup id" : "without one");
		Xdotool({"windowactivate", "--sync", std::to_string(cover)});
		ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == cover; }, 5000))
			<< "the covering window did not become active";

		std::map<std::string, std::string> environment
			= {{"LIBBE_DISPLAY", "x11"}};
		unsigned long asked = ServerTime(display, cover);
		std::string startupID = "libbe-test-" + std::to_string(getpid())
			+ "_TIME" + std::to_string(asked);
		if (launched)
			environment["DESKTOP_STARTUP_ID"] = startupID;
		// Requests from before are in the queue by now (the server's time
		// was a round trip); only this start's count.
		ActivationRequest request;
		while (NextActivationRequest(display, window, &request, 0))
			;
		Subprocess second;
		ASSERT_TRUE(second.Start({kPanel}, environment));
		EXPECT_EQ(second.Wait(10000), 0);

		// As an application (1), not a pager (2), which managers that
		// prevent focus stealing would obey when they should not; dated
		// when the user asked (the id's time, else the request's own), so
		// that they can weigh it.
		ASSERT_TRUE(NextActivationRequest(display, window, &request, 10000))
			<< "no _NET_ACTIVE_WINDOW request for the panel on the root window";
		EXPECT_EQ(request.source, 1);
		if (launched)
			EXPECT_EQ(request.time, asked);
		else
			EXPECT_GE(request.time, asked) << "the request's time, not an older one";

		EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == window; }, 10000))
			<< "the active window is " << ActiveWindow() << ", not the panel's "
			<< window;
		// Raised too: the panel's frame is above the other one's, as the
		// server stacks them (managers keep their own lists each in an
		// order of their own).
		EXPECT_TRUE(WaitUntil([&] {
			return StackingIndex(display, window) > StackingIndex(display, cover);
		}, 5000)) << "the panel was not raised over the other window";

		unsigned long userTime = UserTime(display, window);
		if (launched) {
			EXPECT_EQ(userTime, asked);
			EXPECT_EQ(StartupMessage(display, window), "remove: ID=" + startupID);
		} else
			EXPECT_GE(userTime, asked) << "the request's time, not an older one";
	}

	XDestroyWindow(display, cover);
	XCloseDisplay(display);
	panel.Signal(SIGTERM);
	EXPECT_EQ(panel.Wait(10000), 0);
}


// Without a window manager nothing stands between the X server and anyone
// who resizes a window, as a tiling manager does whatever the window asks.
// openbox keeps a window the size it asked for (xdotool windowsize has no
// effect there).
TEST_F(DesktopFixture, ForcedResizeShowsThePanelColourBeyondTheContent)
{
	PanelLook look;
	std::string why;
	if (!ProbePanel(fSettingsPath, &look, &why))
		GTEST_SKIP() << why;

	Subprocess panel;
	unsigned long window = StartPanel(panel);
	ASSERT_NE(window, 0UL);
	const int width = look.pixels.width + 128;
	const int height = look.pixels.height + 81;
	Xdotool({"windowsize", std::to_string(window), std::to_string(width),
		std::to_string(height)});
	Geometry geometry;
	ASSERT_TRUE(WaitUntil([&] {
		geometry = WindowGeometry(window);
		return geometry.width == width && geometry.height == height;
	}, 5000)) << geometry.width << "x" << geometry.height;

	Display* display = XOpenDisplay(fServer.Display().c_str());
	ASSERT_NE(display, nullptr);
	Image shown;
	auto painted = [&] {
		shown = WindowPixels(display, window, width, height);
		if (shown.pixels.empty())
			return false;
		for (int y = 0; y < height; y++) {
			for (int x = 0; x < width; x++) {
				bool content = x < look.pixels.width && y < look.pixels.height;
				uint32_t expected = content ? look.pixels.At(x, y) : kPanelGrey;
				if (shown.At(x, y) != expected)
					return false;
			}
		}
		return true;
	};
	bool same = WaitUntil(painted, 5000);
	XCloseDisplay(display);
	ASSERT_FALSE(shown.pixels.empty());
	EXPECT_TRUE(same) << "beyond the content: " << std::hex
		<< shown.At(width - 1, height - 1) << " at the bottom right, "
		<< shown.At(look.pixels.width, 0) << " right of the content; content "
		<< shown.At(0, 0) << " at the top left (expected " << look.pixels.At(0, 0)
		<< ")";

	panel.Signal(SIGTERM);
	EXPECT_EQ(panel.Wait(10000), 0);
}


INSTANTIATE_TEST_SUITE_P(Managers, WindowManagerTest,
	testing::Values("openbox", "icewm", "fluxbox"),
	[](const testing::TestParamInfo<const char*>& info) {
		return std::string(info.param);
	});


// The pixels go to the server in requests where it shares no memory with
// the panel: it has no MIT-SHM at all, or it cannot attach the panel's
// segment (the panel in an IPC name space of its own, as in some
// containers); on the screen they are the same as the headless display's.
TEST_F(DesktopFixture, PixelsArriveWithoutSharedMemoryToo)
{
	PanelLook look;
	std::string why;
	if (!ProbePanel(fSettingsPath, &look, &why))
		GTEST_SKIP() << why;

	const struct {
		const char*					name;
		std::vector<std::string>	server;
		std::vector<std::string>	wrapper;
	} kCases[] = {
		{"a server without MIT-SHM", {"-extension", "MIT-SHM"}, {}},
		{"a segment the server cannot attach", {}, {"unshare", "--ipc"}},
	};
	for (const auto& test : kCases) {
		SCOPED_TRACE(test.name);
		if (!test.wrapper.empty() && RunCommand({"unshare", "--ipc", "true"}) != 0)
			continue;
		XvfbServer server;
		std::string error;
		ASSERT_TRUE(server.Start(&error, "1024x768x24", test.server)) << error;
		std::vector<std::string> command = test.wrapper;
		command.push_back(kPanel);
		Subprocess panel;
		ASSERT_TRUE(panel.Start(command, {{"LIBBE_DISPLAY", "x11"}}));
		unsigned long window = FindWindow("Tavrel Settings", 60000);
		ASSERT_NE(window, 0UL) << "the panel ended with " << panel.Wait(0);

		Display* display = XOpenDisplay(server.Display().c_str());
		ASSERT_NE(display, nullptr);
		Image shown;
		bool same = WaitUntil([&] {
			shown = WindowPixels(display, window, look.pixels.width,
				look.pixels.height);
			return shown.pixels == look.pixels.pixels;
		}, 5000);
		XCloseDisplay(display);
		EXPECT_TRUE(same) << "the window does not show the panel's pixels";
		panel.Signal(SIGTERM);
		EXPECT_EQ(panel.Wait(10000), 0);
	}
	setenv("DISPLAY", fServer.Display().c_str(), 1);
}
