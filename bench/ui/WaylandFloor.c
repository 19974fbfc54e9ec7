// SPDX-License-Identifier: MIT
/*
 * The floor of a Wayland window: bare libwayland-client opens one
 * xdg-shell toplevel, waits for its first configure, attaches one
 * shared-memory buffer of the panel's grey, and exits when the
 * compositor's frame callback says that frame is on screen; with "idle",
 * it stays, answering the compositor, until it is killed.
 * Usage: ui_wayland_floor [WIDTHxHEIGHT [idle]]
 */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"


// Shared between main and the listeners: main passes it as their data and tests it after each
// dispatch. The callbacks run inside main's own roundtrip and dispatch calls, on the same thread,
// so the flags need no lock.
struct state {
	struct wl_compositor* compositor;
	struct wl_shm* shm;
	struct xdg_wm_base* shell;
	int configured;
	int presented;
};


static void
ping(void* data, struct xdg_wm_base* shell, uint32_t serial)
{
	(void)data;
	// The pong has to carry the ping's serial, or the compositor cannot match it and may take the
	// client for hung.
	xdg_wm_base_pong(shell, serial);
}


static const struct xdg_wm_base_listener shell_listener = {ping};


static void
global(void* data, struct wl_registry* registry, uint32_t name,
	const char* interface, uint32_t version)
{
	struct state* state = data;
	(void)version;
	// Runs for each global announced during main's roundtrip. An interface the compositor lacks
	// leaves its pointer NULL, which main checks afterwards.
	if (strcmp(interface, "wl_compositor") == 0) {
		state->compositor = wl_registry_bind(registry, name,
			&wl_compositor_interface, 1);
	} else if (strcmp(interface, "wl_shm") == 0)
		state->shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
	else if (strcmp(interface, "xdg_wm_base") == 0) {
		// Binding at version 1 keeps events added in later versions from being sent.
		state->shell = wl_registry_bind(registry, name, &xdg_wm_base_interface,
			1);
		xdg_wm_base_add_listener(state->shell, &shell_listener, state);
	}
}


// Ignored, but the entry must exist: libwayland aborts when an event meets a NULL handler.
static void
global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
	(void)data;
	(void)registry;
	(void)name;
}


static const struct wl_registry_listener registry_listener = {global,
	global_remove};


static void
configure(void* data, struct xdg_surface* surface, uint32_t serial)
{
	struct state* state = data;
	// The acknowledgement has to go out before the commit that carries the first buffer; main
	// makes that commit only once configured is set.
	xdg_surface_ack_configure(surface, serial);
	state->configured = 1;
}


static const struct xdg_surface_listener surface_listener = {configure};


// The suggested size is dropped, so the window keeps the size from the command line.
static void
toplevel_configure(void* data, struct xdg_toplevel* toplevel, int32_t width,
	int32_t height, struct wl_array* states)
{
	(void)data;
	(void)toplevel;
	(void)width;
	(void)height;
	(void)states;
}


static void
toplevel_close(void* data, struct xdg_toplevel* toplevel)
{
	(void)data;
	(void)toplevel;
}


// The two NULL entries belong to events newer than version 1, which this binding never receives.
static const struct xdg_toplevel_listener toplevel_listener = {
	toplevel_configure, toplevel_close, NULL, NULL};


static void
frame_done(void* data, struct wl_callback* callback, uint32_t time)
{
	struct state* state = data;
	(void)callback;
	(void)time;
	state->presented = 1;
}


static const struct wl_callback_listener frame_listener = {frame_done};


int
main(int argc, char** argv)
{
	int width = 172;
	int height = 179;
	// Both numbers must parse: "300x200" yields two, while "300" yields one and exits with 2.
	if (argc > 1 && sscanf(argv[1], "%dx%d", &width, &height) != 2)
		return 2;

	struct state state = {0};
	struct wl_display* display = wl_display_connect(NULL);
	if (display == NULL)
		return 1;
	struct wl_registry* registry = wl_display_get_registry(display);
	wl_registry_add_listener(registry, &registry_listener, &state);
	// Blocks until the server has answered, so the globals have been through the registry listener
	// before the check below.
	wl_display_roundtrip(display);
	if (state.compositor == NULL || state.shm == NULL || state.shell == NULL)
		return 1;

	struct wl_surface* surface = wl_compositor_create_surface(state.compositor);
	struct xdg_surface* xdg = xdg_wm_base_get_xdg_surface(state.shell, surface);
	xdg_surface_add_listener(xdg, &surface_listener, &state);
	struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
	xdg_toplevel_add_listener(toplevel, &toplevel_listener, &state);
	xdg_toplevel_set_title(toplevel, "Wayland floor");
	// This commit has no buffer on purpose: it asks for the first configure, and xdg-shell makes
	// attaching a buffer before that a protocol error.
	wl_surface_commit(surface);
	while (!state.configured) {
		if (wl_display_dispatch(display) < 0)
			return 1;
	}

	// One frame in the panel's grey.
	size_t size = (size_t)width * height * 4;
	// Anonymous memory the compositor can map through the descriptor; at 172x179 it is 172 * 179 *
	// 4 = 123152 bytes.
	int fd = memfd_create("wayland-floor", MFD_CLOEXEC);
	if (fd < 0 || ftruncate(fd, (off_t)size) != 0)
		return 1;
	uint32_t* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd,
		0);
	if (pixels == MAP_FAILED)
		return 1;
	for (size_t i = 0; i < size / 4; i++)
		pixels[i] = 0xffd8d8d8;
	struct wl_shm_pool* pool = wl_shm_create_pool(state.shm, fd, (int32_t)size);
	struct wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height,
		width * 4, WL_SHM_FORMAT_XRGB8888);
	// The buffer keeps the pool's memory alive, and libwayland queued its own duplicate of the
	// descriptor, so both handles can go now.
	wl_shm_pool_destroy(pool);
	close(fd);

	wl_surface_attach(surface, buffer, 0, 0);
	wl_surface_damage(surface, 0, 0, width, height);
	// Requested before the commit, because the callback belongs to the state that commit applies.
	struct wl_callback* frame = wl_surface_frame(surface);
	wl_callback_add_listener(frame, &frame_listener, &state);
	wl_surface_commit(surface);
	while (!state.presented) {
		if (wl_display_dispatch(display) < 0)
			return 1;
	}
	if (argc > 2 && strcmp(argv[2], "idle") == 0) {
		// Dispatch sleeps until events arrive and answers pings through the listener; it turns
		// negative when the connection fails.
		while (wl_display_dispatch(display) >= 0) {
		}
	}
	return 0;
}
