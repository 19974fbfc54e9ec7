// SPDX-License-Identifier: MIT
/*
 * Reading a compositor's keymap.
 */
#include "WaylandKeymap.h"

#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wayland-client-protocol.h>


namespace BPrivate {


namespace {


// Whether a list in the text begins with an empty element ("{ , [ a ] }"),
// which XKB's grammar allows and means nothing by, and which xkbcommon
// before 1.7 (Debian 12 has 1.5) follows to a null pointer inside
// xkb_keymap_new_from_buffer(). The text is scanned as xkbcommon scans
// it: comments ("//" or "#" to the end of the line) are white space, and
// strings are passed over whole.
bool
HasLeadingEmptyElement(const char* text, size_t length)
{
	char last = '\0';
	for (size_t i = 0; i < length; i++) {
		char c = text[i];
		if (c == '#' || (c == '/' && i + 1 < length && text[i + 1] == '/')) {
			while (i + 1 < length && text[i + 1] != '\n')
				i++;
			continue;
		}
		if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'
			|| c == '\v') {
			continue;
		}
		if (c == '"') {
			for (i++; i < length && text[i] != '"'; i++) {
				if (text[i] == '\\')
					i++;
			}
		} else if (c == ',' && last == '{')
			return true;
		last = c;
	}
	return false;
}


}	// namespace


xkb_keymap*
wayland_read_keymap(xkb_context* context, uint32 format, int fd, uint32 size)
{
	if (fd < 0)
		return NULL;
	struct stat st;
	xkb_keymap* keymap = NULL;
	if (context != NULL && format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1
		&& size > 0 && size <= kMaxWaylandKeymapSize && fstat(fd, &st) == 0
		&& S_ISREG(st.st_mode) && st.st_size >= (off_t)size) {
		// Private: from wl_seat 7 on the compositor may hand the same file
		// to every client, read-only.
		void* text = mmap(NULL, size, PROT_READ, MAP_PRIVATE, fd, 0);
		if (text != MAP_FAILED) {
			// The text ends at its NUL, which the compositor counts in the
			// size; one that sends none still ends with the size.
			size_t length = strnlen((const char*)text, size);
			if (length > 0
				&& !HasLeadingEmptyElement((const char*)text, length)) {
				keymap = xkb_keymap_new_from_buffer(context, (const char*)text,
					length, XKB_KEYMAP_FORMAT_TEXT_V1,
					XKB_KEYMAP_COMPILE_NO_FLAGS);
			}
			munmap(text, size);
		}
	}
	close(fd);
	return keymap;
}


}	// namespace BPrivate
