// SPDX-License-Identifier: MIT
/*
 * The frame the platform draws around a window where the host leaves
 * decorations to its clients: a border of kBorderWidth units all around
 * the content, and above it, at the left, the yellow tab with the close
 * box and the whole title in the bold font, grey while the window is not
 * the active one. No zoom box: the display cannot resize the kit's
 * windows, which size themselves around their views.
 *
 * The content keeps its place and size; the frame lies outside it. Drawn
 * with the kit's painter and fonts into memory of its own, so it may be
 * drawn from any thread.
 */
#ifndef WINDOW_DECORATION_H
#define WINDOW_DECORATION_H


#include <DisplayBackend.h>


namespace BPrivate {


class Framebuffer;
class Painter;


class WindowDecoration {
public:
	static	constexpr int32		kBorderWidth = 5;

	// Where the frame of a window of look puts everything, in device
	// pixels; false for a look without any (B_NO_BORDER_WINDOW_LOOK) or a
	// content of no size.
	static	bool				LayOut(const DecorationRequest& request,
									int32 look, DecorationLayout* layout);
	// The frame's pixels, as DisplayClient::DrawDecoration() says.
	static	void				Draw(const DecorationRequest& request,
									int32 look, const DecorationLayout& layout,
									uint32* pixels);

private:
	// All of the frame, of which the painter's framebuffer holds a part.
	static	void				_DrawFrame(Painter& painter,
									const DecorationRequest& request,
									int32 look,
									const DecorationLayout& layout);
	static	void				_CopyOut(const Framebuffer& band,
									const DecorationArea& area, int32 width,
									uint32* pixels);
};


}	// namespace BPrivate


#endif	// WINDOW_DECORATION_H
