// SPDX-License-Identifier: MIT
/*
 * The sdl display's wishes, from the environment.
 */
#include "SdlEnvironment.h"

#include <stdlib.h>
#include <string.h>


namespace BPrivate {


namespace {


// Works out from environment variables alone which SDL drivers may be tried, where a variable set
// to the empty string counts as unset. check_sdl_display() returns the status of that same
// decision, so both follow one set of rules. B_OK here means only that a display is named, not
// that it answers.
bool
IsSet(const char* name)
{
	const char* value = getenv(name);
	return value != NULL && value[0] != '\0';
}


}	// namespace


SdlDriverRequest
RequestedSdlDriver()
{
	SdlDriverRequest request;
	const char* requested = getenv("SDL_VIDEODRIVER");
	bool anyDriver = requested != NULL && requested[0] != '\0';
	bool x11 = !anyDriver || strcmp(requested, "x11") == 0;
	bool wayland = !anyDriver || strcmp(requested, "wayland") == 0;
	if (!x11 && !wayland) {
		const char* test = getenv("LIBBE_SDL_ANY_DRIVER");
		if (test != NULL && strcmp(test, "1") == 0) {
			request.status = B_OK;
			request.otherDriver = requested;
			return request;
		}
		request.status = B_BAD_VALUE;
		return request;
	}

	// With SDL_VIDEODRIVER=wayland and only DISPLAY set, both flags end up false and the status
	// keeps its B_NO_INIT default.
	request.x11 = x11 && IsSet("DISPLAY");
	request.wayland = wayland && IsSet("WAYLAND_DISPLAY");
	if (request.x11 || request.wayland)
		request.status = B_OK;
	return request;
}


status_t
check_sdl_display()
{
	return RequestedSdlDriver().status;
}


}	// namespace BPrivate
