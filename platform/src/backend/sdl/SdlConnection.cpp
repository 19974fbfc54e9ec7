// SPDX-License-Identifier: MIT
/*
 * The X connection under SDL.
 */
#include "SdlConnection.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#	include <X11/Xresource.h>
#endif

#include <DisplayScale.h>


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


#if defined(SDL_VIDEO_DRIVER_X11)
// Xft.dpi is what desktops (GNOME, KDE, Xfce) publish as their scale on
// X11: 192 for 2. The resource database comes with the connection (the
// root window's RESOURCE_MANAGER, read when it opened), so this costs no
// round trip and reads no file. The screen's physical size is not asked:
// X servers make it up (Xvfb, most drivers report 96 dpi whatever the
// monitor) or pass on what a monitor claims, which is often wrong.
static double
XftDpi(Display* display)
{
	const char* resources = XResourceManagerString(display);
	if (resources == NULL)
		return 0.0;
	XrmInitialize();
	XrmDatabase database = XrmGetStringDatabase(resources);
	if (database == NULL)
		return 0.0;
	char* type = NULL;
	XrmValue value = {};
	double dpi = 0.0;
	if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value)
		&& value.addr != NULL) {
		dpi = parse_display_dpi(value.addr);
	}
	XrmDestroyDatabase(database);
	return dpi;
}
#endif


bool
X11DisplayReachable(double* xftDpi)
{
	if (xftDpi != NULL)
		*xftDpi = 0.0;
#if defined(SDL_VIDEO_DRIVER_X11)
	Display* display = XOpenDisplay(NULL);
	if (display == NULL)
		return false;
	if (xftDpi != NULL)
		*xftDpi = XftDpi(display);
	XCloseDisplay(display);
	return true;
#else
	return false;
#endif
}


}	// namespace BPrivate
