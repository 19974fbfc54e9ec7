// SPDX-License-Identifier: MIT
/*
 * All control chrome of the interface kit, in the look of the original
 * desktop (R5). Controls keep their own geometry and hand the painting to
 * the look; every rect and point is in the control's own coordinates. The
 * shades are tints of the base colour (the panel grey, 216, by default).
 *
 * One drawing call per part, all of one shape: the canvas (a ViewCanvas on
 * the control in its Draw(), a PainterCanvas whose origin is at the
 * control's left-top), where the part goes, what it shows, then the base
 * colour and the state flags. A subclass overrides the calls it draws
 * differently.
 */
#ifndef _CONTROL_LOOK_H
#define _CONTROL_LOOK_H


#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>


class BFont;


namespace BPrivate {


class LookCanvas;


class ControlLook {
public:
	// State flags; a control passes the ones that hold.
	enum {
		B_DISABLED				= 1 << 0,
		B_PARTIALLY_ACTIVATED	= 1 << 1,
		B_FOCUSED				= 1 << 2,
		B_CLICKED				= 1 << 3,	// pressed, mouse held inside
		B_ACTIVATED				= 1 << 4	// on: a checked box
	};

	// Where hash marks go; the same values as the slider's
	// hash_mark_location.
	enum {
		kHashMarksTop		= 1,
		kHashMarksBottom	= 2
	};

	static	const ControlLook&	Default();

								ControlLook();
	virtual						~ControlLook();

	// The shade of base for a platform tint, rounded to nearest.
	static	rgb_color			Tint(rgb_color base, float tint);
	static	rgb_color			NavigationColor();

	// #pragma mark - check box

	// The square of a check box whose label has ascent a is
	// (1, 3, ceil(3 + a), ceil(5 + a)).
	static	BRect				CheckBoxFrame(const BFont& font);
	static	BPoint				CheckBoxLabelPosition(const BFont& font);

	// The sunken square, its pressed outline and the X when B_ACTIVATED.
	virtual	void				DrawCheckBox(LookCanvas& canvas, BRect box,
									rgb_color base, uint32 flags) const;

	// #pragma mark - labels and focus

	// Black text, or the disabled grey under B_DISABLED.
	virtual	void				DrawLabel(LookCanvas& canvas, BPoint baseline,
									const char* label, const BFont& font,
									rgb_color base, uint32 flags) const;
	// A 1-pixel line from left to right at y: the navigation colour with
	// B_FOCUSED (and not B_DISABLED), else base, which erases it.
	virtual	void				DrawFocusUnderline(LookCanvas& canvas,
									float left, float right, float y,
									rgb_color base, uint32 flags) const;

	// #pragma mark - slider

	static	rgb_color			SliderBarColor(rgb_color base);
	// The block thumb for a position in [0, 1] on the given bar frame.
	static	BRect				SliderThumbFrame(BRect bar, float position);
	// The x of hash mark index out of count (count below 2 counts as 2).
	static	float				SliderHashMarkX(BRect bar, int32 index,
									int32 count);

	// The bar, its interior in barColor; with a fill colour, the part left
	// of the thumb's centre uses that instead.
	virtual	void				DrawSliderBar(LookCanvas& canvas, BRect bar,
									BRect thumb, rgb_color barColor,
									const rgb_color* fillColor,
									rgb_color base, uint32 flags) const;
	virtual	void				DrawSliderHashMarks(LookCanvas& canvas,
									BRect bar, int32 count, uint32 location,
									rgb_color base, uint32 flags) const;
	virtual	void				DrawSliderThumb(LookCanvas& canvas, BRect thumb,
									BRect bar, rgb_color base,
									uint32 flags) const;
	// The focus rectangle inside the thumb; draws nothing without
	// B_FOCUSED.
	virtual	void				DrawSliderFocusMark(LookCanvas& canvas,
									BRect thumb, rgb_color base,
									uint32 flags) const;
	// The label (and right-aligned update text) on the top row, the limit
	// labels on the bottom row; limit labels only when both are set.
	// Any text may be NULL.
	virtual	void				DrawSliderText(LookCanvas& canvas, BRect bounds,
									const char* label, const char* updateText,
									const char* minLabel, const char* maxLabel,
									const BFont& font, rgb_color base,
									uint32 flags) const;

	// #pragma mark - box

	// Geometry of a box labelled in font (the bold font for BBox).
	static	float				BoxTopBorderOffset(const BFont& font);
	static	BRect				BoxLabelFrame(const char* label,
									const BFont& font);
	static	BPoint				BoxLabelPosition(const BFont& font);

	// border is a border_style: B_PLAIN_BORDER (0), B_FANCY_BORDER (1),
	// B_NO_BORDER (2). With a label, the top edge leaves the label box
	// free and the label is drawn in it. NULL or "" means no label.
	virtual	void				DrawBox(LookCanvas& canvas, BRect bounds,
									uint32 border, const char* label,
									const BFont& font, rgb_color base,
									uint32 flags) const;
};


}	// namespace BPrivate


#endif	// _CONTROL_LOOK_H
