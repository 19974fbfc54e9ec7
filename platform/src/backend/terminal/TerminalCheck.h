// SPDX-License-Identifier: MIT
/*
 * Whether the process has a terminal the terminal display can draw on,
 * from what it can tell without ncurses: standard input and output are one
 * terminal, and TERM names some type of it. Built into the interface kit
 * as the display's check, so that a process without a terminal never loads
 * the module, and into the module for Init().
 */
#ifndef TERMINAL_CHECK_H
#define TERMINAL_CHECK_H


#include <SupportDefs.h>


namespace BPrivate {


// B_OK; B_NO_INIT when standard input and output are not one terminal;
// B_UNSUPPORTED when TERM is unset, empty or "dumb".
status_t	check_terminal_display();


}	// namespace BPrivate


#endif	// TERMINAL_CHECK_H
