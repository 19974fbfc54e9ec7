// SPDX-License-Identifier: MIT
/*
 * A toplevel window.
 */
#include "WaylandWindow.h"

#include <string.h>

#include <algorithm>

#include <wayland-client.h>

#include <Window.h>

#include "WaylandConnection.h"
#include "WaylandScale.h"
#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"


namespace BPrivate {


namespace {


// Titles and ids far below what one protocol message holds (4 KiB).
const size_t kMaxTitle = 1024;


}	// namespace


WaylandWindow::WaylandWindow(WaylandConnection& connection, Owner& owner,
	host_window_id id, const Request& request, int32 scale, const std::string& appID)
	:
	fConnection(connection),
	fOwner(owner),
	fID(id),
	fRequest(request),
	fScale(scale),
	fAppID(protocol_text(appID, kMaxTitle)),
	fUsesViewport(connection.Viewporter() != NULL
		&& (connection.FractionalScale() != NULL
			|| connection.CompositorVersion() < kWaylandBufferScaleVersion)),
	fSurface(NULL),
	fXdgSurface(NULL),
	fToplevel(NULL),
	fDecoration(NULL),
	fViewport(NULL),
	fFractionalScale(NULL),
	fFrameCallback(NULL),
	fTokenRequest(NULL),
	fBuffers(connection.Shm(), _BufferReleased, this),
	fConfigured(false),
	fServerSide(false),
	fPendingServerSide(false),
	fActive(false),
	fPendingActive(false),
	fClosePressed(false),
	fToldWidth(0),
	fToldHeight(0),
	fDecorationDrawn(false),
	fWaiting(false),
	fWaitingAll(false),
	fMapped(false),
	fActivationWanted(false)
{
	fRequest.title = protocol_text(fRequest.title, kMaxTitle);
}


WaylandWindow::~WaylandWindow()
{
	_Destroy();
}


void
WaylandWindow::Show(bool visible)
{
	if (visible && fSurface == NULL)
		_Create();
	else if (!visible && fSurface != NULL)
		_Destroy();
}


void
WaylandWindow::_Create()
{
	static const xdg_surface_listener kSurfaceListener = {_Configure};
	static const xdg_toplevel_listener kToplevelListener = {_ToplevelConfigure,
		_ToplevelClose, _ToplevelBounds, _ToplevelCapabilities};
	static const zxdg_toplevel_decoration_v1_listener kDecorationListener = {
		_DecorationConfigure};
	static const wp_fractional_scale_v1_listener kScaleListener = {
		_PreferredScale};

	fSurface = wl_compositor_create_surface(fConnection.Compositor());
	if (fSurface == NULL)
		return;
	fXdgSurface = xdg_wm_base_get_xdg_surface(fConnection.Shell(), fSurface);
	xdg_surface_add_listener(fXdgSurface, &kSurfaceListener, this);
	fToplevel = xdg_surface_get_toplevel(fXdgSurface);
	xdg_toplevel_add_listener(fToplevel, &kToplevelListener, this);
	xdg_toplevel_set_title(fToplevel, fRequest.title.c_str());
	if (!fAppID.empty())
		xdg_toplevel_set_app_id(fToplevel, fAppID.c_str());

	fConfigured = false;
	fActive = fPendingActive = false;
	fClosePressed = false;
	fMapped = false;
	fToldWidth = fToldHeight = 0;
	if (fUsesViewport) {
		fViewport = wp_viewporter_get_viewport(fConnection.Viewporter(),
			fSurface);
		if (fConnection.FractionalScale() != NULL) {
			fFractionalScale = wp_fractional_scale_manager_v1_get_fractional_scale(
				fConnection.FractionalScale(), fSurface);
			wp_fractional_scale_v1_add_listener(fFractionalScale,
				&kScaleListener, this);
		}
	} else if (fScale > 1)
		wl_surface_set_buffer_scale(fSurface, fScale);

	// Asked for before the first commit, so that the first configure says
	// who draws them; until then the window assumes what it asked for.
	fServerSide = fPendingServerSide = false;
	_LayOut();
	if (fConnection.DecorationManager() != NULL) {
		fDecoration = zxdg_decoration_manager_v1_get_toplevel_decoration(
			fConnection.DecorationManager(), fToplevel);
		zxdg_toplevel_decoration_v1_add_listener(fDecoration,
			&kDecorationListener, this);
		// The compositor's own, where they show the whole title; the
		// platform's otherwise, which a compositor that offers a choice
		// would not draw unless told.
		bool serverSide = fShape.decorated
			&& server_title_fits(fShape.layout, fScale);
		zxdg_toplevel_decoration_v1_set_mode(fDecoration, serverSide
			? ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE
			: ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
		fServerSide = fPendingServerSide = serverSide;
		if (serverSide)
			_LayOut();
	}
	_TellSize();
	// The first commit, without a buffer, asks for the first configure.
	wl_surface_commit(fSurface);
}


void
WaylandWindow::_Destroy()
{
	if (fTokenRequest != NULL)
		xdg_activation_token_v1_destroy(fTokenRequest);
	if (fFrameCallback != NULL)
		wl_callback_destroy(fFrameCallback);
	if (fFractionalScale != NULL)
		wp_fractional_scale_v1_destroy(fFractionalScale);
	if (fViewport != NULL)
		wp_viewport_destroy(fViewport);
	if (fDecoration != NULL)
		zxdg_toplevel_decoration_v1_destroy(fDecoration);
	if (fToplevel != NULL)
		xdg_toplevel_destroy(fToplevel);
	if (fXdgSurface != NULL)
		xdg_surface_destroy(fXdgSurface);
	if (fSurface != NULL)
		wl_surface_destroy(fSurface);
	fTokenRequest = NULL;
	fFrameCallback = NULL;
	fFractionalScale = NULL;
	fViewport = NULL;
	fDecoration = NULL;
	fToplevel = NULL;
	fXdgSurface = NULL;
	fSurface = NULL;
	fConfigured = false;
	fMapped = false;
	fWaiting = false;
	fBuffers.Trim();
	fDecorationPixels = std::vector<uint32>();
	fDecorationDrawn = false;
}


void
WaylandWindow::Move(int32 x, int32 y)
{
	fRequest.x = x;
	fRequest.y = y;
}


void
WaylandWindow::Resize(int32 width, int32 height)
{
	if (width == fRequest.width && height == fRequest.height)
		return;
	fRequest.width = width;
	fRequest.height = height;
	if (fSurface != NULL)
		_Shape();
}


void
WaylandWindow::SetTitle(const std::string& title)
{
	std::string text = protocol_text(title, kMaxTitle);
	if (text == fRequest.title)
		return;
	fRequest.title = text;
	if (fToplevel == NULL)
		return;
	xdg_toplevel_set_title(fToplevel, fRequest.title.c_str());
	if (!fServerSide) {
		// The tab grows or shrinks with its title.
		_Shape();
		fOwner.Redraw(fID, true);
	}
}


// #pragma mark - Shape


void
WaylandWindow::_Shape()
{
	_LayOut();
	_TellSize();
}


void
WaylandWindow::_LayOut()
{
	FrameShape shape = undecorated_frame(fRequest.width, fRequest.height);
	if (!fServerSide) {
		DecorationRequest request;
		request.window = fID;
		request.title = fRequest.title.c_str();
		request.closable = (fRequest.flags & B_NOT_CLOSABLE) == 0;
		request.scale = fScale;
		request.contentWidth = fRequest.width;
		request.contentHeight = fRequest.height;
		DecorationLayout layout;
		if (fOwner.Client().LayOutDecoration(request, &layout)
			&& frame_layout_is_sound(layout, fRequest.width, fRequest.height)) {
			shape.width = layout.width;
			shape.height = layout.height;
			shape.decorated = true;
			shape.layout = layout;
		}
	}
	fShape = shape;
	fDecorationDrawn = false;
	if (!shape.decorated)
		fDecorationPixels = std::vector<uint32>();
}


void
WaylandWindow::_TellSize()
{
	// In the compositor's logical pixels, which the kit's sizes at its
	// scale divide into evenly.
	int32 width = std::max(1, fShape.width / fScale);
	int32 height = std::max(1, fShape.height / fScale);
	if (fToplevel == NULL || (width == fToldWidth && height == fToldHeight))
		return;
	fToldWidth = width;
	fToldHeight = height;
	// Neither larger nor smaller: the kit sizes its windows around their
	// views, and compositors offer no maximize for such a window.
	xdg_toplevel_set_min_size(fToplevel, width, height);
	xdg_toplevel_set_max_size(fToplevel, width, height);
	xdg_surface_set_window_geometry(fXdgSurface, 0, 0, width, height);
	if (fViewport != NULL)
		wp_viewport_set_destination(fViewport, width, height);
}


void
WaylandWindow::_DrawDecoration(uint32* target)
{
	DecorationRequest request;
	request.window = fID;
	request.title = fRequest.title.c_str();
	request.active = fActive;
	request.closable = (fRequest.flags & B_NOT_CLOSABLE) == 0;
	request.closePressed = fClosePressed;
	request.scale = fScale;
	request.contentWidth = fRequest.width;
	request.contentHeight = fRequest.height;
	fOwner.Client().DrawDecoration(request, fShape.layout, target);
	keep_decoration(target, fShape, &fDecorationPixels);
	fDecorationDrawn = true;
}


// #pragma mark - Pixels


void
WaylandWindow::Draw(const StagedPixels& pixels)
{
	if (fSurface == NULL)
		return;
	PixelRect damage = frame_damage(fShape, pixels, fWaitingAll);
	fDamage = fWaiting ? fDamage.Union(damage) : damage;
	fWaiting = true;
	// A buffer before the first configure would be a protocol error, and
	// one before the last frame is on screen would never be seen.
	if (!fConfigured || fFrameCallback != NULL)
		return;
	_Commit(pixels);
}


void
WaylandWindow::_Commit(const StagedPixels& pixels)
{
	uint32 format = fShape.decorated ? WL_SHM_FORMAT_ARGB8888
		: WL_SHM_FORMAT_XRGB8888;
	uint32* target = fBuffers.Next(fShape.width, fShape.height, format);
	if (target == NULL) {
		// Every buffer is still the compositor's; a release brings the
		// pixels back (_BufferReleased()).
		return;
	}
	if (fShape.decorated && !fDecorationDrawn) {
		// Straight into the buffer, and kept from there for the next ones.
		_DrawDecoration(target);
		compose_frame(target, fShape, NULL, pixels);
	} else {
		compose_frame(target, fShape, fShape.decorated ? &fDecorationPixels
			: NULL, pixels);
	}

	wl_surface_attach(fSurface, fBuffers.Take(), 0, 0);
	if (fConnection.CompositorVersion()
			>= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
		wl_surface_damage_buffer(fSurface, fDamage.x, fDamage.y, fDamage.width,
			fDamage.height);
	} else {
		// In the surface's logical pixels, rounded out.
		int32 left = fDamage.x / fScale;
		int32 top = fDamage.y / fScale;
		wl_surface_damage(fSurface, left, top,
			(fDamage.x + fDamage.width + fScale - 1) / fScale - left,
			(fDamage.y + fDamage.height + fScale - 1) / fScale - top);
	}
	static const wl_callback_listener kFrameListener = {_FrameDone};
	fFrameCallback = wl_surface_frame(fSurface);
	wl_callback_add_listener(fFrameCallback, &kFrameListener, this);
	wl_surface_commit(fSurface);
	fWaiting = false;
	fWaitingAll = false;
	fDamage = PixelRect();

	if (!fMapped) {
		fMapped = true;
		if (fActivationWanted) {
			fActivationWanted = false;
			Activate(fActivationToken);
		}
	}
}


void
WaylandWindow::_FrameDone(void* data, wl_callback* callback, uint32_t /*time*/)
{
	WaylandWindow* window = (WaylandWindow*)data;
	wl_callback_destroy(callback);
	window->fFrameCallback = NULL;
	window->fOwner.FramePresented();
	if (window->fWaiting)
		window->fOwner.Redraw(window->fID, window->fWaitingAll);
}


void
WaylandWindow::_BufferReleased(void* cookie)
{
	WaylandWindow* window = (WaylandWindow*)cookie;
	if (window->fWaiting && window->fConfigured
		&& window->fFrameCallback == NULL) {
		window->fOwner.Redraw(window->fID, window->fWaitingAll);
	}
}


// #pragma mark - Configuration


void
WaylandWindow::_ToplevelConfigure(void* data, xdg_toplevel* /*toplevel*/,
	int32_t /*width*/, int32_t /*height*/, wl_array* states)
{
	// The size it suggests is not taken: the window has the kit's.
	WaylandWindow* window = (WaylandWindow*)data;
	bool active = false;
	const uint32_t* state = (const uint32_t*)states->data;
	size_t count = states->size / sizeof(uint32_t);
	for (size_t i = 0; i < count; i++) {
		if (state[i] == XDG_TOPLEVEL_STATE_ACTIVATED)
			active = true;
	}
	window->fPendingActive = active;
}


void
WaylandWindow::_DecorationConfigure(void* data,
	zxdg_toplevel_decoration_v1* /*decoration*/, uint32_t mode)
{
	((WaylandWindow*)data)->fPendingServerSide
		= mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
}


void
WaylandWindow::_Configure(void* data, xdg_surface* surface, uint32_t serial)
{
	WaylandWindow* window = (WaylandWindow*)data;
	xdg_surface_ack_configure(surface, serial);

	bool first = !window->fConfigured;
	window->fConfigured = true;
	bool redraw = first;
	if (window->fPendingServerSide != window->fServerSide) {
		window->fServerSide = window->fPendingServerSide;
		window->_Shape();
		redraw = true;
	}
	if (window->fPendingActive != window->fActive) {
		window->fActive = window->fPendingActive;
		window->fDecorationDrawn = false;
		redraw = redraw || window->fShape.decorated;
		DisplayEvent event;
		event.kind = window->fActive ? kWindowActivated : kWindowDeactivated;
		event.window = window->fID;
		window->fOwner.Dispatch(event);
	}
	if (window->fSurface == NULL)
		return;
	if (redraw) {
		window->fWaiting = true;
		window->fWaitingAll = true;
		if (window->fFrameCallback == NULL)
			window->fOwner.Redraw(window->fID, true);
	} else if (window->fMapped && window->fFrameCallback == NULL
		&& !window->fWaiting) {
		// The acknowledgement applies with the next commit.
		wl_surface_commit(window->fSurface);
	}
}


void
WaylandWindow::_ToplevelClose(void* data, xdg_toplevel* /*toplevel*/)
{
	WaylandWindow* window = (WaylandWindow*)data;
	DisplayEvent event;
	event.kind = kCloseRequested;
	event.window = window->fID;
	window->fOwner.Dispatch(event);
}


void
WaylandWindow::_ToplevelBounds(void* /*data*/, xdg_toplevel* /*toplevel*/,
	int32_t /*width*/, int32_t /*height*/)
{
}


void
WaylandWindow::_ToplevelCapabilities(void* /*data*/,
	xdg_toplevel* /*toplevel*/, wl_array* /*capabilities*/)
{
	// Whatever the compositor offers, the window asks for none of it.
}


void
WaylandWindow::_PreferredScale(void* /*data*/,
	wp_fractional_scale_v1* /*scale*/, uint32_t /*scale120*/)
{
	// The buffer is drawn at the whole scale the outputs state, which is
	// the fraction's or above, and the viewport gives the compositor its
	// size whatever the fraction.
}


// #pragma mark - The pointer on the frame


window_part
WaylandWindow::PartAt(int32 x, int32 y) const
{
	return frame_part_at(fShape, x, y);
}


BPoint
WaylandWindow::ScreenPoint(int32 x, int32 y) const
{
	return BPoint(fRequest.x + x - fShape.layout.content.x,
		fRequest.y + y - fShape.layout.content.y);
}


void
WaylandWindow::BeginMove(wl_seat* seat, uint32 serial)
{
	if (fToplevel != NULL && seat != NULL
		&& (fRequest.flags & B_NOT_MOVABLE) == 0) {
		xdg_toplevel_move(fToplevel, seat, serial);
	}
}


void
WaylandWindow::SetClosePressed(bool pressed)
{
	if (pressed == fClosePressed)
		return;
	fClosePressed = pressed;
	fDecorationDrawn = false;
	if (fShape.decorated)
		fOwner.Redraw(fID, true);
}


// #pragma mark - Activation


void
WaylandWindow::Activate(const std::string& token)
{
	xdg_activation_v1* activation = fConnection.Activation();
	if (activation == NULL || fSurface == NULL)
		return;
	if (!fMapped) {
		// A surface without a buffer is no window yet; its first frame
		// takes the token along.
		fActivationWanted = true;
		if (!token.empty() || fActivationToken.empty())
			fActivationToken = token;
		return;
	}
	if (!token.empty()) {
		std::string text = protocol_text(token, kMaxTitle);
		xdg_activation_v1_activate(activation, text.c_str(), fSurface);
		return;
	}
	_RequestToken();
}


void
WaylandWindow::_RequestToken()
{
	static const xdg_activation_token_v1_listener kTokenListener = {_TokenDone};

	if (fTokenRequest != NULL)
		return;
	fTokenRequest = xdg_activation_v1_get_activation_token(
		fConnection.Activation());
	if (fTokenRequest == NULL)
		return;
	xdg_activation_token_v1_add_listener(fTokenRequest, &kTokenListener, this);
	// The user's last press, when there was one, is what lets a compositor
	// grant it; without one, it may still mark the window as wanting
	// attention.
	uint32 serial = fOwner.LastInputSerial();
	wl_seat* seat = fOwner.InputSeat();
	if (serial != 0 && seat != NULL)
		xdg_activation_token_v1_set_serial(fTokenRequest, serial, seat);
	xdg_activation_token_v1_set_surface(fTokenRequest, fSurface);
	if (!fAppID.empty())
		xdg_activation_token_v1_set_app_id(fTokenRequest, fAppID.c_str());
	xdg_activation_token_v1_commit(fTokenRequest);
}


void
WaylandWindow::_TokenDone(void* data, xdg_activation_token_v1* token,
	const char* name)
{
	WaylandWindow* window = (WaylandWindow*)data;
	xdg_activation_token_v1_destroy(token);
	window->fTokenRequest = NULL;
	if (name != NULL && name[0] != '\0' && window->fSurface != NULL
		&& window->fConnection.Activation() != NULL) {
		xdg_activation_v1_activate(window->fConnection.Activation(), name,
			window->fSurface);
	}
}


}	// namespace BPrivate
