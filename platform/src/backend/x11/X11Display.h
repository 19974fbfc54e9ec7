// SPDX-License-Identifier: MIT
/*
 * Windows on an X server, spoken to through xcb: the display core
 * (HostDisplay) takes the kit's calls and runs them here on the display's
 * thread, "x11 display", which also reads the server's events.
 *
 * Toward the window manager it speaks ICCCM and EWMH:
 * - the content's corner is at the window's Frame(), whatever the
 *   decorations: before a window is first mapped the manager is asked for
 *   their size (_NET_REQUEST_FRAME_EXTENTS) and the window placed by them
 *   (NorthWest gravity); a manager that does not offer to tell gets
 *   StaticGravity, and where a manager's first placement still misses
 *   (one that tells only once the window is mapped), it is corrected;
 * - moves by the user are reported, the kit's own are not;
 * - title, class, process, machine, protocols (close, ping), fixed size,
 *   the functions it may offer (no maximize for a window that is not
 *   zoomable), the icon;
 * - activation with the time of the user's request (a launcher's startup
 *   id, else the server's time now), and the end of the launcher's startup
 *   notification.
 *
 * When the connection ends (the server went away), the loop ends and the
 * kit is told with one line (HostDisplay).
 */
#ifndef X11_DISPLAY_H
#define X11_DISPLAY_H


#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

#include "HostDisplay.h"
#include "PointerButtons.h"
#include "X11Atoms.h"
#include "X11Image.h"
#include "X11Keyboard.h"
#include "X11Properties.h"


namespace BPrivate {


class X11Display : public HostDisplay {
public:
								X11Display(DisplayClient& client);
	virtual						~X11Display();

	// Connects to the server DISPLAY names and learns what the windows
	// need: B_OK; B_ENTRY_NOT_FOUND when no server answers; B_UNSUPPORTED
	// when it has no 24-bit true-colour visual.
			status_t			Connect();

	virtual	const char*			Name() const { return "x11"; }
	virtual	status_t			Start();

protected:
	// DisplayLoop::Host
	virtual	int					ConnectionFD();
	virtual	bool				PrepareToSleep();
	virtual	bool				HandleEvents(bool readable);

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
			// What runs the desktop: whether a window manager that follows
			// EWMH runs, and what of it it supports.
			struct Manager {
				bool			runs = false;
				bool			requestsFrameExtents = false;
				bool			activates = false;
			};

			struct HostWindow {
				xcb_window_t	xid = 0;
				// As the kit wants it: the content's corner and size.
				WindowRequest		request;
				// The size the server says it has; a tiling manager may
				// make it larger.
				int32			width = 0;
				int32			height = 0;
				// The content's corner minus the position asked of the
				// server: the decorations, under NorthWest gravity.
				int32			offsetX = 0;
				int32			offsetY = 0;
				uint32			gravity = kNorthWestGravity;
				xcb_window_t	parent = 0;
				// Whether a manager ran when it was mapped.
				bool			managed = false;
				// Mapped by us, mapped as the server says, ever mapped.
				bool			shown = false;
				bool			viewable = false;
				bool			everShown = false;
				// Waiting for the manager to tell its decorations.
				bool			awaitingExtents = false;
				DisplayLoop::timer_token extentsTimer = 0;
				// How many more times the manager's placement after a map
				// is corrected toward the kit's corner.
				int32			placements = 0;
				// The last move or resize asked of the server: what the
				// server said before it is old news.
				uint32			configureSequence = 0;
				// Under a manager, which carries moves out in its own
				// time: the corners asked for that it has not yet said it
				// put the content at, oldest first, and the last corner it
				// said, which it may say again before it gets to them.
				std::vector<std::pair<int32, int32>> movesAsked;
				bool			cornerKnown = false;
				int32			cornerX = 0;
				int32			cornerY = 0;
				// Whether a frame has been confirmed on screen.
				bool			presented = false;
				bool			drawn = false;
				// An activation waiting for the window to be mapped, or
				// for the server's time.
				bool			activationPending = false;
				bool			awaitingTime = false;
				bool			activationForLaunch = false;
				std::string		activationLaunch;
				// What waits for the image to be free again.
				bool			redrawWaiting = false;
				PixelRect		pendingDirty;
				bool			pendingAll = false;
				std::unique_ptr<X11Image> image;
			};

			X11Keyboard&		_Keyboard();
			HostWindow*			_Find(host_window_id window);
			HostWindow*			_FindByXid(xcb_window_t xid,
									host_window_id* id);

			// What xcb read while waiting for a reply, and queued.
			void				_HandleQueuedEvents();
			void				_HandleEvent(const xcb_generic_event_t* event);
			void				_HandleConfigure(
									const xcb_configure_notify_event_t* event,
									uint32 sequence);
			void				_HandleProperty(
									const xcb_property_notify_event_t* event);
			void				_HandleClientMessage(
									const xcb_client_message_event_t* event);
			void				_HandleButton(const xcb_button_press_event_t* event,
									bool pressed);
			void				_HandleKey(const xcb_key_press_event_t* event,
									bool pressed);
			void				_HandleFocus(const xcb_focus_in_event_t* event,
									bool in);
			void				_HandleError(const xcb_generic_error_t* error);
			// The content's corner moved to x, y, as the server says.
			void				_ContentMoved(host_window_id id,
									HostWindow& host, int32 x, int32 y,
									uint32 sequence);

			Manager				_CheckManager();
			bool				_ReadFrameExtents(xcb_window_t xid,
									FrameExtents* extents);
			void				_Map(host_window_id id, HostWindow& host);
			void				_Place(HostWindow& host);
			// Asks the server to put the content's corner at request's.
			void				_AskMove(HostWindow& host, uint32 sequence);
			void				_WriteSizeHints(HostWindow& host);
			void				_WriteTitle(HostWindow& host);
			void				_Activate(HostWindow& host);
			void				_SendActivation(HostWindow& host,
									uint32 time);
			void				_CompleteStartup(const HostWindow& host,
									const std::string& id);
			// Pixels the window shows beyond what the kit drew.
			void				_FillBeyond(HostWindow& host,
									const StagedPixels& pixels);
			// Waits for the server to have shown the first frames.
			void				_ConfirmFrames();

			void				_SetProperty(xcb_window_t xid, xcb_atom_t name,
									xcb_atom_t type, uint8 format,
									uint32 count, const void* data);
			void				_SendToRoot(xcb_window_t xid, xcb_atom_t type,
									const uint32 data[5]);
			// Sends event (size bytes of it) to the root window's
			// listeners for mask.
			void				_SendEvent(uint32 mask, const void* event,
									size_t size);

			std::string			fDisplayName;
			xcb_connection_t*	fConnection;
			xcb_window_t		fRoot;
			xcb_visualid_t		fVisual;
			xcb_colormap_t		fColormap;
			xcb_gcontext_t		fContext;
			uint8				fDepth;
			uint8				fShmEvent;
			uint8				fShmOpcode;
			X11ImageFormat		fImageFormat;
			X11Atoms			fAtoms;
			// Made when first needed.
			std::unique_ptr<X11Keyboard> fKeyboard;
			PointerButtons		fButtons;
			// WM_CLASS: instance and class, NUL-terminated each.
			std::string			fClassHint;
			std::string			fMachine;
			// The launcher's start (DESKTOP_STARTUP_ID), until its first
			// window is mapped.
			std::string			fStartupID;
			bool				fKeymapWanted;

			std::map<host_window_id, HostWindow> fWindows;
};


}	// namespace BPrivate


#endif	// X11_DISPLAY_H
