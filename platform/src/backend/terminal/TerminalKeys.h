// SPDX-License-Identifier: MIT
/*
 * What a key read from the terminal means to the kit: a key press with the
 * platform's bytes, raw key code and modifiers, or one of the few keys the
 * display keeps for itself (closing and moving the window).
 */
#ifndef TERMINAL_KEYS_H
#define TERMINAL_KEYS_H


#include <SupportDefs.h>


namespace BPrivate {


enum terminal_key_action {
	kTerminalKeyIgnore = 0,
	kTerminalKeyPress,		// hand it to the kit
	kTerminalKeyClose,		// ask the active window to close
	kTerminalKeyMove		// move the active window by (dx, dy) cells
};


// Codes for keys the terminal database may not name; the backend binds
// the usual escape sequences of Alt plus an arrow to them.
enum {
	kTerminalAltLeft = 0x7000,
	kTerminalAltRight,
	kTerminalAltUp,
	kTerminalAltDown
};


struct TerminalKey {
	int32				action = kTerminalKeyIgnore;
	char				bytes[8] = {};
	int32				key = 0;
	uint32				modifiers = 0;
	int32				dx = 0;
	int32				dy = 0;
};


// code is what ncurses' getch() returned; alt tells that an Escape came
// right before it (how terminals send Alt plus a key).
TerminalKey TranslateTerminalKey(int code, bool alt);


}	// namespace BPrivate


#endif	// TERMINAL_KEYS_H
