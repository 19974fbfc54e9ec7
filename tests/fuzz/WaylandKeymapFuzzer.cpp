// SPDX-License-Identifier: MIT
/*
 * A keymap as a Wayland compositor hands it to every client
 * (wl_keyboard.keymap): a format, a size and a file of bytes, the size
 * the compositor's word, the file's real length what it really wrote.
 * Read by wayland_read_keymap(), then every key pressed and released
 * through XkbKeyboard under the modifier state the input asks for.
 *
 * The promises: no keymap for another format, for no size or one beyond
 * the limit or the file; the descriptor is closed whatever happens; a key
 * event's text is NUL-terminated and a release carries what its press
 * typed; modifier keys make no events.
 */
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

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


XkbKeyboard* sKeyboard = NULL;


}	// namespace


extern "C" int
LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
	// One context for all inputs, as a display has: making one reads the
	// system's XKB files.
	sKeyboard = new XkbKeyboard;
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// The format (1 byte: 0 and 1 as themselves, else any), how far the
	// compositor's size is off the file's (2 bytes, signed), the modifier
	// state for the keys (4 bytes), then the file.
	if (size < 7)
		return 0;
	uint32 format = data[0] <= 1 ? data[0] : 0x100 + data[0];
	int16_t offset;
	memcpy(&offset, data + 1, sizeof(offset));
	uint8_t depressed = data[3], latched = data[4], locked = data[5];
	uint8_t group = data[6];
	data += 7;
	size -= 7;

	int fd = memfd_create("keymap", MFD_CLOEXEC);
	Check(fd >= 0, "a memory file can be made");
	Check(write(fd, data, size) == (ssize_t)size, "the keymap is written");
	int64_t claimed = (int64_t)size + offset;
	uint32 stated = claimed < 0 ? 0 : claimed > UINT32_MAX ? UINT32_MAX
		: (uint32)claimed;

	xkb_keymap* keymap = wayland_read_keymap(sKeyboard->Context(), format, fd,
		stated);
	Check(fcntl(fd, F_GETFD) == -1, "the descriptor is closed");
	if (keymap != NULL) {
		Check(format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, "only XKB's format");
		Check(stated > 0 && stated <= size && stated <= kMaxWaylandKeymapSize,
			"only a size the file has", std::to_string(stated));
	}
	sKeyboard->SetKeymap(keymap);
	if (!sKeyboard->HasKeymap())
		return 0;

	sKeyboard->UpdateMask(depressed, latched, locked, group);
	std::map<uint32, std::string> typed;
	for (uint32 keycode = kXkbKeycodeOffset; keycode < 256; keycode++) {
		for (bool pressed : {true, false}) {
			DisplayEvent event;
			bool made = sKeyboard->Translate(keycode, pressed, &event);
			if (!made)
				continue;
			Check(!is_modifier_key(keycode - kXkbKeycodeOffset),
				"a modifier key makes no event");
			Check(memchr(event.bytes, '\0', sizeof(event.bytes)) != NULL,
				"a key's text ends in the event");
			Check(event.kind == (pressed ? kKeyDown : kKeyUp), "the event's kind");
			if (pressed)
				typed[keycode] = event.bytes;
			else {
				Check(typed[keycode] == event.bytes,
					"a release carries what its press typed");
			}
		}
	}
	sKeyboard->Repeats(kXkbKeycodeOffset + 30);
	sKeyboard->Modifiers();
	sKeyboard->ForgetKeysDown();
	return 0;
}
