// SPDX-License-Identifier: MIT
/*
 * A window's pixels in main memory: width x height B_RGB32 pixels (one
 * uint32 each, 0xAARRGGBB, i.e. B, G, R, A in memory on little-endian
 * hosts), plus the rectangle touched since the last present.
 *
 * The pixels are allocated when first read or written: a window sized
 * and resized before it is shown costs no memory until it draws.
 *
 * Everything here is in device pixels. The scale says how many of them a
 * unit of the window's coordinates covers across (DisplayScale.h); the
 * painter draws by it, the framebuffer itself only carries it.
 */
#ifndef _FRAMEBUFFER_H
#define _FRAMEBUFFER_H


#include <vector>

#include <GraphicsDefs.h>
#include <Rect.h>


namespace BPrivate {


class Framebuffer {
public:
								Framebuffer();
								Framebuffer(int32 width, int32 height);

	// Resizes and clears the pixels to the given colour. Negative sizes
	// are B_BAD_VALUE; a size of zero is an empty framebuffer.
			status_t			SetSize(int32 width, int32 height,
									rgb_color fill = kDefaultFill);

			int32				Width() const { return fWidth; }
			int32				Height() const { return fHeight; }
			// (0, 0, width - 1, height - 1); invalid when empty.
			BRect				Bounds() const;

			uint32*				Bits() { return _Pixels(); }
			const uint32*		Bits() const { return _Pixels(); }
			int32				BytesPerRow() const { return fWidth * 4; }

	// 1 to 3; other values are taken as 1. Changing it keeps the pixels.
			void				SetScale(int32 scale);
			int32				Scale() const { return fScale; }

	// Out-of-range coordinates read as transparent black and are ignored
	// when written.
			rgb_color			PixelAt(int32 x, int32 y) const;
			void				SetPixel(int32 x, int32 y, rgb_color color);
			// Mixes color into the pixel; alpha 255 is a plain copy.
			void				BlendPixel(int32 x, int32 y, rgb_color color,
									uint8 alpha);
			void				FillRect(int32 left, int32 top, int32 right,
									int32 bottom, rgb_color color);
			void				Clear(rgb_color color);

	// The union of everything written since ClearDirty(); invalid if none.
			BRect				DirtyRect() const { return fDirty; }
			bool				IsDirty() const { return fDirty.IsValid(); }
			void				Invalidate(BRect rect);
			void				ClearDirty();

	static	uint32				Pack(rgb_color color);
	static	rgb_color			Unpack(uint32 pixel);

	static	const rgb_color		kDefaultFill;

private:
	// Inline: the display modules read pixels through Bits() and link
	// nothing of the kit's own code.
			uint32*				_Pixels() const
								{
									size_t count = (size_t)fWidth * fHeight;
									if (fPixels.size() != count)
										fPixels.assign(count, fFill);
									return fPixels.data();
								}
			void				_Touch(int32 left, int32 top, int32 right,
									int32 bottom);

	// Empty until the first use of a non-empty size; fFill is what that
	// use finds everywhere.
	mutable	std::vector<uint32>	fPixels;
			uint32				fFill;
			int32				fWidth;
			int32				fHeight;
			int32				fScale;
			BRect				fDirty;
};


}	// namespace BPrivate


#endif	// _FRAMEBUFFER_H
