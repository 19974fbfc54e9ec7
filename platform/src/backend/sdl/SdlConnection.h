/*
 * The one thing the SDL backend needs to know about the window system
 * below SDL: the socket of the X connection, so that the display thread
 * can sleep on it together with its own wake-up descriptor. Kept apart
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


}	// namespace BPrivate


#endif	// SDL_CONNECTION_H
