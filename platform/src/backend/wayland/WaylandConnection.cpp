// SPDX-License-Identifier: MIT
/*
 * The connection and its globals.
 */
#include "WaylandConnection.h"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>

#include <wayland-client.h>

#include <FailureLine.h>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"


namespace BPrivate {


namespace {


// A compositor that accepted the connection and then says nothing for this
// long is as good as none.
const int kAnswerMilliseconds = 1000;


// One row per global that _AddGlobal() may bind. Raising newest lets the compositor send the
// events of the newer version, so the listener for that interface needs handlers for them first.
struct KnownInterface {
	const char*		name;
	// The oldest version that serves, and the newest whose events the
	// display has listeners for.
	uint32			oldest;
	uint32			newest;
};


// wl_compositor 4 damages in buffer pixels; wl_seat 7 maps keymaps
// privately; xdg_wm_base 5 tells which window states the compositor has.
const KnownInterface kKnownInterfaces[] = {
	{"wl_compositor", 1, 4},
	{"wl_shm", 1, 1},
	{"xdg_wm_base", 1, 5},
	{"wl_seat", 1, 7},
	{"wl_output", 1, 3},
	{"zxdg_decoration_manager_v1", 1, 1},
	{"xdg_activation_v1", 1, 1},
	{"wp_viewporter", 1, 1},
	{"wp_fractional_scale_manager_v1", 1, 1},
};


// Monotonic, so a change of the wall clock neither stretches nor cuts a deadline. 5 s and
// 250000000 ns give 5250.
int64_t
NowMilliseconds()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}


// data is the done flag on RoundTrip()'s stack, which WaitFor() watches by reference.
void
SyncDone(void* data, wl_callback* /*callback*/, uint32_t /*serial*/)
{
	*(bool*)data = true;
}


const wl_callback_listener kSyncListener = {SyncDone};


// Dispatches until done is set, for at most until the deadline:
// wl_display_roundtrip() would wait for ever on a compositor that hangs.
bool
WaitFor(wl_display* display, const bool& done, int64_t deadline)
{
	// Each pass handles what is queued, announces a read, sends the pending requests and then
	// sleeps until the socket has data or the deadline passes. False means a broken connection or
	// no answer in time.
	while (!done) {
		if (wl_display_dispatch_pending(display) < 0)
			return false;
		if (done)
			break;
		// libwayland refuses to prepare a read while events are still queued, so these are
		// dispatched until it agrees. From then on each way out must either read or cancel.
		while (wl_display_prepare_read(display) != 0) {
			if (wl_display_dispatch_pending(display) < 0)
				return false;
		}
		// EAGAIN only says that the socket is full, which is no reason to give up on the
		// connection.
		if (wl_display_flush(display) < 0 && errno != EAGAIN) {
			wl_display_cancel_read(display);
			return false;
		}
		// Computed anew on each pass, so that events or signals arriving in between cannot prolong
		// the whole wait.
		int64_t left = deadline - NowMilliseconds();
		struct pollfd connection = {wl_display_get_fd(display), POLLIN, 0};
		int ready = left > 0 ? poll(&connection, 1, (int)left) : 0;
		if (ready <= 0) {
			wl_display_cancel_read(display);
			// A signal interrupted poll(). The read was cancelled above, so the next pass can
			// prepare a new one.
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
	// Also needed after a timeout: a late answer would otherwise write to done after this function
	// has returned.
	wl_callback_destroy(sync);
	return answered;
}


// xdg-shell expects the serial back. A client that does not answer may be shown to the user as
// hanging.
void
Ping(void* /*data*/, xdg_wm_base* shell, uint32_t serial)
{
	xdg_wm_base_pong(shell, serial);
}


const xdg_wm_base_listener kShellListener = {Ping};


// This and OutputDescription() fill the last two slots of the output listener. Both events came
// with wl_output 4, and outputs are bound at 3 at most.
void
OutputName(void* /*data*/, wl_output* /*output*/, const char* /*name*/)
{
}


void
OutputDescription(void* /*data*/, wl_output* /*output*/,
	const char* /*description*/)
{
}


}	// namespace


// The smaller of the offered version and the table's newest: wl_compositor offered at 6 is bound
// at 4, wl_seat offered at 5 at 5. _AddGlobal() takes 0 as a sign to skip the global.
uint32
wayland_bind_version(const char* interface, uint32 offered)
{
	if (interface == NULL)
		return 0;
	for (const KnownInterface& known : kKnownInterfaces) {
		if (strcmp(interface, known.name) == 0)
			return offered >= known.oldest ? std::min(offered, known.newest) : 0;
	}
	return 0;
}


WaylandConnection::WaylandConnection()
	:
	fDisplay(NULL),
	fRegistry(NULL),
	fCompositor(NULL),
	fCompositorVersion(0),
	fShm(NULL),
	fShell(NULL),
	fDecorationManager(NULL),
	fActivation(NULL),
	fViewporter(NULL),
	fFractionalScale(NULL),
	fSeat(NULL),
	fSeatName(0),
	fSeatVersion(0)
{
}


WaylandConnection::~WaylandConnection()
{
	Disconnect();
}


// Proxies go before the registry, and the display goes last, since they all belong to it. The seat
// handler is not called here, so users of the seat must let go of its pointer and keyboard
// beforehand, as WaylandDisplay does by resetting its fSeat first.
void
WaylandConnection::Disconnect()
{
	for (WaylandOutput& output : fOutputs)
		wl_output_destroy(output.output);
	fOutputs.clear();
	if (fSeat != NULL)
		wl_seat_destroy(fSeat);
	fSeatName = 0;
	if (fFractionalScale != NULL)
		wp_fractional_scale_manager_v1_destroy(fFractionalScale);
	if (fViewporter != NULL)
		wp_viewporter_destroy(fViewporter);
	if (fActivation != NULL)
		xdg_activation_v1_destroy(fActivation);
	if (fDecorationManager != NULL)
		zxdg_decoration_manager_v1_destroy(fDecorationManager);
	if (fShell != NULL)
		xdg_wm_base_destroy(fShell);
	if (fShm != NULL)
		wl_shm_destroy(fShm);
	if (fCompositor != NULL)
		wl_compositor_destroy(fCompositor);
	if (fRegistry != NULL)
		wl_registry_destroy(fRegistry);
	if (fDisplay != NULL)
		wl_display_disconnect(fDisplay);
	// Cleared so that a second call does nothing: the destructor calls this again after a failed
	// Connect() or an earlier Disconnect(), and Connect() takes a NULL fDisplay as leave to start.
	fSeat = NULL;
	fFractionalScale = NULL;
	fViewporter = NULL;
	fActivation = NULL;
	fDecorationManager = NULL;
	fShell = NULL;
	fShm = NULL;
	fCompositor = NULL;
	fRegistry = NULL;
	fDisplay = NULL;
}


status_t
WaylandConnection::Connect()
{
	// Static because libwayland keeps the pointer to the listener and does not copy it.
	static const wl_registry_listener kRegistryListener = {_AddGlobal,
		_RemoveGlobal};

	if (fDisplay != NULL)
		return B_OK;
	fDisplay = wl_display_connect(NULL);
	if (fDisplay == NULL)
		return B_ENTRY_NOT_FOUND;

	// One deadline for both round trips, so a slow first answer leaves less time for the second.
	int64_t deadline = NowMilliseconds() + kAnswerMilliseconds;
	fRegistry = wl_display_get_registry(fDisplay);
	if (fRegistry == NULL) {
		Disconnect();
		return B_ENTRY_NOT_FOUND;
	}
	wl_registry_add_listener(fRegistry, &kRegistryListener, this);
	// The globals, then what the outputs bound on the way say of
	// themselves, which they say only once bound.
	if (!RoundTrip(fDisplay, deadline)
		|| (!fOutputs.empty() && !RoundTrip(fDisplay, deadline))) {
		Disconnect();
		return B_ENTRY_NOT_FOUND;
	}
	// Checked only after the round trip, when the globals announced at the start have passed
	// through _AddGlobal().
	if (fCompositor == NULL || fShm == NULL || fShell == NULL) {
		Disconnect();
		return B_UNSUPPORTED;
	}
	return B_OK;
}


// Must run before Disconnect(), because the reason is read from fDisplay. Without a display the
// error counts as 0 and the line says that the compositor went away.
std::string
WaylandConnection::LostLine() const
{
	const char* name = getenv("WAYLAND_DISPLAY");
	std::string socket = PrintableText(name != NULL ? name : "");
	// Keeps the line short: a name of 30 characters becomes its first 21 and three dots, 24 in
	// all.
	if (socket.size() > 24)
		socket = socket.substr(0, 21) + "...";
	int error = fDisplay != NULL ? wl_display_get_error(fDisplay) : 0;
	// libwayland reports EPROTO when the compositor sent a protocol error. Only then are there an
	// interface and a code to name.
	if (error == EPROTO) {
		const wl_interface* interface = NULL;
		uint32_t id = 0;
		uint32_t code = wl_display_get_protocol_error(fDisplay, &interface, &id);
		std::string what = interface != NULL ? interface->name : "the display";
		if (what.size() > 32)
			what = what.substr(0, 32);
		return "libbe: the compositor ended the connection over an error in "
			+ what + " (" + std::to_string(code) + "); please report it";
	}
	return "libbe: the compositor at WAYLAND_DISPLAY=" + socket
		+ " went away; start the program again";
}


// #pragma mark - Globals


void
WaylandConnection::_AddGlobal(void* data, wl_registry* registry,
	uint32_t name, const char* interface, uint32_t offered)
{
	WaylandConnection* self = (WaylandConnection*)data;
	// Decided before any binding, so that each branch below can rely on a version that both sides
	// know.
	uint32 version = wayland_bind_version(interface, offered);
	if (version == 0)
		return;

	auto bind = [&](const wl_interface* type) {
		return wl_registry_bind(registry, name, type, version);
	};
	if (strcmp(interface, "wl_compositor") == 0) {
		// The first global of its kind wins. Binding a second one would overwrite the pointer, and
		// the first proxy would never be destroyed.
		if (self->fCompositor == NULL) {
			self->fCompositor = (wl_compositor*)bind(&wl_compositor_interface);
			self->fCompositorVersion = version;
		}
	} else if (strcmp(interface, "wl_shm") == 0) {
		if (self->fShm == NULL)
			self->fShm = (wl_shm*)bind(&wl_shm_interface);
	} else if (strcmp(interface, "xdg_wm_base") == 0) {
		if (self->fShell == NULL) {
			self->fShell = (xdg_wm_base*)bind(&xdg_wm_base_interface);
			if (self->fShell != NULL)
				xdg_wm_base_add_listener(self->fShell, &kShellListener, self);
		}
	} else if (strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
		if (self->fDecorationManager == NULL) {
			self->fDecorationManager = (zxdg_decoration_manager_v1*)bind(
				&zxdg_decoration_manager_v1_interface);
		}
	} else if (strcmp(interface, "xdg_activation_v1") == 0) {
		if (self->fActivation == NULL)
			self->fActivation = (xdg_activation_v1*)bind(&xdg_activation_v1_interface);
	} else if (strcmp(interface, "wp_viewporter") == 0) {
		if (self->fViewporter == NULL)
			self->fViewporter = (wp_viewporter*)bind(&wp_viewporter_interface);
	} else if (strcmp(interface, "wp_fractional_scale_manager_v1") == 0) {
		if (self->fFractionalScale == NULL) {
			self->fFractionalScale = (wp_fractional_scale_manager_v1*)bind(
				&wp_fractional_scale_manager_v1_interface);
		}
	} else if (strcmp(interface, "wl_seat") == 0) {
		// The first seat is the user's; a desktop with several has one
		// pointer and keyboard per seat, and one is enough for a panel.
		if (self->fSeatName == 0) {
			self->fSeatName = name;
			self->fSeatVersion = version;
			// Binds at once if a handler is set already, as with a seat plugged in later. During
			// Connect() WaylandDisplay has set none yet, so only the name and version are kept
			// until SetSeatHandler().
			self->_BindSeat();
		}
	} else if (strcmp(interface, "wl_output") == 0)
		self->_AddOutput(name, version);
}


void
WaylandConnection::_RemoveGlobal(void* data, wl_registry* /*registry*/,
	uint32_t name)
{
	WaylandConnection* self = (WaylandConnection*)data;
	// Removal names only the global's number, so it is compared with the seat's first and then
	// with each output's.
	if (self->fSeatName != 0 && name == self->fSeatName) {
		if (self->fSeat != NULL) {
			// Whoever uses it lets go of its pointer and keyboard first.
			if (self->fSeatHandler)
				self->fSeatHandler(NULL);
			wl_seat_destroy(self->fSeat);
		}
		// With name and proxy both cleared, the next seat announced is taken as the first one was.
		self->fSeat = NULL;
		self->fSeatName = 0;
		return;
	}
	for (auto it = self->fOutputs.begin(); it != self->fOutputs.end(); ++it) {
		if (it->name == name) {
			wl_output_destroy(it->output);
			// Erased before the handler runs, so that Outputs() no longer lists it there. The
			// iterator is invalid from here on, hence the return.
			self->fOutputs.erase(it);
			if (self->fOutputsHandler)
				self->fOutputsHandler();
			return;
		}
	}
}


void
WaylandConnection::SetSeatHandler(SeatHandler handler)
{
	fSeatHandler = std::move(handler);
	_BindSeat();
}


void
WaylandConnection::_BindSeat()
{
	// Called from both sides, by _AddGlobal() and SetSeatHandler(); whichever comes second finds
	// seat and handler present and binds. An already bound seat is left alone.
	if (fSeat != NULL || fSeatName == 0 || !fSeatHandler)
		return;
	fSeat = (wl_seat*)wl_registry_bind(fRegistry, fSeatName, &wl_seat_interface,
		fSeatVersion);
	if (fSeat != NULL)
		fSeatHandler(fSeat);
}


void
WaylandConnection::_AddOutput(uint32 name, uint32 version)
{
	static const wl_output_listener kOutputListener = {_OutputGeometry,
		_OutputMode, _OutputDone, _OutputScale, OutputName, OutputDescription};

	wl_output* output = (wl_output*)wl_registry_bind(fRegistry, name,
		&wl_output_interface, version);
	if (output == NULL)
		return;
	// Events arrive only in a later dispatch, by which time the entry is in fOutputs. The listener
	// gets the connection and not the entry, since entries move when the vector grows.
	wl_output_add_listener(output, &kOutputListener, this);
	WaylandOutput added;
	added.name = name;
	added.output = output;
	fOutputs.push_back(added);
}


// Finds the entry by its proxy, which is what the output events carry. The pointer holds only
// until fOutputs next changes.
WaylandOutput*
WaylandConnection::_FindOutput(wl_output* output)
{
	for (WaylandOutput& known : fOutputs) {
		if (known.output == output)
			return &known;
	}
	return NULL;
}


void
WaylandConnection::_OutputGeometry(void* data, wl_output* output,
	int32_t /*x*/, int32_t /*y*/, int32_t /*physicalWidth*/,
	int32_t /*physicalHeight*/, int32_t /*subpixel*/, const char* /*make*/,
	const char* /*model*/, int32_t transform)
{
	if (WaylandOutput* known = ((WaylandConnection*)data)->_FindOutput(output))
		known->transform = transform;
}


void
WaylandConnection::_OutputMode(void* data, wl_output* output, uint32_t flags,
	int32_t width, int32_t height, int32_t /*refresh*/)
{
	// An output may list modes it is not using, and their sizes must not replace the current one.
	if ((flags & WL_OUTPUT_MODE_CURRENT) == 0)
		return;
	if (WaylandOutput* known = ((WaylandConnection*)data)->_FindOutput(output)) {
		known->width = width;
		known->height = height;
	}
}


void
WaylandConnection::_OutputScale(void* data, wl_output* output, int32_t factor)
{
	if (WaylandOutput* known = ((WaylandConnection*)data)->_FindOutput(output))
		known->scale = factor;
}


// Ends a batch of geometry, mode and scale events, so the handler sees them together and not a new
// size with an old scale. During Connect() WaylandDisplay has set no handler yet and reads
// Outputs() itself afterwards.
void
WaylandConnection::_OutputDone(void* data, wl_output* /*output*/)
{
	WaylandConnection* self = (WaylandConnection*)data;
	if (self->fOutputsHandler)
		self->fOutputsHandler();
}


}	// namespace BPrivate
