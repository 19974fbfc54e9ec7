// SPDX-License-Identifier: MIT
/*
 * The terminal display's check.
 */
#include "TerminalCheck.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>


namespace BPrivate {


status_t
check_terminal_display()
{
	if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
		return B_NO_INIT;
	// A terminal, but not one that can draw a window (or that says which).
	const char* type = getenv("TERM");
	if (type == NULL || type[0] == '\0' || strcmp(type, "dumb") == 0)
		return B_UNSUPPORTED;
	return B_OK;
}


}	// namespace BPrivate
