// SPDX-License-Identifier: MIT
/*
 * The x11 display's check.
 */
#include "X11Check.h"

#include <stdlib.h>


namespace BPrivate {


status_t
check_x11_display()
{
	const char* display = getenv("DISPLAY");
	return display != NULL && display[0] != '\0' ? B_OK : B_NO_INIT;
}


}	// namespace BPrivate
