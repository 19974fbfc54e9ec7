// SPDX-License-Identifier: MIT
/*
 * The SDL display where it is not X11 (which the x11 display serves,
 * X11DisplayTest): without a display it says why, and on another window
 * system it sleeps and wakes inside SDL.
 */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <DisplayBackend.h>
#include <Framebuffer.h>


using namespace BPrivate;


namespace BPrivate {
std::unique_ptr<DisplayBackend> create_sdl_display_backend(
	DisplayClient& client, status_t* error);
}


namespace {


// The SDL display shows pixels; what the scene says does not matter to it.
const WindowScene kNoScene;


// The events do not matter here.
class RecordingClient : public DisplayClient {
public:
	virtual ~RecordingClient() {}
	virtual void DispatchEvent(const DisplayEvent&) {}
};


}	// namespace


TEST(SdlBackendStartTest, NoDisplayReturnsNullWithReason)
{
	std::string display = getenv("DISPLAY") != NULL ? getenv("DISPLAY") : "";
	std::string wayland = getenv("WAYLAND_DISPLAY") != NULL
		? getenv("WAYLAND_DISPLAY") : "";
	unsetenv("DISPLAY");
	unsetenv("WAYLAND_DISPLAY");

	RecordingClient client;
	status_t error = B_OK;
	std::unique_ptr<DisplayBackend> backend
		= create_sdl_display_backend(client, &error);
	EXPECT_EQ(backend, nullptr);
	EXPECT_NE(error, B_OK);

	if (!display.empty())
		setenv("DISPLAY", display.c_str(), 1);
	if (!wayland.empty())
		setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}


TEST(SdlBackendStartTest, OtherWindowSystemsWakeTheDisplayThroughSdl)
{
	// SDL's dummy driver stands for any window system without an X
	// connection to sleep on: the display thread then waits inside SDL.
	// The backend takes a driver that is no window system only when a test
	// asks for it.
	std::string display = getenv("DISPLAY") != NULL ? getenv("DISPLAY") : "";
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	setenv("LIBBE_SDL_ANY_DRIVER", "1", 1);
	if (display.empty())
		setenv("DISPLAY", ":none", 1);

	RecordingClient client;
	status_t error = B_ERROR;
	std::unique_ptr<DisplayBackend> backend
		= create_sdl_display_backend(client, &error);
	// SDL reads the driver's name as it starts.
	if (backend != nullptr)
		error = backend->Start();
	unsetenv("SDL_VIDEODRIVER");
	unsetenv("LIBBE_SDL_ANY_DRIVER");
	if (display.empty())
		unsetenv("DISPLAY");
	if (error != B_OK)
		GTEST_SKIP() << "this SDL has no dummy video driver";

	EXPECT_TRUE(backend->ScreenFrame().IsValid());
	Framebuffer pixels(40, 30);
	EXPECT_EQ(backend->OpenWindow(1, BRect(0, 0, 39, 29), "dummy", 0), B_OK);
	backend->ShowWindow(1, true);
	backend->Present(1, pixels, pixels.Bounds(), kNoScene);
	// Long enough for the display thread to be asleep in SDL again.
	usleep(100000);
	backend->CloseWindow(1);
	EXPECT_EQ(backend->OpenWindow(2, BRect(0, 0, 9, 9), "again", 0), B_OK);
	usleep(100000);

	// Tearing down needs the sleeping thread woken; a lost wake-up would
	// hang here, so it gets a deadline.
	std::mutex lock;
	std::condition_variable condition;
	bool done = false;
	std::thread([&] {
		backend.reset();
		std::lock_guard<std::mutex> locker(lock);
		done = true;
		condition.notify_all();
	}).detach();
	std::unique_lock<std::mutex> locker(lock);
	if (!condition.wait_for(locker, std::chrono::seconds(5),
			[&] { return done; })) {
		fprintf(stderr, "the display thread did not wake up to quit\n");
		// The thread still uses this frame; leaving any other way would
		// pull it out from under it.
		_exit(1);
	}
}
