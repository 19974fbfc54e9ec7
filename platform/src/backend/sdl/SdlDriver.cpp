// SPDX-License-Identifier: MIT
/*
 * Choosing SDL's video driver.
 */
#include "SdlDriver.h"

#include <stdlib.h>
#include <string.h>

#include "SdlConnection.h"
#include "WaylandProbe.h"


namespace BPrivate {


namespace {


bool
IsSet(const char* name)
{
	const char* value = getenv(name);
	return value != NULL && value[0] != '\0';
}


// Of two reasons, the one that tells the user more.
status_t
MoreTelling(status_t first, status_t second)
{
	if (first == B_UNSUPPORTED || second == B_UNSUPPORTED)
		return B_UNSUPPORTED;
	if (first == B_ENTRY_NOT_FOUND || second == B_ENTRY_NOT_FOUND)
		return B_ENTRY_NOT_FOUND;
	return B_NO_INIT;
}


}	// namespace


SdlDriverChoice
ChooseSdlDriver()
{
	SdlDriverChoice choice;
	const char* requested = getenv("SDL_VIDEODRIVER");
	bool anyDriver = requested != NULL && requested[0] != '\0';
	bool x11 = !anyDriver || strcmp(requested, "x11") == 0;
	bool wayland = !anyDriver || strcmp(requested, "wayland") == 0;
	if (!x11 && !wayland) {
		const char* test = getenv("LIBBE_SDL_ANY_DRIVER");
		if (test != NULL && strcmp(test, "1") == 0) {
			choice.status = B_OK;
			choice.driver = requested;
			return choice;
		}
		choice.status = B_BAD_VALUE;
		return choice;
	}

	// X11 first, as SDL2 itself prefers it: a Wayland desktop that runs
	// Xwayland sets both, and SDL's X11 driver is the more complete one.
	if (x11 && IsSet("DISPLAY")) {
		if (X11DisplayReachable(&choice.xftDpi)) {
			choice.status = B_OK;
			choice.driver = "x11";
			choice.answers = true;
			return choice;
		}
		choice.status = B_ENTRY_NOT_FOUND;
	}
	if (wayland && IsSet("WAYLAND_DISPLAY")) {
		status_t status = ProbeWaylandCompositor(&choice.outputScale);
		if (status == B_OK) {
			choice.status = B_OK;
			choice.driver = "wayland";
			choice.answers = true;
			return choice;
		}
		choice.status = MoreTelling(choice.status, status);
	}
	return choice;
}


}	// namespace BPrivate
