// SPDX-License-Identifier: MIT
/*
 * The window properties the x11 display writes (ICCCM's size hints, the
 * Motif hints window managers read for the functions they offer, EWMH's
 * icon) and reads back from the window manager (its decorations, the list
 * of what it supports), as plain values, apart from the connection.
 *
 * What is read comes from another client, the window manager: any bytes
 * at all, which these take apart without trusting a length or a value.
 */
#ifndef X11_PROPERTIES_H
#define X11_PROPERTIES_H


#include <string>
#include <vector>

#include <SupportDefs.h>


namespace BPrivate {


// ICCCM's win_gravity values the display asks for.
const uint32 kNorthWestGravity = 1;
const uint32 kStaticGravity = 10;

// How far the window manager's frame reaches beyond the content on each
// side, in pixels.
struct FrameExtents {
	int32		left = 0;
	int32		right = 0;
	int32		top = 0;
	int32		bottom = 0;
};


// WM_NORMAL_HINTS (WM_SIZE_HINTS, 18 words): the position the program
// asks for, its size as the least and the most it may have (the kit
// sizes its windows around their views, and there is no way to tell it
// of another size), and how the position is meant (gravity).
std::vector<uint32>	x11_size_hints(int32 x, int32 y, int32 width,
						int32 height, uint32 gravity);

// _MOTIF_WM_HINTS (5 words) for a window of the kit's flags
// (B_NOT_ZOOMABLE ...): the functions and decorations the manager may
// offer; never resizing, and no maximizing for a window that is not
// zoomable.
std::vector<uint32>	x11_motif_hints(uint32 windowFlags);

// _NET_WM_ICON: width, height, then the pixels row by row, 0xAARRGGBB.
std::vector<uint32>	x11_icon_property(const std::vector<uint32>& pixels,
						int32 size);

// A title for WM_NAME, whose type STRING is Latin-1: UTF-8 turned into it,
// with '?' for what Latin-1 has not. False when the text is not plain
// Latin-1 and WM_NAME should rather carry the UTF-8 as it is.
bool				x11_latin1_text(const std::string& utf8,
						std::string* latin1);

// The decorations a _NET_FRAME_EXTENTS value (format 32, four cardinals)
// says; false when it says none that make sense.
bool				x11_read_frame_extents(uint8 format, const void* value,
						size_t length, FrameExtents* extents);

// The 32-bit items of a property value of format 32 (atoms, windows,
// cardinals), length bytes long; none for another format.
std::vector<uint32>	x11_read_words(uint8 format, const void* value,
						size_t length);


}	// namespace BPrivate


#endif	// X11_PROPERTIES_H
