// SPDX-License-Identifier: MIT
/*
 * The software painter: draws into a Framebuffer with the platform's pixel
 * rules. Coordinates are the caller's (a view's) and sit at pixel centres;
 * the origin maps them into the window, and nothing outside the clip
 * rectangle (in window coordinates) is ever touched.
 *
 *  - a filled rect covers left..right and top..bottom inclusive;
 *  - a line colours both of its end pixels;
 *  - a stroked rect colours only pixels the fill would colour.
 *
 * Fractional coordinates are rounded to the nearest pixel (halves up).
 *
 * All of that is in units. On a framebuffer of scale s, every unit is a
 * square of s x s device pixels: a shape covers the squares of the units
 * it covers at scale 1 (a 1-unit line is s pixels wide), and text is
 * rasterised at s times its size, so it stays sharp, while its advance
 * stays StringWidth() in units.
 */
#ifndef _PAINTER_H
#define _PAINTER_H


#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>


class BFont;


namespace BPrivate {


class Framebuffer;


class Painter {
public:
								Painter(Framebuffer& target);

			Framebuffer&		Target() const { return fTarget; }

	// Where the caller's (0, 0) lies in the framebuffer.
			void				SetOrigin(BPoint origin);
			BPoint				Origin() const { return fOrigin; }

	// The clip rectangle, in window coordinates (the framebuffer's, in
	// units). The framebuffer's bounds always clip as well, also after it
	// has been resized. An invalid rect clips everything away.
			void				SetClipRect(BRect clip);
			// Narrows the clip to a rect given in the caller's coordinates.
			void				ConstrainClipRect(BRect localRect);
			// Back to the whole framebuffer.
			void				ResetClipRect();
			// The effective clip; invalid when nothing can be drawn.
			BRect				ClipRect() const;

			void				SetHighColor(rgb_color color);
			rgb_color			HighColor() const { return fHigh; }
			void				SetLowColor(rgb_color color);
			rgb_color			LowColor() const { return fLow; }
			void				SetPenSize(float size);
			float				PenSize() const { return fPenSize; }
	// When on, shapes mix the high colour in by its alpha (the platform's
	// B_OP_ALPHA with constant alpha); when off, they copy it.
			void				SetAlphaBlending(bool blend);
			bool				AlphaBlending() const { return fBlend; }

			void				FillRect(BRect rect);
	// A pen wider than one pixel grows the border inwards.
			void				StrokeRect(BRect rect);
	// A pen of n pixels paints n pixels across the line's minor axis.
			void				StrokeLine(BPoint from, BPoint to);
			void				FillEllipse(BRect rect);
			void				StrokeEllipse(BRect rect);
			void				SetPixel(BPoint point);

	// Draws anti-aliased text in the high colour with its baseline's left
	// end at the given point; returns the advance, which always equals
	// font.StringWidth() of the same text. A NULL string draws nothing.
			float				DrawString(const char* string, BPoint baseline,
									const BFont& font);
			float				DrawString(const char* string, int32 length,
									BPoint baseline, const BFont& font);

private:
			int32				_X(float x) const;
			int32				_Y(float y) const;
			void				_Span(int32 left, int32 top, int32 right,
									int32 bottom);
			void				_Plot(int32 x, int32 y);
			bool				_Clip(int32& left, int32& top, int32& right,
									int32& bottom) const;

			Framebuffer&		fTarget;
			BPoint				fOrigin;
			BRect				fClip;
			bool				fHasClip;
			rgb_color			fHigh;
			rgb_color			fLow;
			float				fPenSize;
			bool				fBlend;
};


}	// namespace BPrivate


#endif	// _PAINTER_H
