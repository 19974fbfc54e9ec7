// SPDX-License-Identifier: MIT
/*
 * Keys from the X server.
 */
#include "X11Keyboard.h"

#include <stdlib.h>

// The header names a struct field with this C++ keyword, so the word is swapped for another while
// it is read and given back right after.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>


namespace BPrivate {


namespace {


// XKB's events as they arrive: the kind is in the second byte.
union XkbEvent {
	// The fields the three events below share: one byte, one byte, two and four put deviceID at
	// offset 8 in each, so it can be read before the kind is known.
	struct {
		uint8_t		response_type;
		uint8_t		xkbType;
		uint16_t	sequence;
		xcb_timestamp_t time;
		uint8_t		deviceID;
	} any;
	xcb_xkb_new_keyboard_notify_event_t newKeyboard;
	xcb_xkb_map_notify_event_t map;
	xcb_xkb_state_notify_event_t state;
};


}	// namespace


X11Keyboard::X11Keyboard(xcb_connection_t* connection)
	:
	fConnection(connection),
	fDevice(-1),
	fEventBase(0),
	fTried(false),
	fStarted(false),
	fStale(true)
{
}


bool
X11Keyboard::Start()
{
	// One attempt only: a failure is remembered too, and later calls return false without asking
	// the server again.
	if (fTried)
		return fStarted;
	fTried = true;
	uint16_t major, minor;
	uint8_t eventBase, errorBase;
	if (fKeyboard.Context() == NULL
		|| !xkb_x11_setup_xkb_extension(fConnection, XKB_X11_MIN_MAJOR_XKB_VERSION,
			XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS,
			&major, &minor, &eventBase, &errorBase)) {
		return false;
	}
	fDevice = xkb_x11_get_core_keyboard_device_id(fConnection);
	if (fDevice < 0)
		return false;
	fEventBase = eventBase;

	// A held key repeats as presses alone, so that a release is a release.
	// Its reply says only what was set.
	xcb_discard_reply(fConnection, xcb_xkb_per_client_flags(fConnection,
		XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
		XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0).sequence);

	const uint16_t keyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
	// The map changes that are reported, each of which makes the loaded keymap stale.
	const uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES
		| XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP
		| XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS
		| XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
	const uint16_t stateDetails = XCB_XKB_STATE_PART_MODIFIER_BASE
		| XCB_XKB_STATE_PART_MODIFIER_LATCH | XCB_XKB_STATE_PART_MODIFIER_LOCK
		| XCB_XKB_STATE_PART_GROUP_BASE | XCB_XKB_STATE_PART_GROUP_LATCH
		| XCB_XKB_STATE_PART_GROUP_LOCK;
	// Map parts go as arguments of their own in the call below; these details carry the other two
	// events. Equal affect and detail masks turn exactly those bits on.
	xcb_xkb_select_events_details_t details = {};
	details.affectNewKeyboard = keyboardDetails;
	details.newKeyboardDetails = keyboardDetails;
	details.affectState = stateDetails;
	details.stateDetails = stateDetails;
	xcb_xkb_select_events_aux(fConnection, fDevice,
		XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY
			| XCB_XKB_EVENT_TYPE_STATE_NOTIFY,
		0, 0, mapParts, mapParts, &details);
	fStarted = true;
	fStale = true;
	return true;
}


void
X11Keyboard::Load()
{
	if (!fStarted || !fStale)
		return;
	// Cleared before the fetch, so several changes between two keys cost one fetch. If it fails,
	// the next try waits for another change notice.
	fStale = false;
	xkb_keymap* keymap = xkb_x11_keymap_new_from_device(fKeyboard.Context(),
		fConnection, fDevice, XKB_KEYMAP_COMPILE_NO_FLAGS);
	// Read from the server along with the keymap, so modifiers already held or locked count at
	// once.
	xkb_state* state = keymap != NULL
		? xkb_x11_state_new_from_device(keymap, fConnection, fDevice) : NULL;
	fKeyboard.SetKeymap(keymap, state);
}


bool
X11Keyboard::HandleEvent(const xcb_generic_event_t* generic)
{
	if (!fStarted || (generic->response_type & 0x7f) != fEventBase)
		return false;
	const XkbEvent* event = (const XkbEvent*)generic;
	// Another device's event is still XKB's: true keeps the caller from handling it further.
	if (event->any.deviceID != fDevice)
		return true;
	switch (event->any.xkbType) {
		case XCB_XKB_NEW_KEYBOARD_NOTIFY:
			if ((event->newKeyboard.changed & XCB_XKB_NKN_DETAIL_KEYCODES) != 0)
				fStale = true;
			break;
		case XCB_XKB_MAP_NOTIFY:
			fStale = true;
			break;
		case XCB_XKB_STATE_NOTIFY:
			// group is the effective layout, with base, latched and locked already combined.
			fKeyboard.UpdateMask(event->state.baseMods, event->state.latchedMods,
				event->state.lockedMods, event->state.group);
			break;
	}
	return true;
}


bool
X11Keyboard::Translate(uint32 keycode, bool pressed, DisplayEvent* event)
{
	// Both return early once done, so the first key pays for the setup and later ones reload only
	// after a change.
	Start();
	Load();
	return fKeyboard.Translate(keycode, pressed, event);
}


}	// namespace BPrivate
