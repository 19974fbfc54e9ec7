// SPDX-License-Identifier: MIT
/*
 * Keys from the terminal.
 */
#include "TerminalKeys.h"

#include <curses.h>
#include <string.h>

#include <InterfaceDefs.h>


namespace BPrivate {


namespace {


// The platform's raw key codes (a PC keyboard's rows).
const int32 kRawHome = 0x20;
const int32 kRawTab = 0x26;
const int32 kRawEnd = 0x35;
const int32 kRawEnter = 0x47;
const int32 kRawUp = 0x57;
const int32 kRawSpace = 0x5e;
const int32 kRawLeft = 0x61;
const int32 kRawDown = 0x62;
const int32 kRawRight = 0x63;

// Control plus a letter arrives as the letter's low five bits: 'w' is 0x77, so this is 0x17.
const int kControlW = 'w' & 0x1f;


// Fills only the first byte; the rest of bytes stays zero, so it still reads as a terminated
// string.
TerminalKey
Press(char byte, int32 key, uint32 modifiers = 0)
{
	TerminalKey result;
	result.action = kTerminalKeyPress;
	result.bytes[0] = byte;
	result.key = key;
	result.modifiers = modifiers;
	return result;
}


// The step is in cells, with rows growing downwards: (0, -1) is one row up.
TerminalKey
Move(int32 dx, int32 dy)
{
	TerminalKey result;
	result.action = kTerminalKeyMove;
	result.dx = dx;
	result.dy = dy;
	return result;
}


}	// namespace


TerminalKey
TranslateTerminalKey(int code, bool alt)
{
	uint32 modifiers = alt ? B_COMMAND_KEY : 0;
	switch (code) {
		case '\t':
			return Press(B_TAB, kRawTab, modifiers);
		// Shift plus Tab has a code of its own, so the shift has to be added here.
		case KEY_BTAB:
			return Press(B_TAB, kRawTab, modifiers | B_SHIFT_KEY);
		case ' ':
			return Press(B_SPACE, kRawSpace, modifiers);
		case '\r':
		case '\n':
		case KEY_ENTER:
			return Press(B_ENTER, kRawEnter, modifiers);
		case KEY_HOME:
			return Press(B_HOME, kRawHome, modifiers);
		case KEY_END:
			return Press(B_END, kRawEnd, modifiers);

		// Alt turns an arrow into a window move, so an arrow that is passed on as a press never
		// carries a modifier.
		case KEY_LEFT:
			return alt ? Move(-1, 0) : Press(B_LEFT_ARROW, kRawLeft);
		case KEY_RIGHT:
			return alt ? Move(1, 0) : Press(B_RIGHT_ARROW, kRawRight);
		case KEY_UP:
			return alt ? Move(0, -1) : Press(B_UP_ARROW, kRawUp);
		case KEY_DOWN:
			return alt ? Move(0, 1) : Press(B_DOWN_ARROW, kRawDown);
		// These codes already include Alt, so the alt argument is not consulted.
		case kTerminalAltLeft:
			return Move(-1, 0);
		case kTerminalAltRight:
			return Move(1, 0);
		case kTerminalAltUp:
			return Move(0, -1);
		case kTerminalAltDown:
			return Move(0, 1);

		case 0x1b:
		case kControlW:
		{
			TerminalKey result;
			result.action = kTerminalKeyClose;
			return result;
		}
	}

	// Plain characters go on as they are typed; what the terminal sends
	// for other function keys has no meaning here.
	if (code >= 0x20 && code < 0x7f) {
		TerminalKey result = Press((char)code, 0, modifiers);
		// Shift is inferred from capitals alone: 'A' gets B_SHIFT_KEY, '!' does not. Alt plus 'A'
		// carries both modifiers.
		if (code >= 'A' && code <= 'Z')
			result.modifiers |= B_SHIFT_KEY;
		return result;
	}
	// The default action is kTerminalKeyIgnore, which also covers getch()'s ERR (-1) and bytes
	// from 0x7f up.
	return TerminalKey();
}


}	// namespace BPrivate
