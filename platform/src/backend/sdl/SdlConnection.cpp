// SPDX-License-Identifier: MIT
/*
 * The X connection under SDL.
 */
#include "SdlConnection.h"

#include <SDL_syswm.h>


namespace BPrivate {


int
SdlConnectionFD(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (window == NULL || !SDL_GetWindowWMInfo(window, &info)
		|| info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == NULL) {
		return -1;
	}
	return ConnectionNumber(info.info.x11.display);
#else
	(void)window;
	return -1;
#endif
}


bool
X11DisplayReachable()
{
#if defined(SDL_VIDEO_DRIVER_X11)
	Display* display = XOpenDisplay(NULL);
	if (display == NULL)
		return false;
	XCloseDisplay(display);
	return true;
#else
	return false;
#endif
}


}	// namespace BPrivate
