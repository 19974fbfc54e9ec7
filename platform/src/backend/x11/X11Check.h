// SPDX-License-Identifier: MIT
/*
 * Whether the x11 display may run here, from the environment alone: a
 * DISPLAY that names something. Whether an X server answers there is the
 * factory's to find out, which connects. Built into the interface kit as
 * the display's check, so that a process without DISPLAY never loads the
 * module.
 */
#ifndef X11_CHECK_H
#define X11_CHECK_H


#include <SupportDefs.h>


namespace BPrivate {


// B_OK, or B_NO_INIT when DISPLAY is unset or empty.
status_t	check_x11_display();


}	// namespace BPrivate


#endif	// X11_CHECK_H
