// SPDX-License-Identifier: MIT
/*
 * Key presses and their text, put together.
 */
#include "SdlKeyboard.h"

#include <string.h>

#include <algorithm>

#include "SdlInput.h"


namespace BPrivate {


namespace {


// Length of the UTF-8 character text starts with; 1 for a stray byte, so
// that broken input still makes progress.
size_t
CharacterLength(const char* text)
{
	uint8 first = (uint8)text[0];
	size_t length = first < 0xc0 ? 1 : first < 0xe0 ? 2 : first < 0xf0 ? 3 : 4;
	for (size_t i = 1; i < length; i++) {
		if (((uint8)text[i] & 0xc0) != 0x80)
			return 1;
	}
	return length;
}


}	// namespace


SdlKeyboard::SdlKeyboard(DisplayClient& client, WindowLookup windowFor)
	:
	fClient(client),
	fWindowFor(windowFor),
	fMenuDown(false)
{
}


void
SdlKeyboard::HandleKey(const SDL_KeyboardEvent& event)
{
	SDL_Scancode scancode = event.keysym.scancode;
	bool pressed = event.type == SDL_KEYDOWN;
	if (scancode == SDL_SCANCODE_APPLICATION || scancode == SDL_SCANCODE_MENU)
		fMenuDown = pressed;
	if (IsModifierKey(scancode))
		return;

	DisplayEvent out;
	out.kind = pressed ? kKeyDown : kKeyUp;
	out.window = fWindowFor(event.windowID);
	out.modifiers = Modifiers(event.keysym.mod);
	out.key = TranslateScancode(scancode);

	if (!pressed) {
		// The release carries what the press did.
		auto found = fKeyBytes.find(scancode);
		if (found == fKeyBytes.end())
			return;
		strncpy(out.bytes, found->second.c_str(), sizeof(out.bytes) - 1);
		fKeyBytes.erase(found);
		fClient.DispatchEvent(out);
		return;
	}

	SDL_Event next;
	bool textFollows = SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT,
		SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT;

	if (TranslateSpecialKey(event.keysym.sym, out.bytes)) {
		// Space also arrives as text; it is this key's, not a new one.
		if (textFollows)
			SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
		_Send(out, scancode);
		return;
	}

	fPending.active = true;
	fPending.event = out;
	fPending.key = event.keysym.sym;
	fPending.scancode = scancode;
	if (textFollows) {
		SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
		HandleText(next.text);
	}
}


void
SdlKeyboard::HandleText(const SDL_TextInputEvent& event)
{
	const char* text = event.text;
	bool first = true;
	while (*text != '\0') {
		size_t length = std::min(CharacterLength(text),
			sizeof(DisplayEvent::bytes) - 1);
		if (strnlen(text, length) < length)
			break;

		if (first && fPending.active) {
			DisplayEvent& out = fPending.event;
			memcpy(out.bytes, text, length);
			out.bytes[length] = '\0';
			fPending.active = false;
			_Send(out, fPending.scancode);
		} else {
			// Text of its own, from an input method: one press and release
			// per character.
			DisplayEvent out;
			out.kind = kKeyDown;
			out.window = fWindowFor(event.windowID);
			out.modifiers = Modifiers(SDL_GetModState());
			memcpy(out.bytes, text, length);
			out.bytes[length] = '\0';
			fClient.DispatchEvent(out);
			out.kind = kKeyUp;
			fClient.DispatchEvent(out);
		}
		first = false;
		text += length;
	}
}


void
SdlKeyboard::FlushPendingKey()
{
	if (!fPending.active)
		return;
	fPending.active = false;
	DisplayEvent& out = fPending.event;
	if (FallbackKeyBytes(fPending.key, out.modifiers, out.bytes))
		_Send(out, fPending.scancode);
}


uint32
SdlKeyboard::Modifiers(uint16 sdlModifiers) const
{
	return TranslateModifiers(sdlModifiers, fMenuDown);
}


void
SdlKeyboard::_Send(DisplayEvent& event, SDL_Scancode scancode)
{
	fKeyBytes[scancode] = event.bytes;
	fClient.DispatchEvent(event);
}


}	// namespace BPrivate
