// SPDX-License-Identifier: MIT
/*
 * The kit's windows on a Wayland compositor, spoken to directly with
 * libwayland-client: xdg-shell toplevels of shared-memory buffers, the
 * compositor's seat for input, server-side decorations where it offers
 * them and the platform's own elsewhere, and xdg-activation to bring a
 * window forward.
 *
 * What all window systems' displays share (the thread, the staging of
 * pixels, the kit's calls) is HostDisplay's; this holds the protocol. Its
 * thread, "wayland display", sleeps on the connection and reads it with
 * wl_display_prepare_read(), so nothing is read behind its back and an
 * idle display costs nothing. When the compositor goes away the kit is
 * told at once (HostDisplay), and the process ends as on a close.
 */
#ifndef WAYLAND_DISPLAY_H
#define WAYLAND_DISPLAY_H


#include <map>
#include <memory>
#include <string>

#include "HostDisplay.h"
#include "WaylandConnection.h"
#include "WaylandSeat.h"
#include "WaylandWindow.h"


namespace BPrivate {


class WaylandCursor;


class WaylandDisplay : public HostDisplay, private WaylandWindow::Owner,
	private WaylandSeat::Owner {
public:
								WaylandDisplay(DisplayClient& client);
	virtual						~WaylandDisplay();

	// B_OK, or the factory's reason (WaylandConnection::Connect()).
			status_t			Init();

	virtual	const char*			Name() const { return "wayland"; }
	virtual	bool				KnowsWindowPositions() const { return false; }

protected:
	// DisplayLoop::Host
	virtual	int					ConnectionFD();
	virtual	bool				PrepareToSleep();
	virtual	bool				HandleEvents(bool readable);
	virtual	bool				WantsToWrite();

	// HostDisplay
	virtual	void				_OpenHostWindow(host_window_id window,
									const WindowRequest& request);
	virtual	void				_CloseHostWindow(host_window_id window);
	virtual	void				_ShowHostWindow(host_window_id window,
									bool visible);
	virtual	void				_MoveHostWindow(host_window_id window,
									int32 x, int32 y);
	virtual	void				_ResizeHostWindow(host_window_id window,
									int32 width, int32 height);
	virtual	void				_SetHostWindowTitle(host_window_id window,
									const std::string& title);
	virtual	void				_ActivateHostWindow(host_window_id window,
									bool forLaunch,
									const std::string& launch);
	virtual	void				_SetHostWindowIcon(host_window_id window,
									const std::vector<uint32>& pixels,
									int32 size);
	virtual	void				_DrawHostWindow(host_window_id window,
									const StagedPixels& pixels);
	virtual	void				_Disconnect(bool lost);
	virtual	std::string			_LostLine();

private:
	// WaylandWindow::Owner
	virtual	DisplayClient&		Client() { return fClient; }
	virtual	void				Redraw(host_window_id window, bool all);
	virtual	void				FramePresented();
	virtual	void				Dispatch(const DisplayEvent& event);
	virtual	wl_seat*			InputSeat();
	virtual	uint32				LastInputSerial();

	// WaylandSeat::Owner
	virtual	WaylandWindow*		WindowFor(wl_surface* surface);
	virtual	WaylandWindow*		WindowWithID(host_window_id id);
	virtual	DisplayLoop&		Loop() { return _Loop(); }

			void				_SeatChanged(wl_seat* seat);
			void				_OutputsChanged();

			DisplayClient&		fClient;
			WaylandConnection	fConnection;
			int32				fScale;
			std::string			fAppID;
			// The token the launcher started this process with, until its
			// first window is shown.
			std::string			fLaunchToken;
			// The line for a lost connection, made as it was lost, while
			// the connection could still say why.
			std::string			fLostLine;
			// Whether the last flush left requests the socket had no room for.
			bool				fWantsToWrite;

			std::unique_ptr<WaylandCursor> fCursor;
			std::unique_ptr<WaylandSeat> fSeat;
			std::map<host_window_id, std::unique_ptr<WaylandWindow>> fWindows;
};


}	// namespace BPrivate


#endif	// WAYLAND_DISPLAY_H
