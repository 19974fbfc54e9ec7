// SPDX-License-Identifier: MIT
/*
 * Whether the Wayland display may run here, from the environment alone:
 * WAYLAND_DISPLAY names a compositor's socket, as an absolute path or a
 * name in XDG_RUNTIME_DIR. Built into the interface kit as the display's
 * check, so that a process outside a Wayland session never loads the
 * module, and into the module, which then asks the compositor itself.
 */
#ifndef WAYLAND_CHECK_H
#define WAYLAND_CHECK_H


#include <SupportDefs.h>


namespace BPrivate {


// B_OK; B_NO_INIT when WAYLAND_DISPLAY is unset or empty; B_ENTRY_NOT_FOUND
// when it names a socket in XDG_RUNTIME_DIR and that is unset or not an
// absolute path, which no session leaves so: a WAYLAND_DISPLAY from
// another session.
status_t	check_wayland_display();


}	// namespace BPrivate


#endif	// WAYLAND_CHECK_H
