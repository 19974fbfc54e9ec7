// SPDX-License-Identifier: MIT
/*
 * A launcher as the activation tests need one: a Wayland window of its
 * own, a plain magenta strip that the test clicks, which then asks the
 * compositor for an activation token with that click, as a dock does when
 * the user starts a program from it. It prints, one line each:
 *
 *   shown              its first frame went out
 *   token TOKEN        the token for the last click
 *   keyboard on|off    it got the keyboard, or lost it
 *
 * and runs until it is killed.
 */
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>

#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"


namespace {


// Wider than the panel and low: wherever a compositor places the two, and
// whichever it puts in front, some of the strip is seen, and the panel's
// tab is not covered.
const int kWidth = 600;
const int kHeight = 24;


// Global fills the pointers in during main's first roundtrip, and one stays NULL when the
// compositor does not offer that global. Main refuses to go on without the first four; activation
// may be missing, which PointerButton checks on each click. The listeners get this struct as their
// data, so it must outlive every dispatch, as it does on main's stack.
struct Helper {
	wl_compositor*			compositor = NULL;
	wl_shm*					shm = NULL;
	xdg_wm_base*			shell = NULL;
	wl_seat*				seat = NULL;
	xdg_activation_v1*		activation = NULL;
	wl_surface*				surface = NULL;
	bool					configured = false;
};


// Flushes at once, because stdout is buffered in blocks when it is a pipe, and a program that runs
// until it is killed would never get its lines out.
void
Say(const char* line)
{
	printf("%s\n", line);
	fflush(stdout);
}


// A compositor may treat a client that leaves a ping unanswered as hung.
void
Ping(void*, xdg_wm_base* shell, uint32_t serial)
{
	xdg_wm_base_pong(shell, serial);
}


const xdg_wm_base_listener kShellListener = {Ping};


void
Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
	uint32_t version)
{
	Helper* helper = (Helper*)data;
	if (strcmp(interface, "wl_compositor") == 0) {
		helper->compositor = (wl_compositor*)wl_registry_bind(registry, name,
			&wl_compositor_interface, 1);
	} else if (strcmp(interface, "wl_shm") == 0) {
		helper->shm = (wl_shm*)wl_registry_bind(registry, name,
			&wl_shm_interface, 1);
	} else if (strcmp(interface, "xdg_wm_base") == 0) {
		helper->shell = (xdg_wm_base*)wl_registry_bind(registry, name,
			&xdg_wm_base_interface, 1);
		xdg_wm_base_add_listener(helper->shell, &kShellListener, helper);
	} else if (strcmp(interface, "wl_seat") == 0 && helper->seat == NULL) {
		// Takes the first seat only, at the lower of the offered version and 5: offered 9 it binds
		// 5, offered 3 it binds 3. Asking for more than is offered is a protocol error, and
		// kPointerListener has handlers only for events up to version 5.
		helper->seat = (wl_seat*)wl_registry_bind(registry, name,
			&wl_seat_interface, version < 5 ? version : 5);
	} else if (strcmp(interface, "xdg_activation_v1") == 0) {
		helper->activation = (xdg_activation_v1*)wl_registry_bind(registry,
			name, &xdg_activation_v1_interface, 1);
	}
}


void
GlobalRemoved(void*, wl_registry*, uint32_t)
{
}


const wl_registry_listener kRegistryListener = {Global, GlobalRemoved};


// The acknowledgement has to come before the first buffer is committed; the flag then lets main
// leave its waiting loop and draw.
void
Configure(void* data, xdg_surface* surface, uint32_t serial)
{
	xdg_surface_ack_configure(surface, serial);
	((Helper*)data)->configured = true;
}


const xdg_surface_listener kSurfaceListener = {Configure};


// The size the compositor suggests is ignored; the strip is always kWidth by kHeight.
void
ToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*)
{
}


void
ToplevelClose(void*, xdg_toplevel*)
{
}


// The two NULL entries are for events of later xdg_wm_base versions, which cannot arrive since
// Global binds version 1.
const xdg_toplevel_listener kToplevelListener = {ToplevelConfigure,
	ToplevelClose, NULL, NULL};


// The answer to the commit in PointerButton. A token object gives one token, so it is destroyed
// here and the next click makes a new one.
void
TokenDone(void*, xdg_activation_token_v1* token, const char* name)
{
	printf("token %s\n", name);
	fflush(stdout);
	xdg_activation_token_v1_destroy(token);
}


const xdg_activation_token_v1_listener kTokenListener = {TokenDone};


void
PointerEnter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t)
{
}


void
PointerLeave(void*, wl_pointer*, uint32_t, wl_surface*)
{
}


void
PointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t)
{
}


void
PointerButton(void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t,
	uint32_t state)
{
	Helper* helper = (Helper*)data;
	// Only the press counts, so a click yields one token and not a second at its release.
	if (state != WL_POINTER_BUTTON_STATE_PRESSED || helper->activation == NULL)
		return;
	xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(
		helper->activation);
	xdg_activation_token_v1_add_listener(token, &kTokenListener, helper);
	// The serial ties the request to this very press, by which a compositor can tell that the user
	// acted. Serial, surface and app id must all be set before the commit.
	xdg_activation_token_v1_set_serial(token, serial, helper->seat);
	xdg_activation_token_v1_set_surface(token, helper->surface);
	xdg_activation_token_v1_set_app_id(token, "com.vorlix.TavrelSettings");
	xdg_activation_token_v1_commit(token);
}


void
PointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t)
{
}


void
PointerFrame(void*, wl_pointer*)
{
}


void
PointerAxisSource(void*, wl_pointer*, uint32_t)
{
}


void
PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t)
{
}


void
PointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t)
{
}


const wl_pointer_listener kPointerListener = {PointerEnter, PointerLeave,
	PointerMotion, PointerButton, PointerAxis, PointerFrame, PointerAxisSource,
	PointerAxisStop, PointerAxisDiscrete, NULL};


void
KeyboardKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t)
{
	// The descriptor belongs to the client once received, so it is closed even though the keymap
	// goes unused.
	close(fd);
}


void
KeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*)
{
	Say("keyboard on");
}


void
KeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*)
{
	Say("keyboard off");
}


void
KeyboardKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t)
{
}


void
KeyboardModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t,
	uint32_t)
{
}


void
KeyboardRepeat(void*, wl_keyboard*, int32_t, int32_t)
{
}


const wl_keyboard_listener kKeyboardListener = {KeyboardKeymap, KeyboardEnter,
	KeyboardLeave, KeyboardKey, KeyboardModifiers, KeyboardRepeat};


}	// namespace


int
main()
{
	Helper helper;
	wl_display* display = wl_display_connect(NULL);
	if (display == NULL)
		return 1;
	wl_registry* registry = wl_display_get_registry(display);
	wl_registry_add_listener(registry, &kRegistryListener, &helper);
	// Returns after the compositor has announced its globals, so a pointer still NULL below means
	// not offered.
	wl_display_roundtrip(display);
	if (helper.compositor == NULL || helper.shm == NULL || helper.shell == NULL
		|| helper.seat == NULL) {
		return 1;
	}
	wl_pointer_add_listener(wl_seat_get_pointer(helper.seat), &kPointerListener,
		&helper);
	wl_keyboard_add_listener(wl_seat_get_keyboard(helper.seat),
		&kKeyboardListener, &helper);

	helper.surface = wl_compositor_create_surface(helper.compositor);
	xdg_surface* xdg = xdg_wm_base_get_xdg_surface(helper.shell, helper.surface);
	xdg_surface_add_listener(xdg, &kSurfaceListener, &helper);
	xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
	xdg_toplevel_add_listener(toplevel, &kToplevelListener, &helper);
	xdg_toplevel_set_title(toplevel, "Activation helper");
	// This commit has no buffer on purpose: it asks for the first configure, and attaching a
	// buffer before that is a protocol error.
	wl_surface_commit(helper.surface);
	while (!helper.configured) {
		if (wl_display_dispatch(display) < 0)
			return 1;
	}

	// Four bytes a pixel: 600 * 24 * 4 = 57600.
	size_t size = (size_t)kWidth * kHeight * 4;
	int fd = memfd_create("activation-helper", MFD_CLOEXEC);
	if (fd < 0 || ftruncate(fd, (off_t)size) != 0)
		return 1;
	uint32_t* pixels = (uint32_t*)mmap(NULL, size, PROT_READ | PROT_WRITE,
		MAP_SHARED, fd, 0);
	if (pixels == MAP_FAILED)
		return 1;
	for (size_t i = 0; i < size / 4; i++)
		pixels[i] = 0xffff00ff;
	wl_shm_pool* pool = wl_shm_create_pool(helper.shm, fd, (int32_t)size);
	wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, kWidth, kHeight,
		kWidth * 4, WL_SHM_FORMAT_XRGB8888);
	// The buffer keeps the pool's memory alive, so both the pool and the descriptor can go now.
	wl_shm_pool_destroy(pool);
	close(fd);
	wl_surface_attach(helper.surface, buffer, 0, 0);
	wl_surface_damage(helper.surface, 0, 0, kWidth, kHeight);
	wl_surface_commit(helper.surface);
	// Sends the queued requests before the line is printed, so whoever reads "shown" knows the
	// frame has left this process.
	wl_display_flush(display);
	Say("shown");

	// Each call sleeps until events come and runs their listeners; it fails once the connection is
	// lost, which ends the program.
	while (wl_display_dispatch(display) >= 0) {
	}
	return 0;
}
