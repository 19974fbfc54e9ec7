// SPDX-License-Identifier: MIT
/*
 * The keyboard of an X server in the platform's terms: XKB's keymap and
 * state, read through xkbcommon-x11 into the display core's XkbKeyboard.
 *
 * The server repeats a held key as further presses without releases
 * between them (XKB's detectable auto-repeat, asked for per client), as
 * the platform's key events repeat. XKB is set up and the keymap read when
 * first needed, after the first frame (or at a key before it), and the
 * keymap again after the server says it changed (another keyboard,
 * setxkbmap); the modifiers and the layout follow the server's state
 * events.
 *
 * The display's thread only.
 */
#ifndef X11_KEYBOARD_H
#define X11_KEYBOARD_H


#include <xcb/xcb.h>

#include "XkbKeyboard.h"


namespace BPrivate {


class X11Keyboard {
public:
								X11Keyboard(xcb_connection_t* connection);

	// Sets XKB up for this client and asks for its events, the first time
	// it is called; false when the server has no XKB, and keys then make
	// no events.
			bool				Start();
	// Reads the keymap now, if it is not read yet or has changed.
			void				Load();

	// Whether event is one of XKB's; it is then handled.
			bool				HandleEvent(const xcb_generic_event_t* event);

	// A key press or release by its keycode (XkbKeyboard::Translate()).
			bool				Translate(uint32 keycode, bool pressed,
									DisplayEvent* event);
			uint32				Modifiers() const
									{ return fKeyboard.Modifiers(); }
			void				ForgetKeysDown()
									{ fKeyboard.ForgetKeysDown(); }

private:
			xcb_connection_t*	fConnection;
			XkbKeyboard			fKeyboard;
			int32				fDevice;
			uint8				fEventBase;
			bool				fTried;
			bool				fStarted;
			// Whether the keymap is to be read (again) before the next key.
			bool				fStale;
};


}	// namespace BPrivate


#endif	// X11_KEYBOARD_H
