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
			if (length > 0) {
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
