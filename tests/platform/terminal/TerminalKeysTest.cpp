// SPDX-License-Identifier: MIT
/*
 * Keys from the terminal: the panel's keys reach the kit with the bytes,
 * raw codes and modifiers a keyboard gives them; Esc and Ctrl-W close,
 * Alt plus an arrow moves the window.
 */
#include <curses.h>

#include <InterfaceDefs.h>

#include <gtest/gtest.h>

#include "TerminalKeys.h"


using namespace BPrivate;


TEST(TerminalKeysTest, TranslatesThePanelsKeys)
{
	const struct {
		int			code;
		bool		alt;
		int32		action;
		char		byte;
		uint32		modifiers;
		int32		dx;
		int32		dy;
	} kCases[] = {
		{'\t', false, kTerminalKeyPress, B_TAB, 0, 0, 0},
		{KEY_BTAB, false, kTerminalKeyPress, B_TAB, B_SHIFT_KEY, 0, 0},
		{' ', false, kTerminalKeyPress, B_SPACE, 0, 0, 0},
		{'\r', false, kTerminalKeyPress, B_ENTER, 0, 0, 0},
		{KEY_ENTER, false, kTerminalKeyPress, B_ENTER, 0, 0, 0},
		{KEY_LEFT, false, kTerminalKeyPress, B_LEFT_ARROW, 0, 0, 0},
		{KEY_RIGHT, false, kTerminalKeyPress, B_RIGHT_ARROW, 0, 0, 0},
		{KEY_UP, false, kTerminalKeyPress, B_UP_ARROW, 0, 0, 0},
		{KEY_DOWN, false, kTerminalKeyPress, B_DOWN_ARROW, 0, 0, 0},
		{KEY_HOME, false, kTerminalKeyPress, B_HOME, 0, 0, 0},
		{KEY_END, false, kTerminalKeyPress, B_END, 0, 0, 0},
		{'a', false, kTerminalKeyPress, 'a', 0, 0, 0},
		{'W', false, kTerminalKeyPress, 'W', B_SHIFT_KEY, 0, 0},
		// Alt is the platform's Command key, so Alt+W stays Command-W.
		{'w', true, kTerminalKeyPress, 'w', B_COMMAND_KEY, 0, 0},
		{0x1b, false, kTerminalKeyClose, 0, 0, 0, 0},
		{'w' & 0x1f, false, kTerminalKeyClose, 0, 0, 0, 0},
		{KEY_LEFT, true, kTerminalKeyMove, 0, 0, -1, 0},
		{KEY_DOWN, true, kTerminalKeyMove, 0, 0, 0, 1},
		{kTerminalAltRight, false, kTerminalKeyMove, 0, 0, 1, 0},
		{kTerminalAltUp, false, kTerminalKeyMove, 0, 0, 0, -1},
		{KEY_F(5), false, kTerminalKeyIgnore, 0, 0, 0, 0},
		{0x01, false, kTerminalKeyIgnore, 0, 0, 0, 0},
	};
	for (const auto& test : kCases) {
		TerminalKey key = TranslateTerminalKey(test.code, test.alt);
		SCOPED_TRACE(testing::Message() << "code " << test.code << " alt "
			<< test.alt);
		EXPECT_EQ(key.action, test.action);
		if (test.action == kTerminalKeyPress) {
			EXPECT_EQ(key.bytes[0], test.byte);
			EXPECT_EQ(key.bytes[1], '\0');
			EXPECT_EQ(key.modifiers, test.modifiers);
		}
		EXPECT_EQ(key.dx, test.dx);
		EXPECT_EQ(key.dy, test.dy);
	}
	// The keys the kit's controls look at carry raw key codes too.
	EXPECT_NE(TranslateTerminalKey(' ', false).key, 0);
	EXPECT_NE(TranslateTerminalKey(KEY_RIGHT, false).key,
		TranslateTerminalKey(KEY_LEFT, false).key);
}
