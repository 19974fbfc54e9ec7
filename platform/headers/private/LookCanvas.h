// SPDX-License-Identifier: MIT
/*
 * What the control look draws on: a painter, or a view through its own
 * drawing calls. Both adapters put back the drawing state they found, so
 * the look never leaves a trace in its caller's colours or pen.
 */
#ifndef _LOOK_CANVAS_H
#define _LOOK_CANVAS_H


#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>


class BFont;
class BView;


namespace BPrivate {


class Painter;


class LookCanvas {
public:
	virtual						~LookCanvas();

	virtual	void				SetHighColor(rgb_color color) = 0;
	virtual	void				SetPenSize(float size) = 0;
	// On: shapes mix the high colour in by its alpha.
	virtual	void				SetAlphaBlending(bool blend) = 0;
	virtual	void				StrokeLine(BPoint from, BPoint to) = 0;
	virtual	void				StrokeRect(BRect rect) = 0;
	virtual	void				FillRect(BRect rect) = 0;
	virtual	void				DrawString(const char* string, BPoint baseline,
									const BFont& font) = 0;

			void				SetPixel(BPoint point)
									{ StrokeLine(point, point); }
};


class PainterCanvas : public LookCanvas {
public:
								PainterCanvas(Painter& painter);
	virtual						~PainterCanvas();

	virtual	void				SetHighColor(rgb_color color);
	virtual	void				SetPenSize(float size);
	virtual	void				SetAlphaBlending(bool blend);
	virtual	void				StrokeLine(BPoint from, BPoint to);
	virtual	void				StrokeRect(BRect rect);
	virtual	void				FillRect(BRect rect);
	virtual	void				DrawString(const char* string, BPoint baseline,
									const BFont& font);

private:
			Painter&			fPainter;
			rgb_color			fHigh;
			float				fPenSize;
			bool				fBlend;
};


class ViewCanvas : public LookCanvas {
public:
								ViewCanvas(BView& view);
	virtual						~ViewCanvas();

	virtual	void				SetHighColor(rgb_color color);
	virtual	void				SetPenSize(float size);
	virtual	void				SetAlphaBlending(bool blend);
	virtual	void				StrokeLine(BPoint from, BPoint to);
	virtual	void				StrokeRect(BRect rect);
	virtual	void				FillRect(BRect rect);
	virtual	void				DrawString(const char* string, BPoint baseline,
									const BFont& font);

private:
			BView&				fView;
};


}	// namespace BPrivate


#endif	// _LOOK_CANVAS_H
