// SPDX-License-Identifier: MIT
/*
 * Key numbers and symbols in the platform's terms.
 */
#include "KeyCodes.h"

#include <linux/input-event-codes.h>

#include <InterfaceDefs.h>


namespace BPrivate {


namespace {


// Translates what Linux window systems report about a key into the platform's numbering, through
// two constant tables and one switch. An evdev number is looked up in the first table for its raw
// code, an XKB symbol in the second for its control byte, and the switch picks out the evdev keys
// that count as modifiers. The functions share no changing state, so they may be called in any
// order and from any thread.
struct RawKey {
	uint16			evdev;
	uint8			code;
};


// The platform numbers keys along the rows of a PC keyboard, left to
// right, top to bottom.
const RawKey kRawKeys[] = {
	{KEY_ESC, 0x01},
	{KEY_F1, 0x02}, {KEY_F2, 0x03}, {KEY_F3, 0x04}, {KEY_F4, 0x05},
	{KEY_F5, 0x06}, {KEY_F6, 0x07}, {KEY_F7, 0x08}, {KEY_F8, 0x09},
	{KEY_F9, 0x0a}, {KEY_F10, 0x0b}, {KEY_F11, 0x0c}, {KEY_F12, 0x0d},
	{KEY_SYSRQ, 0x0e}, {KEY_SCROLLLOCK, 0x0f}, {KEY_PAUSE, 0x10},
	{KEY_GRAVE, 0x11},
	{KEY_1, 0x12}, {KEY_2, 0x13}, {KEY_3, 0x14}, {KEY_4, 0x15},
	{KEY_5, 0x16}, {KEY_6, 0x17}, {KEY_7, 0x18}, {KEY_8, 0x19},
	{KEY_9, 0x1a}, {KEY_0, 0x1b},
	{KEY_MINUS, 0x1c}, {KEY_EQUAL, 0x1d}, {KEY_BACKSPACE, 0x1e},
	{KEY_INSERT, 0x1f}, {KEY_HOME, 0x20}, {KEY_PAGEUP, 0x21},
	{KEY_NUMLOCK, 0x22}, {KEY_KPSLASH, 0x23}, {KEY_KPASTERISK, 0x24},
	{KEY_KPMINUS, 0x25},
	{KEY_TAB, 0x26},
	{KEY_Q, 0x27}, {KEY_W, 0x28}, {KEY_E, 0x29}, {KEY_R, 0x2a},
	{KEY_T, 0x2b}, {KEY_Y, 0x2c}, {KEY_U, 0x2d}, {KEY_I, 0x2e},
	{KEY_O, 0x2f}, {KEY_P, 0x30},
	{KEY_LEFTBRACE, 0x31}, {KEY_RIGHTBRACE, 0x32}, {KEY_BACKSLASH, 0x33},
	{KEY_DELETE, 0x34}, {KEY_END, 0x35}, {KEY_PAGEDOWN, 0x36},
	{KEY_KP7, 0x37}, {KEY_KP8, 0x38}, {KEY_KP9, 0x39}, {KEY_KPPLUS, 0x3a},
	{KEY_CAPSLOCK, 0x3b},
	{KEY_A, 0x3c}, {KEY_S, 0x3d}, {KEY_D, 0x3e}, {KEY_F, 0x3f},
	{KEY_G, 0x40}, {KEY_H, 0x41}, {KEY_J, 0x42}, {KEY_K, 0x43},
	{KEY_L, 0x44},
	{KEY_SEMICOLON, 0x45}, {KEY_APOSTROPHE, 0x46}, {KEY_ENTER, 0x47},
	{KEY_KP4, 0x48}, {KEY_KP5, 0x49}, {KEY_KP6, 0x4a},
	{KEY_LEFTSHIFT, 0x4b},
	{KEY_Z, 0x4c}, {KEY_X, 0x4d}, {KEY_C, 0x4e}, {KEY_V, 0x4f},
	{KEY_B, 0x50}, {KEY_N, 0x51}, {KEY_M, 0x52},
	{KEY_COMMA, 0x53}, {KEY_DOT, 0x54}, {KEY_SLASH, 0x55},
	{KEY_RIGHTSHIFT, 0x56}, {KEY_UP, 0x57},
	{KEY_KP1, 0x58}, {KEY_KP2, 0x59}, {KEY_KP3, 0x5a}, {KEY_KPENTER, 0x5b},
	{KEY_LEFTCTRL, 0x5c}, {KEY_LEFTALT, 0x5d}, {KEY_SPACE, 0x5e},
	{KEY_RIGHTALT, 0x5f}, {KEY_RIGHTCTRL, 0x60},
	{KEY_LEFT, 0x61}, {KEY_DOWN, 0x62}, {KEY_RIGHT, 0x63},
	{KEY_KP0, 0x64}, {KEY_KPDOT, 0x65},
	{KEY_LEFTMETA, 0x66}, {KEY_RIGHTMETA, 0x67}, {KEY_COMPOSE, 0x68},
};


// Maps a key symbol to its control byte. Several symbols may share a byte, but no entry may hold
// byte 0, which special_key_bytes() takes to mean that nothing matched.
struct SpecialKey {
	xkb_keysym_t	symbol;
	char			byte;
};


// The keypad's keys with Num Lock off are the keys they stand for.
const SpecialKey kSpecialKeys[] = {
	{XKB_KEY_Tab, B_TAB}, {XKB_KEY_ISO_Left_Tab, B_TAB},
	{XKB_KEY_KP_Tab, B_TAB},
	{XKB_KEY_Return, B_ENTER}, {XKB_KEY_KP_Enter, B_ENTER},
	{XKB_KEY_Linefeed, B_ENTER},
	{XKB_KEY_space, B_SPACE}, {XKB_KEY_KP_Space, B_SPACE},
	{XKB_KEY_BackSpace, B_BACKSPACE},
	{XKB_KEY_Escape, B_ESCAPE},
	{XKB_KEY_Left, B_LEFT_ARROW}, {XKB_KEY_KP_Left, B_LEFT_ARROW},
	{XKB_KEY_Right, B_RIGHT_ARROW}, {XKB_KEY_KP_Right, B_RIGHT_ARROW},
	{XKB_KEY_Up, B_UP_ARROW}, {XKB_KEY_KP_Up, B_UP_ARROW},
	{XKB_KEY_Down, B_DOWN_ARROW}, {XKB_KEY_KP_Down, B_DOWN_ARROW},
	{XKB_KEY_Home, B_HOME}, {XKB_KEY_KP_Home, B_HOME},
	{XKB_KEY_End, B_END}, {XKB_KEY_KP_End, B_END},
	{XKB_KEY_Prior, B_PAGE_UP}, {XKB_KEY_KP_Prior, B_PAGE_UP},
	{XKB_KEY_Next, B_PAGE_DOWN}, {XKB_KEY_KP_Next, B_PAGE_DOWN},
	{XKB_KEY_Insert, B_INSERT}, {XKB_KEY_KP_Insert, B_INSERT},
	{XKB_KEY_Delete, B_DELETE}, {XKB_KEY_KP_Delete, B_DELETE},
	{XKB_KEY_Print, B_FUNCTION_KEY}, {XKB_KEY_Sys_Req, B_FUNCTION_KEY},
	{XKB_KEY_Pause, B_FUNCTION_KEY}, {XKB_KEY_Break, B_FUNCTION_KEY},
};


}	// namespace


// Compares in 32 bits, so a number beyond the table's 16-bit field matches nothing rather than
// being cut down to another key. The caller takes kXkbKeycodeOffset off an XKB keycode first:
// keycode 9 becomes evdev 1, KEY_ESC, and gives 0x01.
int32
raw_key_for_evdev(uint32 evdevKey)
{
	for (const RawKey& key : kRawKeys) {
		if (key.evdev == evdevKey)
			return key.code;
	}
	// No table entry uses code 0, so it cannot be mistaken for a key.
	return 0;
}


// bytes needs room for two chars and is left untouched when the result is false.
bool
special_key_bytes(xkb_keysym_t symbol, char* bytes)
{
	char byte = 0;
	// The symbols from F1 to F12 are consecutive, so a range test stands in for twelve table
	// entries.
	if (symbol >= XKB_KEY_F1 && symbol <= XKB_KEY_F12)
		byte = B_FUNCTION_KEY;
	for (const SpecialKey& key : kSpecialKeys) {
		if (key.symbol == symbol)
			byte = key.byte;
	}
	if (byte == 0)
		return false;
	bytes[0] = byte;
	bytes[1] = '\0';
	return true;
}


// A key listed here can still have a raw code: KEY_CAPSLOCK is 0x3b in kRawKeys and true here.
bool
is_modifier_key(uint32 evdevKey)
{
	switch (evdevKey) {
		case KEY_LEFTSHIFT:
		case KEY_RIGHTSHIFT:
		case KEY_LEFTCTRL:
		case KEY_RIGHTCTRL:
		case KEY_LEFTALT:
		case KEY_RIGHTALT:
		case KEY_LEFTMETA:
		case KEY_RIGHTMETA:
		case KEY_COMPOSE:
		case KEY_CAPSLOCK:
		case KEY_NUMLOCK:
		case KEY_SCROLLLOCK:
			return true;
		default:
			return false;
	}
}


}	// namespace BPrivate
