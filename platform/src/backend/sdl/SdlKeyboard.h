// SPDX-License-Identifier: MIT
/*
 * The keyboard as the kit wants it, from SDL's two halves of a key press:
 * SDL reports the key (SDL_KEYDOWN) and, separately and usually right
 * behind it, the text it types (SDL_TEXTINPUT). The kit wants one event
 * with both. Special keys (Tab, Enter, arrows ...) get their platform
 * character at once; a text key waits for its text, briefly, and goes out
 * with its own character when none comes (Control held, say). Runs in the
 * display thread only.
 */
#ifndef SDL_KEYBOARD_H
#define SDL_KEYBOARD_H


#include <functional>
#include <map>
#include <string>

#include <SDL.h>

#include <DisplayBackend.h>


namespace BPrivate {


class SdlKeyboard {
public:
	typedef std::function<host_window_id(uint32 sdlWindowID)> WindowLookup;

	// How long a text key may wait for its text. Input methods that
	// deliver text late stay well inside this; a person cannot type that
	// fast.
	static	const int			kTextWaitMilliseconds = 40;

								SdlKeyboard(DisplayClient& client,
									WindowLookup windowFor);

	// May take the SDL_TEXTINPUT that follows it from SDL's queue.
			void				HandleKey(const SDL_KeyboardEvent& event);
			void				HandleText(const SDL_TextInputEvent& event);

	// A text key is still waiting for its text: the display thread calls
	// FlushPendingKey() before any other event, or after waiting
	// kTextWaitMilliseconds for one.
			bool				WaitsForText() const
									{ return fPending.active; }
			void				FlushPendingKey();

	// The platform's modifier bits, the menu key among them.
			uint32				Modifiers(uint16 sdlModifiers) const;

private:
			struct PendingKey {
				bool			active = false;
				DisplayEvent	event;
				SDL_Keycode		key = 0;
				SDL_Scancode	scancode = SDL_SCANCODE_UNKNOWN;
			};

			void				_Send(DisplayEvent& event,
									SDL_Scancode scancode);

			DisplayClient&		fClient;
			WindowLookup		fWindowFor;
			bool				fMenuDown;
			PendingKey			fPending;
			// What each held key typed, so that its release says the same.
			std::map<int32, std::string> fKeyBytes;
};


}	// namespace BPrivate


#endif	// SDL_KEYBOARD_H
