// SPDX-License-Identifier: MIT
/*
 * The framebuffer keeps a dirty rectangle so a backend can present only
 * what changed; every write path goes through _Touch().
 */


#include <Framebuffer.h>

#include <math.h>

#include <algorithm>

#include <DisplayScale.h>


namespace BPrivate {


// Stores an image as rows of packed 32-bit pixels, addressed by inclusive integer coordinates.
// SetSize() only records a size and a fill colour; the pixel array stays empty until a write asks
// _Pixels() for it, and PixelAt() answers with the fill until then. Writes outside the bounds are
// dropped or clipped without an error. Changes widen a single bounding rectangle, which lasts
// until ClearDirty() or SetSize() resets it.
const rgb_color Framebuffer::kDefaultFill = {255, 255, 255, 255};

// Width and height are limited so that width * height * 4 stays far from
// overflowing and a bad size cannot take all memory.
static const int32 kMaxDimension = 16384;


Framebuffer::Framebuffer()
	:
	fFill(Pack(kDefaultFill)),
	fWidth(0),
	fHeight(0),
	fScale(1)
{
}


Framebuffer::Framebuffer(int32 width, int32 height)
	:
	fFill(Pack(kDefaultFill)),
	fWidth(0),
	fHeight(0),
	fScale(1)
{
	SetSize(width, height);
}


// A refused size leaves the old pixels, size and dirty area as they were. Zero is accepted and
// gives a framebuffer that ignores writes.
status_t
Framebuffer::SetSize(int32 width, int32 height, rgb_color fill)
{
	if (width < 0 || height < 0 || width > kMaxDimension
		|| height > kMaxDimension)
		return B_BAD_VALUE;

	// Released now, allocated and filled when next used.
	std::vector<uint32>().swap(fPixels);
	fFill = Pack(fill);
	fWidth = width;
	fHeight = height;
	// Emptied first, because merging with the old rectangle could leave a dirty area reaching past
	// a smaller new size.
	fDirty = BRect();
	if (width > 0 && height > 0)
		_Touch(0, 0, width - 1, height - 1);
	return B_OK;
}


void
Framebuffer::SetScale(int32 scale)
{
	fScale = scale >= kMinDisplayScale && scale <= kMaxDisplayScale
		? scale : 1;
}


BRect
Framebuffer::Bounds() const
{
	// The right and bottom sides are inclusive, so an empty framebuffer yields -1 there and an
	// invalid rectangle.
	return BRect(0, 0, fWidth - 1, fHeight - 1);
}


rgb_color
Framebuffer::PixelAt(int32 x, int32 y) const
{
	if (x < 0 || y < 0 || x >= fWidth || y >= fHeight)
		return rgb_color{0, 0, 0, 0};
	if (fPixels.empty())
		return Unpack(fFill);
	return Unpack(fPixels[(size_t)y * fWidth + x]);
}


void
Framebuffer::SetPixel(int32 x, int32 y, rgb_color color)
{
	if (x < 0 || y < 0 || x >= fWidth || y >= fHeight)
		return;
	_Pixels()[(size_t)y * fWidth + x] = Pack(color);
	_Touch(x, y, x, y);
}


void
Framebuffer::BlendPixel(int32 x, int32 y, rgb_color color, uint8 alpha)
{
	if (x < 0 || y < 0 || x >= fWidth || y >= fHeight)
		return;

	uint32& pixel = _Pixels()[(size_t)y * fWidth + x];
	rgb_color under = Unpack(pixel);
	// Rounded, so that alpha 255 copies and alpha 0 keeps exactly.
	auto mix = [alpha](uint8 from, uint8 to) {
		// Adding 127 rounds to nearest: 200 towards 100 at alpha 64 is 44727 / 255 = 175, where
		// plain division would give 174.
		return (uint8)((from * (255 - alpha) + to * alpha + 127) / 255);
	};
	rgb_color result = {mix(under.red, color.red),
		mix(under.green, color.green), mix(under.blue, color.blue), 255};
	pixel = Pack(result);
	_Touch(x, y, x, y);
}


void
Framebuffer::FillRect(int32 left, int32 top, int32 right, int32 bottom,
	rgb_color color)
{
	left = std::max(left, (int32)0);
	top = std::max(top, (int32)0);
	right = std::min(right, fWidth - 1);
	bottom = std::min(bottom, fHeight - 1);
	if (left > right || top > bottom)
		return;

	uint32 value = Pack(color);
	uint32* pixels = _Pixels();
	for (int32 y = top; y <= bottom; y++) {
		uint32* row = pixels + (size_t)y * fWidth;
		std::fill(row + left, row + right + 1, value);
	}
	_Touch(left, top, right, bottom);
}


void
Framebuffer::Clear(rgb_color color)
{
	FillRect(0, 0, fWidth - 1, fHeight - 1, color);
}


void
Framebuffer::Invalidate(BRect rect)
{
	if (!rect.IsValid())
		return;
	// Clamped as floats first: a huge or infinite side must not overflow.
	auto clamp = [](float value, int32 limit) {
		return (int32)fmaxf(0.0f, fminf(value, (float)limit));
	};
	// Left and top may reach one past the last pixel, so a rectangle beyond the right edge is
	// dropped: at width 100, 120 to 130 becomes 100 to 99.
	int32 left = clamp(floorf(rect.left), fWidth);
	int32 top = clamp(floorf(rect.top), fHeight);
	int32 right = clamp(ceilf(rect.right), fWidth - 1);
	int32 bottom = clamp(ceilf(rect.bottom), fHeight - 1);
	if (left <= right && top <= bottom)
		_Touch(left, top, right, bottom);
}


void
Framebuffer::ClearDirty()
{
	fDirty = BRect();
}


// Alpha takes the top byte and blue the lowest: {255, 203, 0, 255} packs to 0xffffcb00.
uint32
Framebuffer::Pack(rgb_color color)
{
	return ((uint32)color.alpha << 24) | ((uint32)color.red << 16)
		| ((uint32)color.green << 8) | color.blue;
}


rgb_color
Framebuffer::Unpack(uint32 pixel)
{
	rgb_color color = {(uint8)(pixel >> 16), (uint8)(pixel >> 8),
		(uint8)pixel, (uint8)(pixel >> 24)};
	return color;
}


// Expects coordinates already clipped to the framebuffer. The result is a bounding box, so
// touching (0, 0) and (99, 99) marks all 100 by 100 pixels.
void
Framebuffer::_Touch(int32 left, int32 top, int32 right, int32 bottom)
{
	if (!fDirty.IsValid()) {
		fDirty = BRect(left, top, right, bottom);
		return;
	}
	fDirty.left = std::min(fDirty.left, (float)left);
	fDirty.top = std::min(fDirty.top, (float)top);
	fDirty.right = std::max(fDirty.right, (float)right);
	fDirty.bottom = std::max(fDirty.bottom, (float)bottom);
}


}	// namespace BPrivate
