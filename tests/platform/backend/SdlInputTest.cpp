// SPDX-License-Identifier: MIT
/*
 * The keyboard and mouse translation of the SDL display, without one.
 */
#include <gtest/gtest.h>

#include <InterfaceDefs.h>

#include "SdlInput.h"


using namespace BPrivate;


// Each held key is expected to set a general bit and a bit for its side, so both Control keys
// together give B_CONTROL_KEY plus the left and right bits. Alt counts as Command and the GUI key
// as Option.
TEST(SdlInputTest, ModifiersFollowThePlatformsPcKeyboard)
{
	struct Case {
		uint16		sdl;
		// SDL's modifier mask has no bit for the menu key, so its state is passed separately.
		bool		menu;
		uint32		expected;
	};
	const Case kCases[] = {
		{KMOD_NONE, false, 0},
		{KMOD_LSHIFT, false, B_SHIFT_KEY | B_LEFT_SHIFT_KEY},
		{KMOD_RALT, false, B_COMMAND_KEY | B_RIGHT_COMMAND_KEY},
		{KMOD_LCTRL | KMOD_RCTRL, false,
			B_CONTROL_KEY | B_LEFT_CONTROL_KEY | B_RIGHT_CONTROL_KEY},
		{KMOD_LGUI, false, B_OPTION_KEY | B_LEFT_OPTION_KEY},
		{KMOD_NONE, true, B_MENU_KEY},
		{KMOD_CAPS | KMOD_NUM, false, B_CAPS_LOCK | B_NUM_LOCK},
	};
	for (const Case& test : kCases) {
		SCOPED_TRACE(test.sdl);
		EXPECT_EQ(TranslateModifiers(test.sdl, test.menu), test.expected);
	}
}


TEST(SdlInputTest, KeysGetThePlatformsCodes)
{
	struct Case {
		SDL_Scancode	scancode;
		int32			code;
	};
	// Codes follow key positions: 0 sits nine keys right of 1, hence 0x12 + 9 = 0x1b. F13 has no
	// code and must give 0.
	const Case kCases[] = {
		{SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_F1, 0x02},
		{SDL_SCANCODE_F12, 0x0d}, {SDL_SCANCODE_1, 0x12},
		{SDL_SCANCODE_0, 0x1b}, {SDL_SCANCODE_TAB, 0x26},
		{SDL_SCANCODE_W, 0x28}, {SDL_SCANCODE_A, 0x3c},
		{SDL_SCANCODE_RETURN, 0x47}, {SDL_SCANCODE_SPACE, 0x5e},
		{SDL_SCANCODE_LALT, 0x5d}, {SDL_SCANCODE_LEFT, 0x61},
		{SDL_SCANCODE_APPLICATION, 0x68}, {SDL_SCANCODE_F13, 0},
	};
	for (const Case& test : kCases) {
		SCOPED_TRACE(SDL_GetScancodeName(test.scancode));
		EXPECT_EQ(TranslateScancode(test.scancode), test.code);
	}
}


TEST(SdlInputTest, TextKeysFallBackToTheirOwnCharacter)
{
	char bytes[8] = {};
	// Control must leave the plain letter, not the control character 0x17.
	EXPECT_TRUE(FallbackKeyBytes(SDLK_w, B_CONTROL_KEY, bytes));
	EXPECT_STREQ(bytes, "w");
	EXPECT_TRUE(FallbackKeyBytes(SDLK_w, B_SHIFT_KEY, bytes));
	EXPECT_STREQ(bytes, "W");
	EXPECT_FALSE(FallbackKeyBytes(SDLK_F13, 0, bytes));
	// A text key is refused here, while keypad Enter yields a newline.
	EXPECT_FALSE(TranslateSpecialKey(SDLK_w, bytes));
	EXPECT_TRUE(TranslateSpecialKey(SDLK_KP_ENTER, bytes));
	EXPECT_STREQ(bytes, "\n");
}
