// SPDX-License-Identifier: MIT
/*
 * The registry round trips before SDL starts.
 */
#include "WaylandProbe.h"

#if defined(LIBBE_SDL_WAYLAND)
#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include <wayland-client.h>
#endif


namespace BPrivate {


#if defined(LIBBE_SDL_WAYLAND)


namespace {


// A compositor that accepted the connection and then says nothing for this
// long is as good as none.
const int kAnswerMilliseconds = 1000;

// wl_output's scale came with version 2, wl_surface's buffer scale with
// wl_compositor's version 3.
const uint32_t kOutputScaleVersion = 2;
const uint32_t kBufferScaleVersion = 3;


struct Globals {
	bool	compositor = false;
	uint32_t compositorVersion = 0;
	bool	shm = false;
	bool	shell = false;
	bool	seat = false;
	// Bound on the way, to hear their scale.
	std::vector<wl_output*> outputs;
	int32	largestScale = 1;
};


void
OutputGeometry(void* /*data*/, wl_output* /*output*/, int32_t /*x*/,
	int32_t /*y*/, int32_t /*physicalWidth*/, int32_t /*physicalHeight*/,
	int32_t /*subpixel*/, const char* /*make*/, const char* /*model*/,
	int32_t /*transform*/)
{
}


void
OutputMode(void* /*data*/, wl_output* /*output*/, uint32_t /*flags*/,
	int32_t /*width*/, int32_t /*height*/, int32_t /*refresh*/)
{
}


void
OutputDone(void* /*data*/, wl_output* /*output*/)
{
}


void
OutputScale(void* data, wl_output* /*output*/, int32_t factor)
{
	Globals* globals = (Globals*)data;
	globals->largestScale = std::max<int32>(globals->largestScale, factor);
}


// Bound at version 2, so the events of later versions never come.
const wl_output_listener kOutputListener = {OutputGeometry, OutputMode,
	OutputDone, OutputScale, NULL, NULL};


void
AddGlobal(void* data, wl_registry* registry, uint32_t name,
	const char* interface, uint32_t version)
{
	Globals* globals = (Globals*)data;
	if (strcmp(interface, "wl_compositor") == 0) {
		globals->compositor = true;
		globals->compositorVersion = version;
	} else if (strcmp(interface, "wl_shm") == 0)
		globals->shm = true;
	else if (strcmp(interface, "xdg_wm_base") == 0)
		globals->shell = true;
	else if (strcmp(interface, "wl_seat") == 0)
		globals->seat = true;
	else if (strcmp(interface, "wl_output") == 0
		&& version >= kOutputScaleVersion) {
		wl_output* output = (wl_output*)wl_registry_bind(registry, name,
			&wl_output_interface, kOutputScaleVersion);
		if (output != NULL) {
			wl_output_add_listener(output, &kOutputListener, globals);
			globals->outputs.push_back(output);
		}
	}
}


void
RemoveGlobal(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/)
{
}


const wl_registry_listener kRegistryListener = {AddGlobal, RemoveGlobal};


void
SyncDone(void* data, wl_callback* /*callback*/, uint32_t /*serial*/)
{
	*(bool*)data = true;
}


const wl_callback_listener kSyncListener = {SyncDone};


int64_t
NowMilliseconds()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}


// Dispatches until done is set, for at most until the deadline:
// wl_display_roundtrip() would wait for ever on a compositor that hangs.
bool
WaitFor(wl_display* display, const bool& done, int64_t deadline)
{
	while (!done) {
		if (wl_display_dispatch_pending(display) < 0)
			return false;
		if (done)
			break;
		while (wl_display_prepare_read(display) != 0) {
			if (wl_display_dispatch_pending(display) < 0)
				return false;
		}
		if (wl_display_flush(display) < 0 && errno != EAGAIN) {
			wl_display_cancel_read(display);
			return false;
		}
		int64_t left = deadline - NowMilliseconds();
		struct pollfd connection = {wl_display_get_fd(display), POLLIN, 0};
		int ready = left > 0 ? poll(&connection, 1, (int)left) : 0;
		if (ready <= 0) {
			wl_display_cancel_read(display);
			if (ready < 0 && errno == EINTR)
				continue;
			return false;
		}
		if (wl_display_read_events(display) < 0)
			return false;
	}
	return true;
}


// A round trip: every event the compositor sent before it answers comes
// first.
bool
RoundTrip(wl_display* display, int64_t deadline)
{
	bool done = false;
	wl_callback* sync = wl_display_sync(display);
	if (sync == NULL)
		return false;
	wl_callback_add_listener(sync, &kSyncListener, &done);
	bool answered = WaitFor(display, done, deadline);
	wl_callback_destroy(sync);
	return answered;
}


}	// namespace


status_t
ProbeWaylandCompositor(int32* outputScale)
{
	if (outputScale != NULL)
		*outputScale = 1;

	// A socket name is looked up in XDG_RUNTIME_DIR, without which
	// libwayland prints a line of its own about that and fails; a desktop
	// session always sets it, so a WAYLAND_DISPLAY without it is a
	// leftover.
	const char* name = getenv("WAYLAND_DISPLAY");
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	if (name == NULL || (name[0] != '/' && (runtime == NULL
			|| runtime[0] != '/'))) {
		return B_ENTRY_NOT_FOUND;
	}

	wl_display* display = wl_display_connect(NULL);
	if (display == NULL)
		return B_ENTRY_NOT_FOUND;

	Globals globals;
	int64_t deadline = NowMilliseconds() + kAnswerMilliseconds;
	wl_registry* registry = wl_display_get_registry(display);
	wl_registry_add_listener(registry, &kRegistryListener, &globals);
	// The globals, then what the outputs bound on the way say of
	// themselves, which they say only once bound.
	bool answered = RoundTrip(display, deadline)
		&& (globals.outputs.empty() || RoundTrip(display, deadline));
	for (wl_output* output : globals.outputs)
		wl_output_destroy(output);
	wl_registry_destroy(registry);
	wl_display_disconnect(display);

	if (!answered)
		return B_ENTRY_NOT_FOUND;
	if (!globals.compositor || !globals.shm || !globals.shell || !globals.seat)
		return B_UNSUPPORTED;
	if (outputScale != NULL && globals.compositorVersion >= kBufferScaleVersion)
		*outputScale = globals.largestScale;
	return B_OK;
}


#else	// LIBBE_SDL_WAYLAND


status_t
ProbeWaylandCompositor(int32* outputScale)
{
	if (outputScale != NULL)
		*outputScale = 1;
	return B_UNSUPPORTED;
}


#endif	// LIBBE_SDL_WAYLAND


}	// namespace BPrivate
