// SPDX-License-Identifier: MIT
/*
 * The x11 display on a private X server: windows appear where and as the
 * kit says, with what a window manager reads of them, pixels reach the
 * screen (in shared memory or in requests of the server's size), what a
 * person does with mouse, keyboard and window manager comes back as the
 * kit's events, and a server that goes away is said so.
 */
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool ...) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <InterfaceDefs.h>
#include <Window.h>

#include <DisplayBackend.h>
#include <Framebuffer.h>

#include "DesktopSession.h"
#include "StartupNotification.h"
#include "X11Image.h"
#include "XResources.h"
#include "XvfbServer.h"


using namespace BPrivate;
using namespace XvfbTest;


namespace BPrivate {
std::unique_ptr<DisplayBackend> create_x11_display_backend(
	DisplayClient& client, status_t* error);
}


namespace {


const long kTimeoutMs = 5000;

// The x11 display shows pixels; what the scene says does not matter to it.
const WindowScene kNoScene;


class RecordingClient : public DisplayClient {
public:
	virtual ~RecordingClient() {}

	virtual void DispatchEvent(const DisplayEvent& event)
	{
		std::unique_lock<std::mutex> locker(fLock);
		fEvents.push_back(event);
		if (event.kind == fHoldKind) {
			fHoldKind = kNoHold;
			fHeld = true;
			fCondition.notify_all();
			fCondition.wait(locker, [this] { return !fHeld; });
		}
		fCondition.notify_all();
	}

	virtual void DisplayLost(const char* line)
	{
		std::lock_guard<std::mutex> locker(fLock);
		fLostLines.push_back(line != NULL ? line : "");
		fCondition.notify_all();
	}

	// The lines DisplayLost() was called with, once there is one.
	std::vector<std::string> WaitForLost(long timeoutMs)
	{
		std::unique_lock<std::mutex> locker(fLock);
		fCondition.wait_for(locker, std::chrono::milliseconds(timeoutMs),
			[this] { return !fLostLines.empty(); });
		return fLostLines;
	}

	// Keeps the display thread inside the next event of this kind until
	// Release(): what the host sends meanwhile waits on the connection and
	// is then read in one go, as when the thread is held up on a busy
	// machine.
	void HoldAt(int32 kind)
	{
		std::lock_guard<std::mutex> locker(fLock);
		fHoldKind = kind;
	}

	bool WaitUntilHeld()
	{
		std::unique_lock<std::mutex> locker(fLock);
		return fCondition.wait_for(locker, std::chrono::milliseconds(kTimeoutMs),
			[this] { return fHeld; });
	}

	void Release()
	{
		std::lock_guard<std::mutex> locker(fLock);
		fHoldKind = kNoHold;
		fHeld = false;
		fCondition.notify_all();
	}

	// The next event, after those already taken, that matches; every event
	// before it is passed over.
	bool WaitFor(std::function<bool(const DisplayEvent&)> match,
		DisplayEvent* found = NULL, long timeoutMs = kTimeoutMs)
	{
		std::unique_lock<std::mutex> locker(fLock);
		bool matched = fCondition.wait_for(locker,
			std::chrono::milliseconds(timeoutMs), [&] {
				for (; fNext < fEvents.size(); fNext++) {
					if (match(fEvents[fNext])) {
						if (found != NULL)
							*found = fEvents[fNext];
						fNext++;
						return true;
					}
				}
				return false;
			});
		return matched;
	}

	bool WaitForKind(int32 kind, DisplayEvent* found = NULL)
	{
		return WaitFor([kind](const DisplayEvent& event) {
			return event.kind == kind;
		}, found);
	}

private:
	static const int32		kNoHold = -1;

	std::mutex				fLock;
	std::condition_variable	fCondition;
	std::vector<DisplayEvent> fEvents;
	std::vector<std::string> fLostLines;
	size_t					fNext = 0;
	int32					fHoldKind = kNoHold;
	bool					fHeld = false;
};


bool
WaitUntil(const std::function<bool()>& done, long timeoutMs = kTimeoutMs)
{
	long deadline = NowMs() + timeoutMs;
	while (!done()) {
		if (NowMs() > deadline)
			return false;
		usleep(5000);
	}
	return true;
}


// Asking for pixels outside a window that has not grown yet is an X error;
// the test asks again until it has.
int
IgnoreXError(Display*, XErrorEvent*)
{
	return 0;
}


// A property of window as 32-bit items, or its bytes for format 8; empty
// when it has none.
std::vector<unsigned long>
Property(Display* display, unsigned long window, const char* name,
	std::string* text = NULL)
{
	std::vector<unsigned long> values;
	Atom type;
	int format;
	unsigned long count, after;
	unsigned char* data = NULL;
	if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0,
			1 << 16, False, AnyPropertyType, &type, &format, &count, &after,
			&data) == Success && data != NULL) {
		if (format == 32)
			values.assign((unsigned long*)data, (unsigned long*)data + count);
		else if (format == 8 && text != NULL)
			text->assign((const char*)data, count);
	}
	if (data != NULL)
		XFree(data);
	return values;
}


rgb_color
Color(uint8 red, uint8 green, uint8 blue)
{
	rgb_color color = {red, green, blue, 255};
	return color;
}


class X11DisplayTest : public testing::Test {
protected:
	static void SetUpTestSuite()
	{
		sServer = new XvfbServer;
		std::string error;
		if (!sServer->Start(&error))
			sSkipReason = "Xvfb cannot start here: " + error;
		else {
			sDisplay = XOpenDisplay(sServer->Display().c_str());
			if (sDisplay == NULL)
				sSkipReason = "cannot connect to Xvfb";
		}
	}

	static void TearDownTestSuite()
	{
		if (sDisplay != NULL)
			XCloseDisplay(sDisplay);
		sDisplay = NULL;
		delete sServer;
		sServer = NULL;
	}

	void SetUp() override
	{
		if (!sSkipReason.empty())
			GTEST_SKIP() << sSkipReason;
		status_t error = B_ERROR;
		fBackend = create_x11_display_backend(fClient, &error);
		ASSERT_NE(fBackend, nullptr) << "status " << error;
		ASSERT_EQ(error, B_OK);
		ASSERT_EQ(fBackend->Start(), B_OK);
	}

	void TearDown() override
	{
		// A test that failed while holding the display thread must not
		// leave it stuck for the backend's destructor.
		fClient.Release();
		fBackend.reset();
	}

	// Keys go where the server's focus is; a person types once the window
	// is active, and so does a test.
	void WaitUntilActive(host_window_id id)
	{
		ASSERT_TRUE(fClient.WaitFor([id](const DisplayEvent& event) {
			return event.kind == kWindowActivated && event.window == id;
		})) << "window " << id << " never became active";
	}

	// Opens, fills, presents and shows a window; returns its X window.
	unsigned long OpenShown(host_window_id id, BRect frame, const char* title,
		rgb_color fill = Color(200, 40, 90), uint32 flags = 0)
	{
		EXPECT_EQ(fBackend->OpenWindow(id, frame, title, flags), B_OK);
		Framebuffer pixels(frame.IntegerWidth() + 1, frame.IntegerHeight() + 1);
		pixels.Clear(fill);
		fBackend->Present(id, pixels, pixels.Bounds(), kNoScene);
		fBackend->ShowWindow(id, true);
		// As the kit does when a window is shown.
		fBackend->ActivateWindow(id);
		unsigned long window = FindWindow(title);
		EXPECT_NE(window, 0UL) << "no window titled " << title;
		return window;
	}

	// The window's pixel, as the X server has it (0xRRGGBB).
	static unsigned long PixelAt(unsigned long window, int x, int y)
	{
		XErrorHandler previous = XSetErrorHandler(IgnoreXError);
		XImage* image = XGetImage(sDisplay, window, x, y, 1, 1, AllPlanes,
			ZPixmap);
		XSetErrorHandler(previous);
		if (image == NULL)
			return 0xdeadbeef;
		unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
		XDestroyImage(image);
		return pixel;
	}

	static bool WaitForPixel(unsigned long window, int x, int y,
		unsigned long expected)
	{
		long deadline = NowMs() + kTimeoutMs;
		while (PixelAt(window, x, y) != expected) {
			if (NowMs() > deadline)
				return false;
			usleep(5000);
		}
		return true;
	}

	static bool WaitForGeometry(unsigned long window, int x, int y, int width,
		int height, Geometry* last)
	{
		long deadline = NowMs() + kTimeoutMs;
		while (true) {
			*last = WindowGeometry(window);
			if (last->x == x && last->y == y && last->width == width
				&& last->height == height) {
				return true;
			}
			if (NowMs() > deadline)
				return false;
			usleep(10000);
		}
	}

	static XvfbServer*		sServer;
	static Display*			sDisplay;
	static std::string		sSkipReason;

	RecordingClient			fClient;
	std::unique_ptr<DisplayBackend> fBackend;
};


XvfbServer* X11DisplayTest::sServer = NULL;
Display* X11DisplayTest::sDisplay = NULL;
std::string X11DisplayTest::sSkipReason;


}	// namespace


TEST(X11DisplayStartTest, NoDisplayReturnsNullWithReason)
{
	std::string display = getenv("DISPLAY") != NULL ? getenv("DISPLAY") : "";
	std::string wayland = getenv("WAYLAND_DISPLAY") != NULL
		? getenv("WAYLAND_DISPLAY") : "";
	unsetenv("DISPLAY");
	unsetenv("WAYLAND_DISPLAY");

	RecordingClient client;
	status_t error = B_OK;
	std::unique_ptr<DisplayBackend> backend
		= create_x11_display_backend(client, &error);
	EXPECT_EQ(backend, nullptr);
	EXPECT_NE(error, B_OK);

	if (!display.empty())
		setenv("DISPLAY", display.c_str(), 1);
	if (!wayland.empty())
		setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}


TEST_F(X11DisplayTest, ScreenIsTheMainDisplayInclusive)
{
	BRect screen = fBackend->ScreenFrame();
	EXPECT_EQ(screen, BRect(0, 0, 1023, 767));
	EXPECT_STREQ(fBackend->Name(), "x11");
}


TEST_F(X11DisplayTest, WindowHasTitlePlaceAndSizeTheKitGives)
{
	unsigned long window = OpenShown(1, BRect(100, 80, 319, 309),
		"Tavrel Settings");
	ASSERT_NE(window, 0UL);
	Geometry geometry;
	EXPECT_TRUE(WaitForGeometry(window, 100, 80, 220, 230, &geometry))
		<< geometry.x << "," << geometry.y << " " << geometry.width << "x"
		<< geometry.height;

	fBackend->MoveWindow(1, BPoint(300, 200));
	EXPECT_TRUE(WaitForGeometry(window, 300, 200, 220, 230, &geometry))
		<< geometry.x << "," << geometry.y;

	fBackend->ResizeWindow(1, 249, 99);
	EXPECT_TRUE(WaitForGeometry(window, 300, 200, 250, 100, &geometry))
		<< geometry.width << "x" << geometry.height;

	fBackend->ShowWindow(1, false);
	long deadline = NowMs() + kTimeoutMs;
	XWindowAttributes attributes = {};
	while (XGetWindowAttributes(sDisplay, window, &attributes)
		&& attributes.map_state == IsViewable && NowMs() < deadline) {
		usleep(5000);
	}
	EXPECT_NE(attributes.map_state, IsViewable);
}


TEST_F(X11DisplayTest, PresentPutsThePixelsOnScreen)
{
	BRect frame(40, 40, 139, 89);
	unsigned long window = OpenShown(2, frame, "Present", Color(10, 20, 30));
	ASSERT_NE(window, 0UL);
	EXPECT_TRUE(WaitForPixel(window, 0, 0, 0x0a141e));
	EXPECT_TRUE(WaitForPixel(window, 99, 49, 0x0a141e));

	// Only the part said to have changed is new; the rest stays.
	Framebuffer pixels(100, 50);
	pixels.Clear(Color(10, 20, 30));
	pixels.FillRect(10, 5, 19, 14, Color(250, 128, 1));
	fBackend->Present(2, pixels, BRect(10, 5, 19, 14), kNoScene);
	EXPECT_TRUE(WaitForPixel(window, 10, 5, 0xfa8001));
	EXPECT_TRUE(WaitForPixel(window, 19, 14, 0xfa8001));
	EXPECT_EQ(PixelAt(window, 20, 14), 0x0a141eUL);

	// A new size brings a new window surface, which must get all pixels.
	fBackend->ResizeWindow(2, 149, 59);
	Framebuffer larger(150, 60);
	larger.Clear(Color(0, 200, 100));
	fBackend->Present(2, larger, BRect(140, 50, 149, 59), kNoScene);
	EXPECT_TRUE(WaitForPixel(window, 149, 59, 0x00c864));
	EXPECT_TRUE(WaitForPixel(window, 0, 0, 0x00c864));

	// Nothing a framebuffer says can make the backend write outside it.
	fBackend->Present(2, larger, BRect(-1000, -1000, 1e9, 1e9), kNoScene);
	Framebuffer empty;
	fBackend->Present(2, empty, BRect(0, 0, 10, 10), kNoScene);
	fBackend->Present(99, larger, larger.Bounds(), kNoScene);
	EXPECT_TRUE(WaitForPixel(window, 149, 0, 0x00c864));
}


TEST_F(X11DisplayTest, NoGraphicsLibraryIsLoaded)
{
	ASSERT_NE(OpenShown(3, BRect(0, 0, 49, 49), "No GL"), 0UL);
	std::ifstream maps("/proc/self/maps");
	std::string line;
	while (std::getline(maps, line)) {
		EXPECT_EQ(line.find("libGL"), std::string::npos) << line;
		EXPECT_EQ(line.find("libEGL"), std::string::npos) << line;
		EXPECT_EQ(line.find("libLLVM"), std::string::npos) << line;
	}
}


TEST_F(X11DisplayTest, BadFramesAreRefused)
{
	EXPECT_EQ(fBackend->OpenWindow(4, BRect(10, 10, 5, 5), "bad", 0),
		B_BAD_VALUE);
	EXPECT_EQ(fBackend->OpenWindow(4, BRect(NAN, 0, 10, 10), "bad", 0),
		B_BAD_VALUE);
	// Calls for windows that do not exist are ignored.
	fBackend->MoveWindow(77, BPoint(1, 1));
	fBackend->ResizeWindow(77, 10, 10);
	fBackend->ShowWindow(77, true);
	fBackend->SetWindowTitle(77, NULL);
	fBackend->CloseWindow(77);
	EXPECT_EQ(fBackend->OpenWindow(5, BRect(0, 0, 9, 9), NULL, 0), B_OK);
	// Far beyond what the protocol's 16 bits hold: kept to its edge.
	EXPECT_EQ(fBackend->OpenWindow(22, BRect(200000, -200000, 200009, -199990),
		"Far", 0), B_OK);
	fBackend->ShowWindow(22, true);
	fBackend->MoveWindow(22, BPoint(-1e6, 1e6));
	EXPECT_NE(OpenShown(23, BRect(10, 10, 19, 19), "Near"), 0UL);
}


TEST_F(X11DisplayTest, PointerPressDragAndReleaseInScreenCoordinates)
{
	ASSERT_NE(OpenShown(6, BRect(200, 150, 399, 299), "Pointer"), 0UL);
	WaitUntilActive(6);

	// The same drag out of the window, step by step as the display reads
	// it, and read all at once by a display thread that was held up.
	for (bool heldUp : {false, true}) {
		SCOPED_TRACE(heldUp ? "read at once" : "step by step");
		DisplayEvent down, moved, up;
		auto movedOutside = [](const DisplayEvent& event) {
			return event.kind == kPointerMoved && event.where == BPoint(150, 120);
		};
		if (heldUp) {
			fClient.HoldAt(kPointerMoved);
			Xdotool({"mousemove", "260", "180"});
			ASSERT_TRUE(fClient.WaitUntilHeld());
			Xdotool({"mousemove", "250", "170", "mousedown", "1",
				"mousemove", "150", "120", "mouseup", "1"});
			fClient.Release();
			ASSERT_TRUE(fClient.WaitForKind(kPointerDown, &down));
			ASSERT_TRUE(fClient.WaitFor(movedOutside, &moved))
				<< "no motion outside the window while the button was held";
			ASSERT_TRUE(fClient.WaitForKind(kPointerUp, &up));
		} else {
			Xdotool({"mousemove", "250", "170"});
			ASSERT_TRUE(fClient.WaitForKind(kPointerMoved));
			Xdotool({"mousedown", "1"});
			ASSERT_TRUE(fClient.WaitForKind(kPointerDown, &down));
			Xdotool({"mousemove", "150", "120"});
			ASSERT_TRUE(fClient.WaitFor(movedOutside, &moved))
				<< "no motion outside the window while the button was held";
			Xdotool({"mouseup", "1"});
			ASSERT_TRUE(fClient.WaitForKind(kPointerUp, &up));
		}

		EXPECT_EQ(down.window, 6);
		EXPECT_EQ(down.where, BPoint(250, 170));
		EXPECT_EQ(down.buttons, (uint32)B_PRIMARY_MOUSE_BUTTON);
		EXPECT_GE(down.clicks, 1);
		EXPECT_EQ(moved.window, 6);
		EXPECT_EQ(moved.buttons, (uint32)B_PRIMARY_MOUSE_BUTTON);
		EXPECT_EQ(up.window, 6);
		EXPECT_EQ(up.where, BPoint(150, 120));
		EXPECT_EQ(up.buttons, 0U);
	}
}


TEST_F(X11DisplayTest, PressesInQuickSuccessionCountAsOneClickMore)
{
	ASSERT_NE(OpenShown(21, BRect(300, 300, 399, 399), "Clicks"), 0UL);
	WaitUntilActive(21);
	Xdotool({"mousemove", "350", "350", "click", "--repeat", "3", "--delay",
		"50", "1"});
	for (int32 expected = 1; expected <= 3; expected++) {
		DisplayEvent down;
		ASSERT_TRUE(fClient.WaitForKind(kPointerDown, &down));
		EXPECT_EQ(down.clicks, expected);
	}
	// Away from the last press, a press starts again from one.
	Xdotool({"mousemove", "380", "380", "click", "1"});
	DisplayEvent down;
	ASSERT_TRUE(fClient.WaitForKind(kPointerDown, &down));
	EXPECT_EQ(down.clicks, 1);
}


TEST_F(X11DisplayTest, KeysCarryTheirBytesAndModifiers)
{
	struct KeyCase {
		const char*	keys;
		const char*	bytes;
		uint32		modifiers;
	};
	const KeyCase kCases[] = {
		{"Tab", "\t", 0},
		{"shift+Tab", "\t", B_SHIFT_KEY},
		{"ctrl+Tab", "\t", B_CONTROL_KEY},
		{"space", " ", 0},
		{"Return", "\n", 0},
		{"Left", "\x1c", 0},
		{"Right", "\x1d", 0},
		{"Up", "\x1e", 0},
		{"Down", "\x1f", 0},
		{"Home", "\x01", 0},
		{"End", "\x04", 0},
		{"a", "a", 0},
		{"shift+a", "A", B_SHIFT_KEY},
		{"alt+w", "w", B_COMMAND_KEY},
		{"ctrl+w", "w", B_CONTROL_KEY},
		{"super+Tab", "\t", B_OPTION_KEY},
		{"Menu+Tab", "\t", B_MENU_KEY},
		{"eacute", "\xc3\xa9", 0},
	};
	const uint32 kModifierMask = B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY
		| B_OPTION_KEY | B_MENU_KEY;

	ASSERT_NE(OpenShown(7, BRect(10, 10, 109, 109), "Keys"), 0UL);
	WaitUntilActive(7);
	Xdotool({"mousemove", "50", "50"});
	for (const KeyCase& key : kCases) {
		SCOPED_TRACE(key.keys);
		Xdotool({"key", key.keys});
		DisplayEvent down, up;
		ASSERT_TRUE(fClient.WaitForKind(kKeyDown, &down));
		EXPECT_STREQ(down.bytes, key.bytes);
		EXPECT_EQ(down.modifiers & kModifierMask, key.modifiers);
		ASSERT_TRUE(fClient.WaitForKind(kKeyUp, &up));
		EXPECT_STREQ(up.bytes, key.bytes);
	}
}


TEST_F(X11DisplayTest, CloseBoxAsksTheWindowToClose)
{
	unsigned long window = OpenShown(8, BRect(10, 10, 109, 109), "Close me");
	ASSERT_NE(window, 0UL);

	// What a window manager sends when its close button is clicked.
	XEvent message = {};
	message.xclient.type = ClientMessage;
	message.xclient.window = window;
	message.xclient.message_type = XInternAtom(sDisplay, "WM_PROTOCOLS", False);
	message.xclient.format = 32;
	message.xclient.data.l[0] = XInternAtom(sDisplay, "WM_DELETE_WINDOW", False);
	message.xclient.data.l[1] = CurrentTime;
	XSendEvent(sDisplay, window, False, NoEventMask, &message);
	XFlush(sDisplay);

	DisplayEvent event;
	ASSERT_TRUE(fClient.WaitForKind(kCloseRequested, &event));
	EXPECT_EQ(event.window, 8);
}


TEST_F(X11DisplayTest, WindowMovedByTheUserIsReported)
{
	unsigned long window = OpenShown(9, BRect(10, 10, 109, 109), "Move me");
	ASSERT_NE(window, 0UL);
	// The kit's own moves are not news to the kit.
	fBackend->MoveWindow(9, BPoint(60, 70));
	Geometry geometry;
	ASSERT_TRUE(WaitForGeometry(window, 60, 70, 100, 100, &geometry));

	Xdotool({"windowmove", std::to_string(window), "420", "333"});
	DisplayEvent event;
	ASSERT_TRUE(fClient.WaitForKind(kWindowMoved, &event));
	EXPECT_EQ(event.window, 9);
	EXPECT_EQ(event.where, BPoint(420, 333));
}


TEST_F(X11DisplayTest, FocusFromTheHostActivatesTheWindow)
{
	unsigned long first = OpenShown(10, BRect(10, 10, 109, 109), "First");
	unsigned long second = OpenShown(11, BRect(200, 10, 299, 109), "Second");
	ASSERT_NE(first, 0UL);
	ASSERT_NE(second, 0UL);
	// The window shown last has the focus; only then can it move.
	WaitUntilActive(11);

	Xdotool({"windowfocus", std::to_string(first)});
	ASSERT_TRUE(fClient.WaitFor([](const DisplayEvent& event) {
		return event.kind == kWindowDeactivated && event.window == 11;
	})) << "the window that lost the focus was not told";
	ASSERT_TRUE(fClient.WaitFor([](const DisplayEvent& event) {
		return event.kind == kWindowActivated && event.window == 10;
	}));
}


TEST_F(X11DisplayTest, IdleDisplayThreadSleeps)
{
	unsigned long window = OpenShown(12, BRect(10, 10, 109, 109), "Idle");
	ASSERT_NE(window, 0UL);
	Framebuffer black(100, 100);
	black.Clear(Color(0, 0, 0));
	fBackend->Present(12, black, black.Bounds(), kNoScene);
	ASSERT_TRUE(WaitForPixel(window, 99, 99, 0));

	// Find the display thread by name and count how often it wakes while
	// nothing happens.
	std::filesystem::path task;
	for (const auto& entry
			: std::filesystem::directory_iterator("/proc/self/task")) {
		std::ifstream comm(entry.path() / "comm");
		std::string name;
		std::getline(comm, name);
		if (name == "x11 display")
			task = entry.path();
	}
	ASSERT_FALSE(task.empty());

	// Its work done, the thread goes to sleep on its wake-up descriptor and
	// the connection; on a busy machine that may take a while, which is not
	// waking up. (Xlib waits for a reply in a poll of the connection alone.)
	auto sleepsInPoll = [&task] {
		std::ifstream file(task / "syscall");
		long number = -1;
		std::string descriptors, count;
		if (!(file >> number >> descriptors >> count))
			return false;
		bool poll = number == SYS_ppoll;
#ifdef SYS_poll
		poll = poll || number == SYS_poll;
#endif
		return poll && strtoul(count.c_str(), NULL, 16) >= 2;
	};
	long deadline = NowMs() + kTimeoutMs;
	while (!sleepsInPoll() && NowMs() < deadline)
		usleep(1000);
	ASSERT_TRUE(sleepsInPoll()) << "the display thread never went to sleep";

	auto switches = [&task] {
		std::ifstream status(task / "status");
		std::string line;
		long total = 0;
		while (std::getline(status, line)) {
			if (line.find("ctxt_switches") != std::string::npos)
				total += atol(line.c_str() + line.find(':') + 1);
		}
		return total;
	};
	long before = switches();
	usleep(300000);
	// A loop that polled would wake hundreds of times in this while.
	EXPECT_LE(switches() - before, 2);
}


TEST_F(X11DisplayTest, IconReachesTheWindowManager)
{
	unsigned long window = OpenShown(13, BRect(10, 10, 109, 109), "Icon");
	ASSERT_NE(window, 0UL);

	std::vector<uint32> icon(16 * 16, 0xff112233);
	icon[0] = 0;	// transparent, as a B_CMAP8 icon's index 255
	fBackend->SetWindowIcon(13, icon.data(), 16);
	// Calls that cannot be meant are ignored.
	fBackend->SetWindowIcon(13, NULL, 16);
	fBackend->SetWindowIcon(13, icon.data(), -1);
	fBackend->SetWindowIcon(99, icon.data(), 16);

	Atom iconAtom = XInternAtom(sDisplay, "_NET_WM_ICON", False);
	std::vector<unsigned long> values;
	long deadline = NowMs() + kTimeoutMs;
	while (values.empty() && NowMs() < deadline) {
		Atom type;
		int format;
		unsigned long count, after;
		unsigned char* data = NULL;
		if (XGetWindowProperty(sDisplay, window, iconAtom, 0, 1 << 16, False,
				AnyPropertyType, &type, &format, &count, &after, &data) == Success
			&& data != NULL && format == 32) {
			unsigned long* longs = (unsigned long*)data;
			values.assign(longs, longs + count);
		}
		if (data != NULL)
			XFree(data);
		if (values.empty())
			usleep(5000);
	}
	ASSERT_EQ(values.size(), 2u + 16 * 16);
	EXPECT_EQ(values[0], 16u);
	EXPECT_EQ(values[1], 16u);
	EXPECT_EQ(values[2] >> 24, 0u);
	EXPECT_EQ(values[3] & 0xffffffff, 0xff112233u);
}



TEST_F(X11DisplayTest, ClickRightBehindTheFocusReachesTheWindow)
{
	// Under a window manager the click that activates a window comes right
	// behind its focus change; a display that ignored clicks for a moment
	// after a focus change (as some toolkits do) would lose it.
	unsigned long behind = OpenShown(14, BRect(10, 10, 109, 109), "Behind");
	ASSERT_NE(behind, 0UL);
	ASSERT_NE(OpenShown(15, BRect(200, 10, 299, 109), "Front"), 0UL);
	Xdotool({"mousemove", "50", "50", "windowfocus", "--sync",
		std::to_string(behind), "click", "1"});
	DisplayEvent event;
	ASSERT_TRUE(fClient.WaitFor([](const DisplayEvent& down) {
		return down.kind == kPointerDown && down.window == 14;
	}, &event));
	EXPECT_EQ(event.where, BPoint(50, 50));
}


TEST_F(X11DisplayTest, ScaleIsTheSettingElseTheDesktopsResolutionElseOne)
{
	// The server's resource database as a desktop leaves it; each case
	// asks a backend made afresh, which reads it as it checks the server.
	auto scale = [](const char* setting) {
		if (setting != NULL)
			setenv("LIBBE_SCALE", setting, 1);
		else
			unsetenv("LIBBE_SCALE");
		RecordingClient client;
		status_t error = B_ERROR;
		std::unique_ptr<DisplayBackend> backend
			= create_x11_display_backend(client, &error);
		unsetenv("LIBBE_SCALE");
		return backend != nullptr ? backend->Scale() : -1;
	};
	const struct {
		const char*	resources;	// NULL: none at all
		const char*	setting;
		int32		scale;
	} kCases[] = {
		{NULL, NULL, 1}, {NULL, "3", 3},
		{"Xft.dpi: 192\n", NULL, 2}, {"Xft.dpi: 288\n", NULL, 3},
		{"Xft.dpi: 120\n", NULL, 1}, {"Xft.dpi: 192\n", "1", 1},
		{"Xft.antialias: 1\n", NULL, 1}, {"Xft.dpi: lots\n", NULL, 1},
	};
	std::string path = std::filesystem::temp_directory_path()
		/ ("x11-scale-" + std::to_string(getpid()));
	for (const auto& test : kCases) {
		if (test.resources == NULL)
			ASSERT_EQ(RunCommand({"xrdb", "-remove"}), 0);
		else {
			std::ofstream(path) << test.resources;
			ASSERT_EQ(RunCommand({"xrdb", "-load", path}), 0);
		}
		EXPECT_EQ(scale(test.setting), test.scale)
			<< (test.resources != NULL ? test.resources : "no resources")
			<< " LIBBE_SCALE=" << (test.setting != NULL ? test.setting : "");
	}
	RunCommand({"xrdb", "-remove"});
	unlink(path.c_str());
}


TEST_F(X11DisplayTest, WindowTellsTheManagerWhatItIs)
{
	unsigned long window = OpenShown(16, BRect(30, 40, 129, 89),
		"Tavrel S\xc3\xa9ttings \xe2\x9c\x93", Color(1, 2, 3),
		B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
	ASSERT_NE(window, 0UL);

	std::string text;
	Property(sDisplay, window, "_NET_WM_NAME", &text);
	EXPECT_EQ(text, "Tavrel S\xc3\xa9ttings \xe2\x9c\x93");
	// WM_NAME is Latin-1 where it can be; this title cannot, so it is the
	// same UTF-8.
	Property(sDisplay, window, "WM_NAME", &text);
	EXPECT_EQ(text, "Tavrel S\xc3\xa9ttings \xe2\x9c\x93");
	fBackend->SetWindowTitle(16, "Caf\xc3\xa9");
	ASSERT_TRUE(WaitUntil([&] {
		Property(sDisplay, window, "WM_NAME", &text);
		return text == "Caf\xe9";
	})) << text;

	// Both halves of WM_CLASS are the executable's name, which the menu
	// entry's StartupWMClass names.
	Property(sDisplay, window, "WM_CLASS", &text);
	std::string name = std::filesystem::read_symlink("/proc/self/exe").filename();
	EXPECT_EQ(text, name + std::string(1, '\0') + name + std::string(1, '\0'));
	EXPECT_EQ(Property(sDisplay, window, "_NET_WM_PID"),
		std::vector<unsigned long>{(unsigned long)getpid()});
	char host[256] = {};
	gethostname(host, sizeof(host) - 1);
	Property(sDisplay, window, "WM_CLIENT_MACHINE", &text);
	EXPECT_EQ(text, host);

	std::vector<unsigned long> protocols = Property(sDisplay, window,
		"WM_PROTOCOLS");
	for (const char* protocol : {"WM_DELETE_WINDOW", "_NET_WM_PING"}) {
		EXPECT_NE(std::find(protocols.begin(), protocols.end(),
			XInternAtom(sDisplay, protocol, False)), protocols.end()) << protocol;
	}

	// Its size is fixed: the least and the most it may have.
	XSizeHints hints = {};
	long supplied = 0;
	ASSERT_TRUE(XGetWMNormalHints(sDisplay, window, &hints, &supplied));
	EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
	EXPECT_EQ(hints.min_width, 100);
	EXPECT_EQ(hints.min_height, 50);
	EXPECT_EQ(hints.max_width, 100);
	EXPECT_EQ(hints.max_height, 50);

	// No resizing and, as it is not zoomable, no maximizing offered.
	std::vector<unsigned long> motif = Property(sDisplay, window,
		"_MOTIF_WM_HINTS");
	ASSERT_EQ(motif.size(), 5u);
	const unsigned long kResize = 1 << 1, kMaximize = 1 << 4;
	const unsigned long kMaximizeBox = 1 << 6, kClose = 1 << 5;
	EXPECT_EQ(motif[1] & (kResize | kMaximize), 0u);
	EXPECT_NE(motif[1] & kClose, 0u);
	EXPECT_EQ(motif[2] & kMaximizeBox, 0u);
}


TEST_F(X11DisplayTest, PingFromTheManagerIsAnswered)
{
	unsigned long window = OpenShown(17, BRect(10, 10, 59, 59), "Ping");
	ASSERT_NE(window, 0UL);

	// The answer goes to the root window, where the manager listens.
	Display* manager = XOpenDisplay(sServer->Display().c_str());
	ASSERT_NE(manager, nullptr);
	Window root = DefaultRootWindow(manager);
	XSelectInput(manager, root, SubstructureNotifyMask);
	XSync(manager, False);
	XEvent ping = {};
	ping.xclient.type = ClientMessage;
	ping.xclient.window = window;
	ping.xclient.message_type = XInternAtom(manager, "WM_PROTOCOLS", False);
	ping.xclient.format = 32;
	ping.xclient.data.l[0] = XInternAtom(manager, "_NET_WM_PING", False);
	ping.xclient.data.l[1] = 4242;
	ping.xclient.data.l[2] = window;
	XSendEvent(manager, window, False, NoEventMask, &ping);
	XFlush(manager);

	bool answered = false;
	long deadline = NowMs() + kTimeoutMs;
	while (!answered && NowMs() < deadline) {
		if (!XPending(manager)) {
			usleep(5000);
			continue;
		}
		XEvent event;
		XNextEvent(manager, &event);
		answered = event.type == ClientMessage && event.xclient.window == root
			&& (Atom)event.xclient.data.l[0] == (Atom)ping.xclient.data.l[0]
			&& event.xclient.data.l[1] == 4242
			&& (unsigned long)event.xclient.data.l[2] == window;
	}
	XCloseDisplay(manager);
	EXPECT_TRUE(answered);
}


TEST_F(X11DisplayTest, HeldKeysRepeatAsPressesAlone)
{
	ASSERT_NE(OpenShown(18, BRect(10, 10, 109, 109), "Repeat"), 0UL);
	WaitUntilActive(18);
	// Held long enough for the server's repeat (660 ms, then 40 a second).
	Xdotool({"keydown", "Right", "sleep", "1", "keyup", "Right"});
	int32 downs = 0;
	int32 ups = 0;
	DisplayEvent event;
	while (fClient.WaitFor([](const DisplayEvent& key) {
			return key.kind == kKeyDown || key.kind == kKeyUp;
		}, &event, 1000)) {
		if (event.kind == kKeyDown) {
			EXPECT_EQ(ups, 0) << "a release before the key was let go";
			downs++;
		} else
			ups++;
	}
	EXPECT_GT(downs, 1);
	EXPECT_EQ(ups, 1);
}


TEST_F(X11DisplayTest, CommandShortcutsTakeTheLatinLetterOnEveryLayout)
{
	ASSERT_NE(OpenShown(19, BRect(10, 10, 109, 109), "Layouts"), 0UL);
	WaitUntilActive(19);
	const struct {
		const char*	layout;
		const char*	key;		// what types the layout's W
		int32		code;		// that key's place on a PC keyboard
	} kLayouts[] = {
		{"us", "alt+w", 0x28}, {"fr", "alt+w", 0x4c}, {"de", "alt+w", 0x28},
		{"ru,us", "alt+Cyrillic_tse", 0x28}, {"us", "alt+w", 0x28},
	};
	for (const auto& layout : kLayouts) {
		SCOPED_TRACE(layout.layout);
		ASSERT_EQ(RunCommand({"setxkbmap", "-layout", layout.layout}), 0);
		Xdotool({"key", layout.key});
		DisplayEvent down;
		ASSERT_TRUE(fClient.WaitForKind(kKeyDown, &down));
		EXPECT_STREQ(down.bytes, "w");
		EXPECT_NE(down.modifiers & B_COMMAND_KEY, 0u);
		EXPECT_EQ(down.key, layout.code);
	}
}


TEST_F(X11DisplayTest, LauncherHearsTheStartIsDone)
{
	// Its own display, as a process started by a launcher has it.
	fBackend.reset();
	setenv("DESKTOP_STARTUP_ID", "launcher-42 \"x\"_TIME1234", 1);
	status_t error = B_ERROR;
	fBackend = create_x11_display_backend(fClient, &error);
	unsetenv("DESKTOP_STARTUP_ID");
	ASSERT_NE(fBackend, nullptr);
	ASSERT_EQ(fBackend->Start(), B_OK);

	Display* launcher = XOpenDisplay(sServer->Display().c_str());
	ASSERT_NE(launcher, nullptr);
	XSelectInput(launcher, DefaultRootWindow(launcher), PropertyChangeMask);
	XSync(launcher, False);
	unsigned long window = OpenShown(20, BRect(10, 10, 59, 59), "Launched");
	ASSERT_NE(window, 0UL);

	std::string text;
	bool begun = false;
	long deadline = NowMs() + kTimeoutMs;
	while (NowMs() < deadline) {
		if (!XPending(launcher)) {
			usleep(5000);
			continue;
		}
		XEvent event;
		XNextEvent(launcher, &event);
		if (event.type != ClientMessage || event.xclient.format != 8)
			continue;
		if (event.xclient.message_type
				== XInternAtom(launcher, "_NET_STARTUP_INFO_BEGIN", False)) {
			text.clear();
			begun = true;
		}
		size_t length = strnlen(event.xclient.data.b, 20);
		text.append(event.xclient.data.b, length);
		if (begun && length < 20)
			break;
	}
	XCloseDisplay(launcher);
	EXPECT_EQ(text, "remove: ID=\"launcher-42 \\\"x\\\"_TIME1234\"");
	std::string id;
	Property(sDisplay, window, "_NET_STARTUP_ID", &id);
	EXPECT_EQ(id, "launcher-42 \"x\"_TIME1234");
}


// The two ways pixels go to the server, on a window of the test's own:
// shared memory, and requests, each holding as many whole rows as the
// server takes (here made small, so that one picture takes many).
TEST_F(X11DisplayTest, ImagesReachTheServerBothWays)
{
	xcb_connection_t* connection = xcb_connect(sServer->Display().c_str(), NULL);
	ASSERT_EQ(xcb_connection_has_error(connection), 0);
	xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
	const int32 width = 61, height = 47;
	xcb_window_t window = xcb_generate_id(connection);
	xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root,
		500, 500, width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
		screen->root_visual, 0, NULL);
	xcb_map_window(connection, window);
	xcb_gcontext_t context = xcb_generate_id(connection);
	xcb_create_gc(connection, context, window, 0, NULL);
	free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection),
		NULL));

	std::vector<uint32> bits((size_t)width * height);
	for (size_t i = 0; i < bits.size(); i++)
		bits[i] = 0xff000000 | (uint32)(i * 2654435761u >> 8);
	StagedPixels pixels;
	pixels.bits = bits.data();
	pixels.width = width;
	pixels.height = height;

	for (bool shm : {true, false}) {
		SCOPED_TRACE(shm ? "shared memory" : "requests");
		X11ImageFormat format;
		format.shm = shm;
		// Three rows and a bit per request.
		format.maxRequestBytes = 24 + width * 4 * 3 + 100;
		X11Image image(connection, format);
		xcb_clear_area(connection, 0, window, 0, 0, width, height);
		EXPECT_TRUE(image.Put(window, context, pixels, {0, 0, width, height}));
		EXPECT_EQ(image.UsesSharedMemory(), shm);
		// Only what is asked for goes: a rectangle inside, changed since.
		for (size_t i = 0; i < bits.size(); i++)
			bits[i] ^= 0x00ffffff;
		if (shm) {
			// Busy until the server's completion comes.
			EXPECT_FALSE(image.Put(window, context, pixels, {5, 7, 20, 30}));
			free(xcb_get_input_focus_reply(connection,
				xcb_get_input_focus(connection), NULL));
			xcb_generic_event_t* event;
			while ((event = xcb_poll_for_queued_event(connection)) != NULL) {
				image.Completed(((xcb_shm_completion_event_t*)event)->shmseg);
				free(event);
			}
			ASSERT_FALSE(image.Busy());
		}
		EXPECT_TRUE(image.Put(window, context, pixels, {5, 7, 20, 30}));
		free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection),
			NULL));

		int32 wrong = 0;
		for (int32 y = 0; y < height; y++) {
			for (int32 x = 0; x < width; x++) {
				bool changed = x >= 5 && x < 25 && y >= 7 && y < 37;
				uint32 expected = bits[(size_t)y * width + x]
					^ (changed ? 0 : 0x00ffffff);
				wrong += PixelAt(window, x, y) != (expected & 0xffffff);
			}
		}
		EXPECT_EQ(wrong, 0);
		for (size_t i = 0; i < bits.size(); i++)
			bits[i] ^= 0x00ffffff;
	}
	xcb_disconnect(connection);
}


TEST(X11DisplayLostTest, ServerThatGoesAwayIsSaidInOneLine)
{
	std::string suiteDisplay = getenv("DISPLAY") != NULL ? getenv("DISPLAY") : "";
	std::vector<std::string> lines;
	{
		XvfbServer server;
		std::string error;
		if (!server.Start(&error))
			GTEST_SKIP() << error;
		RecordingClient client;
		status_t status = B_ERROR;
		std::unique_ptr<DisplayBackend> backend
			= create_x11_display_backend(client, &status);
		ASSERT_NE(backend, nullptr) << status;
		ASSERT_EQ(backend->Start(), B_OK);
		ASSERT_EQ(backend->OpenWindow(1, BRect(0, 0, 49, 49), "Going", 0), B_OK);
		backend->ShowWindow(1, true);
		ASSERT_NE(FindWindow("Going"), 0UL);

		long killed = NowMs();
		server.Stop();
		lines = client.WaitForLost(2000);
		EXPECT_LT(NowMs() - killed, 1000) << "noticed late";
		// Its thread has ended: the backend goes at once.
		backend.reset();
		ASSERT_EQ(lines.size(), 1u);
		EXPECT_EQ(lines[0], "libbe: the X server at DISPLAY=" + server.Display()
			+ " went away; start the program again on a running one");
		EXPECT_LE(lines[0].size(), 100u);
	}
	setenv("DISPLAY", suiteDisplay.c_str(), 1);
}


// The resolution a desktop publishes, as the resource manager reads it.
TEST(XResourcesTest, XftDpiIsTheMostSpecificEntry)
{
	const struct {
		const char*	database;
		double		dpi;
	} kCases[] = {
		{"", 0},
		{"Xft.dpi:\t192\n", 192},
		{"Xft.dpi: 144.0", 144},
		{"  Xft.dpi  :   120  ", 120},
		{"Xft*dpi: 96\n", 96},
		{"*dpi: 288\n", 288},
		{"*.dpi: 288\n", 288},
		{"Xft.Dpi: 192\n", 192},			// the class
		{"Xft.?: 192\n", 192},
		{"?.dpi: 192\n", 192},
		{"Xft.antialias: 1\nXft.hinting: 1\n", 0},
		{"! Xft.dpi: 192\n", 0},			// a comment
		{"Xft.dpi: lots\n", 0},
		{"Xft.dpi: 96\nXft.dpi: 192\n", 192},	// the later replaces
		{"Xft.dpi: 144\n*dpi: 192\n", 144},		// tight before loose
		{"*dpi: 192\nXft*dpi: 144\n", 144},		// a name before a gap
		{"Xft.Dpi: 144\nXft.dpi: 192\nXft.?: 96\n", 192},
		{"Xft.d\\\npi: 192\n", 192},		// a line continued
		{"Xft.dpi: 1\\071\\062\n", 192},		// octal escapes
		{"Xcursor.size: 24\nXft.dpi: 192", 192},
		{"Other.dpi: 192\n", 0},
		{"Xft.dpi.more: 192\n", 0},
		{"dpi: 192\n", 0},
		{"Xft..dpi: 192\n", 192},
		{":192\n", 0},
		{"Xft.dpi 192\n", 0},
	};
	for (const auto& test : kCases) {
		SCOPED_TRACE(test.database);
		EXPECT_EQ(x_resources_xft_dpi(test.database), test.dpi);
	}
}


TEST(StartupNotificationTest, TimeAndRemoveMessageOfAnId)
{
	EXPECT_EQ(startup_id_time("host-1234-x_TIME5678"), 5678u);
	EXPECT_EQ(startup_id_time("no time here"), 0u);
	EXPECT_EQ(startup_id_time("x_TIME12y"), 0u);
	EXPECT_EQ(startup_id_time("x_TIME99999999999"), 0u);
	EXPECT_EQ(startup_id_time("a_TIME1_TIME2"), 2u);

	std::vector<StartupMessagePiece> pieces
		= startup_remove_message("abcdefghij");
	// "remove: ID=abcdefghij" and its NUL: 22 bytes, two pieces.
	ASSERT_EQ(pieces.size(), 2u);
	EXPECT_EQ(std::string(pieces[0].bytes, 20), "remove: ID=abcdefghi");
	EXPECT_EQ(std::string(pieces[1].bytes, 2), std::string("j\0", 2));
	pieces = startup_remove_message("abcdefgh");
	// Exactly 20 bytes with the NUL.
	ASSERT_EQ(pieces.size(), 1u);
	EXPECT_EQ(pieces[0].bytes[19], '\0');
}


// Under a window manager the display's own requests are the manager's to
// carry out, and what it says meanwhile is of the window before them.
TEST(X11DisplayManagedTest, OwnMovesAreNoNewsAndTheUsersAre)
{
	std::string suiteDisplay = getenv("DISPLAY") != NULL ? getenv("DISPLAY") : "";
	{
		XvfbServer server;
		std::string error;
		if (!server.Start(&error))
			GTEST_SKIP() << error;
		DesktopTest::WindowManager manager;
		if (!manager.Start(&error))
			GTEST_SKIP() << error;

		RecordingClient client;
		status_t status = B_ERROR;
		std::unique_ptr<DisplayBackend> backend
			= create_x11_display_backend(client, &status);
		ASSERT_NE(backend, nullptr) << status;
		ASSERT_EQ(backend->Start(), B_OK);
		ASSERT_EQ(backend->OpenWindow(1, BRect(100, 100, 199, 149), "Managed", 0),
			B_OK);
		Framebuffer pixels(100, 50);
		pixels.Clear(Color(9, 9, 9));
		backend->Present(1, pixels, pixels.Bounds(), kNoScene);
		backend->ShowWindow(1, true);
		unsigned long window = FindWindow("Managed");
		ASSERT_NE(window, 0UL);
		ASSERT_TRUE(WaitUntil([&] {
			DesktopTest::Corner corner = DesktopTest::ContentCorner(window);
			return corner.x == 100 && corner.y == 100;
		})) << "not placed where asked";

		// The kit's moves, one right after the other, as a drag by the
		// keyboard makes them.
		for (int32 step = 1; step <= 20; step++)
			backend->MoveWindow(1, BPoint(100 + step * 7, 100 + step * 3));
		ASSERT_TRUE(WaitUntil([&] {
			DesktopTest::Corner corner = DesktopTest::ContentCorner(window);
			return corner.x == 240 && corner.y == 160;
		})) << "not where the kit moved it";
		usleep(300000);
		EXPECT_FALSE(client.WaitFor([](const DisplayEvent& event) {
			return event.kind == kWindowMoved;
		}, NULL, 200)) << "the kit's own move was reported";

		// The user's move is reported where the content went.
		Xdotool({"windowmove", std::to_string(window), "400", "300"});
		DisplayEvent moved;
		ASSERT_TRUE(client.WaitFor([](const DisplayEvent& event) {
			return event.kind == kWindowMoved;
		}, &moved));
		DesktopTest::Corner corner = DesktopTest::ContentCorner(window);
		EXPECT_EQ(moved.where, BPoint(corner.x, corner.y));
		EXPECT_NE(corner.x, 240);
	}
	setenv("DISPLAY", suiteDisplay.c_str(), 1);
}
