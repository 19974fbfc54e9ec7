// SPDX-License-Identifier: MIT
/*
 * The seam between the interface kit and whatever shows its windows: a
 * host window system (X11, Wayland), a terminal, or nothing at all
 * (headless).
 *
 * The kit draws every window into a Framebuffer of its own and describes
 * it as a WindowScene; a backend shows the pixels or draws the scene, and
 * reports what the user does. It never sees a view or a control. A backend
 * is chosen once per process by LIBBE_DISPLAY.
 *
 * Units: the kit lays out in units, a backend works in its host's device
 * pixels. Every frame, corner, size and screen passed across here, and
 * every position in an event, is device pixels: the kit's coordinates
 * times Scale(), which the kit converts (DisplayScale.h). A framebuffer is
 * device pixels too; a scene alone stays in units, for a backend that
 * draws the controls itself and so has a scale of 1.
 *
 * Threads: a backend runs whatever it needs to wait for its host (a thread
 * started through the kernel kit) between Start() and Stop(). The kit calls
 * the window functions from any thread (each window presents from its
 * own), never two at once for the same window. A backend serialises
 * whatever its host library needs serialised.
 */
#ifndef _DISPLAY_BACKEND_H
#define _DISPLAY_BACKEND_H


#include <memory>

#include <Rect.h>
#include <SupportDefs.h>

#include <WindowScene.h>


namespace BPrivate {


class Framebuffer;


// Names a host window; the kit picks the number when it opens the window.
typedef int32 host_window_id;

const host_window_id kNoHostWindow = -1;


enum display_event_kind {
	kPointerDown = 1,
	kPointerUp,
	kPointerMoved,
	kKeyDown,
	kKeyUp,
	kCloseRequested,	// the user asked to close the window (close box)
	kWindowMoved,		// the user moved the window (or, unnamed, the front
						// one): where = content left-top
	kWindowActivated,	// the host focused the window
	kWindowDeactivated	// the host took the focus away from the window,
						// to none of the kit's
};


// One thing the user did. Positions are screen coordinates, in device
// pixels.
struct DisplayEvent {
	int32			kind = 0;
	// The window the host saw it in, or kNoHostWindow to let the kit pick:
	// the window under the pointer for pointer events, the active window
	// for keys.
	host_window_id	window = kNoHostWindow;
	BPoint			where;
	uint32			buttons = 0;		// B_PRIMARY_MOUSE_BUTTON ...
	uint32			modifiers = 0;		// B_SHIFT_KEY ...
	int32			clicks = 1;
	int32			key = 0;			// the platform's raw key code
	char			bytes[8] = {};		// UTF-8 of the key, NUL-terminated
	bigtime_t		when = 0;			// 0: the kit stamps it on arrival
};


// A rectangle of whole device pixels.
struct DecorationArea {
	int32			x = 0;
	int32			y = 0;
	int32			width = 0;
	int32			height = 0;

	bool			Contains(int32 px, int32 py) const
						{ return px >= x && py >= y && px < x + width
							&& py < y + height; }
};


// The frame the platform draws around a window (its border, and the tab
// with the title and the close box), for a host that leaves decorations
// to its clients (a Wayland compositor without server-side ones). The
// backend asks for it; the kit lays it out and draws it, in its own look
// and fonts.
struct DecorationRequest {
	host_window_id	window = kNoHostWindow;
	const char*		title = "";
	bool			active = false;
	bool			closable = true;
	// The close box is held down by the pointer.
	bool			closePressed = false;
	int32			scale = 1;
	// The window's own pixels.
	int32			contentWidth = 0;
	int32			contentHeight = 0;
};


// Where everything lies in a decorated window, whose left-top is (0, 0),
// in device pixels. A tab wider than the window sticks out beyond it; what
// neither the frame nor the tab covers is transparent.
struct DecorationLayout {
	int32			width = 0;
	int32			height = 0;
	// The border's outer edge, and the window's own pixels inside it.
	DecorationArea	frame;
	DecorationArea	content;
	// Dragging the tab or the border moves the window.
	DecorationArea	tab;
	// Empty for a window that cannot be closed.
	DecorationArea	closeBox;
};


// What the kit offers its backend. Every function may be called from any
// thread, except from inside a window's own thread.
class DisplayClient {
public:
	// Hands one event to the kit, which posts it to the window it is for.
	// This is the only way input enters the kit. It may call the
	// backend's window functions (ActivateWindow) before it returns, so a
	// backend calls it without holding a lock those functions take.
	virtual	void				DispatchEvent(const DisplayEvent& event) = 0;
	// The host has gone away (the X server or the compositor ended), for
	// good: the backend's thread has ended, and the process has nothing
	// left to show its windows on. line says so, "libbe: ...", for the
	// kit to print. Called once, from the backend's thread.
	virtual	void				DisplayLost(const char* /*line*/) {}

	// The decoration of a window, for a backend that draws its own: false
	// when the window has none (a look without a border). DrawDecoration()
	// fills pixels, layout.width x layout.height of them row after row
	// (0xAARRGGBB, alpha premultiplied), all but the content area, which
	// stays the backend's. Both are called from the backend's thread and
	// never touch the window itself.
	virtual	bool				LayOutDecoration(
									const DecorationRequest& /*request*/,
									DecorationLayout* /*layout*/)
									{ return false; }
	virtual	void				DrawDecoration(
									const DecorationRequest& /*request*/,
									const DecorationLayout& /*layout*/,
									uint32* /*pixels*/) {}

	// The name of the application's desktop entry (its file name without
	// ".desktop"), which desktops find the application's name and icon
	// by: com.vorlix.TavrelSettings for the signature
	// application/x-vnd.Vorlix-TavrelSettings. Valid for the life of the
	// process.
	virtual	const char*			DesktopEntryName() { return ""; }

protected:
								~DisplayClient() = default;
};


class DisplayBackend {
public:
	virtual						~DisplayBackend() = default;

	// "headless", "terminal", "wayland", "x11".
	virtual	const char*			Name() const = 0;

	// Starts what the backend runs on its own, through the kernel kit
	// (spawn_thread), and returns; from here on events reach the client.
	// B_OK, or why the backend cannot run here after all (as the factory's
	// error), so that LIBBE_DISPLAY=auto can try the next one. Called once.
	virtual	status_t			Start() = 0;
	// Ends it: after Stop() returns, the backend's threads have ended and
	// the host is given back (a terminal restored), unless they did not end
	// within kDisplayStopTimeout, which keeps a host that hangs from
	// holding up the exit. Callable from any thread but the backend's own.
	virtual	void				Stop() = 0;

	// How many device pixels a unit of the kit's coordinates covers across:
	// 1 to 3, the host's own factor (a desktop's resolution) unless
	// LIBBE_SCALE says otherwise. Asked once, after Start().
	virtual	int32				Scale() { return 1; }

	// The main screen in screen coordinates, e.g. (0, 0, 1023, 767).
	virtual	BRect				ScreenFrame() = 0;
	// Whether the host says where on screen its windows are, so that a
	// window's frame is where the user sees it. A Wayland compositor
	// places windows itself and tells nobody: the kit's frames are then
	// only where it asked.
	virtual	bool				KnowsWindowPositions() const { return true; }

	// frame is the content area in screen coordinates; the window starts
	// hidden.
	virtual	status_t			OpenWindow(host_window_id window, BRect frame,
									const char* title, uint32 windowFlags) = 0;
	virtual	void				CloseWindow(host_window_id window) = 0;
	virtual	void				ShowWindow(host_window_id window,
									bool visible) = 0;
	virtual	void				MoveWindow(host_window_id window,
									BPoint leftTop) = 0;
	// Coordinate sizes: a width of 299 is 300 pixels.
	virtual	void				ResizeWindow(host_window_id window,
									float width, float height) = 0;
	virtual	void				SetWindowTitle(host_window_id window,
									const char* title) = 0;
	virtual	void				ActivateWindow(host_window_id window) = 0;
	// The same for a start of the application that the user asked for and
	// that gave way to this one; startupID is the token its launcher gave
	// it (an X11 startup notification id, a Wayland activation token),
	// which says that and when the user asked.
	virtual	void				ActivateWindowForLaunch(host_window_id window,
									const char* /*startupID*/)
									{ ActivateWindow(window); }
	// The window's icon where the host shows one (task bar, title): size x
	// size pixels, 0xAARRGGBB as in a Framebuffer, alpha 0 transparent
	// (a B_CMAP8 icon's index 255). The pixels stay the caller's; a backend
	// without icons ignores the call.
	virtual	void				SetWindowIcon(host_window_id /*window*/,
									const uint32* /*pixels*/,
									int32 /*size*/) {}

	// Whether the backend draws the controls itself from the scenes (a
	// terminal). Describing a window costs a walk over all its views at
	// every present, so the kit does it only for a backend that says so.
	virtual	bool				DrawsScenes() const { return true; }

	// Shows what the window shows now: its pixels, of which dirty (in
	// window coordinates) changed since the last present, and its scene,
	// for a backend that draws the controls itself (empty unless
	// DrawsScenes()). Both stay the kit's; a backend copies what it needs
	// before returning.
	virtual	void				Present(host_window_id window,
									const Framebuffer& framebuffer,
									BRect dirty,
									const WindowScene& scene) = 0;
};


// How long Stop() waits for a backend's threads.
const bigtime_t kDisplayStopTimeout = 2000000;


// How a backend plugs in: one function per backend, named in the backend
// list that platform/src/backend/Backends.cmake builds. It returns a
// backend not yet started, or NULL with a reason in *error when the backend
// cannot run here (no display, no terminal), so that LIBBE_DISPLAY=auto can
// try the next one.
typedef std::unique_ptr<DisplayBackend> (*display_backend_factory)(
	DisplayClient& client, status_t* error);

// Whether a backend may run here at all, from the environment alone: B_OK,
// or the reason its factory would give. Built into the kit, so that a
// display whose module is not loaded yet is loaded only when it may start.
typedef status_t (*display_backend_check)();

struct DisplayBackendEntry {
	const char*					name;
	// NULL for a display built as a module that this program does not
	// link in (DisplayModule.h).
	display_backend_factory		create;
	// The module's file, NULL for a display always built in.
	const char*					module;
	display_backend_check		check;
	// Whether LIBBE_DISPLAY=auto may pick it.
	bool						automatic;
};

// The backends there are, in the order LIBBE_DISPLAY=auto tries them;
// ends with an entry whose name is NULL.
extern const DisplayBackendEntry kDisplayBackends[];


}	// namespace BPrivate


#endif	// _DISPLAY_BACKEND_H
