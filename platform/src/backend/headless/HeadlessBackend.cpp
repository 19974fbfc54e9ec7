// SPDX-License-Identifier: MIT
/*
 * The headless display backend.
 */
#include "HeadlessBackend.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include <DisplayScale.h>
#include <DriverQueries.h>
#include <InputChannel.h>
#include <InterfaceDefs.h>
#include <PngWriter.h>


namespace BPrivate {


namespace {


const bigtime_t kQueryTimeout = 10000000;


}	// namespace


HeadlessBackend::HeadlessBackend(DisplayClient& client)
	:
	fClient(client),
	fScale(std::max(display_scale_setting(), kMinDisplayScale)),
	fScreenFrame(ParseScreenSize(getenv("LIBBE_SCREEN"))),
	fInputPort(-1),
	fInitStatus(B_OK),
	fAfterPresent(kKeepRunning),
	fStopRequested(false),
	fPresented(false),
	fActiveWindow(kNoHostWindow)
{
	const char* afterPresent = getenv("LIBBE_EXIT_AFTER_PRESENT");
	if (afterPresent != NULL && strcmp(afterPresent, "1") == 0)
		fAfterPresent = kExit;
	else if (afterPresent != NULL && strcmp(afterPresent, "quit") == 0)
		fAfterPresent = kQuit;

	const char* screenshot = getenv("LIBBE_SCREENSHOT");
	if (screenshot != NULL)
		fScreenshotPath = screenshot;

	const char* inputName = getenv("LIBBE_INPUT");
	if (inputName != NULL && inputName[0] != '\0') {
		fInputPort = create_port(64, inputName);
		if (fInputPort < 0)
			fInitStatus = fInputPort;
	}
}


HeadlessBackend::~HeadlessBackend()
{
	Stop();
	fThread.Wait(B_INFINITE_TIMEOUT);
	if (fInputPort >= 0)
		delete_port(fInputPort);
}


BRect
HeadlessBackend::ParseScreenSize(const char* text)
{
	const BRect kDefault(0, 0, 1023, 767);
	if (text == NULL)
		return kDefault;

	char* end = NULL;
	long width = strtol(text, &end, 10);
	if (end == text || (*end != 'x' && *end != 'X'))
		return kDefault;
	const char* heightText = end + 1;
	long height = strtol(heightText, &end, 10);
	if (end == heightText || *end != '\0')
		return kDefault;
	// A screen needs at least one pixel, and more than a few ten thousand
	// is a typo rather than a display.
	if (width < 1 || height < 1 || width > 32768 || height > 32768)
		return kDefault;
	return BRect(0, 0, width - 1, height - 1);
}


BRect
HeadlessBackend::ScreenFrame()
{
	return fScreenFrame;
}


// #pragma mark - Windows


status_t
HeadlessBackend::OpenWindow(host_window_id window, BRect frame,
	const char* title, uint32 /*windowFlags*/)
{
	std::lock_guard<std::mutex> locker(fLock);
	HostWindow& host = fWindows[window];
	host.frame = frame;
	host.title = title != NULL ? title : "";
	return B_OK;
}


void
HeadlessBackend::CloseWindow(host_window_id window)
{
	std::lock_guard<std::mutex> locker(fLock);
	fWindows.erase(window);
	if (fActiveWindow == window)
		fActiveWindow = kNoHostWindow;
}


void
HeadlessBackend::ShowWindow(host_window_id window, bool visible)
{
	std::lock_guard<std::mutex> locker(fLock);
	auto found = fWindows.find(window);
	if (found != fWindows.end())
		found->second.visible = visible;
}


void
HeadlessBackend::MoveWindow(host_window_id window, BPoint leftTop)
{
	std::lock_guard<std::mutex> locker(fLock);
	auto found = fWindows.find(window);
	if (found != fWindows.end())
		found->second.frame.OffsetTo(leftTop);
}


void
HeadlessBackend::ResizeWindow(host_window_id window, float width,
	float height)
{
	std::lock_guard<std::mutex> locker(fLock);
	auto found = fWindows.find(window);
	if (found != fWindows.end()) {
		BRect& frame = found->second.frame;
		frame.right = frame.left + width;
		frame.bottom = frame.top + height;
	}
}


void
HeadlessBackend::SetWindowTitle(host_window_id window, const char* title)
{
	std::lock_guard<std::mutex> locker(fLock);
	auto found = fWindows.find(window);
	if (found != fWindows.end())
		found->second.title = title != NULL ? title : "";
}


void
HeadlessBackend::ActivateWindow(host_window_id window)
{
	std::lock_guard<std::mutex> locker(fLock);
	if (fWindows.find(window) != fWindows.end())
		fActiveWindow = window;
}


void
HeadlessBackend::Present(host_window_id window,
	const Framebuffer& framebuffer, BRect dirty,
	const WindowScene& /*scene*/)
{
	std::lock_guard<std::mutex> locker(fLock);
	auto found = fWindows.find(window);
	if (found == fWindows.end())
		return;

	// The copy is what a screen would show: screenshots are taken from it,
	// never from a framebuffer the window may be drawing into.
	_CopyPresented(framebuffer, dirty, found->second.pixels);
	if (!fScreenshotPath.empty())
		WritePng(found->second.pixels, fScreenshotPath.c_str());

	// Start-up measurements end at the first frame (and, for "quit", with
	// the quit that closing the window starts); nothing else is measured.
	if (fAfterPresent == kExit)
		_exit(0);
	if (fAfterPresent != kQuit || fPresented)
		return;
	fPresented = true;
	// The close must come from another thread, as a user's would: this is
	// the window's own, which may not hand events to the kit.
	if (fInputPort >= 0) {
		InputRequest close;
		write_port_etc(fInputPort, kInputClose, &close, sizeof(close), B_RELATIVE_TIMEOUT, 0);
	} else {
		// No input thread runs, so the thread is free for this one event.
		fThread.Start("headless quit", [this, window] {
			DisplayEvent close;
			close.kind = kCloseRequested;
			close.window = window;
			fClient.DispatchEvent(close);
		});
	}
}


void
HeadlessBackend::_CopyPresented(const Framebuffer& from, BRect dirty,
	Framebuffer& shown)
{
	if (shown.Width() != from.Width() || shown.Height() != from.Height()) {
		// A new or resized window: nothing shown so far can be kept.
		shown = from;
		shown.ClearDirty();
		return;
	}

	// Only what changed, as a screen's driver would copy it: all else of
	// the shown copy is already what the window drew. Whole pixels, grown
	// outwards, so that a fractional edge is never lost.
	BRect area = dirty & from.Bounds();
	if (!area.IsValid())
		return;
	const int32 left = (int32)floorf(area.left);
	const int32 top = (int32)floorf(area.top);
	const int32 right = (int32)ceilf(area.right);
	const int32 bottom = (int32)ceilf(area.bottom);
	const int32 width = from.Width();
	const uint32* source = from.Bits();
	uint32* target = shown.Bits();
	for (int32 y = top; y <= bottom; y++) {
		const size_t offset = (size_t)y * width + left;
		memcpy(target + offset, source + offset,
			(size_t)(right - left + 1) * sizeof(uint32));
	}
}


// #pragma mark - Input


status_t
HeadlessBackend::Start()
{
	// Without a port nothing can arrive from outside; input comes from the
	// kit's own driver, which needs no thread here.
	if (fInputPort < 0)
		return B_OK;
	return fThread.Start("headless input", [this] { _ReadInput(); });
}


void
HeadlessBackend::Stop()
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		if (fStopRequested)
			return;
		fStopRequested = true;
	}
	if (fInputPort >= 0) {
		write_port_etc(fInputPort, kInputStop, NULL, 0, B_RELATIVE_TIMEOUT,
			1000000);
	}
	fThread.Wait(kDisplayStopTimeout);
}


void
HeadlessBackend::_ReadInput()
{
	while (true) {
		InputRequest request;
		int32 code = 0;
		ssize_t size = read_port(fInputPort, &code, &request, sizeof(request));
		if (size < 0)
			break;
		if (code == kInputStop) {
			std::lock_guard<std::mutex> locker(fLock);
			if (fStopRequested)
				break;
			continue;
		}
		if (size != (ssize_t)sizeof(request)) {
			// Not one of ours; answer nothing, since a reply port read from
			// a short message would be garbage.
			continue;
		}
		request.name[sizeof(request.name) - 1] = '\0';
		request.bytes[sizeof(request.bytes) - 1] = '\0';
		_HandleRequest(code, request);
	}
}


void
HeadlessBackend::_HandleRequest(int32 code, const InputRequest& request)
{
	// Other processes speak the kit's units, as its answers (frames) do;
	// the kit takes this display's events in its device pixels.
	DisplayEvent event;
	event.where = scale_to_device(BPoint(request.x, request.y), fScale);
	event.buttons = request.buttons;
	event.modifiers = request.modifiers;
	event.clicks = request.clicks > 0 ? request.clicks : 1;
	event.key = request.key;
	memcpy(event.bytes, request.bytes, sizeof(event.bytes));

	switch (code) {
		case kInputMouseDown:
			event.kind = kPointerDown;
			if (event.buttons == 0)
				event.buttons = B_PRIMARY_MOUSE_BUTTON;
			fClient.DispatchEvent(event);
			break;

		case kInputMouseUp:
			event.kind = kPointerUp;
			event.buttons = 0;
			fClient.DispatchEvent(event);
			break;

		case kInputMouseMoved:
			event.kind = kPointerMoved;
			fClient.DispatchEvent(event);
			break;

		case kInputClick:
			event.kind = kPointerDown;
			event.buttons = B_PRIMARY_MOUSE_BUTTON;
			fClient.DispatchEvent(event);
			event.kind = kPointerUp;
			event.buttons = 0;
			fClient.DispatchEvent(event);
			break;

		case kInputKeyDown:
		case kInputKeyUp:
			event.kind = code == kInputKeyDown ? kKeyDown : kKeyUp;
			fClient.DispatchEvent(event);
			break;

		case kInputKey:
			event.kind = kKeyDown;
			fClient.DispatchEvent(event);
			event.kind = kKeyUp;
			fClient.DispatchEvent(event);
			break;

		case kInputClose:
			event.kind = kCloseRequested;
			fClient.DispatchEvent(event);
			break;

		case kInputMoveWindow:
			event.kind = kWindowMoved;
			fClient.DispatchEvent(event);
			break;

		case kInputClickView:
			_Reply(request, DriverQueries::Default().ClickView(request.name,
				kQueryTimeout));
			break;

		case kInputSync:
			_Reply(request, DriverQueries::Default().Sync(kQueryTimeout));
			break;

		case kInputViewFrame:
		{
			BRect frame;
			status_t status = DriverQueries::Default().GetViewFrame(
				request.name, &frame, kQueryTimeout);
			_Reply(request, status, frame);
			break;
		}

		case kInputWindowFrame:
		{
			BRect frame;
			status_t status = DriverQueries::Default().GetWindowFrame(&frame);
			_Reply(request, status, frame);
			break;
		}

		case kInputScreenshot:
		{
			// What is queued before the request belongs in the picture.
			status_t status = DriverQueries::Default().Sync(kQueryTimeout);
			if (status == B_OK)
				status = _WriteScreenshot(request.name);
			_Reply(request, status);
			break;
		}

		default:
			if (InputRequestAnswers(code) || request.replyPort >= 0)
				_Reply(request, B_BAD_VALUE);
			break;
	}
}


status_t
HeadlessBackend::_WriteScreenshot(const char* path)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;

	Framebuffer copy;
	{
		std::lock_guard<std::mutex> locker(fLock);
		auto found = fWindows.find(fActiveWindow);
		if (found == fWindows.end() || !found->second.visible) {
			found = fWindows.end();
			for (auto it = fWindows.begin(); it != fWindows.end(); ++it) {
				if (it->second.visible) {
					found = it;
					break;
				}
			}
		}
		if (found == fWindows.end())
			return B_ENTRY_NOT_FOUND;
		copy = found->second.pixels;
	}
	if (copy.Width() == 0 || copy.Height() == 0)
		return B_ENTRY_NOT_FOUND;
	return WritePng(copy, path);
}


void
HeadlessBackend::_Reply(const InputRequest& request, status_t status,
	BRect frame)
{
	if (request.replyPort < 0)
		return;

	InputReply reply;
	reply.status = status;
	reply.left = frame.left;
	reply.top = frame.top;
	reply.right = frame.right;
	reply.bottom = frame.bottom;
	// The asker may have given up and deleted its port; that is its call.
	write_port_etc(request.replyPort, status, &reply, sizeof(reply),
		B_RELATIVE_TIMEOUT, 1000000);
}


// #pragma mark - Factory


std::unique_ptr<DisplayBackend>
create_headless_display_backend(DisplayClient& client, status_t* error)
{
	std::unique_ptr<HeadlessBackend> backend(new HeadlessBackend(client));
	if (backend->InitCheck() != B_OK) {
		if (error != NULL)
			*error = backend->InitCheck();
		return NULL;
	}
	if (error != NULL)
		*error = B_OK;
	return backend;
}


}	// namespace BPrivate
