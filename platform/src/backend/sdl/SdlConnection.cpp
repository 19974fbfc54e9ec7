// SPDX-License-Identifier: MIT
/*
 * The X connection under SDL.
 */
#include "SdlConnection.h"

#include <stdlib.h>

#include <string>

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#	include <X11/Xresource.h>
#	include <xcb/xcb.h>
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
// X11: 192 for 2, in the resource database, the root window's
// RESOURCE_MANAGER property. The screen's physical size is not asked: X
// servers make it up (Xvfb, most drivers report 96 dpi whatever the
// monitor) or pass on what a monitor claims, which is often wrong.
static double
XftDpi(const char* resources)
{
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
	// Through xcb, which asks the server only what is asked of it: the
	// connection's setup and one property, two round trips. Xlib would
	// add its extension queries and a sync at the close, several more, for
	// a connection that is closed again at once.
	xcb_connection_t* connection = xcb_connect(NULL, NULL);
	if (connection == NULL || xcb_connection_has_error(connection) != 0) {
		if (connection != NULL)
			xcb_disconnect(connection);
		return false;
	}
	xcb_screen_iterator_t screens
		= xcb_setup_roots_iterator(xcb_get_setup(connection));
	if (xftDpi != NULL && screens.rem > 0) {
		// The database lies on the first screen's root, as Xlib reads it;
		// it is text of a few kilobytes (the length is in 32-bit units).
		xcb_get_property_reply_t* reply = xcb_get_property_reply(connection,
			xcb_get_property(connection, 0, screens.data->root,
				XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 20),
			NULL);
		if (reply != NULL && reply->format == 8) {
			std::string resources((const char*)xcb_get_property_value(reply),
				xcb_get_property_value_length(reply));
			*xftDpi = XftDpi(resources.c_str());
		}
		free(reply);
	}
	xcb_disconnect(connection);
	return true;
#else
	return false;
#endif
}


}	// namespace BPrivate
