// SPDX-License-Identifier: MIT
/*
 * What an SDL window on X11 needs from the window manager beyond what SDL
 * 2.26 asks of it, following EWMH:
 * - the decorations it will put around the window, learnt before the
 *   window is first shown (_NET_REQUEST_FRAME_EXTENTS), so that SDL places
 *   the content, not the frame, where the kit says; SDL learns them only
 *   once the window is on screen, by which time the manager has placed the
 *   frame's corner there;
 * - activation as a start by the user asks for it: _NET_ACTIVE_WINDOW with
 *   a timestamp the manager's focus-stealing prevention accepts, the time
 *   of the user's request as the launcher's startup id gives it, else the
 *   server's time now. SDL sends the time of the last input in the window
 *   itself, which a window that was covered meanwhile has long lost to
 *   the other one;
 * - the end of a start a launcher announced (startup notification), which
 *   SDL does not know of.
 * Kept apart from the rest for Xlib's macros (None, Bool, Status).
 * Display thread only; window must be an SDL window on X11.
 */
#ifndef X11_WINDOW_H
#define X11_WINDOW_H


#include <string>

#include <SDL.h>

#include <SupportDefs.h>


namespace BPrivate {


// Waits up to timeoutMs for the manager's answer, pumping SDL's events so
// that SDL hears it too. True when the window will go where SDL puts it:
// the decorations are known, or no manager runs; false when a manager runs
// that did not tell.
bool		X11LearnFrameExtents(SDL_Window* window, int timeoutMs);

// Whether a window manager that follows EWMH activation runs.
bool		X11ManagerActivates(SDL_Window* window);

// Asks the manager to raise and focus window, as of timestamp (an X server
// time; 0: now).
void		X11ActivateWindow(SDL_Window* window, uint32 timestamp);

// Startup notification: the start a launcher announced by id (its
// DESKTOP_STARTUP_ID) is done, window shows what it asked for. Before the
// window is first shown, X11SetStartupID tells the manager which start it
// belongs to.
void		X11SetStartupID(SDL_Window* window, const std::string& id);
void		X11CompleteStartup(SDL_Window* window, const std::string& id);

// The X server time a startup notification id gives for the user's request
// ("..._TIME<time>"), 0 when it gives none.
uint32		StartupTime(const std::string& id);


}	// namespace BPrivate


#endif	// X11_WINDOW_H
