// SPDX-License-Identifier: MIT
/*
 * A keymap as a Wayland compositor hands it to every client
 * (wl_keyboard.keymap): a format, a size and a file, the size the
 * compositor's word, the file what it really wrote. The keymaps are real
 * ones, of layouts and options the input picks, as xkbcommon writes them
 * for a compositor (reading text that is no keymap is xkbcommon's own
 * business); the format, the size, the file's length and whether the text
 * ends in a NUL are the input's. Read by wayland_read_keymap(), then keys
 * pressed and released through XkbKeyboard as the input says, under the
 * modifier state and layout it asks for.
 *
 * The promises: no keymap for another format, for no size or one beyond
 * the limit or the file; a keymap whenever the format is XKB's and the
 * size covers the text and lies in the file; the descriptor is closed
 * whatever happens; a key event's text ends inside the event, a release
 * carries what its press typed, and modifier keys make no events.
 */
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>

#include <wayland-client-protocol.h>

#include "FuzzSupport.h"
#include "KeyCodes.h"
#include "WaylandKeymap.h"
#include "XkbKeyboard.h"


using namespace BPrivate;
using FuzzSupport::Check;


namespace {


const char* kLayouts[] = {"us", "ru", "fr", "de", "gr", "il", "cz", "jp"};
const char* kOptions[] = {"", "grp:alt_shift_toggle", "ctrl:swapcaps",
	"compose:ralt", "caps:escape", "lv3:ralt_switch", "grp:caps_toggle",
	"altwin:swap_alt_win"};

XkbKeyboard* sKeyboard = NULL;
// The text of each keymap made so far, by its layouts and options.
std::map<std::string, std::string>* sTexts = NULL;


// The text a compositor would send for these layouts and options.
const std::string&
KeymapText(uint8_t layouts, uint8_t option)
{
	std::string list;
	for (int i = 0; i < 8 && std::count(list.begin(), list.end(), ',') < 3; i++) {
		if ((layouts & (1 << i)) != 0)
			list += (list.empty() ? "" : ",") + std::string(kLayouts[i]);
	}
	if (list.empty())
		list = "us";
	const char* options = kOptions[option % 8];
	std::string key = list + "|" + options;
	auto found = sTexts->find(key);
	if (found != sTexts->end())
		return found->second;

	struct xkb_rule_names names = {"evdev", "pc105", list.c_str(), NULL,
		options};
	xkb_keymap* keymap = xkb_keymap_new_from_names(sKeyboard->Context(), &names,
		XKB_KEYMAP_COMPILE_NO_FLAGS);
	std::string text;
	if (keymap != NULL) {
		char* written = xkb_keymap_get_as_string(keymap,
			XKB_KEYMAP_FORMAT_TEXT_V1);
		if (written != NULL)
			text = written;
		free(written);
		xkb_keymap_unref(keymap);
	}
	return (*sTexts)[key] = text;
}


}	// namespace


extern "C" int
LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
	// One context for all inputs, as a display has: making one reads the
	// system's XKB files.
	sKeyboard = new XkbKeyboard;
	sTexts = new std::map<std::string, std::string>;
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// The format (0 and 1 as themselves, else any), how far the stated
	// size is off the text's with its NUL (2 bytes, signed), how far the
	// file's is (1 byte, signed), whether the NUL is written, the layouts
	// (a bit each) and the options, the modifier state (4 bytes), then
	// the keys: a byte each, the keycode and whether it is a release.
	if (size < 11)
		return 0;
	uint32 format = data[0] <= 1 ? data[0] : 0x100 + data[0];
	int16_t sizeOffset;
	memcpy(&sizeOffset, data + 1, sizeof(sizeOffset));
	int8_t fileOffset = (int8_t)data[3];
	bool withNul = (data[4] & 1) != 0;
	const std::string& text = KeymapText(data[5], data[6]);
	uint8_t depressed = data[7], latched = data[8], locked = data[9];
	uint8_t group = data[10];
	data += 11;
	size -= 11;
	if (text.empty())
		return 0;

	std::string file = text;
	if (withNul)
		file += '\0';
	int64_t fileSize = std::max<int64_t>(0, (int64_t)file.size() + fileOffset);
	int fd = memfd_create("keymap", MFD_CLOEXEC);
	Check(fd >= 0, "a memory file can be made");
	Check(write(fd, file.data(), std::min<size_t>(file.size(), fileSize))
		>= 0 && ftruncate(fd, fileSize) == 0, "the keymap is written");
	int64_t claimed = (int64_t)text.size() + 1 + sizeOffset;
	uint32 stated = claimed < 0 ? 0 : (uint32)claimed;

	xkb_keymap* keymap = wayland_read_keymap(sKeyboard->Context(), format, fd,
		stated);
	Check(fcntl(fd, F_GETFD) == -1, "the descriptor is closed");
	bool readable = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && stated > 0
		&& stated <= fileSize && stated <= kMaxWaylandKeymapSize;
	if (keymap != NULL)
		Check(readable, "only XKB's format, of a size the file has");
	// The whole text, and nothing after it but its NUL or the file's
	// zeros.
	bool whole = stated >= text.size() && fileSize >= (int64_t)text.size();
	if (readable && whole)
		Check(keymap != NULL, "a whole keymap is read");
	sKeyboard->SetKeymap(keymap);
	if (!sKeyboard->HasKeymap())
		return 0;

	sKeyboard->UpdateMask(depressed, latched, locked, group);
	std::map<uint32, std::string> typed;
	for (size_t i = 0; i < size; i++) {
		uint32 keycode = kXkbKeycodeOffset + (data[i] & 0x7f);
		bool pressed = (data[i] & 0x80) == 0;
		DisplayEvent event;
		if (!sKeyboard->Translate(keycode, pressed, &event))
			continue;
		Check(!is_modifier_key(keycode - kXkbKeycodeOffset),
			"a modifier key makes no event");
		Check(memchr(event.bytes, '\0', sizeof(event.bytes)) != NULL,
			"a key's text ends in the event");
		Check(event.kind == (pressed ? kKeyDown : kKeyUp), "the event's kind");
		if (pressed)
			typed[keycode] = event.bytes;
		else {
			Check(typed.count(keycode) == 1 && typed[keycode] == event.bytes,
				"a release carries what its press typed");
			typed.erase(keycode);
		}
		sKeyboard->Repeats(keycode);
	}
	sKeyboard->Modifiers();
	sKeyboard->ForgetKeysDown();
	return 0;
}
