// SPDX-License-Identifier: MIT
/*
 * How SDL's view of the keyboard and the mouse maps onto the platform's:
 * modifier bits, the bytes of special keys, raw key codes, buttons. Pure
 * functions, so that they can be checked without a display.
 */
#ifndef SDL_INPUT_H
#define SDL_INPUT_H


#include <SDL.h>

#include <SupportDefs.h>


namespace BPrivate {


// The platform's modifier bits for SDL's state. On PC keyboards Alt is the
// Command key, the Windows (Super) key is Option, and the menu key, which
// SDL does not count as a modifier, is passed in menuDown.
uint32		TranslateModifiers(uint16 sdlModifiers, bool menuDown);

// Keys that act only as modifiers produce no key events of their own.
bool		IsModifierKey(SDL_Scancode scancode);

// Fills bytes (NUL-terminated, at least 2 bytes) with the character of a
// key that has no text of its own (Tab, Enter, arrows, Home, End ...) and
// returns true; returns false for keys whose text comes from SDL's text
// input.
bool		TranslateSpecialKey(SDL_Keycode key, char* bytes);

// The character a text key gives when no text arrives for it (with
// Control held, say): its unshifted character, in upper case with Shift.
// Returns false when the key has no such character.
bool		FallbackKeyBytes(SDL_Keycode key, uint32 modifiers, char* bytes);

// The platform's raw key code for a key position, 0 when it has none.
int32		TranslateScancode(SDL_Scancode scancode);

// B_PRIMARY_MOUSE_BUTTON ... for SDL's button mask.
uint32		TranslateButtons(uint32 sdlButtonMask);


}	// namespace BPrivate


#endif	// SDL_INPUT_H
