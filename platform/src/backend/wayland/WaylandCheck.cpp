// SPDX-License-Identifier: MIT
/*
 * The Wayland display's check.
 */
#include "WaylandCheck.h"

#include <stdlib.h>


namespace BPrivate {


status_t
check_wayland_display()
{
	const char* name = getenv("WAYLAND_DISPLAY");
	if (name == NULL || name[0] == '\0')
		return B_NO_INIT;
	// libwayland looks a name up in XDG_RUNTIME_DIR, and without one it
	// prints a line of its own and fails.
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	if (name[0] != '/' && (runtime == NULL || runtime[0] != '/'))
		return B_ENTRY_NOT_FOUND;
	return B_OK;
}


}	// namespace BPrivate
