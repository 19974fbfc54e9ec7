// SPDX-License-Identifier: MIT
/*
 * The two surfaces of the control look.
 */


#include <LookCanvas.h>

#include <Font.h>
#include <View.h>

#include <Painter.h>


namespace BPrivate {


// Gives drawing code one interface over two targets, a Painter or a BView, by forwarding each
// call. Both canvases start with a pen of 1 and blending off, and put the target's earlier
// settings back when destroyed. A canvas holds only a reference, so its target must outlive it.
LookCanvas::~LookCanvas()
{
}


// #pragma mark - PainterCanvas


PainterCanvas::PainterCanvas(Painter& painter)
	:
	fPainter(painter),
	fHigh(painter.HighColor()),
	fPenSize(painter.PenSize()),
	fBlend(painter.AlphaBlending())
{
	// The old values were already read in the initialisers; resetting any earlier would lose them.
	painter.SetPenSize(1.0f);
	painter.SetAlphaBlending(false);
}


// Restores the three settings that the canvas can change on the painter.
PainterCanvas::~PainterCanvas()
{
	fPainter.SetHighColor(fHigh);
	fPainter.SetPenSize(fPenSize);
	fPainter.SetAlphaBlending(fBlend);
}


void
PainterCanvas::SetHighColor(rgb_color color)
{
	fPainter.SetHighColor(color);
}


void
PainterCanvas::SetPenSize(float size)
{
	fPainter.SetPenSize(size);
}


void
PainterCanvas::SetAlphaBlending(bool blend)
{
	fPainter.SetAlphaBlending(blend);
}


void
PainterCanvas::StrokeLine(BPoint from, BPoint to)
{
	fPainter.StrokeLine(from, to);
}


void
PainterCanvas::StrokeRect(BRect rect)
{
	fPainter.StrokeRect(rect);
}


void
PainterCanvas::FillRect(BRect rect)
{
	fPainter.FillRect(rect);
}


void
PainterCanvas::DrawString(const char* string, BPoint baseline,
	const BFont& font)
{
	fPainter.DrawString(string, baseline, font);
}


// #pragma mark - ViewCanvas


ViewCanvas::ViewCanvas(BView& view)
	:
	fView(view)
{
	// Has to precede the changes below, so that the destructor's PopState() undoes them.
	view.PushState();
	view.SetPenSize(1.0f);
	view.SetDrawingMode(B_OP_COPY);
}


ViewCanvas::~ViewCanvas()
{
	fView.PopState();
}


void
ViewCanvas::SetHighColor(rgb_color color)
{
	fView.SetHighColor(color);
}


void
ViewCanvas::SetPenSize(float size)
{
	fView.SetPenSize(size);
}


void
ViewCanvas::SetAlphaBlending(bool blend)
{
	// A view has no blending switch, so the choice is expressed as its drawing mode.
	fView.SetDrawingMode(blend ? B_OP_ALPHA : B_OP_COPY);
}


void
ViewCanvas::StrokeLine(BPoint from, BPoint to)
{
	fView.StrokeLine(from, to);
}


void
ViewCanvas::StrokeRect(BRect rect)
{
	fView.StrokeRect(rect);
}


void
ViewCanvas::FillRect(BRect rect)
{
	fView.FillRect(rect);
}


void
ViewCanvas::DrawString(const char* string, BPoint baseline, const BFont& font)
{
	// Changes the view's current font, which lasts until the next DrawString() or the PopState()
	// in the destructor.
	fView.SetFont(&font);
	fView.DrawString(string, baseline);
}


}	// namespace BPrivate
