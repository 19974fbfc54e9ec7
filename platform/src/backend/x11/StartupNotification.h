// SPDX-License-Identifier: MIT
/*
 * The freedesktop.org startup notification a launcher starts for the
 * program (its id in DESKTOP_STARTUP_ID), as far as a window's program
 * takes part in it: reading when the user asked from the id, and the
 * "remove" message that ends the launcher's feedback (the busy pointer,
 * the task bar's entry) once the window shows what was asked for.
 */
#ifndef STARTUP_NOTIFICATION_H
#define STARTUP_NOTIFICATION_H


#include <string>
#include <vector>

#include <SupportDefs.h>


namespace BPrivate {


// The bytes of one client message of the notification: format 8, 20 a
// message.
struct StartupMessagePiece {
	char			bytes[20] = {};
};


// The X server time an id gives for the user's request ("..._TIME<time>"),
// 0 when it gives none.
uint32		startup_id_time(const std::string& id);

// "remove: ID=<id>", quoted where the id needs it, NUL-terminated and cut
// into pieces: the first goes as _NET_STARTUP_INFO_BEGIN, the others as
// _NET_STARTUP_INFO.
std::vector<StartupMessagePiece> startup_remove_message(const std::string& id);


}	// namespace BPrivate


#endif	// STARTUP_NOTIFICATION_H
