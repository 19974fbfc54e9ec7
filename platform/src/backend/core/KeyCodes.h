// SPDX-License-Identifier: MIT
/*
 * The platform's names for keys, from what Linux window systems send:
 * evdev key numbers (an XKB keycode is one plus 8, on X11 and Wayland
 * alike) and XKB key symbols.
 */
#ifndef KEY_CODES_H
#define KEY_CODES_H


#include <xkbcommon/xkbcommon.h>

#include <SupportDefs.h>


namespace BPrivate {


// The evdev key number of an XKB keycode.
const uint32 kXkbKeycodeOffset = 8;


// The platform's raw key code of an evdev key (its place on a PC
// keyboard: 0x01 Escape, 0x02 F1 ...); 0 for a key it has no code for.
int32		raw_key_for_evdev(uint32 evdevKey);

// The byte the platform gives a key that stands for a control function
// rather than text (B_TAB, B_ENTER, B_LEFT_ARROW ..., B_FUNCTION_KEY for
// F1 to F12, Print and Pause) in bytes, NUL-terminated; false for any
// other symbol.
bool		special_key_bytes(xkb_keysym_t symbol, char* bytes);

// Whether an evdev key only changes what other keys mean (Shift, Control,
// Alt, the logo keys, Menu, the locks): such keys make no key events of
// the platform's own.
bool		is_modifier_key(uint32 evdevKey);


}	// namespace BPrivate


#endif	// KEY_CODES_H
