// SPDX-License-Identifier: MIT
/*
 * The Wayland display.
 */
#include "WaylandDisplay.h"

#include <errno.h>
#include <stdlib.h>

#include <wayland-client.h>

#include <DisplayScale.h>

#include "WaylandCursor.h"
#include "WaylandScale.h"


namespace BPrivate {


WaylandDisplay::WaylandDisplay(DisplayClient& client)
	:
	HostDisplay(client, "wayland display"),
	fClient(client),
	fScale(1),
	fWantsToWrite(false)
{
}


WaylandDisplay::~WaylandDisplay()
{
	// The loop's thread calls into this until it has ended.
	_EndLoop();
	fWindows.clear();
	fSeat.reset();
	fCursor.reset();
	fConnection.Disconnect();
}


status_t
WaylandDisplay::Init()
{
	status_t status = fConnection.Connect();
	if (status != B_OK)
		return status;

	fScale = wayland_display_scale(fConnection.Outputs(),
		fConnection.CompositorVersion(), fConnection.Viewporter() != NULL,
		display_scale_setting());
	_SetScale(fScale);
	_SetScreenFrame(wayland_screen_frame(fConnection.Outputs(), fScale,
		BRect(0, 0, 1023, 767)));
	const char* name = fClient.DesktopEntryName();
	fAppID = name != NULL ? name : "";

	// Launchers pass the token under either name: Plasma's as
	// XDG_ACTIVATION_TOKEN, GNOME Shell's (through GLib before 2.76) as
	// the X11 startup id.
	for (const char* variable : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
		const char* token = getenv(variable);
		if (token != NULL && token[0] != '\0') {
			fLaunchToken = token;
			break;
		}
	}

	fCursor.reset(new WaylandCursor(fConnection.Compositor(),
		fConnection.CompositorVersion(), fConnection.Shm(), fScale));
	fConnection.SetOutputsHandler([this] { _OutputsChanged(); });
	fConnection.SetSeatHandler([this](wl_seat* seat) { _SeatChanged(seat); });
	return B_OK;
}


void
WaylandDisplay::_SeatChanged(wl_seat* seat)
{
	fSeat.reset();
	if (seat != NULL)
		fSeat.reset(new WaylandSeat(seat, *this, *fCursor, fScale));
}


void
WaylandDisplay::_OutputsChanged()
{
	_SetScreenFrame(wayland_screen_frame(fConnection.Outputs(), fScale,
		ScreenFrame()));
}


// #pragma mark - The connection


int
WaylandDisplay::ConnectionFD()
{
	return wl_display_get_fd(fConnection.Display());
}


bool
WaylandDisplay::PrepareToSleep()
{
	wl_display* display = fConnection.Display();
	// Whatever was read while waiting for something else is handled before
	// the thread sleeps; only then may it read.
	while (wl_display_prepare_read(display) != 0) {
		if (wl_display_dispatch_pending(display) < 0)
			return false;
	}
	fWantsToWrite = false;
	if (wl_display_flush(display) < 0) {
		if (errno != EAGAIN) {
			wl_display_cancel_read(display);
			return false;
		}
		// The socket is full: the rest goes once it takes more.
		fWantsToWrite = true;
	}
	return true;
}


bool
WaylandDisplay::WantsToWrite()
{
	return fWantsToWrite;
}


bool
WaylandDisplay::HandleEvents(bool readable)
{
	wl_display* display = fConnection.Display();
	if (readable) {
		if (wl_display_read_events(display) < 0)
			return false;
	} else
		wl_display_cancel_read(display);
	return wl_display_dispatch_pending(display) >= 0
		&& wl_display_get_error(display) == 0;
}


void
WaylandDisplay::_Disconnect(bool lost)
{
	if (lost)
		fLostLine = fConnection.LostLine();
	fWindows.clear();
	fSeat.reset();
	fCursor.reset();
	fConnection.Disconnect();
}


std::string
WaylandDisplay::_LostLine()
{
	return fLostLine;
}


// #pragma mark - Windows


WaylandWindow*
WaylandDisplay::WindowWithID(host_window_id id)
{
	auto found = fWindows.find(id);
	return found != fWindows.end() ? found->second.get() : NULL;
}


WaylandWindow*
WaylandDisplay::WindowFor(wl_surface* surface)
{
	if (surface == NULL)
		return NULL;
	for (auto& [id, window] : fWindows) {
		if (window->Surface() == surface)
			return window.get();
	}
	return NULL;
}


void
WaylandDisplay::_OpenHostWindow(host_window_id window, const WindowRequest& request)
{
	WaylandWindow::Request windowRequest;
	windowRequest.x = request.x;
	windowRequest.y = request.y;
	windowRequest.width = request.width;
	windowRequest.height = request.height;
	windowRequest.title = request.title;
	windowRequest.flags = request.flags;
	_CloseHostWindow(window);
	fWindows[window].reset(new WaylandWindow(fConnection, *this, window,
		windowRequest, fScale, fAppID));
}


void
WaylandDisplay::_CloseHostWindow(host_window_id window)
{
	if (fSeat != NULL)
		fSeat->Forget(window);
	fWindows.erase(window);
}


void
WaylandDisplay::_ShowHostWindow(host_window_id id, bool visible)
{
	WaylandWindow* window = WindowWithID(id);
	if (window == NULL)
		return;
	if (!visible && fSeat != NULL)
		fSeat->Forget(id);
	window->Show(visible);
	if (visible && window->IsShown() && !fLaunchToken.empty()) {
		// The first window of a start the user asked for comes forward
		// with the launcher's token.
		window->Activate(fLaunchToken);
		fLaunchToken.clear();
	}
}


void
WaylandDisplay::_MoveHostWindow(host_window_id id, int32 x, int32 y)
{
	if (WaylandWindow* window = WindowWithID(id))
		window->Move(x, y);
}


void
WaylandDisplay::_ResizeHostWindow(host_window_id id, int32 width, int32 height)
{
	if (WaylandWindow* window = WindowWithID(id))
		window->Resize(width, height);
}


void
WaylandDisplay::_SetHostWindowTitle(host_window_id id, const std::string& title)
{
	if (WaylandWindow* window = WindowWithID(id))
		window->SetTitle(title);
}


void
WaylandDisplay::_ActivateHostWindow(host_window_id id, bool forLaunch,
	const std::string& launch)
{
	WaylandWindow* window = WindowWithID(id);
	if (window == NULL || !window->IsShown())
		return;
	if (forLaunch) {
		window->Activate(launch);
		return;
	}
	// A window the compositor has not shown yet gets the focus as it
	// appears; one it shows already asks for it.
	if (window->IsMapped() && !window->IsActive())
		window->Activate(std::string());
}


void
WaylandDisplay::_SetHostWindowIcon(host_window_id /*window*/,
	const std::vector<uint32>& /*pixels*/, int32 /*size*/)
{
	// Wayland compositors show the icon of the desktop entry the app_id
	// names; there is no request for a window's own.
}


void
WaylandDisplay::_DrawHostWindow(host_window_id id, const StagedPixels& pixels)
{
	if (WaylandWindow* window = WindowWithID(id))
		window->Draw(pixels);
}


// #pragma mark - WaylandWindow::Owner


void
WaylandDisplay::Redraw(host_window_id window, bool all)
{
	_Redraw(window, all);
}


void
WaylandDisplay::FramePresented()
{
	_FramePresented();
}


void
WaylandDisplay::Dispatch(const DisplayEvent& event)
{
	_Dispatch(event);
}


wl_seat*
WaylandDisplay::InputSeat()
{
	return fSeat != NULL ? fSeat->Seat() : NULL;
}


uint32
WaylandDisplay::LastInputSerial()
{
	return fSeat != NULL ? fSeat->LastInputSerial() : 0;
}


// #pragma mark - Factory


std::unique_ptr<DisplayBackend>
create_wayland_display_backend(DisplayClient& client, status_t* error)
{
	std::unique_ptr<WaylandDisplay> display(new WaylandDisplay(client));
	status_t status = display->Init();
	if (error != NULL)
		*error = status;
	if (status != B_OK)
		return NULL;
	return display;
}


}	// namespace BPrivate
