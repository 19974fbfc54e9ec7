// SPDX-License-Identifier: MIT
/*
 * A window's pixels on their way from the kit to the host: each present
 * copies what changed into the staging copy, from the window's own thread,
 * so that it never waits for the display; the display's thread later
 * takes all that changed since in one go and hands it to the host.
 *
 * Not locked itself: the display keeps its windows' staging under one lock.
 */
#ifndef PIXEL_STAGING_H
#define PIXEL_STAGING_H


#include <vector>

#include <GraphicsDefs.h>
#include <Rect.h>


namespace BPrivate {


class Framebuffer;


// A rectangle of whole pixels, right and bottom exclusive.
struct PixelRect {
	int32				x = 0;
	int32				y = 0;
	int32				width = 0;
	int32				height = 0;

			bool		IsEmpty() const { return width <= 0 || height <= 0; }
			// The smallest rectangle holding both.
			PixelRect	Union(const PixelRect& other) const;
			PixelRect	Intersection(const PixelRect& other) const;
};


// What the host gets to show: the whole picture, of which dirty changed.
struct StagedPixels {
	const uint32*		bits = NULL;		// 0xAARRGGBB, width a row
	int32				width = 0;
	int32				height = 0;
	PixelRect			dirty;
	// Whether all of the host window is to be shown anew, also what lies
	// beyond the pixels.
	bool				all = false;
	// What the window shows beyond the pixels, where the host made it
	// larger than the kit asked (0xffRRGGBB).
	uint32				background = 0xffd8d8d8;
};


class PixelStaging {
public:
	// Takes the dirty rectangle of framebuffer (window coordinates, device
	// pixels), clipped to it; a new size takes all of it. Returns whether
	// there is something to show now that was not waiting before, so that
	// the caller asks the display's thread to show it once.
			bool				Store(const Framebuffer& framebuffer,
									BRect dirty, rgb_color background);
	// Whether anything was ever stored.
			bool				HasPixels() const { return fWidth > 0; }
	// What to show: everything that changed since the last Take(), or all
	// of it; the waiting is over.
			StagedPixels		Take(bool all);

private:
			std::vector<uint32>	fPixels;
			int32				fWidth = 0;
			int32				fHeight = 0;
			PixelRect			fDirty;
			uint32				fBackground = 0xffd8d8d8;
			bool				fAll = false;
			bool				fWaiting = false;
};


}	// namespace BPrivate


#endif	// PIXEL_STAGING_H
