// SPDX-License-Identifier: MIT
/*
 * Keys from XKB.
 */
#include "XkbKeyboard.h"

#include <linux/input-event-codes.h>
#include <stdarg.h>
#include <string.h>

#include <InterfaceDefs.h>

#include "KeyCodes.h"


namespace BPrivate {


namespace {


// The keys of the three letter rows of a PC keyboard.
const uint32 kLetterKeys[] = {
	KEY_Q, KEY_W, KEY_E, KEY_R, KEY_T, KEY_Y, KEY_U, KEY_I, KEY_O, KEY_P,
	KEY_A, KEY_S, KEY_D, KEY_F, KEY_G, KEY_H, KEY_J, KEY_K, KEY_L,
	KEY_Z, KEY_X, KEY_C, KEY_V, KEY_B, KEY_N, KEY_M
};


bool
IsAsciiLetter(xkb_keysym_t symbol)
{
	return (symbol >= 'a' && symbol <= 'z') || (symbol >= 'A' && symbol <= 'Z');
}


// UTF-8 of a character, in at most size - 1 bytes and NUL-terminated; an
// empty string for a character that does not fit or is none.
void
EncodeUtf8(uint32 character, char* bytes, size_t size)
{
	char encoded[5] = {};
	if (character < 0x80)
		encoded[0] = (char)character;
	else if (character < 0x800) {
		encoded[0] = (char)(0xc0 | (character >> 6));
		encoded[1] = (char)(0x80 | (character & 0x3f));
	} else if (character < 0x10000) {
		encoded[0] = (char)(0xe0 | (character >> 12));
		encoded[1] = (char)(0x80 | ((character >> 6) & 0x3f));
		encoded[2] = (char)(0x80 | (character & 0x3f));
	} else if (character < 0x110000) {
		encoded[0] = (char)(0xf0 | (character >> 18));
		encoded[1] = (char)(0x80 | ((character >> 12) & 0x3f));
		encoded[2] = (char)(0x80 | ((character >> 6) & 0x3f));
		encoded[3] = (char)(0x80 | (character & 0x3f));
	}
	if (strlen(encoded) >= size)
		encoded[0] = '\0';
	strcpy(bytes, encoded);
}


void
SilentLog(xkb_context* /*context*/, xkb_log_level /*level*/,
	const char* /*format*/, va_list /*arguments*/)
{
}


}	// namespace


XkbKeyboard::XkbKeyboard()
	:
	fContext(xkb_context_new(XKB_CONTEXT_NO_FLAGS)),
	fKeymap(NULL),
	fState(NULL),
	fLatinFallback(NULL)
{
	// What xkbcommon finds wrong with a keymap the host sent is not the
	// user's to read, line after line: a keymap that cannot be read leaves
	// the keyboard without one.
	if (fContext != NULL)
		xkb_context_set_log_fn(fContext, SilentLog);
}


XkbKeyboard::~XkbKeyboard()
{
	SetKeymap(NULL);
	xkb_keymap_unref(fLatinFallback);
	xkb_context_unref(fContext);
}


void
XkbKeyboard::SetKeymap(xkb_keymap* keymap, xkb_state* state)
{
	if (keymap != NULL && state == NULL)
		state = xkb_state_new(keymap);
	if (keymap == NULL || state == NULL) {
		xkb_state_unref(state);
		xkb_keymap_unref(keymap);
		keymap = NULL;
		state = NULL;
	}
	xkb_state_unref(fState);
	xkb_keymap_unref(fKeymap);
	fKeymap = keymap;
	fState = state;
	fLatinLayouts.clear();
}


void
XkbKeyboard::UpdateMask(uint32 depressed, uint32 latched, uint32 locked,
	uint32 group)
{
	if (fState != NULL)
		xkb_state_update_mask(fState, depressed, latched, locked, 0, 0, group);
}


bool
XkbKeyboard::Translate(uint32 keycode, bool pressed, DisplayEvent* event)
{
	if (fState == NULL || keycode < kXkbKeycodeOffset)
		return false;
	uint32 evdevKey = keycode - kXkbKeycodeOffset;

	if (pressed)
		fKeysDown.insert(evdevKey);
	else
		fKeysDown.erase(evdevKey);
	if (is_modifier_key(evdevKey))
		return false;

	event->kind = pressed ? kKeyDown : kKeyUp;
	event->key = raw_key_for_evdev(evdevKey);
	event->modifiers = Modifiers();

	if (!pressed) {
		// The release carries what the press typed, whatever the
		// modifiers are by now.
		auto typed = fTyped.find(keycode);
		if (typed == fTyped.end())
			return false;
		strncpy(event->bytes, typed->second.c_str(), sizeof(event->bytes) - 1);
		event->bytes[sizeof(event->bytes) - 1] = '\0';
		fTyped.erase(typed);
		return true;
	}

	_TextFor(keycode, event->modifiers, event->bytes, sizeof(event->bytes));
	if (event->bytes[0] == '\0')
		return false;
	fTyped[keycode] = event->bytes;
	return true;
}


bool
XkbKeyboard::Repeats(uint32 keycode) const
{
	return fKeymap != NULL && xkb_keymap_key_repeats(fKeymap, keycode) != 0
		&& !is_modifier_key(keycode - kXkbKeycodeOffset);
}


void
XkbKeyboard::SetKeysDown(const std::vector<uint32>& keycodes)
{
	fKeysDown.clear();
	for (uint32 keycode : keycodes) {
		if (keycode >= kXkbKeycodeOffset)
			fKeysDown.insert(keycode - kXkbKeycodeOffset);
	}
}


void
XkbKeyboard::ForgetKeysDown()
{
	fKeysDown.clear();
	fTyped.clear();
}


uint32
XkbKeyboard::Modifiers() const
{
	if (fState == NULL)
		return 0;

	struct Modifier {
		const char*		name;
		uint32			bit;
		uint32			leftKey;
		uint32			rightKey;
		uint32			leftBit;
		uint32			rightBit;
	};
	static const Modifier kModifiers[] = {
		{XKB_MOD_NAME_SHIFT, B_SHIFT_KEY, KEY_LEFTSHIFT, KEY_RIGHTSHIFT,
			B_LEFT_SHIFT_KEY, B_RIGHT_SHIFT_KEY},
		{XKB_MOD_NAME_CTRL, B_CONTROL_KEY, KEY_LEFTCTRL, KEY_RIGHTCTRL,
			B_LEFT_CONTROL_KEY, B_RIGHT_CONTROL_KEY},
		{XKB_MOD_NAME_ALT, B_COMMAND_KEY, KEY_LEFTALT, KEY_RIGHTALT,
			B_LEFT_COMMAND_KEY, B_RIGHT_COMMAND_KEY},
		{XKB_MOD_NAME_LOGO, B_OPTION_KEY, KEY_LEFTMETA, KEY_RIGHTMETA,
			B_LEFT_OPTION_KEY, B_RIGHT_OPTION_KEY},
	};

	uint32 modifiers = 0;
	for (const Modifier& modifier : kModifiers) {
		if (xkb_state_mod_name_is_active(fState, modifier.name,
				(xkb_state_component)(XKB_STATE_MODS_DEPRESSED
					| XKB_STATE_MODS_LATCHED)) <= 0) {
			continue;
		}
		modifiers |= modifier.bit;
		bool left = _IsDown(modifier.leftKey);
		bool right = _IsDown(modifier.rightKey);
		// Held since before the window had the keyboard, or set by the
		// host alone: the left one stands for it.
		if (!left && !right)
			left = true;
		if (left)
			modifiers |= modifier.leftBit;
		if (right)
			modifiers |= modifier.rightBit;
	}
	if (xkb_state_mod_name_is_active(fState, XKB_MOD_NAME_CAPS,
			XKB_STATE_MODS_LOCKED) > 0) {
		modifiers |= B_CAPS_LOCK;
	}
	if (xkb_state_mod_name_is_active(fState, XKB_MOD_NAME_NUM,
			XKB_STATE_MODS_LOCKED) > 0) {
		modifiers |= B_NUM_LOCK;
	}
	if (xkb_state_led_name_is_active(fState, XKB_LED_NAME_SCROLL) > 0)
		modifiers |= B_SCROLL_LOCK;
	if (_IsDown(KEY_COMPOSE))
		modifiers |= B_MENU_KEY;
	return modifiers;
}


void
XkbKeyboard::_TextFor(uint32 keycode, uint32 modifiers, char* bytes,
	size_t size)
{
	bytes[0] = '\0';
	xkb_keysym_t symbol = xkb_state_key_get_one_sym(fState, keycode);
	if (special_key_bytes(symbol, bytes))
		return;

	if ((modifiers & B_COMMAND_KEY) != 0) {
		xkb_layout_index_t layout = xkb_state_key_get_layout(fState, keycode);
		if (layout != XKB_LAYOUT_INVALID && !_IsLatinLayout(fKeymap, layout)) {
			xkb_keysym_t latin = _LatinSymbol(keycode);
			if (latin != XKB_KEY_NoSymbol) {
				symbol = latin;
				if ((modifiers & B_SHIFT_KEY) != 0)
					symbol = xkb_keysym_to_upper(symbol);
			}
		}
	}

	// The symbol's own character: Control held types the letter itself,
	// as the platform's key events carry it.
	uint32 character = xkb_keysym_to_utf32(symbol);
	if (character >= 0x20 && character != 0x7f)
		EncodeUtf8(character, bytes, size);
}


xkb_keysym_t
XkbKeyboard::_LatinSymbol(uint32 keycode)
{
	auto symbolIn = [keycode](xkb_keymap* keymap, xkb_layout_index_t layout) {
		const xkb_keysym_t* symbols = NULL;
		int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, layout,
			0, &symbols);
		return count == 1 ? symbols[0] : XKB_KEY_NoSymbol;
	};

	xkb_layout_index_t layouts = xkb_keymap_num_layouts(fKeymap);
	for (xkb_layout_index_t layout = 0; layout < layouts; layout++) {
		if (_IsLatinLayout(fKeymap, layout))
			return symbolIn(fKeymap, layout);
	}

	if (fLatinFallback == NULL) {
		// Once per process at most, and only for a keymap of no Latin
		// layout at all.
		struct xkb_rule_names names = {NULL, "pc105", "us", NULL, NULL};
		fLatinFallback = xkb_keymap_new_from_names(fContext, &names,
			XKB_KEYMAP_COMPILE_NO_FLAGS);
		if (fLatinFallback == NULL)
			return XKB_KEY_NoSymbol;
	}
	return symbolIn(fLatinFallback, 0);
}


bool
XkbKeyboard::_IsLatinLayout(xkb_keymap* keymap, xkb_layout_index_t layout)
{
	auto known = fLatinLayouts.find(layout);
	if (known != fLatinLayouts.end())
		return known->second;

	// Latin is a layout whose letter keys mostly type Latin letters; the
	// French one swaps a few, and that is still Latin.
	int32 letters = 0;
	for (uint32 key : kLetterKeys) {
		const xkb_keysym_t* symbols = NULL;
		if (xkb_keymap_key_get_syms_by_level(keymap, key + kXkbKeycodeOffset,
				layout, 0, &symbols) == 1 && IsAsciiLetter(symbols[0])) {
			letters++;
		}
	}
	bool latin = letters * 2 >= (int32)(sizeof(kLetterKeys)
		/ sizeof(kLetterKeys[0]));
	fLatinLayouts[layout] = latin;
	return latin;
}


bool
XkbKeyboard::_IsDown(uint32 evdevKey) const
{
	return fKeysDown.find(evdevKey) != fKeysDown.end();
}


}	// namespace BPrivate
