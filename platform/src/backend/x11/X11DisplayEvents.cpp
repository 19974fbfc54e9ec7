// SPDX-License-Identifier: MIT
/*
 * What the X server says to the x11 display: exposures, where the manager
 * put a window, the manager's messages, the keyboard, the pointer and the
 * focus, and errors.
 */
#include "X11Display.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include <xcb/shm.h>

#include <InterfaceDefs.h>

#include "XcbReply.h"


namespace BPrivate {


void
X11Display::_HandleEvent(const xcb_generic_event_t* event)
{
	uint8 type = event->response_type & 0x7f;
	uint32 sequence = event->full_sequence;
	if (type == 0) {
		_HandleError((const xcb_generic_error_t*)event);
		return;
	}
	if (fKeyboard != NULL && fKeyboard->HandleEvent(event))
		return;
	if (fShmEvent != 0 && type == fShmEvent + XCB_SHM_COMPLETION) {
		const xcb_shm_completion_event_t* done
			= (const xcb_shm_completion_event_t*)event;
		for (auto& [id, host] : fWindows) {
			if (host.image->Completed(done->shmseg) && host.redrawWaiting) {
				host.redrawWaiting = false;
				_Redraw(id, false);
			}
		}
		return;
	}

	host_window_id id = kNoHostWindow;
	switch (type) {
		case XCB_EXPOSE:
		{
			const xcb_expose_event_t* expose = (const xcb_expose_event_t*)event;
			if (expose->count == 0 && _FindByXid(expose->window, &id) != NULL)
				_Redraw(id, true);
			break;
		}
		case XCB_CONFIGURE_NOTIFY:
			_HandleConfigure((const xcb_configure_notify_event_t*)event,
				sequence);
			break;
		case XCB_MAP_NOTIFY:
		{
			const xcb_map_notify_event_t* map = (const xcb_map_notify_event_t*)event;
			if (HostWindow* host = _FindByXid(map->window, &id))
				host->viewable = true;
			break;
		}
		case XCB_UNMAP_NOTIFY:
		{
			const xcb_unmap_notify_event_t* unmap
				= (const xcb_unmap_notify_event_t*)event;
			if (HostWindow* host = _FindByXid(unmap->window, &id))
				host->viewable = false;
			break;
		}
		case XCB_REPARENT_NOTIFY:
		{
			const xcb_reparent_notify_event_t* reparent
				= (const xcb_reparent_notify_event_t*)event;
			if (HostWindow* host = _FindByXid(reparent->window, &id))
				host->parent = reparent->parent;
			break;
		}
		case XCB_PROPERTY_NOTIFY:
			_HandleProperty((const xcb_property_notify_event_t*)event);
			break;
		case XCB_CLIENT_MESSAGE:
			_HandleClientMessage((const xcb_client_message_event_t*)event);
			break;
		case XCB_BUTTON_PRESS:
		case XCB_BUTTON_RELEASE:
			_HandleButton((const xcb_button_press_event_t*)event,
				type == XCB_BUTTON_PRESS);
			break;
		case XCB_MOTION_NOTIFY:
		{
			const xcb_motion_notify_event_t* motion
				= (const xcb_motion_notify_event_t*)event;
			if (_FindByXid(motion->event, &id) == NULL)
				break;
			DisplayEvent out;
			out.kind = kPointerMoved;
			out.window = id;
			out.where = BPoint(motion->root_x, motion->root_y);
			out.buttons = fButtons.Buttons();
			out.modifiers = fKeyboard != NULL ? fKeyboard->Modifiers() : 0;
			_Dispatch(out);
			break;
		}
		case XCB_KEY_PRESS:
		case XCB_KEY_RELEASE:
			_HandleKey((const xcb_key_press_event_t*)event,
				type == XCB_KEY_PRESS);
			break;
		case XCB_FOCUS_IN:
		case XCB_FOCUS_OUT:
			_HandleFocus((const xcb_focus_in_event_t*)event,
				type == XCB_FOCUS_IN);
			break;
	}
}


void
X11Display::_HandleConfigure(const xcb_configure_notify_event_t* event,
	uint32 sequence)
{
	host_window_id id;
	HostWindow* host = _FindByXid(event->window, &id);
	if (host == NULL)
		return;

	if (event->width != host->width || event->height != host->height) {
		bool larger = event->width > host->width || event->height > host->height;
		host->width = event->width;
		host->height = event->height;
		// What lies beyond the kit's pixels is painted too; the exposure
		// that follows would not say to.
		if (larger && host->viewable)
			_Redraw(id, true);
	}

	int32 x = event->x;
	int32 y = event->y;
	bool synthetic = (event->response_type & 0x80) != 0;
	if (!synthetic && host->parent != fRoot) {
		// Inside the manager's frame: where that is on the screen.
		XcbReply<xcb_translate_coordinates_reply_t> reply(
			xcb_translate_coordinates_reply(fConnection,
				xcb_translate_coordinates(fConnection, host->xid, fRoot, 0, 0),
				NULL));
		if (reply == NULL)
			return;
		x = reply->dst_x;
		y = reply->dst_y;
	} else if (!synthetic && host->managed && host->placements > 0) {
		// The server did what was asked before the manager framed the
		// window: where the window is now, not where the manager will put
		// its content.
		return;
	}
	_ContentMoved(id, *host, x, y, sequence);
}


void
X11Display::_ContentMoved(host_window_id id, HostWindow& host, int32 x, int32 y,
	uint32 sequence)
{
	// Said before the server had what we last asked is old news, and so is
	// anything of a window that is not up.
	if (!host.shown || !host.everShown
		|| (int32)(sequence - host.configureSequence) < 0) {
		return;
	}
	if (x == host.request.x && y == host.request.y) {
		host.placements = 0;
		host.movesAsked.clear();
		host.cornerKnown = true;
		host.cornerX = x;
		host.cornerY = y;
		return;
	}
	// One of the corners asked for on the way to the last: the manager
	// catches up.
	auto asked = std::find(host.movesAsked.begin(), host.movesAsked.end(),
		std::make_pair(x, y));
	if (asked != host.movesAsked.end()) {
		host.movesAsked.erase(host.movesAsked.begin(), asked + 1);
		host.cornerKnown = true;
		host.cornerX = x;
		host.cornerY = y;
		return;
	}
	// Said again before the manager got to what was asked since.
	if (!host.movesAsked.empty() && host.cornerKnown && x == host.cornerX
		&& y == host.cornerY) {
		return;
	}
	host.cornerKnown = true;
	host.cornerX = x;
	host.cornerY = y;
	if (host.placements > 0) {
		// The manager's first placement, which missed: it did not say its
		// decorations in time, or took the position another way than
		// asked. Asked again as its frame's, by the decorations it says
		// now, the content lands where the kit has it. Said so, the request
		// is the same however often it is made, as it may be for a report
		// the manager sent before it had the last request.
		host.placements--;
		FrameExtents extents;
		if (_ReadFrameExtents(host.xid, &extents)) {
			host.offsetX = extents.left;
			host.offsetY = extents.top;
			if (host.gravity != kNorthWestGravity) {
				host.gravity = kNorthWestGravity;
				_WriteSizeHints(host);
			}
		} else {
			host.offsetX += x - host.request.x;
			host.offsetY += y - host.request.y;
		}
		_Place(host);
		return;
	}
	// The user's (or the manager's own idea): the window is there now.
	host.movesAsked.clear();
	host.request.x = x;
	host.request.y = y;
	DisplayEvent out;
	out.kind = kWindowMoved;
	out.window = id;
	out.where = BPoint(x, y);
	_Dispatch(out);
}


void
X11Display::_HandleProperty(const xcb_property_notify_event_t* event)
{
	host_window_id id;
	HostWindow* host = _FindByXid(event->window, &id);
	if (host == NULL)
		return;
	if (event->atom == fAtoms._LIBBE_TIME_STAMP && host->awaitingTime) {
		host->awaitingTime = false;
		_SendActivation(*host, event->time);
		return;
	}
	if (event->atom == fAtoms._NET_FRAME_EXTENTS && host->awaitingExtents
		&& event->state == XCB_PROPERTY_NEW_VALUE) {
		FrameExtents extents;
		if (!_ReadFrameExtents(host->xid, &extents))
			return;
		_Loop().CancelTimer(host->extentsTimer);
		host->extentsTimer = 0;
		host->offsetX = extents.left;
		host->offsetY = extents.top;
		host->gravity = kNorthWestGravity;
		_Map(id, *host);
	}
}


void
X11Display::_HandleClientMessage(const xcb_client_message_event_t* event)
{
	host_window_id id;
	if (event->format != 32 || event->type != fAtoms.WM_PROTOCOLS
		|| _FindByXid(event->window, &id) == NULL) {
		return;
	}
	if (event->data.data32[0] == fAtoms.WM_DELETE_WINDOW) {
		DisplayEvent out;
		out.kind = kCloseRequested;
		out.window = id;
		_Dispatch(out);
	} else if (event->data.data32[0] == fAtoms._NET_WM_PING) {
		// Alive: the manager gets its message back, on the root.
		xcb_client_message_event_t reply = *event;
		reply.response_type = XCB_CLIENT_MESSAGE;
		reply.window = fRoot;
		_SendEvent(XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT
			| XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, &reply, sizeof(reply));
	}
}


void
X11Display::_HandleButton(const xcb_button_press_event_t* event, bool pressed)
{
	host_window_id id;
	if (_FindByXid(event->event, &id) == NULL)
		return;
	uint32 button;
	switch (event->detail) {
		case 1:
			button = B_PRIMARY_MOUSE_BUTTON;
			break;
		case 2:
			button = B_TERTIARY_MOUSE_BUTTON;
			break;
		case 3:
			button = B_SECONDARY_MOUSE_BUTTON;
			break;
		default:
			// The wheel and the side buttons: nothing the kit takes.
			return;
	}

	// While a button is held the server keeps the pointer with the window
	// (its implicit grab), so that a drag leaving it still comes here.
	DisplayEvent out;
	out.window = id;
	out.where = BPoint(event->root_x, event->root_y);
	out.modifiers = fKeyboard != NULL ? fKeyboard->Modifiers() : 0;
	if (pressed) {
		out.kind = kPointerDown;
		out.clicks = fButtons.Press(button, out.where,
			(bigtime_t)event->time * 1000);
	} else {
		out.kind = kPointerUp;
		fButtons.Release(button);
	}
	out.buttons = fButtons.Buttons();
	_Dispatch(out);
}


void
X11Display::_HandleKey(const xcb_key_press_event_t* event, bool pressed)
{
	host_window_id id;
	if (_FindByXid(event->event, &id) == NULL)
		return;
	DisplayEvent out;
	out.window = id;
	if (_Keyboard().Translate(event->detail, pressed, &out))
		_Dispatch(out);
}


void
X11Display::_HandleFocus(const xcb_focus_in_event_t* event, bool in)
{
	// A grab (the manager's window switcher) lends the keyboard only, and
	// the focus of a child or of the pointer's window is not the window's.
	if (event->mode == XCB_NOTIFY_MODE_GRAB || event->mode == XCB_NOTIFY_MODE_UNGRAB
		|| event->detail == XCB_NOTIFY_DETAIL_INFERIOR
		|| event->detail == XCB_NOTIFY_DETAIL_POINTER) {
		return;
	}
	host_window_id id;
	if (_FindByXid(event->event, &id) == NULL)
		return;
	if (!in && fKeyboard != NULL)
		fKeyboard->ForgetKeysDown();
	DisplayEvent out;
	out.kind = in ? kWindowActivated : kWindowDeactivated;
	out.window = id;
	_Dispatch(out);
}


void
X11Display::_HandleError(const xcb_generic_error_t* error)
{
	// Errors of requests about windows that have just gone, or of a focus
	// the server would not give, change nothing. A segment the server
	// cannot attach means it shares no memory with us: images go in
	// requests from now on.
	if (fShmOpcode == 0 || error->major_code != fShmOpcode)
		return;
	fImageFormat.shm = false;
	for (auto& [id, host] : fWindows) {
		host.image->ForgetSharedMemory();
		host.redrawWaiting = false;
		if (host.viewable)
			_Redraw(id, true);
	}
}


}	// namespace BPrivate
