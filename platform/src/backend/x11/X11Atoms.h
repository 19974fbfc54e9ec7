// SPDX-License-Identifier: MIT
/*
 * The atoms the x11 display speaks ICCCM and EWMH with, interned all at
 * once: every request goes out before the first reply is read, so that
 * they cost one round trip together.
 */
#ifndef X11_ATOMS_H
#define X11_ATOMS_H


#include <xcb/xcb.h>


namespace BPrivate {


struct X11Atoms {
	xcb_atom_t	UTF8_STRING = XCB_ATOM_NONE;
	xcb_atom_t	WM_PROTOCOLS = XCB_ATOM_NONE;
	xcb_atom_t	WM_DELETE_WINDOW = XCB_ATOM_NONE;
	xcb_atom_t	_NET_WM_NAME = XCB_ATOM_NONE;
	xcb_atom_t	_NET_WM_ICON = XCB_ATOM_NONE;
	xcb_atom_t	_NET_WM_PID = XCB_ATOM_NONE;
	xcb_atom_t	_NET_WM_PING = XCB_ATOM_NONE;
	xcb_atom_t	_NET_WM_USER_TIME = XCB_ATOM_NONE;
	xcb_atom_t	_NET_WM_WINDOW_TYPE = XCB_ATOM_NONE;
	xcb_atom_t	_NET_WM_WINDOW_TYPE_NORMAL = XCB_ATOM_NONE;
	xcb_atom_t	_NET_SUPPORTED = XCB_ATOM_NONE;
	xcb_atom_t	_NET_SUPPORTING_WM_CHECK = XCB_ATOM_NONE;
	xcb_atom_t	_NET_ACTIVE_WINDOW = XCB_ATOM_NONE;
	xcb_atom_t	_NET_FRAME_EXTENTS = XCB_ATOM_NONE;
	xcb_atom_t	_NET_REQUEST_FRAME_EXTENTS = XCB_ATOM_NONE;
	xcb_atom_t	_NET_STARTUP_ID = XCB_ATOM_NONE;
	xcb_atom_t	_NET_STARTUP_INFO_BEGIN = XCB_ATOM_NONE;
	xcb_atom_t	_NET_STARTUP_INFO = XCB_ATOM_NONE;
	xcb_atom_t	_MOTIF_WM_HINTS = XCB_ATOM_NONE;
	// Ours: changed to learn the server's time.
	xcb_atom_t	_LIBBE_TIME_STAMP = XCB_ATOM_NONE;

	// Interns them all; false when the server did not answer.
	bool		Intern(xcb_connection_t* connection);
};


}	// namespace BPrivate


#endif	// X11_ATOMS_H
