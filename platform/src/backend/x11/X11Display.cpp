// SPDX-License-Identifier: MIT
/*
 * The x11 display.
 */
#include "X11Display.h"

#include <errno.h>
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include <xcb/shm.h>

#include <DisplayScale.h>
#include <FailureLine.h>

#include "StartupNotification.h"
#include "XcbReply.h"
#include "XResources.h"


namespace BPrivate {


namespace {


// How long a manager that offers to tell its decorations before a window
// is mapped may take to answer; it answers within a millisecond.
const bigtime_t kFrameExtentsTimeout = 200000;

// How often the manager's placement of a window that was just mapped is
// corrected: twice at most converges for a manager that places windows of
// its own accord and takes a position as its frame's after that.
const int32 kPlacementCorrections = 3;

const uint32 kEventMask = XCB_EVENT_MASK_EXPOSURE
	| XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE
	| XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_KEY_PRESS
	| XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS
	| XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;

// ICCCM's WM_HINTS: the window takes the keyboard focus when given it, and
// starts as a normal window.
const uint32 kInputHint = 1 << 0;
const uint32 kStateHint = 1 << 1;
const uint32 kNormalState = 1;

// _NET_ACTIVE_WINDOW's source: a request of the application itself.
const uint32 kSourceApplication = 1;


// A window's position as the protocol carries it, in 16 bits.
uint32
Coordinate(int32 value)
{
	return (uint32)(int32)std::clamp<int32>(value, INT16_MIN, INT16_MAX);
}


// The executable's name, as docks match a window to its menu entry by
// (StartupWMClass, WM_CLASS).
std::string
ExecutableName()
{
	char path[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length > 0) {
		path[length] = '\0';
		const char* slash = strrchr(path, '/');
		return slash != NULL ? slash + 1 : path;
	}
	return program_invocation_short_name;
}


// Whether a visual of depth 24 shows 0x00RRGGBB pixels as they are.
bool
IsPlainTrueColor(const xcb_visualtype_t* visual)
{
	return visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR
		&& visual->red_mask == 0xff0000 && visual->green_mask == 0x00ff00
		&& visual->blue_mask == 0x0000ff;
}


}	// namespace


X11Display::X11Display(DisplayClient& client)
	:
	HostDisplay(client, "x11 display"),
	fConnection(NULL),
	fRoot(0),
	fVisual(0),
	fColormap(0),
	fContext(0),
	fDepth(24),
	fShmEvent(0),
	fShmOpcode(0),
	fKeymapWanted(false)
{
	const char* display = getenv("DISPLAY");
	fDisplayName = display != NULL ? display : "";
	const char* startupID = getenv("DESKTOP_STARTUP_ID");
	if (startupID != NULL)
		fStartupID = startupID;
}


X11Display::~X11Display()
{
	_EndLoop();
	if (fConnection != NULL)
		_Disconnect(false);
}


status_t
X11Display::Connect()
{
	int screenNumber = 0;
	fConnection = xcb_connect(NULL, &screenNumber);
	if (xcb_connection_has_error(fConnection) != 0) {
		xcb_disconnect(fConnection);
		fConnection = NULL;
		return B_ENTRY_NOT_FOUND;
	}

	const xcb_setup_t* setup = xcb_get_setup(fConnection);
	xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
	for (int i = 0; i < screenNumber && screens.rem > 0; i++)
		xcb_screen_next(&screens);
	if (screens.rem <= 0)
		return B_ENTRY_NOT_FOUND;
	const xcb_screen_t* screen = screens.data;
	fRoot = screen->root;

	// What is asked goes out at once and is answered in one round trip.
	xcb_prefetch_extension_data(fConnection, &xcb_shm_id);
	xcb_prefetch_maximum_request_length(fConnection);
	xcb_get_property_cookie_t resources = xcb_get_property(fConnection, 0,
		fRoot, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 20);

	// A depth-24 visual that takes the kit's pixels as they are: the
	// screen's own, else another one, with a colour map of its own.
	const xcb_visualtype_t* found = NULL;
	for (xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(screen);
			depths.rem > 0 && found == NULL; xcb_depth_next(&depths)) {
		if (depths.data->depth != 24)
			continue;
		for (xcb_visualtype_iterator_t visuals
				= xcb_depth_visuals_iterator(depths.data);
				visuals.rem > 0; xcb_visualtype_next(&visuals)) {
			if (!IsPlainTrueColor(visuals.data))
				continue;
			if (found == NULL || visuals.data->visual_id == screen->root_visual)
				found = visuals.data;
		}
	}
	bool thirtyTwoBits = false;
	for (xcb_format_iterator_t formats = xcb_setup_pixmap_formats_iterator(setup);
			formats.rem > 0; xcb_format_next(&formats)) {
		if (formats.data->depth == 24)
			thirtyTwoBits = formats.data->bits_per_pixel == 32;
	}

	bool interned = fAtoms.Intern(fConnection);
	XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(fConnection,
		resources, NULL));
	double dpi = 0.0;
	if (reply != NULL && reply->format == 8) {
		dpi = x_resources_xft_dpi(std::string(
			(const char*)xcb_get_property_value(reply.get()),
			xcb_get_property_value_length(reply.get())));
	}
	if (!interned || xcb_connection_has_error(fConnection) != 0)
		return B_ENTRY_NOT_FOUND;
	if (found == NULL || !thirtyTwoBits)
		return B_UNSUPPORTED;

	fVisual = found->visual_id;
	if (fVisual == screen->root_visual && screen->root_depth == 24)
		fColormap = screen->default_colormap;
	else {
		fColormap = xcb_generate_id(fConnection);
		xcb_create_colormap(fConnection, XCB_COLORMAP_ALLOC_NONE, fColormap,
			fRoot, fVisual);
	}

	const xcb_query_extension_reply_t* shm = xcb_get_extension_data(fConnection,
		&xcb_shm_id);
	fImageFormat.depth = 24;
	fImageFormat.swapBytes = setup->image_byte_order
		!= (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
			? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST);
	fImageFormat.maxRequestBytes = xcb_get_maximum_request_length(fConnection) * 4;
	fImageFormat.shm = shm != NULL && shm->present;
	if (fImageFormat.shm) {
		fShmEvent = shm->first_event;
		fShmOpcode = shm->major_opcode;
	}

	int32 scale = display_scale_setting();
	_SetScale(scale != 0 ? scale : display_scale_for_dpi(dpi));
	_SetScreenFrame(BRect(0, 0, screen->width_in_pixels - 1,
		screen->height_in_pixels - 1));

	std::string name = ExecutableName();
	const char* instance = getenv("RESOURCE_NAME");
	fClassHint = (instance != NULL && instance[0] != '\0' ? instance : name)
		+ '\0' + name + '\0';
	char machine[256] = {};
	if (gethostname(machine, sizeof(machine) - 1) == 0)
		fMachine = machine;
	return B_OK;
}


status_t
X11Display::Start()
{
	status_t status = HostDisplay::Start();
	if (status != B_OK)
		return status;
	// On the display's thread, while the kit builds its first window; the
	// keyboard waits for the first frame (PrepareToSleep()).
	_Loop().Post([this] {
		fContext = xcb_generate_id(fConnection);
		uint32 values[] = {0};
		xcb_create_gc(fConnection, fContext, fRoot,
			XCB_GC_GRAPHICS_EXPOSURES, values);
	});
	return B_OK;
}


// #pragma mark - The loop


int
X11Display::ConnectionFD()
{
	return xcb_get_file_descriptor(fConnection);
}


bool
X11Display::PrepareToSleep()
{
	// What xcb read while waiting for a reply is queued already, and
	// handling it may ask more of the server.
	_HandleQueuedEvents();
	_ConfirmFrames();
	if (fKeymapWanted) {
		// After the first frame, so that setting XKB up (three round
		// trips) and reading and compiling the keymap do not hold the
		// frame back; before the first key, which would do it then.
		fKeymapWanted = false;
		_Keyboard().Start();
		_Keyboard().Load();
	}
	_HandleQueuedEvents();
	xcb_flush(fConnection);
	return xcb_connection_has_error(fConnection) == 0;
}


void
X11Display::_HandleQueuedEvents()
{
	while (XcbReply<xcb_generic_event_t> event{
			xcb_poll_for_queued_event(fConnection)}) {
		_HandleEvent(event.get());
	}
}


bool
X11Display::HandleEvents(bool readable)
{
	if (readable) {
		while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(fConnection)})
			_HandleEvent(event.get());
	}
	return xcb_connection_has_error(fConnection) == 0;
}


void
X11Display::_Disconnect(bool lost)
{
	// Lost, the requests below go nowhere, which xcb allows.
	(void)lost;
	fWindows.clear();
	fKeyboard.reset();
	if (fConnection != NULL)
		xcb_disconnect(fConnection);
	fConnection = NULL;
}


std::string
X11Display::_LostLine()
{
	std::string display = PrintableText(fDisplayName);
	if (display.size() > 24)
		display = display.substr(0, 21) + "...";
	return "libbe: the X server at DISPLAY=" + display + " went away; start the "
		"program again on a running one";
}


X11Keyboard&
X11Display::_Keyboard()
{
	// Made when first needed: xkbcommon's context looks for its files.
	if (fKeyboard == NULL)
		fKeyboard.reset(new X11Keyboard(fConnection));
	return *fKeyboard;
}


// #pragma mark - Windows


X11Display::HostWindow*
X11Display::_Find(host_window_id window)
{
	auto found = fWindows.find(window);
	return found != fWindows.end() ? &found->second : NULL;
}


X11Display::HostWindow*
X11Display::_FindByXid(xcb_window_t xid, host_window_id* id)
{
	for (auto& [window, host] : fWindows) {
		if (host.xid == xid) {
			*id = window;
			return &host;
		}
	}
	return NULL;
}


void
X11Display::_OpenHostWindow(host_window_id window, const WindowRequest& request)
{
	if (_Find(window) != NULL)
		_CloseHostWindow(window);
	HostWindow& host = fWindows[window];
	host.request = request;
	host.width = request.width;
	host.height = request.height;
	host.parent = fRoot;
	host.image.reset(new X11Image(fConnection, fImageFormat));

	// No background: the kit's pixels cover the window, and the server
	// painting it first would only flash.
	host.xid = xcb_generate_id(fConnection);
	uint32 values[] = {XCB_BACK_PIXMAP_NONE, 0, XCB_GRAVITY_NORTH_WEST,
		kEventMask, fColormap};
	xcb_create_window(fConnection, 24, host.xid, fRoot,
		(int16_t)Coordinate(request.x), (int16_t)Coordinate(request.y),
		request.width, request.height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, fVisual,
		XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_BIT_GRAVITY
			| XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);

	xcb_window_t xid = host.xid;
	_WriteTitle(host);
	_SetProperty(xid, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, fClassHint.size(),
		fClassHint.data());
	uint32 protocols[] = {fAtoms.WM_DELETE_WINDOW, fAtoms._NET_WM_PING};
	_SetProperty(xid, fAtoms.WM_PROTOCOLS, XCB_ATOM_ATOM, 32, 2, protocols);
	uint32 pid = (uint32)getpid();
	_SetProperty(xid, fAtoms._NET_WM_PID, XCB_ATOM_CARDINAL, 32, 1, &pid);
	if (!fMachine.empty()) {
		_SetProperty(xid, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
			fMachine.size(), fMachine.data());
	}
	uint32 hints[9] = {kInputHint | kStateHint, 1, kNormalState};
	_SetProperty(xid, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
	_SetProperty(xid, fAtoms._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 32, 1,
		&fAtoms._NET_WM_WINDOW_TYPE_NORMAL);
	std::vector<uint32> motif = x11_motif_hints(request.flags);
	_SetProperty(xid, fAtoms._MOTIF_WM_HINTS, fAtoms._MOTIF_WM_HINTS, 32,
		motif.size(), motif.data());
	_WriteSizeHints(host);
}


void
X11Display::_CloseHostWindow(host_window_id window)
{
	HostWindow* host = _Find(window);
	if (host == NULL)
		return;
	if (host->extentsTimer != 0)
		_Loop().CancelTimer(host->extentsTimer);
	// Its release will find no window to go to.
	fButtons.Reset();
	host->image.reset();
	xcb_destroy_window(fConnection, host->xid);
	fWindows.erase(window);
}


void
X11Display::_ShowHostWindow(host_window_id window, bool visible)
{
	HostWindow* host = _Find(window);
	if (host == NULL || host->shown == visible)
		return;
	host->shown = visible;

	if (!visible) {
		if (host->awaitingExtents) {
			host->awaitingExtents = false;
			_Loop().CancelTimer(host->extentsTimer);
			host->extentsTimer = 0;
			return;
		}
		xcb_unmap_window(fConnection, host->xid);
		// ICCCM's withdrawal: the manager also hears it from the root.
		xcb_unmap_notify_event_t event = {};
		event.response_type = XCB_UNMAP_NOTIFY;
		event.event = fRoot;
		event.window = host->xid;
		_SendEvent(XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT
			| XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, &event, sizeof(event));
		return;
	}

	Manager manager = _CheckManager();
	host->managed = manager.runs;
	if (!manager.runs) {
		// Nobody decorates or moves it: it goes exactly where it asks to.
		host->offsetX = host->offsetY = 0;
		host->gravity = kNorthWestGravity;
		_Map(window, *host);
		return;
	}
	if (host->everShown) {
		_Map(window, *host);
		return;
	}

	FrameExtents extents;
	if (_ReadFrameExtents(host->xid, &extents)) {
		host->offsetX = extents.left;
		host->offsetY = extents.top;
		_Map(window, *host);
		return;
	}
	if (manager.requestsFrameExtents) {
		// The manager sets _NET_FRAME_EXTENTS in answer; the window is
		// mapped then (_HandleProperty()), or when it does not answer.
		uint32 data[5] = {};
		_SendToRoot(host->xid, fAtoms._NET_REQUEST_FRAME_EXTENTS, data);
		host->awaitingExtents = true;
		host->extentsTimer = _Loop().AddTimer(kFrameExtentsTimeout,
			[this, window] {
				HostWindow* late = _Find(window);
				if (late == NULL || !late->awaitingExtents)
					return;
				// Some answer only once the window is mapped (fluxbox):
				// their first placement is corrected then.
				late->awaitingExtents = false;
				late->extentsTimer = 0;
				_Map(window, *late);
			});
		return;
	}
	// A position meant as the content's own; where the manager takes it
	// for its frame's after all, the placement is corrected.
	host->gravity = kStaticGravity;
	_Map(window, *host);
}


void
X11Display::_Map(host_window_id id, HostWindow& host)
{
	host.awaitingExtents = false;
	host.placements = kPlacementCorrections;
	host.movesAsked.clear();
	host.cornerKnown = false;
	_WriteSizeHints(host);
	_Place(host);
	if (!host.everShown && !fStartupID.empty()) {
		_SetProperty(host.xid, fAtoms._NET_STARTUP_ID, fAtoms.UTF8_STRING, 8,
			fStartupID.size(), fStartupID.data());
	}
	xcb_map_window(fConnection, host.xid);
	host.everShown = true;
	if (!fStartupID.empty()) {
		// The launcher's start is done once its window is up.
		_CompleteStartup(host, fStartupID);
		fStartupID.clear();
	}
	if (host.activationPending)
		_Activate(host);
	(void)id;
}


void
X11Display::_Place(HostWindow& host)
{
	uint32 values[] = {Coordinate(host.request.x - host.offsetX),
		Coordinate(host.request.y - host.offsetY), (uint32)host.request.width,
		(uint32)host.request.height};
	_AskMove(host, xcb_configure_window(fConnection, host.xid,
		XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
			| XCB_CONFIG_WINDOW_HEIGHT, values).sequence);
}


void
X11Display::_AskMove(HostWindow& host, uint32 sequence)
{
	host.configureSequence = sequence;
	if (!host.managed)
		return;
	// A manager that says nothing of some must not make the list grow
	// for ever.
	const size_t kMostMovesAsked = 64;
	if (host.movesAsked.size() >= kMostMovesAsked)
		host.movesAsked.erase(host.movesAsked.begin());
	host.movesAsked.push_back({host.request.x, host.request.y});
}


void
X11Display::_MoveHostWindow(host_window_id window, int32 x, int32 y)
{
	HostWindow* host = _Find(window);
	if (host == NULL)
		return;
	host->request.x = x;
	host->request.y = y;
	// Before the first map the position is the hints', written then.
	if (!host->everShown)
		return;
	uint32 values[] = {Coordinate(x - host->offsetX), Coordinate(y - host->offsetY)};
	_AskMove(*host, xcb_configure_window(fConnection, host->xid,
		XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values).sequence);
}


void
X11Display::_ResizeHostWindow(host_window_id window, int32 width, int32 height)
{
	HostWindow* host = _Find(window);
	if (host == NULL)
		return;
	host->request.width = width;
	host->request.height = height;
	if (!host->everShown)
		return;
	// The limits first: the manager holds the window to them.
	_WriteSizeHints(*host);
	uint32 values[] = {(uint32)width, (uint32)height};
	host->configureSequence = xcb_configure_window(fConnection, host->xid,
		XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values).sequence;
}


void
X11Display::_SetHostWindowTitle(host_window_id window, const std::string& title)
{
	HostWindow* host = _Find(window);
	if (host == NULL)
		return;
	host->request.title = title;
	_WriteTitle(*host);
}


void
X11Display::_SetHostWindowIcon(host_window_id window,
	const std::vector<uint32>& pixels, int32 size)
{
	HostWindow* host = _Find(window);
	if (host == NULL)
		return;
	std::vector<uint32> icon = x11_icon_property(pixels, size);
	if (!icon.empty()) {
		_SetProperty(host->xid, fAtoms._NET_WM_ICON, XCB_ATOM_CARDINAL, 32,
			icon.size(), icon.data());
	}
}


void
X11Display::_WriteSizeHints(HostWindow& host)
{
	std::vector<uint32> hints = x11_size_hints(host.request.x - host.offsetX,
		host.request.y - host.offsetY, host.request.width, host.request.height,
		host.gravity);
	_SetProperty(host.xid, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
		hints.size(), hints.data());
}


void
X11Display::_WriteTitle(HostWindow& host)
{
	const std::string& title = host.request.title;
	_SetProperty(host.xid, fAtoms._NET_WM_NAME, fAtoms.UTF8_STRING, 8,
		title.size(), title.data());
	std::string latin1;
	if (x11_latin1_text(title, &latin1)) {
		_SetProperty(host.xid, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
			latin1.size(), latin1.data());
	} else {
		_SetProperty(host.xid, XCB_ATOM_WM_NAME, fAtoms.UTF8_STRING, 8,
			title.size(), title.data());
	}
}


// #pragma mark - The window manager


X11Display::Manager
X11Display::_CheckManager()
{
	Manager manager;
	xcb_get_property_cookie_t checkCookie = xcb_get_property(fConnection, 0,
		fRoot, fAtoms._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW, 0, 1);
	xcb_get_property_cookie_t supportedCookie = xcb_get_property(fConnection, 0,
		fRoot, fAtoms._NET_SUPPORTED, XCB_ATOM_ATOM, 0, 4096);
	XcbReply<xcb_get_property_reply_t> check(xcb_get_property_reply(fConnection,
		checkCookie, NULL));
	XcbReply<xcb_get_property_reply_t> supported(xcb_get_property_reply(fConnection,
		supportedCookie, NULL));

	std::vector<uint32> managerWindow;
	if (check != NULL) {
		managerWindow = x11_read_words(check->format,
			xcb_get_property_value(check.get()),
			xcb_get_property_value_length(check.get()));
	}
	if (managerWindow.size() == 1) {
		// One that has gone leaves its properties behind: its own window
		// must still be there and say the same.
		XcbReply<xcb_get_property_reply_t> own(xcb_get_property_reply(fConnection,
			xcb_get_property(fConnection, 0, managerWindow[0],
				fAtoms._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW, 0, 1), NULL));
		if (own != NULL) {
			std::vector<uint32> confirmed = x11_read_words(own->format,
				xcb_get_property_value(own.get()),
				xcb_get_property_value_length(own.get()));
			manager.runs = confirmed.size() == 1
				&& confirmed[0] == managerWindow[0];
		}
	}
	if (manager.runs && supported != NULL) {
		for (uint32 atom : x11_read_words(supported->format,
				xcb_get_property_value(supported.get()),
				xcb_get_property_value_length(supported.get()))) {
			if (atom == fAtoms._NET_REQUEST_FRAME_EXTENTS)
				manager.requestsFrameExtents = true;
			else if (atom == fAtoms._NET_ACTIVE_WINDOW)
				manager.activates = true;
		}
	}
	return manager;
}


bool
X11Display::_ReadFrameExtents(xcb_window_t xid, FrameExtents* extents)
{
	XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(fConnection,
		xcb_get_property(fConnection, 0, xid, fAtoms._NET_FRAME_EXTENTS,
			XCB_ATOM_CARDINAL, 0, 4), NULL));
	return reply != NULL && x11_read_frame_extents(reply->format,
		xcb_get_property_value(reply.get()),
		xcb_get_property_value_length(reply.get()), extents);
}


void
X11Display::_ActivateHostWindow(host_window_id window, bool forLaunch,
	const std::string& launch)
{
	HostWindow* host = _Find(window);
	if (host == NULL)
		return;
	host->activationPending = true;
	host->activationForLaunch = forLaunch;
	host->activationLaunch = launch;
	// A window not mapped yet is activated as it is.
	if (host->shown && !host->awaitingExtents)
		_Activate(*host);
}


void
X11Display::_Activate(HostWindow& host)
{
	host.activationPending = false;
	bool forLaunch = host.activationForLaunch;
	std::string launch = host.activationLaunch;
	Manager manager = _CheckManager();
	if (manager.activates) {
		uint32 time = forLaunch ? startup_id_time(launch) : 0;
		if (time != 0)
			_SendActivation(host, time);
		else {
			// The server's time now is that of a property change; the
			// activation goes out when it is known (_HandleProperty()).
			host.awaitingTime = true;
			xcb_change_property(fConnection, XCB_PROP_MODE_APPEND, host.xid,
				fAtoms._LIBBE_TIME_STAMP, XCB_ATOM_STRING, 8, 0, "");
		}
	} else {
		// Without a manager the program itself raises the window and gives
		// it the keyboard.
		uint32 above[] = {XCB_STACK_MODE_ABOVE};
		xcb_configure_window(fConnection, host.xid,
			XCB_CONFIG_WINDOW_STACK_MODE, above);
		xcb_set_input_focus(fConnection, XCB_INPUT_FOCUS_PARENT, host.xid,
			XCB_CURRENT_TIME);
	}
	if (forLaunch && !launch.empty()) {
		// That start ended by handing over; what it asked for is done.
		_CompleteStartup(host, launch);
	}
}


void
X11Display::_SendActivation(HostWindow& host, uint32 time)
{
	// The manager weighs the request against the user's last input by its
	// time, as it weighs the user's own.
	_SetProperty(host.xid, fAtoms._NET_WM_USER_TIME, XCB_ATOM_CARDINAL, 32, 1,
		&time);
	uint32 data[5] = {kSourceApplication, time, 0, 0, 0};
	_SendToRoot(host.xid, fAtoms._NET_ACTIVE_WINDOW, data);
}


void
X11Display::_CompleteStartup(const HostWindow& host, const std::string& id)
{
	bool first = true;
	for (const StartupMessagePiece& piece : startup_remove_message(id)) {
		xcb_client_message_event_t event = {};
		event.response_type = XCB_CLIENT_MESSAGE;
		event.format = 8;
		event.window = host.xid;
		event.type = first ? fAtoms._NET_STARTUP_INFO_BEGIN
			: fAtoms._NET_STARTUP_INFO;
		memcpy(event.data.data8, piece.bytes, sizeof(piece.bytes));
		_SendEvent(XCB_EVENT_MASK_PROPERTY_CHANGE, &event, sizeof(event));
		first = false;
	}
}


// #pragma mark - Pixels


void
X11Display::_DrawHostWindow(host_window_id window, const StagedPixels& pixels)
{
	HostWindow* host = _Find(window);
	if (host == NULL)
		return;
	PixelRect rect = pixels.dirty.Union(host->pendingDirty);
	bool all = pixels.all || host->pendingAll;
	if (!host->viewable || host->image->Busy()) {
		// Drawn when the server has mapped it (it says so by an exposure)
		// or is done with the last image.
		host->pendingDirty = rect;
		host->pendingAll = all;
		host->redrawWaiting = host->viewable;
		return;
	}
	host->pendingDirty = {};
	host->pendingAll = false;
	if (all)
		rect = {0, 0, pixels.width, pixels.height};
	host->image->Put(host->xid, fContext, pixels, rect);
	if (all)
		_FillBeyond(*host, pixels);
	host->drawn = true;
}


void
X11Display::_FillBeyond(HostWindow& host, const StagedPixels& pixels)
{
	if (host.width <= pixels.width && host.height <= pixels.height)
		return;
	uint32 color = pixels.background & 0xffffff;
	xcb_change_gc(fConnection, fContext, XCB_GC_FOREGROUND, &color);
	xcb_rectangle_t areas[2];
	uint32 count = 0;
	if (host.width > pixels.width) {
		areas[count++] = {(int16_t)pixels.width, 0,
			(uint16_t)(host.width - pixels.width), (uint16_t)host.height};
	}
	if (host.height > pixels.height) {
		areas[count++] = {0, (int16_t)pixels.height,
			(uint16_t)std::min(pixels.width, host.width),
			(uint16_t)(host.height - pixels.height)};
	}
	xcb_poly_fill_rectangle(fConnection, host.xid, fContext, count, areas);
}


void
X11Display::_ConfirmFrames()
{
	bool waiting = false;
	for (auto& [id, host] : fWindows)
		waiting = waiting || (host.drawn && host.viewable && !host.presented);
	if (!waiting)
		return;
	// A round trip: the server has handled the images before it answers.
	XcbReply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(fConnection,
		xcb_get_input_focus(fConnection), NULL));
	bool first = false;
	for (auto& [id, host] : fWindows) {
		if (host.drawn && host.viewable && !host.presented) {
			host.presented = true;
			first = true;
		}
	}
	if (first) {
		fKeymapWanted = true;
		_FramePresented();
	}
}


// #pragma mark - Requests


void
X11Display::_SetProperty(xcb_window_t xid, xcb_atom_t name, xcb_atom_t type,
	uint8 format, uint32 count, const void* data)
{
	xcb_change_property(fConnection, XCB_PROP_MODE_REPLACE, xid, name, type,
		format, count, data);
}


void
X11Display::_SendToRoot(xcb_window_t xid, xcb_atom_t type, const uint32 data[5])
{
	xcb_client_message_event_t event = {};
	event.response_type = XCB_CLIENT_MESSAGE;
	event.format = 32;
	event.window = xid;
	event.type = type;
	memcpy(event.data.data32, data, sizeof(event.data.data32));
	_SendEvent(XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT
		| XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, &event, sizeof(event));
}


void
X11Display::_SendEvent(uint32 mask, const void* event, size_t size)
{
	// The request carries 32 bytes whatever the event's own size.
	char bytes[32] = {};
	memcpy(bytes, event, std::min(size, sizeof(bytes)));
	xcb_send_event(fConnection, 0, fRoot, mask, bytes);
}


// #pragma mark - Factory


std::unique_ptr<DisplayBackend>
create_x11_display_backend(DisplayClient& client, status_t* error)
{
	std::unique_ptr<X11Display> display(new X11Display(client));
	status_t status = display->Connect();
	if (error != NULL)
		*error = status;
	if (status != B_OK)
		return NULL;
	return display;
}


}	// namespace BPrivate
