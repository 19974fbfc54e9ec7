// SPDX-License-Identifier: MIT
/*
 * The part of the window systems' displays that is theirs alike.
 */
#include "HostDisplay.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include <OS.h>

#include <Framebuffer.h>


namespace BPrivate {


namespace {


// Far beyond any screen, and inside what every window system takes.
const int32 kMaxWindowSize = 16384;

// Icons are 16 or 32 pixels wide; anything far beyond is a mistake.
const int32 kMaxIconSize = 512;


bool
ToPixel(float value, int32* pixel)
{
	if (!isfinite(value) || fabsf(value) > 1e7f)
		return false;
	*pixel = (int32)roundf(value);
	return true;
}


// A coordinate size (299 for 300 pixels) as a count of pixels.
bool
ToPixelCount(float size, int32* count)
{
	int32 pixels;
	if (!ToPixel(size, &pixels) || pixels < 0)
		return false;
	*count = std::min(pixels + 1, kMaxWindowSize);
	return true;
}


}	// namespace


HostDisplay::HostDisplay(DisplayClient& client, const char* threadName)
	:
	fClient(client),
	fThreadName(threadName),
	fExitAfterPresent(false),
	fScale(1),
	fScreenFrame(0, 0, 1023, 767)
{
	const char* exitAfterPresent = getenv("LIBBE_EXIT_AFTER_PRESENT");
	fExitAfterPresent = exitAfterPresent != NULL
		&& strcmp(exitAfterPresent, "1") == 0;
}


HostDisplay::~HostDisplay()
{
	if (fLoop.IsCurrent()) {
		// From inside one of its own events the display's thread would
		// return into a backend that no longer exists.
		debugger("a display was deleted from its own thread");
	}
	_EndLoop();
}


status_t
HostDisplay::Start()
{
	return fLoop.Start(fThreadName.c_str(), *this, [this](bool lost) {
		_Disconnect(lost);
		if (lost)
			fClient.DisplayLost(_LostLine().c_str());
	});
}


void
HostDisplay::Stop()
{
	fLoop.Quit(kDisplayStopTimeout);
}


void
HostDisplay::_EndLoop()
{
	fLoop.Quit(B_INFINITE_TIMEOUT);
}


BRect
HostDisplay::ScreenFrame()
{
	std::lock_guard<std::mutex> locker(fLock);
	return fScreenFrame;
}


void
HostDisplay::_SetScreenFrame(BRect frame)
{
	std::lock_guard<std::mutex> locker(fLock);
	fScreenFrame = frame;
}


// #pragma mark - Windows


status_t
HostDisplay::OpenWindow(host_window_id window, BRect frame, const char* title,
	uint32 windowFlags)
{
	WindowRequest request;
	if (!ToPixel(frame.left, &request.x) || !ToPixel(frame.top, &request.y)
		|| !ToPixelCount(frame.Width(), &request.width)
		|| !ToPixelCount(frame.Height(), &request.height)) {
		return B_BAD_VALUE;
	}
	request.title = title != NULL ? title : "";
	request.flags = windowFlags;
	{
		std::lock_guard<std::mutex> locker(fLock);
		fStaging[window] = PixelStaging();
	}
	_Post([this, window, request] { _OpenHostWindow(window, request); });
	return B_OK;
}


void
HostDisplay::CloseWindow(host_window_id window)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		fStaging.erase(window);
	}
	_Post([this, window] { _CloseHostWindow(window); });
}


void
HostDisplay::ShowWindow(host_window_id window, bool visible)
{
	_Post([this, window, visible] { _ShowHostWindow(window, visible); });
}


void
HostDisplay::MoveWindow(host_window_id window, BPoint leftTop)
{
	int32 x, y;
	if (!ToPixel(leftTop.x, &x) || !ToPixel(leftTop.y, &y))
		return;
	_Post([this, window, x, y] { _MoveHostWindow(window, x, y); });
}


void
HostDisplay::ResizeWindow(host_window_id window, float width, float height)
{
	int32 pixelWidth, pixelHeight;
	if (!ToPixelCount(width, &pixelWidth) || !ToPixelCount(height, &pixelHeight))
		return;
	_Post([this, window, pixelWidth, pixelHeight] {
		_ResizeHostWindow(window, pixelWidth, pixelHeight);
	});
}


void
HostDisplay::SetWindowTitle(host_window_id window, const char* title)
{
	std::string copy = title != NULL ? title : "";
	_Post([this, window, copy] { _SetHostWindowTitle(window, copy); });
}


void
HostDisplay::ActivateWindow(host_window_id window)
{
	_Post([this, window] { _ActivateHostWindow(window, false, std::string()); });
}


void
HostDisplay::ActivateWindowForLaunch(host_window_id window,
	const char* startupID)
{
	std::string launch = startupID != NULL ? startupID : "";
	_Post([this, window, launch] { _ActivateHostWindow(window, true, launch); });
}


void
HostDisplay::SetWindowIcon(host_window_id window, const uint32* pixels,
	int32 size)
{
	if (pixels == NULL || size <= 0 || size > kMaxIconSize)
		return;
	std::vector<uint32> copy(pixels, pixels + (size_t)size * size);
	_Post([this, window, copy = std::move(copy), size] {
		_SetHostWindowIcon(window, copy, size);
	});
}


// #pragma mark - Pixels


void
HostDisplay::Present(host_window_id window, const Framebuffer& framebuffer,
	BRect dirty, const WindowScene& scene)
{
	std::lock_guard<std::mutex> locker(fLock);
	auto found = fStaging.find(window);
	if (found == fStaging.end())
		return;
	if (found->second.Store(framebuffer, dirty, scene.background))
		_Post([this, window] { _Redraw(window, false); });
}


void
HostDisplay::_Redraw(host_window_id window, bool all)
{
	// Under the lock for as long as the host copies the pixels out, which
	// a present meanwhile waits for.
	std::lock_guard<std::mutex> locker(fLock);
	auto found = fStaging.find(window);
	if (found == fStaging.end() || !found->second.HasPixels())
		return;
	_DrawHostWindow(window, found->second.Take(all));
}


void
HostDisplay::_FramePresented()
{
	if (fExitAfterPresent) {
		// Start-up measurements end at the first frame on screen; nothing
		// after it is part of what they measure.
		_exit(0);
	}
}


void
HostDisplay::_Dispatch(const DisplayEvent& event)
{
	fClient.DispatchEvent(event);
}


void
HostDisplay::_Post(DisplayLoop::Command command)
{
	fLoop.Post(std::move(command));
}


}	// namespace BPrivate
