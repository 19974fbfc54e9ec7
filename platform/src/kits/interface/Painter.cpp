// SPDX-License-Identifier: MIT
/*
 * The painter works in whole units: every coordinate is rounded once, on
 * entry, and all shapes are then spans of units clipped to one rectangle.
 * That keeps the pixel rules exact and the code short. Only the last step,
 * writing a span, turns units into device pixels, so a scaled shape is
 * exactly the unscaled one, each pixel grown to a square. Text alone is
 * drawn in device pixels, from glyphs rasterised at the scaled size.
 */


#include <Painter.h>

#include <math.h>
#include <string.h>

#include <algorithm>

#include <Font.h>

#include <FontEngine.h>
#include <Framebuffer.h>


namespace BPrivate {


namespace {


// Far beyond any framebuffer, yet safe to convert to int32.
const float kCoordinateLimit = 1.0e6f;


int32
round_coordinate(float value)
{
	if (!(value > -kCoordinateLimit))
		return (int32)-kCoordinateLimit;
	if (!(value < kCoordinateLimit))
		return (int32)kCoordinateLimit;
	return (int32)floorf(value + 0.5f);
}


struct TextTarget {
	Painter*	painter;
	Framebuffer* framebuffer;
	int32		x;
	int32		y;
	int32		clipLeft;
	int32		clipTop;
	int32		clipRight;
	int32		clipBottom;
	rgb_color	color;
	uint8		alpha;
};


void
draw_glyph(const GlyphImage& glyph, int32 penX, void* cookie)
{
	const TextTarget& target = *(const TextTarget*)cookie;
	int32 originX = target.x + penX + glyph.left;
	int32 originY = target.y - glyph.top;
	// The part of the glyph inside the clip, so that a string drawn for a
	// small update costs only the pixels it may touch.
	const int32 firstRow = std::max((int32)0, target.clipTop - originY);
	const int32 endRow = std::min(glyph.height, target.clipBottom - originY + 1);
	const int32 firstColumn = std::max((int32)0, target.clipLeft - originX);
	const int32 endColumn = std::min(glyph.width,
		target.clipRight - originX + 1);
	for (int32 row = firstRow; row < endRow; row++) {
		int32 y = originY + row;
		const uint8* coverage = glyph.coverage + row * glyph.bytesPerRow;
		for (int32 column = firstColumn; column < endColumn; column++) {
			int32 x = originX + column;
			if (coverage[column] == 0)
				continue;
			target.framebuffer->BlendPixel(x, y, target.color,
				(uint8)((coverage[column] * target.alpha + 127) / 255));
		}
	}
}


}	// namespace


Painter::Painter(Framebuffer& target)
	:
	fTarget(target),
	fOrigin(0, 0),
	fHasClip(false),
	fHigh{0, 0, 0, 255},
	fLow{255, 255, 255, 255},
	fPenSize(1.0f),
	fBlend(false)
{
}


void
Painter::SetOrigin(BPoint origin)
{
	fOrigin = origin;
}


void
Painter::SetClipRect(BRect clip)
{
	fHasClip = true;
	if (!clip.IsValid()) {
		fClip = BRect();
		return;
	}
	fClip = BRect(round_coordinate(clip.left), round_coordinate(clip.top),
		round_coordinate(clip.right), round_coordinate(clip.bottom));
}


void
Painter::ConstrainClipRect(BRect localRect)
{
	BRect clip = ClipRect();
	if (!localRect.IsValid() || !clip.IsValid()) {
		SetClipRect(BRect());
		return;
	}
	SetClipRect(BRect(std::max(clip.left, (float)_X(localRect.left)),
		std::max(clip.top, (float)_Y(localRect.top)),
		std::min(clip.right, (float)_X(localRect.right)),
		std::min(clip.bottom, (float)_Y(localRect.bottom))));
}


void
Painter::ResetClipRect()
{
	fHasClip = false;
	fClip = BRect();
}


BRect
Painter::ClipRect() const
{
	int32 left = INT32_MIN;
	int32 top = INT32_MIN;
	int32 right = INT32_MAX;
	int32 bottom = INT32_MAX;
	if (!_Clip(left, top, right, bottom))
		return BRect();
	return BRect(left, top, right, bottom);
}


void
Painter::SetHighColor(rgb_color color)
{
	fHigh = color;
}


void
Painter::SetLowColor(rgb_color color)
{
	fLow = color;
}


void
Painter::SetPenSize(float size)
{
	fPenSize = size > 1.0f ? fminf(size, 1000.0f) : 1.0f;
}


void
Painter::SetAlphaBlending(bool blend)
{
	fBlend = blend;
}


// #pragma mark - shapes


void
Painter::FillRect(BRect rect)
{
	if (!rect.IsValid())
		return;
	_Span(_X(rect.left), _Y(rect.top), _X(rect.right), _Y(rect.bottom));
}


void
Painter::StrokeRect(BRect rect)
{
	if (!rect.IsValid())
		return;

	int32 left = _X(rect.left);
	int32 top = _Y(rect.top);
	int32 right = _X(rect.right);
	int32 bottom = _Y(rect.bottom);
	int32 pen = (int32)roundf(fPenSize);

	// Four bands that never overlap, so blending touches each pixel once.
	int32 topEnd = std::min(bottom, top + pen - 1);
	int32 bottomStart = std::max(topEnd + 1, bottom - pen + 1);
	_Span(left, top, right, topEnd);
	_Span(left, bottomStart, right, bottom);

	int32 leftEnd = std::min(right, left + pen - 1);
	int32 rightStart = std::max(leftEnd + 1, right - pen + 1);
	_Span(left, topEnd + 1, leftEnd, bottomStart - 1);
	_Span(rightStart, topEnd + 1, right, bottomStart - 1);
}


void
Painter::StrokeLine(BPoint from, BPoint to)
{
	int32 x0 = _X(from.x);
	int32 y0 = _Y(from.y);
	int32 x1 = _X(to.x);
	int32 y1 = _Y(to.y);
	int32 pen = (int32)roundf(fPenSize);
	int32 penStart = -((pen - 1) / 2);

	int32 dx = abs(x1 - x0);
	int32 dy = -abs(y1 - y0);
	bool xMajor = dx >= -dy;

	// Axis-aligned lines are spans; clipping then costs nothing.
	if (dy == 0 || dx == 0) {
		if (xMajor) {
			_Span(std::min(x0, x1), y0 + penStart, std::max(x0, x1),
				y0 + penStart + pen - 1);
		} else {
			_Span(x0 + penStart, std::min(y0, y1), x0 + penStart + pen - 1,
				std::max(y0, y1));
		}
		return;
	}

	// A line that misses the clip entirely needs no walk at all.
	BRect clip = ClipRect();
	if (!clip.IsValid() || std::max(x0, x1) + pen < clip.left
		|| std::min(x0, x1) - pen > clip.right
		|| std::max(y0, y1) + pen < clip.top
		|| std::min(y0, y1) - pen > clip.bottom)
		return;

	int32 stepX = x0 < x1 ? 1 : -1;
	int32 stepY = y0 < y1 ? 1 : -1;
	int32 error = dx + dy;
	while (true) {
		// The pen's pixels across the line are one span, so even a wide
		// pen costs one clip test per step.
		if (xMajor)
			_Span(x0, y0 + penStart, x0, y0 + penStart + pen - 1);
		else
			_Span(x0 + penStart, y0, x0 + penStart + pen - 1, y0);
		if (x0 == x1 && y0 == y1)
			break;
		int32 doubled = 2 * error;
		if (doubled >= dy) {
			error += dy;
			x0 += stepX;
		}
		if (doubled <= dx) {
			error += dx;
			y0 += stepY;
		}
	}
}


void
Painter::FillEllipse(BRect rect)
{
	if (!rect.IsValid())
		return;

	int32 left = _X(rect.left);
	int32 top = _Y(rect.top);
	int32 right = _X(rect.right);
	int32 bottom = _Y(rect.bottom);
	// The ellipse touches the outer edges of the border pixels, so a
	// filled ellipse stays inside the pixels a filled rect would cover.
	float centerX = (left + right) / 2.0f;
	float centerY = (top + bottom) / 2.0f;
	float radiusX = (right - left + 1) / 2.0f;
	float radiusY = (bottom - top + 1) / 2.0f;

	BRect clip = ClipRect();
	if (!clip.IsValid())
		return;
	int32 clipTop = std::max(top, (int32)clip.top);
	int32 clipBottom = std::min(bottom, (int32)clip.bottom);
	for (int32 y = clipTop; y <= clipBottom; y++) {
		float dy = (y - centerY) / radiusY;
		float half = radiusX * sqrtf(fmaxf(0.0f, 1.0f - dy * dy));
		int32 spanLeft = std::max(left, (int32)ceilf(centerX - half));
		int32 spanRight = std::min(right, (int32)floorf(centerX + half));
		_Span(spanLeft, y, spanRight, y);
	}
}


void
Painter::StrokeEllipse(BRect rect)
{
	if (!rect.IsValid())
		return;

	int32 left = _X(rect.left);
	int32 top = _Y(rect.top);
	int32 right = _X(rect.right);
	int32 bottom = _Y(rect.bottom);
	float centerX = (left + right) / 2.0f;
	float centerY = (top + bottom) / 2.0f;
	float radiusX = (right - left + 1) / 2.0f;
	float radiusY = (bottom - top + 1) / 2.0f;
	float innerX = radiusX - fPenSize;
	float innerY = radiusY - fPenSize;

	BRect clip = ClipRect();
	if (!clip.IsValid())
		return;
	int32 clipTop = std::max(top, (int32)clip.top);
	int32 clipBottom = std::min(bottom, (int32)clip.bottom);
	for (int32 y = clipTop; y <= clipBottom; y++) {
		float dy = (y - centerY) / radiusY;
		float half = radiusX * sqrtf(fmaxf(0.0f, 1.0f - dy * dy));
		int32 spanLeft = std::max(left, (int32)ceilf(centerX - half));
		int32 spanRight = std::min(right, (int32)floorf(centerX + half));

		float innerDy = innerY > 0 ? (y - centerY) / innerY : 2.0f;
		if (innerX <= 0 || fabsf(innerDy) >= 1.0f) {
			_Span(spanLeft, y, spanRight, y);
			continue;
		}
		float innerHalf = innerX * sqrtf(1.0f - innerDy * innerDy);
		// Pixels strictly inside the inner ellipse stay untouched.
		int32 holeLeft = (int32)floorf(centerX - innerHalf) + 1;
		int32 holeRight = (int32)ceilf(centerX + innerHalf) - 1;
		_Span(spanLeft, y, std::min(spanRight, holeLeft - 1), y);
		_Span(std::max(spanLeft, holeRight + 1), y, spanRight, y);
	}
}


void
Painter::SetPixel(BPoint point)
{
	_Plot(_X(point.x), _Y(point.y));
}


// #pragma mark - text


float
Painter::DrawString(const char* string, BPoint baseline, const BFont& font)
{
	if (string == NULL)
		return 0.0f;
	return DrawString(string, (int32)strlen(string), baseline, font);
}


float
Painter::DrawString(const char* string, int32 length, BPoint baseline,
	const BFont& font)
{
	if (string == NULL || length <= 0)
		return 0.0f;

	// The baseline lies on the top edge of the unit row it names, and the
	// pen starts at the left edge of its column: in device pixels, the
	// first pixel row and column of that unit.
	int32 scale = fTarget.Scale();
	TextTarget target;
	target.painter = this;
	target.framebuffer = &fTarget;
	target.x = _X(baseline.x) * scale;
	target.y = _Y(baseline.y) * scale;
	BRect clip = ClipRect();
	target.clipLeft = (int32)clip.left * scale;
	target.clipTop = (int32)clip.top * scale;
	target.clipRight = clip.IsValid() ? (int32)clip.right * scale + scale - 1
		: -1;
	target.clipBottom = clip.IsValid()
		? (int32)clip.bottom * scale + scale - 1 : -1;
	target.color = fHigh;
	target.alpha = fBlend ? fHigh.alpha : 255;

	bool antialiased = (font.Flags() & B_DISABLE_ANTIALIASING) == 0;
	int32 advance = FontEngine::Default().VisitGlyphs(FontAccess::FaceID(font),
		font.Size() * scale, antialiased, string, length, draw_glyph, &target);
	// Hinted at the larger size, the glyphs may advance a pixel or two
	// more or less than scale times the unscaled width; the caller's pen
	// moves by the width in units all the same.
	if (scale != 1)
		return font.StringWidth(string, length);
	return (float)advance;
}


// #pragma mark - private


int32
Painter::_X(float x) const
{
	return round_coordinate(x + fOrigin.x);
}


int32
Painter::_Y(float y) const
{
	return round_coordinate(y + fOrigin.y);
}


void
Painter::_Span(int32 left, int32 top, int32 right, int32 bottom)
{
	if (!_Clip(left, top, right, bottom))
		return;

	int32 scale = fTarget.Scale();
	if (scale != 1) {
		left *= scale;
		top *= scale;
		right = std::min(right * scale + scale - 1, fTarget.Width() - 1);
		bottom = std::min(bottom * scale + scale - 1, fTarget.Height() - 1);
	}

	if (!fBlend || fHigh.alpha == 255) {
		fTarget.FillRect(left, top, right, bottom, fHigh);
		return;
	}
	for (int32 y = top; y <= bottom; y++) {
		for (int32 x = left; x <= right; x++)
			fTarget.BlendPixel(x, y, fHigh, fHigh.alpha);
	}
}


void
Painter::_Plot(int32 x, int32 y)
{
	_Span(x, y, x, y);
}


// Narrows the span to the clip and the framebuffer; false if nothing is
// left of it.
bool
Painter::_Clip(int32& left, int32& top, int32& right, int32& bottom) const
{
	if (fHasClip) {
		if (!fClip.IsValid())
			return false;
		left = std::max(left, (int32)fClip.left);
		top = std::max(top, (int32)fClip.top);
		right = std::min(right, (int32)fClip.right);
		bottom = std::min(bottom, (int32)fClip.bottom);
	}
	// The framebuffer's bounds in units; a partial unit at the edge still
	// counts, and the device pixels are clipped again when written.
	int32 scale = fTarget.Scale();
	left = std::max(left, (int32)0);
	top = std::max(top, (int32)0);
	right = std::min(right, (fTarget.Width() + scale - 1) / scale - 1);
	bottom = std::min(bottom, (fTarget.Height() + scale - 1) / scale - 1);
	return left <= right && top <= bottom;
}


}	// namespace BPrivate
