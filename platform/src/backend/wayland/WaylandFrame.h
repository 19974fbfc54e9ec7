// SPDX-License-Identifier: MIT
/*
 * What a window's buffer holds, and what lies where in it: the kit's
 * pixels alone where the compositor draws the decorations (server-side),
 * or inside the frame the kit draws (client-side): the border, and the
 * tab above it with the title and the close box (DecorationLayout).
 *
 * Free of the protocol, so that it can be tested and fuzzed alone.
 */
#ifndef WAYLAND_FRAME_H
#define WAYLAND_FRAME_H


#include <string>
#include <vector>

#include <DisplayBackend.h>

#include "PixelStaging.h"


namespace BPrivate {


enum window_part {
	kPartNone = 0,		// beside the tab, where the window is transparent
	kPartContent,
	kPartTab,
	kPartCloseBox,
	kPartBorder
};


// The shape of a window's buffer: without decorations, the content alone.
struct FrameShape {
	int32				width = 0;
	int32				height = 0;
	bool				decorated = false;
	DecorationLayout	layout;
};


// The shape for the content's size, undecorated.
FrameShape	undecorated_frame(int32 contentWidth, int32 contentHeight);

// What lies at x, y of the buffer (device pixels).
window_part	frame_part_at(const FrameShape& shape, int32 x, int32 y);

// Whether a layout the kit gave fits the window: a content area of the
// content's size, and tab, close box and content inside the whole.
bool		frame_layout_is_sound(const DecorationLayout& layout,
				int32 contentWidth, int32 contentHeight);

// Whether a compositor's own title bar would show the whole title of a
// window the kit lays out so (client-side): a title bar is as wide as the
// window and shares it with its buttons, and cuts a title that does not
// fit, where the platform's tab grows with its title. It holds it when the
// window leaves room for the tab and three buttons of 24 logical pixels
// beside it. Never for a window without a tab: the compositor would give
// it one.
bool		server_title_fits(const DecorationLayout& layout, int32 scale);

// The parts of a decorated buffer around the content, which hold the
// decoration: the rows above the content and below it, and the columns
// left and right of it; none undecorated.
std::vector<DecorationArea> frame_areas(const FrameShape& shape);

// Keeps the decoration of buffer (shape.width x shape.height pixels), the
// pixels of frame_areas() one after another, so that it can be put into
// other buffers without the whole window's worth of memory.
void		keep_decoration(const uint32* buffer, const FrameShape& shape,
				std::vector<uint32>* decoration);

// Fills target, shape.width x shape.height pixels: the decoration kept
// from another buffer (NULL: target holds it already, or there is none),
// and the window's own pixels at the content area, where pixels beyond
// what the kit has drawn show its background. The content is made opaque,
// as the decorated buffer's format keeps alpha.
void		compose_frame(uint32* target, const FrameShape& shape,
				const std::vector<uint32>* decoration,
				const StagedPixels& pixels);

// The rectangle of target that changed: pixels.dirty at the content, or
// all of it.
PixelRect	frame_damage(const FrameShape& shape, const StagedPixels& pixels,
				bool all);

// text as a Wayland string may carry it: valid UTF-8 (a byte that starts
// no character becomes '?', a NUL a space), at most limit bytes, cut
// between characters. A request longer than a protocol message would end
// the connection.
std::string	protocol_text(const std::string& text, size_t limit);


}	// namespace BPrivate


#endif	// WAYLAND_FRAME_H
