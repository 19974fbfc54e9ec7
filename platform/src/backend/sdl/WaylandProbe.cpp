// SPDX-License-Identifier: MIT
/*
 * The registry round trip before SDL starts.
 */
#include "WaylandProbe.h"

#if defined(LIBBE_SDL_WAYLAND)
#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <wayland-client.h>
#endif


namespace BPrivate {


#if defined(LIBBE_SDL_WAYLAND)


namespace {


// A compositor that accepted the connection and then says nothing for this
// long is as good as none.
const int kAnswerMilliseconds = 1000;


struct Globals {
	bool	compositor = false;
	bool	shm = false;
	bool	shell = false;
	bool	seat = false;
	bool	done = false;
};


void
AddGlobal(void* data, wl_registry* /*registry*/, uint32_t /*name*/,
	const char* interface, uint32_t /*version*/)
{
	Globals* globals = (Globals*)data;
	if (strcmp(interface, "wl_compositor") == 0)
		globals->compositor = true;
	else if (strcmp(interface, "wl_shm") == 0)
		globals->shm = true;
	else if (strcmp(interface, "xdg_wm_base") == 0)
		globals->shell = true;
	else if (strcmp(interface, "wl_seat") == 0)
		globals->seat = true;
}


void
RemoveGlobal(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/)
{
}


const wl_registry_listener kRegistryListener = {AddGlobal, RemoveGlobal};


void
SyncDone(void* data, wl_callback* /*callback*/, uint32_t /*serial*/)
{
	((Globals*)data)->done = true;
}


const wl_callback_listener kSyncListener = {SyncDone};


int64_t
NowMilliseconds()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}


// Dispatches until the round trip is done, for at most the deadline:
// wl_display_roundtrip() would wait for ever on a compositor that hangs.
bool
WaitForAnswer(wl_display* display, const Globals& globals)
{
	int64_t deadline = NowMilliseconds() + kAnswerMilliseconds;
	while (!globals.done) {
		if (wl_display_dispatch_pending(display) < 0)
			return false;
		if (globals.done)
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


}	// namespace


status_t
ProbeWaylandCompositor()
{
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
	wl_registry* registry = wl_display_get_registry(display);
	wl_registry_add_listener(registry, &kRegistryListener, &globals);
	wl_callback* sync = wl_display_sync(display);
	wl_callback_add_listener(sync, &kSyncListener, &globals);
	bool answered = WaitForAnswer(display, globals);
	wl_callback_destroy(sync);
	wl_registry_destroy(registry);
	wl_display_disconnect(display);

	if (!answered)
		return B_ENTRY_NOT_FOUND;
	if (!globals.compositor || !globals.shm || !globals.shell || !globals.seat)
		return B_UNSUPPORTED;
	return B_OK;
}


#else	// LIBBE_SDL_WAYLAND


status_t
ProbeWaylandCompositor()
{
	return B_UNSUPPORTED;
}


#endif	// LIBBE_SDL_WAYLAND


}	// namespace BPrivate
