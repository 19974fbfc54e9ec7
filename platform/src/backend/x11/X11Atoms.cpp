// SPDX-License-Identifier: MIT
/*
 * Interning the display's atoms.
 */
#include "X11Atoms.h"

#include <string.h>

#include "XcbReply.h"


namespace BPrivate {


// Walks one table of names and members twice, first to send the requests and then to store the
// replies; a reply that fails makes the result false and leaves its member as it was, while the
// others are still filled in.
bool
X11Atoms::Intern(xcb_connection_t* connection)
{
	struct Name {
		const char*		text;
		xcb_atom_t*		atom;
	};
	// A new atom needs a row here besides its member: without one it stays XCB_ATOM_NONE and the
	// result is still true.
	const Name names[] = {
		{"UTF8_STRING", &UTF8_STRING},
		{"WM_PROTOCOLS", &WM_PROTOCOLS},
		{"WM_DELETE_WINDOW", &WM_DELETE_WINDOW},
		{"_NET_WM_NAME", &_NET_WM_NAME},
		{"_NET_WM_ICON", &_NET_WM_ICON},
		{"_NET_WM_PID", &_NET_WM_PID},
		{"_NET_WM_PING", &_NET_WM_PING},
		{"_NET_WM_USER_TIME", &_NET_WM_USER_TIME},
		{"_NET_WM_WINDOW_TYPE", &_NET_WM_WINDOW_TYPE},
		{"_NET_WM_WINDOW_TYPE_NORMAL", &_NET_WM_WINDOW_TYPE_NORMAL},
		{"_NET_SUPPORTED", &_NET_SUPPORTED},
		{"_NET_SUPPORTING_WM_CHECK", &_NET_SUPPORTING_WM_CHECK},
		{"_NET_ACTIVE_WINDOW", &_NET_ACTIVE_WINDOW},
		{"_NET_FRAME_EXTENTS", &_NET_FRAME_EXTENTS},
		{"_NET_REQUEST_FRAME_EXTENTS", &_NET_REQUEST_FRAME_EXTENTS},
		{"_NET_STARTUP_ID", &_NET_STARTUP_ID},
		{"_NET_STARTUP_INFO_BEGIN", &_NET_STARTUP_INFO_BEGIN},
		{"_NET_STARTUP_INFO", &_NET_STARTUP_INFO},
		{"_MOTIF_WM_HINTS", &_MOTIF_WM_HINTS},
		{"_LIBBE_TIME_STAMP", &_LIBBE_TIME_STAMP},
	};
	const size_t count = sizeof(names) / sizeof(names[0]);

	xcb_intern_atom_cookie_t cookies[count];
	for (size_t i = 0; i < count; i++) {
		// With 0 for only_if_exists the server creates a name it does not know yet, instead of
		// answering XCB_ATOM_NONE.
		cookies[i] = xcb_intern_atom(connection, 0, strlen(names[i].text),
			names[i].text);
	}
	bool answered = true;
	for (size_t i = 0; i < count; i++) {
		XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection,
			cookies[i], NULL));
		if (reply == NULL) {
			answered = false;
			// Going on collects the remaining replies, which xcb would otherwise keep queued until
			// the connection closes.
			continue;
		}
		*names[i].atom = reply->atom;
	}
	return answered;
}


}	// namespace BPrivate
