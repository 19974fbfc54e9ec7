// SPDX-License-Identifier: MIT
/*
 * The keyboard in the platform's terms, from what an X server or a Wayland
 * compositor says of it: both describe keys by XKB keycodes and hand over
 * an XKB keymap and the state of its modifiers and layouts, which
 * xkbcommon reads. Each press and release becomes the platform's key
 * event: its raw key code, the character it types in the active layout,
 * and the modifier keys held, Alt being Command, Control Control, the logo
 * key Option and the menu key Menu, as on a PC keyboard under BeOS.
 *
 * Shortcuts work on every layout: with Command held, a key of a layout
 * without Latin letters (Russian, Greek ...) types the letter of the same
 * key in the first Latin layout of the keymap (or of a US keyboard when
 * it has none), so that Alt and the W key close a window wherever it is.
 *
 * The display's thread only.
 */
#ifndef XKB_KEYBOARD_H
#define XKB_KEYBOARD_H


#include <map>
#include <set>
#include <string>
#include <vector>

#include <xkbcommon/xkbcommon.h>

#include <DisplayBackend.h>


namespace BPrivate {


class XkbKeyboard {
public:
								XkbKeyboard();
								~XkbKeyboard();

	// NULL when xkbcommon cannot start (no memory).
			xkb_context*		Context() const { return fContext; }

	// Takes keymap and state (NULL for a fresh one) over, in place of any
	// earlier ones; a NULL keymap leaves the keyboard without one, whose
	// keys make no events.
			void				SetKeymap(xkb_keymap* keymap,
									xkb_state* state = NULL);
			bool				HasKeymap() const { return fState != NULL; }

	// The state of modifiers and layout as the host reports it.
			void				UpdateMask(uint32 depressed, uint32 latched,
									uint32 locked, uint32 group);

	// One press or release of the key with the XKB keycode. False when it
	// makes no event of the platform's (a modifier key, a release whose
	// press was not seen, no keymap); else event gets its kind, key, bytes
	// and modifiers, and nothing else is touched.
			bool				Translate(uint32 keycode, bool pressed,
									DisplayEvent* event);
	// Whether the keymap says the key repeats when held.
			bool				Repeats(uint32 keycode) const;
	// The keys held as a window gains the keyboard (Wayland says which);
	// they count for Left and Right of the modifiers, and are not typed.
			void				SetKeysDown(const std::vector<uint32>& keycodes);
	// The window lost the keyboard: what is held is forgotten, so that the
	// releases elsewhere leave nothing behind.
			void				ForgetKeysDown();

	// The platform's modifier bits (B_SHIFT_KEY | B_LEFT_SHIFT_KEY ...) now.
			uint32				Modifiers() const;

private:
								XkbKeyboard(const XkbKeyboard&) = delete;
			XkbKeyboard&		operator=(const XkbKeyboard&) = delete;

			// The character the key types now, UTF-8, in bytes.
			void				_TextFor(uint32 keycode, uint32 modifiers,
									char* bytes, size_t size);
			xkb_keysym_t		_LatinSymbol(uint32 keycode);
			bool				_IsLatinLayout(xkb_keymap* keymap,
									xkb_layout_index_t layout);
			bool				_IsDown(uint32 evdevKey) const;

			xkb_context*		fContext;
			xkb_keymap*			fKeymap;
			xkb_state*			fState;
			// Made when first needed: the keymap had no Latin layout.
			xkb_keymap*			fLatinFallback;
			// Per layout of fKeymap, once known.
			std::map<xkb_layout_index_t, bool> fLatinLayouts;
			std::set<uint32>	fKeysDown;
			// What each held key typed, for its release.
			std::map<uint32, std::string> fTyped;
};


}	// namespace BPrivate


#endif	// XKB_KEYBOARD_H
