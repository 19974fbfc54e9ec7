// SPDX-License-Identifier: MIT
/*
 * What the SDL backend needs to know about the window system below SDL:
 * whether there is an X server to talk to at all, and the socket of the
 * X connection, so that the display thread can sleep on it together with
 * its own wake-up descriptor. Kept apart
 * because Xlib's headers define macros (None, Bool, Status) that collide
 * with everything else.
 */
#ifndef SDL_CONNECTION_H
#define SDL_CONNECTION_H


#include <SDL.h>


namespace BPrivate {


// The file descriptor of the X connection window belongs to, or -1 when
// SDL does not run on X11.
int			SdlConnectionFD(SDL_Window* window);

// Whether the X server DISPLAY names accepts us: a connection is opened
// and closed again, which takes a fraction of a millisecond where
// SDL_Init() takes several.
// On the way, *xftDpi (when given) gets the resolution the desktop set as
// Xft.dpi in the server's resource database, or 0 when it set none.
bool		X11DisplayReachable(double* xftDpi = NULL);


}	// namespace BPrivate


#endif	// SDL_CONNECTION_H
