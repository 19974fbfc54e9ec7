// SPDX-License-Identifier: MIT
/*
 * The R5 look. Each control is a handful of 1-pixel lines in tints of the
 * base colour; the order of the lines matters where they meet, so each
 * function draws in one fixed order and says which edge wins a corner.
 */


#include <ControlLook.h>

#include <math.h>

#include <Font.h>
#include <InterfaceDefs.h>

#include <LookCanvas.h>


namespace BPrivate {


namespace {


const rgb_color kBlack = {0, 0, 0, 255};

// Not a tint: black, whatever the base colour.
const float kBlackShade = -1.0f;

// The disabled thumb's stand-in for B_DARKEN_2_TINT: about 200 on 216.
const float kDisabledDarken2Tint = 1.0735f;

const float kMaxThumbSide = 256.0f;


// What a part looks like depends on one of these; disabled wins over
// pressed (B_CLICKED: the mouse held inside).
enum look_state {
	kIdle = 0,
	kPressed,
	kDisabled,
	kStateCount
};


// The shades of each part, one row per look_state. Tints of the base
// colour, or kBlackShade.

struct CheckBoxShades {
	float	fill;
	// The outer ring's left and top edges; pressed, the whole ring. Idle,
	// its bottom and right edges stay in the fill, which looks sunken.
	float	outer;
	bool	wholeOuterRing;
	// The inner ring's left and top edges, which win the shared corners,
	// and its bottom and right ones.
	float	innerDark;
	float	innerLight;
	// The X, as a tint of the navigation colour.
	float	mark;
};

const CheckBoxShades kCheckBoxShades[kStateCount] = {
	{B_LIGHTEN_MAX_TINT, B_DARKEN_1_TINT, false, B_DARKEN_4_TINT, B_NO_TINT,
		B_NO_TINT},
	{B_LIGHTEN_MAX_TINT, B_DARKEN_3_TINT, true, B_DARKEN_2_TINT,
		B_DARKEN_4_TINT, B_NO_TINT},
	{B_LIGHTEN_1_TINT, B_NO_TINT, false, B_DARKEN_2_TINT, B_DARKEN_1_TINT,
		B_DISABLED_MARK_TINT}
};

const float kLabelShades[kStateCount] = {
	kBlackShade, kBlackShade, B_DISABLED_LABEL_TINT
};

struct SliderBarShades {
	float	corner;
	// The outer top and left edges, and the inner ones.
	float	shadow;
	float	inner;
	// The interior moved halfway to the base colour.
	bool	faded;
};

const SliderBarShades kSliderBarShades[kStateCount] = {
	{B_DARKEN_1_TINT, B_DARKEN_2_TINT, kBlackShade, false},
	{B_DARKEN_1_TINT, B_DARKEN_2_TINT, kBlackShade, false},
	{kDisabledDarken2Tint, kDisabledDarken2Tint, B_DARKEN_3_TINT, true}
};

struct HashMarkShades {
	float	dark;
	float	light;
};

const HashMarkShades kHashMarkShades[kStateCount] = {
	{B_DARKEN_2_TINT, B_LIGHTEN_MAX_TINT},
	{B_DARKEN_2_TINT, B_LIGHTEN_MAX_TINT},
	{B_DARKEN_1_TINT, B_LIGHTEN_2_TINT}
};

struct ThumbShades {
	// The outline and the first bevel's softened corner.
	float	outline;
	// The first bevel's bottom and right edges.
	float	bevelDark;
	// The face's bottom and right edges and the grip, then the third
	// bevel's.
	float	innerDark;
	float	innerLight;
	uint8	shadowAlpha;
};

const ThumbShades kThumbShades[kStateCount] = {
	{B_DARKEN_3_TINT, kBlackShade, B_DARKEN_2_TINT, B_NO_TINT, 100},
	{B_DARKEN_3_TINT, kBlackShade, B_DARKEN_2_TINT, B_NO_TINT, 100},
	{B_DARKEN_1_TINT, B_DARKEN_3_TINT, kDisabledDarken2Tint, B_LIGHTEN_1_TINT,
		50}
};


look_state
state_of(uint32 flags)
{
	if ((flags & ControlLook::B_DISABLED) != 0)
		return kDisabled;
	if ((flags & ControlLook::B_CLICKED) != 0)
		return kPressed;
	return kIdle;
}


// Focus shows only on a control that can take it.
bool
shows_focus(uint32 flags)
{
	return (flags & ControlLook::B_FOCUSED) != 0
		&& (flags & ControlLook::B_DISABLED) == 0;
}


rgb_color
shade(rgb_color base, float tint)
{
	return tint == kBlackShade ? kBlack : ControlLook::Tint(base, tint);
}


// Every drawing starts from a 1-pixel pen that copies, whatever the
// canvas was last used for.
void
reset(LookCanvas& canvas)
{
	canvas.SetPenSize(1.0f);
	canvas.SetAlphaBlending(false);
}


void
line(LookCanvas& canvas, float x0, float y0, float x1, float y1, rgb_color color)
{
	canvas.SetHighColor(color);
	canvas.StrokeLine(BPoint(x0, y0), BPoint(x1, y1));
}


void
dot(LookCanvas& canvas, float x, float y, rgb_color color)
{
	canvas.SetHighColor(color);
	canvas.SetPixel(BPoint(x, y));
}


// A horizontal line that leaves out the columns from gapLeft to gapRight.
void
line_with_gap(LookCanvas& canvas, float x0, float x1, float y, float gapLeft,
	float gapRight, rgb_color color)
{
	if (gapLeft > gapRight || gapRight < x0 || gapLeft > x1) {
		line(canvas, x0, y, x1, y, color);
		return;
	}
	if (x0 < gapLeft)
		line(canvas, x0, y, gapLeft - 1, y, color);
	if (gapRight < x1)
		line(canvas, gapRight + 1, y, x1, y, color);
}


// One ring of a box. The bottom and right edges run to the corners they
// share with the left and top ones, so their colour wins there. The label
// box (gap) is left free on the top edge and, for a label wider than the
// box, at the top of the right edge.
void
box_ring(LookCanvas& canvas, BRect frame, rgb_color leftTop,
	rgb_color rightBottom, BRect gap)
{
	line(canvas, frame.left, frame.bottom - 1, frame.left, frame.top, leftTop);
	if (gap.IsValid() && frame.top >= gap.top && frame.top <= gap.bottom) {
		line_with_gap(canvas, frame.left + 1, frame.right - 1, frame.top,
			gap.left, gap.right, leftTop);
	} else
		line(canvas, frame.left + 1, frame.top, frame.right - 1, frame.top,
			leftTop);
	line(canvas, frame.left, frame.bottom, frame.right, frame.bottom,
		rightBottom);

	float rightTop = frame.top;
	if (gap.IsValid() && frame.right >= gap.left && frame.right <= gap.right)
		rightTop = fmaxf(frame.top, gap.bottom + 1);
	if (rightTop <= frame.bottom - 1) {
		line(canvas, frame.right, frame.bottom - 1, frame.right, rightTop,
			rightBottom);
	}
}


}	// namespace


// #pragma mark -


const ControlLook&
ControlLook::Default()
{
	// Never destroyed, like the fonts it draws with: window threads may
	// still draw while the process exits.
	static const ControlLook* sLook = new ControlLook;
	return *sLook;
}


ControlLook::ControlLook()
{
}


ControlLook::~ControlLook()
{
}


rgb_color
ControlLook::Tint(rgb_color base, float tint)
{
	return tint_color(base, tint);
}


rgb_color
ControlLook::NavigationColor()
{
	return ui_color(B_KEYBOARD_NAVIGATION_COLOR);
}


// #pragma mark - check box


BRect
ControlLook::CheckBoxFrame(const BFont& font)
{
	font_height height;
	font.GetHeight(&height);
	return BRect(1.0f, 3.0f, ceilf(3.0f + height.ascent),
		ceilf(5.0f + height.ascent));
}


BPoint
ControlLook::CheckBoxLabelPosition(const BFont& font)
{
	font_height height;
	font.GetHeight(&height);
	return BPoint(ceilf(10.0f + height.ascent), 3.0f + ceilf(height.ascent));
}


void
ControlLook::DrawCheckBox(LookCanvas& canvas, BRect box, rgb_color base,
	uint32 flags) const
{
	if (!box.IsValid())
		return;

	reset(canvas);
	const CheckBoxShades& shades = kCheckBoxShades[state_of(flags)];

	canvas.SetHighColor(shade(base, shades.fill));
	canvas.FillRect(box);

	BRect outer = box;
	rgb_color edge = shade(base, shades.outer);
	if (shades.wholeOuterRing) {
		canvas.SetHighColor(edge);
		canvas.StrokeRect(outer);
	} else {
		line(canvas, outer.left, outer.bottom, outer.left, outer.top, edge);
		line(canvas, outer.left + 1, outer.top, outer.right, outer.top, edge);
	}

	BRect inner(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
	rgb_color innerLight = shade(base, shades.innerLight);
	rgb_color innerDark = shade(base, shades.innerDark);
	if (inner.IsValid()) {
		line(canvas, inner.left + 1, inner.bottom, inner.right, inner.bottom,
			innerLight);
		line(canvas, inner.right, inner.bottom - 1, inner.right,
			inner.top + 1, innerLight);
		line(canvas, inner.left, inner.bottom, inner.left, inner.top,
			innerDark);
		line(canvas, inner.left + 1, inner.top, inner.right, inner.top,
			innerDark);
	}

	if ((flags & B_ACTIVATED) == 0)
		return;

	BRect mark(inner.left + 3, inner.top + 3, inner.right - 3,
		inner.bottom - 3);
	if (!mark.IsValid())
		return;
	canvas.SetPenSize(2.0f);
	rgb_color color = Tint(NavigationColor(), shades.mark);
	line(canvas, mark.left, mark.top, mark.right, mark.bottom, color);
	line(canvas, mark.left, mark.bottom, mark.right, mark.top, color);
}


// #pragma mark - labels and focus


void
ControlLook::DrawLabel(LookCanvas& canvas, BPoint baseline, const char* label,
	const BFont& font, rgb_color base, uint32 flags) const
{
	if (label == NULL || label[0] == '\0')
		return;

	reset(canvas);
	canvas.SetHighColor(shade(base, kLabelShades[state_of(flags)]));
	canvas.DrawString(label, baseline, font);
}


void
ControlLook::DrawFocusUnderline(LookCanvas& canvas, float left, float right,
	float y, rgb_color base, uint32 flags) const
{
	if (left > right)
		return;

	reset(canvas);
	line(canvas, left, y, right, y, shows_focus(flags) ? NavigationColor()
		: base);
}


// #pragma mark - slider


rgb_color
ControlLook::SliderBarColor(rgb_color base)
{
	return Tint(base, B_DARKEN_4_TINT);
}


BRect
ControlLook::SliderThumbFrame(BRect bar, float position)
{
	if (!(position >= 0.0f))
		position = 0.0f;
	if (position > 1.0f)
		position = 1.0f;

	float minPos = bar.left + 1;
	float maxPos = bar.right - 1;
	float left = floorf(position * (maxPos - minPos) + minPos) - 8;
	float top = bar.top - 4;
	return BRect(left, top, left + 17, top + (bar.bottom - bar.top) + 7);
}


float
ControlLook::SliderHashMarkX(BRect bar, int32 index, int32 count)
{
	if (count < 2)
		count = 2;
	float minPos = bar.left + 1;
	float maxPos = bar.right - 1;
	// The same arithmetic as the thumb's, so a value that falls on a mark
	// puts the thumb's centre columns exactly on it.
	float position = (float)index / (float)(count - 1);
	return floorf(position * (maxPos - minPos) + minPos);
}


void
ControlLook::DrawSliderBar(LookCanvas& canvas, BRect bar, BRect thumb,
	rgb_color barColor, const rgb_color* fillColor, rgb_color base,
	uint32 flags) const
{
	if (!bar.IsValid() || bar.Width() < 3 || bar.Height() < 2)
		return;

	reset(canvas);
	const SliderBarShades& shades = kSliderBarShades[state_of(flags)];
	rgb_color corner = shade(base, shades.corner);
	rgb_color shadow = shade(base, shades.shadow);
	rgb_color light = Tint(base, B_LIGHTEN_MAX_TINT);
	rgb_color inner = shade(base, shades.inner);

	bool faded = shades.faded;
	auto interiorColor = [faded, base](rgb_color color) {
		if (!faded)
			return color;
		rgb_color mixed = {(uint8)((color.red + base.red + 1) / 2),
			(uint8)((color.green + base.green + 1) / 2),
			(uint8)((color.blue + base.blue + 1) / 2), 255};
		return mixed;
	};

	BRect interior(bar.left + 2, bar.top + 2, bar.right - 1, bar.bottom - 1);
	if (interior.IsValid()) {
		float split = interior.left - 1;
		if (fillColor != NULL && thumb.IsValid())
			split = fminf(interior.right, thumb.left + 8);
		if (split >= interior.left) {
			canvas.SetHighColor(interiorColor(*fillColor));
			canvas.FillRect(BRect(interior.left, interior.top, split,
				interior.bottom));
		}
		if (split < interior.right) {
			canvas.SetHighColor(interiorColor(barColor));
			canvas.FillRect(BRect(split + 1, interior.top, interior.right,
				interior.bottom));
		}
	}

	line(canvas, bar.left + 1, bar.top, bar.right - 1, bar.top, shadow);
	line(canvas, bar.left, bar.top + 1, bar.left, bar.bottom - 1, shadow);
	line(canvas, bar.left + 1, bar.bottom, bar.right, bar.bottom, light);
	line(canvas, bar.right, bar.top + 1, bar.right, bar.bottom - 1, light);

	line(canvas, bar.left + 1, bar.top + 1, bar.left + 1, bar.bottom - 1,
		inner);
	line(canvas, bar.left + 2, bar.top + 1, bar.right - 1, bar.top + 1, inner);

	// The soft corners go on last, over the ends of the edges.
	line(canvas, bar.left, bar.top, bar.left + 1, bar.top, corner);
	line(canvas, bar.left, bar.bottom, bar.left + 1, bar.bottom, corner);
	line(canvas, bar.right - 1, bar.top, bar.right, bar.top, corner);
}


void
ControlLook::DrawSliderHashMarks(LookCanvas& canvas, BRect bar, int32 count,
	uint32 location, rgb_color base, uint32 flags) const
{
	if (!bar.IsValid() || (location & (kHashMarksTop | kHashMarksBottom)) == 0)
		return;

	reset(canvas);
	const HashMarkShades& shades = kHashMarkShades[state_of(flags)];
	rgb_color dark = shade(base, shades.dark);
	rgb_color light = shade(base, shades.light);

	if (count < 2)
		count = 2;
	// More marks than columns would only paint the same pixels again.
	int32 limit = (int32)fmaxf(2.0f, bar.Width());
	if (count > limit)
		count = limit;

	for (int32 i = 0; i < count; i++) {
		float x = SliderHashMarkX(bar, i, count);
		if ((location & kHashMarksTop) != 0) {
			line(canvas, x, bar.top - 6, x, bar.top - 1, dark);
			line(canvas, x + 1, bar.top - 6, x + 1, bar.top - 1, light);
		}
		if ((location & kHashMarksBottom) != 0) {
			line(canvas, x, bar.bottom + 1, x, bar.bottom + 6, dark);
			line(canvas, x + 1, bar.bottom + 1, x + 1, bar.bottom + 6, light);
		}
	}
}


void
ControlLook::DrawSliderThumb(LookCanvas& canvas, BRect thumb, BRect bar,
	rgb_color base, uint32 flags) const
{
	// A thumb is a small thing; anything else is a caller's error.
	if (!(thumb.Width() >= 7 && thumb.Width() <= kMaxThumbSide
			&& thumb.Height() >= 7 && thumb.Height() <= kMaxThumbSide))
		return;

	reset(canvas);
	const ThumbShades& shades = kThumbShades[state_of(flags)];
	rgb_color face = Tint(base, B_LIGHTEN_2_TINT);
	rgb_color outline = shade(base, shades.outline);
	rgb_color bevelDark = shade(base, shades.bevelDark);
	rgb_color innerDark = shade(base, shades.innerDark);
	rgb_color innerLight = shade(base, shades.innerLight);

	float left = thumb.left;
	float top = thumb.top;
	float right = thumb.right;
	float bottom = thumb.bottom;

	// Where the thumb left pixels before, the background comes back; the
	// rows the bar runs through keep the bar, and the shadow falls on it.
	canvas.SetHighColor(base);
	for (int32 row = 0; row <= (int32)(bottom - top); row++) {
		float y = top + row;
		if (!bar.IsValid() || y < bar.top || y > bar.bottom)
			canvas.SetPixel(BPoint(right, y));
	}
	line(canvas, left, bottom, right, bottom, base);
	dot(canvas, left, top, base);
	dot(canvas, right - 1, top, base);
	dot(canvas, left, bottom - 1, base);

	// Outline, with the corners cut.
	line(canvas, left, top + 1, left, bottom - 2, outline);
	line(canvas, left + 1, top, right - 2, top, outline);

	// Drop shadow.
	canvas.SetAlphaBlending(true);
	rgb_color shadow = kBlack;
	shadow.alpha = shades.shadowAlpha;
	line(canvas, right, top + 2, right, bottom - 1, shadow);
	line(canvas, left + 2, bottom, right - 1, bottom, shadow);
	canvas.SetAlphaBlending(false);

	// First bevel; its dark edges win the corners, and its bottom right
	// corner is softened.
	BRect bevel(left + 1, top + 1, right - 1, bottom - 1);
	line(canvas, bevel.left, bevel.bottom, bevel.right, bevel.bottom,
		bevelDark);
	line(canvas, bevel.right, bevel.top, bevel.right, bevel.bottom - 1,
		bevelDark);
	line(canvas, bevel.left, bevel.top, bevel.left, bevel.bottom - 1, face);
	line(canvas, bevel.left + 1, bevel.top, bevel.right - 1, bevel.top, face);
	dot(canvas, right - 1, bottom - 1, outline);

	// Face, second bevel and the grip.
	BRect inner(left + 2, top + 2, right - 2, bottom - 2);
	canvas.SetHighColor(face);
	canvas.FillRect(inner);
	line(canvas, inner.left, inner.bottom, inner.right, inner.bottom,
		innerDark);
	line(canvas, inner.right, inner.top, inner.right, inner.bottom - 1,
		innerDark);
	for (int32 i = 0; i < 3; i++)
		dot(canvas, inner.left + 6, inner.top + 2 + 2 * i, innerDark);

	BRect third(left + 3, top + 3, right - 3, bottom - 3);
	line(canvas, third.left, third.bottom, third.right, third.bottom,
		innerLight);
	line(canvas, third.right, third.top, third.right, third.bottom - 1,
		innerLight);
}


void
ControlLook::DrawSliderFocusMark(LookCanvas& canvas, BRect thumb,
	rgb_color base, uint32 flags) const
{
	(void)base;
	if (!shows_focus(flags) || !thumb.IsValid())
		return;

	reset(canvas);
	canvas.SetHighColor(NavigationColor());
	canvas.StrokeRect(BRect(thumb.left + 2, thumb.top + 2, thumb.right - 3,
		thumb.bottom - 3));
}


void
ControlLook::DrawSliderText(LookCanvas& canvas, BRect bounds, const char* label,
	const char* updateText, const char* minLabel, const char* maxLabel,
	const BFont& font, rgb_color base, uint32 flags) const
{
	font_height height;
	font.GetHeight(&height);

	float top = ceilf(height.ascent);
	if (label != NULL) {
		DrawLabel(canvas, BPoint(bounds.left, bounds.top + top), label, font,
			base, flags);
	}
	if (updateText != NULL) {
		DrawLabel(canvas, BPoint(bounds.right - font.StringWidth(updateText),
			bounds.top + top), updateText, font, base, flags);
	}

	if (minLabel != NULL && maxLabel != NULL) {
		float bottom = bounds.bottom - height.descent;
		DrawLabel(canvas, BPoint(bounds.left, bottom), minLabel, font, base,
			flags);
		DrawLabel(canvas, BPoint(bounds.right - font.StringWidth(maxLabel),
			bottom), maxLabel, font, base, flags);
	}
}


// #pragma mark - box


float
ControlLook::BoxTopBorderOffset(const BFont& font)
{
	font_height height;
	font.GetHeight(&height);
	return ceilf(height.ascent) / 2.0f;
}


BRect
ControlLook::BoxLabelFrame(const char* label, const BFont& font)
{
	if (label == NULL || label[0] == '\0')
		return BRect();

	font_height height;
	font.GetHeight(&height);
	return BRect(6.0f, 0.0f, 14.0f + font.StringWidth(label),
		ceilf(height.ascent));
}


BPoint
ControlLook::BoxLabelPosition(const BFont& font)
{
	font_height height;
	font.GetHeight(&height);
	return BPoint(10.0f, ceilf(height.ascent));
}


void
ControlLook::DrawBox(LookCanvas& canvas, BRect bounds, uint32 border,
	const char* label, const BFont& font, rgb_color base, uint32 flags) const
{
	if (!bounds.IsValid())
		return;

	reset(canvas);
	rgb_color shadow = Tint(base, B_DARKEN_3_TINT);
	rgb_color light = Tint(base, B_LIGHTEN_MAX_TINT);

	bool hasLabel = label != NULL && label[0] != '\0';
	BRect gap = BoxLabelFrame(label, font);
	if (hasLabel) {
		gap = BRect(bounds.left + gap.left, bounds.top + gap.top,
			bounds.left + gap.right, bounds.top + gap.bottom);
	}

	BRect frame = bounds;
	if (hasLabel)
		frame.top = floorf(bounds.top + BoxTopBorderOffset(font) + 0.5f);

	if (border == B_FANCY_BORDER && !hasLabel
		&& (bounds.Height() == 1.0f || bounds.Width() == 1.0f)) {
		// Two pixels thin: a separator groove.
		if (bounds.Height() == 1.0f) {
			line(canvas, bounds.left, bounds.top, bounds.right, bounds.top,
				shadow);
			line(canvas, bounds.left, bounds.bottom, bounds.right,
				bounds.bottom, light);
		} else {
			line(canvas, bounds.left, bounds.top, bounds.left, bounds.bottom,
				shadow);
			line(canvas, bounds.right, bounds.top, bounds.right,
				bounds.bottom, light);
		}
	} else if (border == B_FANCY_BORDER && frame.IsValid()) {
		// A groove: the outer ring shadowed at left and top, the inner
		// ring the other way round.
		box_ring(canvas, frame, shadow, light, gap);
		BRect inner(frame.left + 1, frame.top + 1, frame.right - 1,
			frame.bottom - 1);
		if (inner.IsValid())
			box_ring(canvas, inner, light, shadow, gap);
	} else if (border == B_PLAIN_BORDER && frame.IsValid())
		box_ring(canvas, frame, light, shadow, gap);

	if (hasLabel) {
		BPoint position = BoxLabelPosition(font);
		DrawLabel(canvas, BPoint(bounds.left + position.x,
			bounds.top + position.y), label, font, base, flags);
	}
}


}	// namespace BPrivate
