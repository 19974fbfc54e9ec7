// SPDX-License-Identifier: MIT
/*
 * The keymap a compositor hands its clients (wl_keyboard.keymap): a format
 * and a file descriptor holding size bytes of XKB text. What it says is
 * the compositor's, and taken with care: only the XKB text format, a size
 * the file really has (mapping beyond a file's end would fault at the
 * first read), text that need not end where the compositor says, and none
 * of the text that crashes the xkbcommon of the day.
 */
#ifndef WAYLAND_KEYMAP_H
#define WAYLAND_KEYMAP_H


#include <xkbcommon/xkbcommon.h>

#include <SupportDefs.h>


namespace BPrivate {


// Keymaps are some tens of kilobytes; anything far beyond is no keymap.
const uint32 kMaxWaylandKeymapSize = 4 * 1024 * 1024;


// The keymap the text in fd describes, compiled in context, or NULL when
// format is not XKB's text, size is 0 or beyond the limit or the file, the
// file cannot be mapped, or xkbcommon cannot read the text (or could not
// without crashing). fd is closed either way (a negative one is ignored).
xkb_keymap*	wayland_read_keymap(xkb_context* context, uint32 format, int fd,
				uint32 size);


}	// namespace BPrivate


#endif	// WAYLAND_KEYMAP_H
