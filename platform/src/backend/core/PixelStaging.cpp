// SPDX-License-Identifier: MIT
/*
 * Staging of a window's pixels.
 */
#include "PixelStaging.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include <Framebuffer.h>


namespace BPrivate {


// Keeps a window's latest pixels and one rectangle that covers the changes not yet taken. Store()
// copies the changed rows in and grows that rectangle; Take() hands out a view of the copy and
// clears the record of changes. Both touch the same members, so the caller must keep them from
// overlapping.
PixelRect
PixelRect::Union(const PixelRect& other) const
{
	if (IsEmpty())
		return other;
	if (other.IsEmpty())
		return *this;
	int32 left = std::min(x, other.x);
	int32 top = std::min(y, other.y);
	int32 right = std::max(x + width, other.x + other.width);
	int32 bottom = std::max(y + height, other.y + other.height);
	return {left, top, right - left, bottom - top};
}


PixelRect
PixelRect::Intersection(const PixelRect& other) const
{
	int32 left = std::max(x, other.x);
	int32 top = std::max(y, other.y);
	int32 right = std::min(x + width, other.x + other.width);
	int32 bottom = std::min(y + height, other.y + other.height);
	if (right <= left || bottom <= top)
		return {};
	return {left, top, right - left, bottom - top};
}


bool
PixelStaging::Store(const Framebuffer& framebuffer, BRect dirty,
	rgb_color background)
{
	int32 width = framebuffer.Width();
	int32 height = framebuffer.Height();
	if (width <= 0 || height <= 0)
		return false;

	uint32 color = 0xff000000 | ((uint32)background.red << 16)
		| ((uint32)background.green << 8) | background.blue;
	if (color != fBackground) {
		fBackground = color;
		// What lies beyond the pixels is painted anew.
		fAll = true;
	}

	PixelRect rect;
	// After a change of size the old contents no longer line up with the rows, so dirty is ignored
	// and the whole framebuffer is copied.
	if (width != fWidth || height != fHeight) {
		fPixels.assign((size_t)width * height, 0);
		fWidth = width;
		fHeight = height;
		rect = {0, 0, width, height};
		fAll = true;
	} else {
		if (!dirty.IsValid() || !isfinite(dirty.left) || !isfinite(dirty.top)
			|| !isfinite(dirty.right) || !isfinite(dirty.bottom)) {
			return false;
		}
		// Whole pixels only, so the rectangle cannot say more than the
		// framebuffer holds.
		float left = std::max(0.0f, floorf(dirty.left));
		float top = std::max(0.0f, floorf(dirty.top));
		float right = std::min((float)width - 1, ceilf(dirty.right));
		float bottom = std::min((float)height - 1, ceilf(dirty.bottom));
		if (right < left || bottom < top)
			return false;
		// The edges are inclusive, hence the + 1: left 10.4 and right 20.2 become 10 and 21, which
		// is 12 pixels.
		rect = {(int32)left, (int32)top, (int32)(right - left) + 1,
			(int32)(bottom - top) + 1};
	}

	const uint32* source = framebuffer.Bits();
	for (int32 y = rect.y; y < rect.y + rect.height; y++) {
		size_t offset = (size_t)y * width + rect.x;
		memcpy(&fPixels[offset], source + offset, (size_t)rect.width * 4);
	}
	fDirty = fDirty.Union(rect);

	// Only the first successful store after a Take() returns true; later ones join the redraw
	// already asked for.
	bool first = !fWaiting;
	fWaiting = true;
	return first;
}


StagedPixels
PixelStaging::Take(bool all)
{
	StagedPixels pixels;
	// Points into fPixels rather than at a copy, so the caller must hold off Store() until it is
	// done with bits.
	pixels.bits = fPixels.data();
	pixels.width = fWidth;
	pixels.height = fHeight;
	pixels.background = fBackground;
	pixels.all = all || fAll;
	pixels.dirty = pixels.all ? PixelRect{0, 0, fWidth, fHeight} : fDirty;
	fDirty = {};
	fAll = false;
	fWaiting = false;
	return pixels;
}


}	// namespace BPrivate
