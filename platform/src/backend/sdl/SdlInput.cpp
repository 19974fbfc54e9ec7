// SPDX-License-Identifier: MIT
/*
 * Translation of SDL's keyboard and mouse state into the platform's.
 */
#include "SdlInput.h"

#include <InterfaceDefs.h>


namespace BPrivate {


namespace {


// Maps SDL's key and mouse values to the platform's through constant tables and range checks, with
// no state kept between calls. One key press draws on two SDL values: the scancode, a position on
// the keyboard, gives the raw key code and tells modifier keys apart, while the keycode, which
// follows the layout, gives the bytes. SdlKeyboard tries TranslateSpecialKey() first and turns to
// FallbackKeyBytes() only when no text came for the key.
struct KeyBytes {
	SDL_Keycode		key;
	char			byte;
};


// Keys whose meaning is a control character rather than text.
const KeyBytes kSpecialKeys[] = {
	{SDLK_TAB, B_TAB},
	{SDLK_RETURN, B_ENTER},
	{SDLK_RETURN2, B_ENTER},
	{SDLK_KP_ENTER, B_ENTER},
	{SDLK_SPACE, B_SPACE},
	{SDLK_BACKSPACE, B_BACKSPACE},
	{SDLK_ESCAPE, B_ESCAPE},
	{SDLK_LEFT, B_LEFT_ARROW},
	{SDLK_RIGHT, B_RIGHT_ARROW},
	{SDLK_UP, B_UP_ARROW},
	{SDLK_DOWN, B_DOWN_ARROW},
	{SDLK_HOME, B_HOME},
	{SDLK_END, B_END},
	{SDLK_PAGEUP, B_PAGE_UP},
	{SDLK_PAGEDOWN, B_PAGE_DOWN},
	{SDLK_INSERT, B_INSERT},
	{SDLK_DELETE, B_DELETE},
};


// Keyed by position, so a code stays with the physical key whatever the layout: the key right of
// Tab is 0x27 even where it types an A.
struct KeyCode {
	SDL_Scancode	scancode;
	int32			code;
};


// The platform's key numbering follows the rows of a PC keyboard, left to
// right, top to bottom; runs of letters and digits are filled in below.
const KeyCode kKeyCodes[] = {
	{SDL_SCANCODE_ESCAPE, 0x01},
	{SDL_SCANCODE_PRINTSCREEN, 0x0e}, {SDL_SCANCODE_SCROLLLOCK, 0x0f},
	{SDL_SCANCODE_PAUSE, 0x10},
	{SDL_SCANCODE_GRAVE, 0x11},
	{SDL_SCANCODE_0, 0x1b}, {SDL_SCANCODE_MINUS, 0x1c},
	{SDL_SCANCODE_EQUALS, 0x1d}, {SDL_SCANCODE_BACKSPACE, 0x1e},
	{SDL_SCANCODE_INSERT, 0x1f}, {SDL_SCANCODE_HOME, 0x20},
	{SDL_SCANCODE_PAGEUP, 0x21}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x22},
	{SDL_SCANCODE_KP_DIVIDE, 0x23}, {SDL_SCANCODE_KP_MULTIPLY, 0x24},
	{SDL_SCANCODE_KP_MINUS, 0x25},
	{SDL_SCANCODE_TAB, 0x26},
	{SDL_SCANCODE_Q, 0x27}, {SDL_SCANCODE_W, 0x28}, {SDL_SCANCODE_E, 0x29},
	{SDL_SCANCODE_R, 0x2a}, {SDL_SCANCODE_T, 0x2b}, {SDL_SCANCODE_Y, 0x2c},
	{SDL_SCANCODE_U, 0x2d}, {SDL_SCANCODE_I, 0x2e}, {SDL_SCANCODE_O, 0x2f},
	{SDL_SCANCODE_P, 0x30}, {SDL_SCANCODE_LEFTBRACKET, 0x31},
	{SDL_SCANCODE_RIGHTBRACKET, 0x32}, {SDL_SCANCODE_BACKSLASH, 0x33},
	{SDL_SCANCODE_DELETE, 0x34}, {SDL_SCANCODE_END, 0x35},
	{SDL_SCANCODE_PAGEDOWN, 0x36}, {SDL_SCANCODE_KP_7, 0x37},
	{SDL_SCANCODE_KP_8, 0x38}, {SDL_SCANCODE_KP_9, 0x39},
	{SDL_SCANCODE_KP_PLUS, 0x3a},
	{SDL_SCANCODE_CAPSLOCK, 0x3b},
	{SDL_SCANCODE_A, 0x3c}, {SDL_SCANCODE_S, 0x3d}, {SDL_SCANCODE_D, 0x3e},
	{SDL_SCANCODE_F, 0x3f}, {SDL_SCANCODE_G, 0x40}, {SDL_SCANCODE_H, 0x41},
	{SDL_SCANCODE_J, 0x42}, {SDL_SCANCODE_K, 0x43}, {SDL_SCANCODE_L, 0x44},
	{SDL_SCANCODE_SEMICOLON, 0x45}, {SDL_SCANCODE_APOSTROPHE, 0x46},
	{SDL_SCANCODE_RETURN, 0x47}, {SDL_SCANCODE_KP_4, 0x48},
	{SDL_SCANCODE_KP_5, 0x49}, {SDL_SCANCODE_KP_6, 0x4a},
	{SDL_SCANCODE_LSHIFT, 0x4b},
	{SDL_SCANCODE_Z, 0x4c}, {SDL_SCANCODE_X, 0x4d}, {SDL_SCANCODE_C, 0x4e},
	{SDL_SCANCODE_V, 0x4f}, {SDL_SCANCODE_B, 0x50}, {SDL_SCANCODE_N, 0x51},
	{SDL_SCANCODE_M, 0x52}, {SDL_SCANCODE_COMMA, 0x53},
	{SDL_SCANCODE_PERIOD, 0x54}, {SDL_SCANCODE_SLASH, 0x55},
	{SDL_SCANCODE_RSHIFT, 0x56}, {SDL_SCANCODE_UP, 0x57},
	{SDL_SCANCODE_KP_1, 0x58}, {SDL_SCANCODE_KP_2, 0x59},
	{SDL_SCANCODE_KP_3, 0x5a}, {SDL_SCANCODE_KP_ENTER, 0x5b},
	{SDL_SCANCODE_LCTRL, 0x5c}, {SDL_SCANCODE_LALT, 0x5d},
	{SDL_SCANCODE_SPACE, 0x5e}, {SDL_SCANCODE_RALT, 0x5f},
	{SDL_SCANCODE_RCTRL, 0x60}, {SDL_SCANCODE_LEFT, 0x61},
	{SDL_SCANCODE_DOWN, 0x62}, {SDL_SCANCODE_RIGHT, 0x63},
	{SDL_SCANCODE_KP_0, 0x64}, {SDL_SCANCODE_KP_PERIOD, 0x65},
	{SDL_SCANCODE_LGUI, 0x66}, {SDL_SCANCODE_RGUI, 0x67},
	{SDL_SCANCODE_APPLICATION, 0x68},
};


}	// namespace


uint32
TranslateModifiers(uint16 sdlModifiers, bool menuDown)
{
	struct Side {
		uint16		sdl;
		uint32		sideBit;
		uint32		bothBit;
	};
	static const Side kSides[] = {
		{KMOD_LSHIFT, B_LEFT_SHIFT_KEY, B_SHIFT_KEY},
		{KMOD_RSHIFT, B_RIGHT_SHIFT_KEY, B_SHIFT_KEY},
		{KMOD_LALT, B_LEFT_COMMAND_KEY, B_COMMAND_KEY},
		{KMOD_RALT, B_RIGHT_COMMAND_KEY, B_COMMAND_KEY},
		{KMOD_LCTRL, B_LEFT_CONTROL_KEY, B_CONTROL_KEY},
		{KMOD_RCTRL, B_RIGHT_CONTROL_KEY, B_CONTROL_KEY},
		{KMOD_LGUI, B_LEFT_OPTION_KEY, B_OPTION_KEY},
		{KMOD_RGUI, B_RIGHT_OPTION_KEY, B_OPTION_KEY},
	};

	uint32 modifiers = 0;
	for (const Side& side : kSides) {
		// A held key sets its side's bit and the shared one, so left Shift gives B_LEFT_SHIFT_KEY
		// | B_SHIFT_KEY. FallbackKeyBytes() relies on this when it tests B_SHIFT_KEY alone.
		if ((sdlModifiers & side.sdl) != 0)
			modifiers |= side.sideBit | side.bothBit;
	}
	// The lock bits tell that a lock is on, not that its key is held down.
	if ((sdlModifiers & KMOD_CAPS) != 0)
		modifiers |= B_CAPS_LOCK;
	if ((sdlModifiers & KMOD_NUM) != 0)
		modifiers |= B_NUM_LOCK;
	if ((sdlModifiers & KMOD_SCROLL) != 0)
		modifiers |= B_SCROLL_LOCK;
	if (menuDown)
		modifiers |= B_MENU_KEY;
	return modifiers;
}


bool
IsModifierKey(SDL_Scancode scancode)
{
	// HandleKey() notes the menu key's state before it asks here and drops the event, so the menu
	// key must stay in this list and still reaches clients as a modifier bit.
	switch (scancode) {
		case SDL_SCANCODE_LSHIFT:
		case SDL_SCANCODE_RSHIFT:
		case SDL_SCANCODE_LCTRL:
		case SDL_SCANCODE_RCTRL:
		case SDL_SCANCODE_LALT:
		case SDL_SCANCODE_RALT:
		case SDL_SCANCODE_LGUI:
		case SDL_SCANCODE_RGUI:
		case SDL_SCANCODE_APPLICATION:
		case SDL_SCANCODE_MENU:
		case SDL_SCANCODE_MODE:
		case SDL_SCANCODE_CAPSLOCK:
		case SDL_SCANCODE_NUMLOCKCLEAR:
		case SDL_SCANCODE_SCROLLLOCK:
			return true;
		default:
			return false;
	}
}


bool
TranslateSpecialKey(SDL_Keycode key, char* bytes)
{
	for (const KeyBytes& entry : kSpecialKeys) {
		if (entry.key == key) {
			bytes[0] = entry.byte;
			bytes[1] = '\0';
			return true;
		}
	}
	// These keys all share one byte; only the raw key code tells them apart, 0x02 for F1 and 0x10
	// for Pause.
	if ((key >= SDLK_F1 && key <= SDLK_F12) || key == SDLK_PRINTSCREEN
		|| key == SDLK_PAUSE) {
		bytes[0] = B_FUNCTION_KEY;
		bytes[1] = '\0';
		return true;
	}
	// bytes is untouched here, and HandleKey() then holds the key back until its text comes.
	return false;
}


bool
FallbackKeyBytes(SDL_Keycode key, uint32 modifiers, char* bytes)
{
	// SDL names text keys by their unshifted ASCII character.
	if (key < 0x21 || key > 0x7e)
		return false;
	// From 0x21 to 0x7e the keycode is also the character's single UTF-8 byte. Space (0x20) was
	// handled as a special key, and an é (0xe9) has been turned away, as it would need two bytes.
	char character = (char)key;
	// Only letters change: 'a' (0x61) becomes 'A' (0x41), but Shift with 1 still gives '1', since
	// the character above a digit depends on the layout.
	if ((modifiers & B_SHIFT_KEY) != 0 && character >= 'a' && character <= 'z')
		character += 'A' - 'a';
	bytes[0] = character;
	bytes[1] = '\0';
	return true;
}


int32
TranslateScancode(SDL_Scancode scancode)
{
	// SDL numbers F1 to F12 in a row, so F5 gives 0x02 + 4 = 0x06.
	if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
		return 0x02 + (scancode - SDL_SCANCODE_F1);
	// 5 gives 0x12 + 4 = 0x16. SDL places 0 after 9, and its code 0x1b comes from the table.
	if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
		return 0x12 + (scancode - SDL_SCANCODE_1);
	for (const KeyCode& entry : kKeyCodes) {
		if (entry.scancode == scancode)
			return entry.code;
	}
	// No key has code 0, and HandleKey() does not stop on it: a key without a code can still
	// deliver its text.
	return 0;
}


uint32
TranslateButtons(uint32 sdlButtonMask)
{
	uint32 buttons = 0;
	// The bits are matched one by one because the orders differ: SDL's second bit is the middle
	// button, the platform's the right one. Further buttons are dropped.
	if ((sdlButtonMask & SDL_BUTTON_LMASK) != 0)
		buttons |= B_PRIMARY_MOUSE_BUTTON;
	if ((sdlButtonMask & SDL_BUTTON_RMASK) != 0)
		buttons |= B_SECONDARY_MOUSE_BUTTON;
	if ((sdlButtonMask & SDL_BUTTON_MMASK) != 0)
		buttons |= B_TERTIARY_MOUSE_BUTTON;
	return buttons;
}


}	// namespace BPrivate
