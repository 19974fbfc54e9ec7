// SPDX-License-Identifier: MIT
/*
 * Keys as the platform names them, from the keymaps X servers and
 * compositors hand over: the characters of the active layout, the keys
 * that stand for functions, the modifiers with their sides, and shortcuts
 * that work on every layout.
 */
#include <linux/input-event-codes.h>

#include <string>

#include <gtest/gtest.h>

#include <InterfaceDefs.h>

#include "KeyCodes.h"
#include "XkbKeyboard.h"


using namespace BPrivate;


namespace {


const uint32 kOffset = kXkbKeycodeOffset;


// A keyboard with the keymap a desktop would hand over for these layouts
// (comma-separated, the first active).
bool
LoadLayouts(XkbKeyboard& keyboard, const char* layouts)
{
	if (keyboard.Context() == NULL)
		return false;
	struct xkb_rule_names names = {"evdev", "pc105", layouts, NULL, NULL};
	xkb_keymap* keymap = xkb_keymap_new_from_names(keyboard.Context(), &names,
		XKB_KEYMAP_COMPILE_NO_FLAGS);
	keyboard.SetKeymap(keymap);
	return keymap != NULL;
}


// Presses the modifier keys, then the key, as a keyboard does: each
// modifier's key press, and the state the host reports for it.
class Typist {
public:
	Typist(XkbKeyboard& keyboard, xkb_keymap* keymap)
		:
		fKeyboard(keyboard),
		fState(xkb_state_new(keymap))
	{
	}

	~Typist() { xkb_state_unref(fState); }

	void Hold(uint32 evdevKey)
	{
		_Key(evdevKey, true);
	}

	void Let(uint32 evdevKey)
	{
		_Key(evdevKey, false);
	}

	// The layout group the host says is active.
	void Group(uint32 group)
	{
		xkb_state_update_mask(fState, 0, 0, 0, 0, 0, group);
		_Report();
	}

	bool Press(uint32 evdevKey, DisplayEvent* event)
	{
		return fKeyboard.Translate(evdevKey + kOffset, true, event);
	}

	bool Release(uint32 evdevKey, DisplayEvent* event)
	{
		return fKeyboard.Translate(evdevKey + kOffset, false, event);
	}

private:
	void _Key(uint32 evdevKey, bool down)
	{
		xkb_state_update_key(fState, evdevKey + kOffset,
			down ? XKB_KEY_DOWN : XKB_KEY_UP);
		DisplayEvent ignored;
		EXPECT_FALSE(fKeyboard.Translate(evdevKey + kOffset, down, &ignored));
		_Report();
	}

	void _Report()
	{
		fKeyboard.UpdateMask(
			xkb_state_serialize_mods(fState, XKB_STATE_MODS_DEPRESSED),
			xkb_state_serialize_mods(fState, XKB_STATE_MODS_LATCHED),
			xkb_state_serialize_mods(fState, XKB_STATE_MODS_LOCKED),
			xkb_state_serialize_layout(fState, XKB_STATE_LAYOUT_EFFECTIVE));
	}

	XkbKeyboard&	fKeyboard;
	xkb_state*		fState;
};


xkb_keymap*
KeymapFor(XkbKeyboard& keyboard, const char* layouts)
{
	struct xkb_rule_names names = {"evdev", "pc105", layouts, NULL, NULL};
	return xkb_keymap_new_from_names(keyboard.Context(), &names,
		XKB_KEYMAP_COMPILE_NO_FLAGS);
}


}	// namespace


TEST(XkbKeyboardTest, KeysTypeTheirCharactersAndFunctions)
{
	XkbKeyboard keyboard;
	if (!LoadLayouts(keyboard, "us"))
		GTEST_SKIP() << "no XKB data (xkb-data) on this machine";
	xkb_keymap* keymap = KeymapFor(keyboard, "us");
	Typist typist(keyboard, keymap);

	struct Case {
		uint32		holding;		// 0: nothing
		uint32		key;
		const char*	bytes;
		int32		raw;
	};
	const Case kCases[] = {
		{0, KEY_A, "a", 0x3c},
		{KEY_LEFTSHIFT, KEY_A, "A", 0x3c},
		{KEY_RIGHTSHIFT, KEY_2, "@", 0x13},
		// Control types the letter itself, not a control character.
		{KEY_LEFTCTRL, KEY_A, "a", 0x3c},
		{0, KEY_TAB, "\x09", 0x26},
		// Shift and Tab is the same key to the platform.
		{KEY_LEFTSHIFT, KEY_TAB, "\x09", 0x26},
		{0, KEY_ENTER, "\x0a", 0x47},
		{0, KEY_KPENTER, "\x0a", 0x5b},
		{0, KEY_SPACE, " ", 0x5e},
		{0, KEY_LEFT, "\x1c", 0x61},
		{0, KEY_RIGHT, "\x1d", 0x63},
		{0, KEY_UP, "\x1e", 0x57},
		{0, KEY_DOWN, "\x1f", 0x62},
		{0, KEY_HOME, "\x01", 0x20},
		{0, KEY_END, "\x04", 0x35},
		{0, KEY_ESC, "\x1b", 0x01},
		{0, KEY_F5, "\x10", 0x06},
		// The keypad with Num Lock off moves, as the keys it stands for.
		{0, KEY_KP4, "\x1c", 0x48},
	};
	for (const Case& test : kCases) {
		SCOPED_TRACE("key " + std::to_string(test.key) + " holding "
			+ std::to_string(test.holding));
		if (test.holding != 0)
			typist.Hold(test.holding);
		DisplayEvent press;
		ASSERT_TRUE(typist.Press(test.key, &press));
		EXPECT_EQ(press.kind, kKeyDown);
		EXPECT_STREQ(press.bytes, test.bytes);
		EXPECT_EQ(press.key, test.raw);
		if (test.holding != 0)
			typist.Let(test.holding);
		// The release carries what the press typed.
		DisplayEvent release;
		ASSERT_TRUE(typist.Release(test.key, &release));
		EXPECT_EQ(release.kind, kKeyUp);
		EXPECT_STREQ(release.bytes, test.bytes);
	}

	// A release without its press (held as the window got the keyboard)
	// says nothing.
	DisplayEvent orphan;
	EXPECT_FALSE(typist.Release(KEY_B, &orphan));
	xkb_keymap_unref(keymap);
}


TEST(XkbKeyboardTest, ModifiersAreThePlatformsWithTheirSides)
{
	XkbKeyboard keyboard;
	if (!LoadLayouts(keyboard, "us"))
		GTEST_SKIP() << "no XKB data (xkb-data) on this machine";
	xkb_keymap* keymap = KeymapFor(keyboard, "us");
	Typist typist(keyboard, keymap);

	struct Case {
		uint32		key;
		uint32		modifiers;
	};
	const Case kCases[] = {
		{KEY_LEFTSHIFT, B_SHIFT_KEY | B_LEFT_SHIFT_KEY},
		{KEY_RIGHTSHIFT, B_SHIFT_KEY | B_RIGHT_SHIFT_KEY},
		{KEY_LEFTCTRL, B_CONTROL_KEY | B_LEFT_CONTROL_KEY},
		{KEY_RIGHTCTRL, B_CONTROL_KEY | B_RIGHT_CONTROL_KEY},
		{KEY_LEFTALT, B_COMMAND_KEY | B_LEFT_COMMAND_KEY},
		{KEY_LEFTMETA, B_OPTION_KEY | B_LEFT_OPTION_KEY},
		{KEY_RIGHTMETA, B_OPTION_KEY | B_RIGHT_OPTION_KEY},
		{KEY_COMPOSE, B_MENU_KEY},
	};
	for (const Case& test : kCases) {
		SCOPED_TRACE("modifier key " + std::to_string(test.key));
		EXPECT_EQ(keyboard.Modifiers(), 0u);
		typist.Hold(test.key);
		EXPECT_EQ(keyboard.Modifiers(), test.modifiers);
		DisplayEvent press;
		ASSERT_TRUE(typist.Press(KEY_X, &press));
		EXPECT_EQ(press.modifiers, test.modifiers);
		typist.Release(KEY_X, &press);
		typist.Let(test.key);
	}

	// Both sides at once.
	typist.Hold(KEY_LEFTSHIFT);
	typist.Hold(KEY_RIGHTSHIFT);
	EXPECT_EQ(keyboard.Modifiers(), (uint32)(B_SHIFT_KEY | B_LEFT_SHIFT_KEY
		| B_RIGHT_SHIFT_KEY));
	typist.Let(KEY_RIGHTSHIFT);
	typist.Let(KEY_LEFTSHIFT);

	// Caps Lock is a lock, held or not.
	typist.Hold(KEY_CAPSLOCK);
	typist.Let(KEY_CAPSLOCK);
	EXPECT_EQ(keyboard.Modifiers(), (uint32)B_CAPS_LOCK);
	DisplayEvent shouted;
	ASSERT_TRUE(typist.Press(KEY_Q, &shouted));
	EXPECT_STREQ(shouted.bytes, "Q");
	xkb_keymap_unref(keymap);
}


TEST(XkbKeyboardTest, CommandShortcutsWorkOnEveryLayout)
{
	XkbKeyboard probe;
	if (!LoadLayouts(probe, "us"))
		GTEST_SKIP() << "no XKB data (xkb-data) on this machine";

	// The W key with Alt held, on the active layout (group) of a keymap.
	struct Case {
		const char*	layouts;
		uint32		group;
		const char*	typed;			// without Alt
		const char*	withCommand;
	};
	const Case kCases[] = {
		{"us", 0, "w", "w"},
		// French has Z where others have W: a Latin layout's own letter.
		{"fr", 0, "z", "z"},
		{"de", 0, "w", "w"},
		{"ru", 0, "\xd1\x86", "w"},			// ц
		{"us,ru", 1, "\xd1\x86", "w"},
		// The first Latin layout counts, whichever it is.
		{"ru,fr", 0, "\xd1\x86", "z"},
		{"gr", 0, "\xcf\x82", "w"},			// ς
	};
	for (const Case& test : kCases) {
		SCOPED_TRACE(std::string(test.layouts) + " group "
			+ std::to_string(test.group));
		XkbKeyboard keyboard;
		ASSERT_TRUE(LoadLayouts(keyboard, test.layouts));
		xkb_keymap* keymap = KeymapFor(keyboard, test.layouts);
		Typist typist(keyboard, keymap);
		typist.Group(test.group);

		DisplayEvent plain;
		ASSERT_TRUE(typist.Press(KEY_W, &plain));
		EXPECT_STREQ(plain.bytes, test.typed);
		typist.Release(KEY_W, &plain);

		typist.Hold(KEY_LEFTALT);
		DisplayEvent shortcut;
		ASSERT_TRUE(typist.Press(KEY_W, &shortcut));
		EXPECT_STREQ(shortcut.bytes, test.withCommand);
		EXPECT_NE(shortcut.modifiers & B_COMMAND_KEY, 0u);
		typist.Release(KEY_W, &shortcut);
		typist.Let(KEY_LEFTALT);
		xkb_keymap_unref(keymap);
	}
}
