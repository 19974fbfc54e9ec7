// SPDX-License-Identifier: MIT
/*
 * Choosing SDL's video driver.
 */
#include "SdlDriver.h"

#include "SdlConnection.h"
#include "SdlEnvironment.h"
#include "WaylandProbe.h"


namespace BPrivate {


namespace {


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
	SdlDriverRequest request = RequestedSdlDriver();
	choice.status = request.status;
	if (request.status != B_OK || !request.otherDriver.empty()) {
		choice.driver = request.otherDriver;
		return choice;
	}

	// X11 first, as SDL2 itself prefers it: a Wayland desktop that runs
	// Xwayland sets both, and SDL's X11 driver is the more complete one.
	choice.status = B_NO_INIT;
	if (request.x11) {
		if (X11DisplayReachable(&choice.xftDpi)) {
			choice.status = B_OK;
			choice.driver = "x11";
			choice.answers = true;
			return choice;
		}
		choice.status = B_ENTRY_NOT_FOUND;
	}
	if (request.wayland) {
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
