// SPDX-License-Identifier: MIT
/*
 * Key pixels of the R5 look: each expected position comes from the
 * documented geometry of the control, each colour from the tint table of
 * the panel grey (216). Every check runs at scales 1, 2 and 3, where a
 * key pixel is the whole square of device pixels its unit covers.
 */


#include <math.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include <Font.h>
#include <InterfaceDefs.h>
#include <View.h>
#include <Window.h>

#include <ColorUtils.h>
#include <ControlLook.h>
#include <Framebuffer.h>
#include <LookCanvas.h>
#include <Painter.h>

#include "LookTestSupport.h"


using BPrivate::ControlLook;
using BPrivate::Framebuffer;
using BPrivate::Painter;
using LookTest::Gray;


namespace {


// Draws check boxes, sliders and boxes into an in-memory framebuffer and compares chosen units
// with expected colours. The fixture sizes and scales the framebuffer, a painter draws into it and
// a canvas carries the look's calls to that painter; the fixture's helpers then read the result
// back, turning units into device pixels. Within a test the framebuffer keeps what was drawn, so a
// later drawing lands on the earlier one unless the test clears in between. The last test paints
// through a real view in a window and reads the result from a PNG file.
const rgb_color kPanel = {216, 216, 216, 255};
const rgb_color kBlue = {0, 0, 229, 255};
const rgb_color kDisabledBlue = {157, 157, 245, 255};
const rgb_color kRed = {255, 0, 0, 255};

const uint32 kDisabled = ControlLook::B_DISABLED;
const uint32 kFocused = ControlLook::B_FOCUSED;
const uint32 kClicked = ControlLook::B_CLICKED;
const uint32 kOn = ControlLook::B_ACTIVATED;


struct ExpectedPixel {
	float		x;
	float		y;
	rgb_color	color;
};


// What a unit shows when its device pixels disagree; matches no colour
// the look draws.
const rgb_color kMixed = {1, 2, 3, 0};


// The test parameter is the scale. Tests state geometry in units and leave the conversion to
// UnitAt() and Ink(); Darkest() looks at device pixels directly.
class ControlLookTest : public ::testing::TestWithParam<int32> {
protected:
	void SetUp() override
	{
		fScale = GetParam();
		// 220 by 70 units hold every drawing in these tests, and the test that compares with an
		// unscaled framebuffer walks the same size. A failed assertion here keeps the test body
		// from running.
		ASSERT_EQ(fFramebuffer.SetSize(220 * fScale, 70 * fScale, kPanel),
			B_OK);
		fFramebuffer.SetScale(fScale);
		be_plain_font->GetHeight(&fPlain);
	}

	// The colour of the unit at (x, y): that of all its device pixels, or
	// kMixed when they differ.
	rgb_color UnitAt(float x, float y) const
	{
		// At scale 3 the unit (5, 3) covers columns 15 to 17 and rows 9 to 11. The casts drop a
		// fraction, so a right end of 45.6 is looked up in unit 45.
		int32 left = (int32)x * fScale;
		int32 top = (int32)y * fScale;
		rgb_color color = fFramebuffer.PixelAt(left, top);
		for (int32 row = top; row < top + fScale; row++) {
			for (int32 column = left; column < left + fScale; column++) {
				if (fFramebuffer.PixelAt(column, row) != color)
					return kMixed;
			}
		}
		return color;
	}

	void Expect(const std::vector<ExpectedPixel>& pixels, const char* what)
	{
		for (const ExpectedPixel& pixel : pixels) {
			// Not fatal, so one run reports every wrong pixel of the list.
			EXPECT_EQ(UnitAt(pixel.x, pixel.y), pixel.color)
				<< what << " at " << pixel.x << ", " << pixel.y << ", scale "
				<< fScale;
		}
	}

	// Pixels other than the panel grey, and the units they span.
	int32 Ink(BRect* units) const
	{
		// The extent comes back in device pixels and is floored to units: at scale 3, column 8
		// lies in unit 2. With nothing drawn, the caller's rectangle stays untouched, so check the
		// count before using it.
		BRect extent;
		int32 count = LookTest::CountOther(fFramebuffer, kPanel, &extent);
		if (count > 0) {
			*units = BRect(floorf(extent.left / fScale),
				floorf(extent.top / fScale), floorf(extent.right / fScale),
				floorf(extent.bottom / fScale));
		}
		return count;
	}

	// Darkest grey value anywhere in the framebuffer.
	int32 Darkest() const
	{
		// Compares the red channel alone, which is enough for grey drawing. On an empty panel the
		// result is 216, so a lower value proves that something was drawn.
		int32 darkest = 255;
		for (int32 y = 0; y < fFramebuffer.Height(); y++) {
			for (int32 x = 0; x < fFramebuffer.Width(); x++) {
				darkest = std::min(darkest,
					(int32)fFramebuffer.PixelAt(x, y).red);
			}
		}
		return darkest;
	}

	int32				fScale = 1;
	// The declaration order matters: the painter is built from the framebuffer and the canvas from
	// the painter, and members are initialised in the order they are declared.
	Framebuffer			fFramebuffer;
	Painter				fPainter{fFramebuffer};
	BPrivate::PainterCanvas fCanvas{fPainter};
	const ControlLook&	fLook = ControlLook::Default();
	font_height			fPlain;
};


}	// namespace


// Truncation would fail here: the second lighten tint, 0.385, gives 255 - 39 * 0.385 = 239.99,
// which has to become 240. The last check applies the tint per channel, where blue's zero channels
// rise to 157 and its 229 to 245.
TEST(ControlLookTintTest, TintsOfThePanelGreyRoundToNearest)
{
	const struct {
		float	tint;
		uint8	value;
	} kTints[] = {
		{B_LIGHTEN_MAX_TINT, 255}, {B_LIGHTEN_2_TINT, 240},
		{B_LIGHTEN_1_TINT, 232}, {B_NO_TINT, 216}, {B_DARKEN_1_TINT, 184},
		{B_DARKEN_2_TINT, 152}, {B_DARKEN_3_TINT, 128}, {B_DARKEN_4_TINT, 96},
		{B_DARKEN_MAX_TINT, 0},
	};
	for (const auto& test : kTints) {
		EXPECT_EQ(ControlLook::Tint(kPanel, test.tint), Gray(test.value))
			<< test.tint;
	}
	EXPECT_EQ(ControlLook::Tint(kBlue, B_DISABLED_MARK_TINT), kDisabledBlue);
}


// #pragma mark - check box


TEST_P(ControlLookTest, CheckBoxStates)
{
	// The square is (1, 3, ceil(3 + a), ceil(5 + a)).
	BRect box(1, 3, ceilf(3 + fPlain.ascent), ceilf(5 + fPlain.ascent));
	// Fatal, because every position below is relative to this frame. With an ascent of 9.2 it is
	// (1, 3, 13, 15), which puts the middle at (7, 9), the interior point at (4, 9) and the X
	// between (5, 7) and (9, 11).
	ASSERT_EQ(ControlLook::CheckBoxFrame(*be_plain_font), box);
	float midX = floorf((box.left + box.right) / 2);
	float midY = floorf((box.top + box.bottom) / 2);
	// Inside the inner ring but away from the X's strokes.
	BPoint interior(box.left + 3, midY);
	BRect mark(box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);

	// Each state lists only the pixels that tell it apart; the rest go unchecked. The outer ring
	// lies on the frame itself and the inner ring one unit inside, each with one shade for left
	// and top and another for right and bottom.
	const struct {
		uint32						flags;
		std::vector<ExpectedPixel>	pixels;
	} kStates[] = {
		{0, {
			{midX, midY, Gray(255)}, {interior.x, interior.y, Gray(255)},
			{box.left, midY, Gray(184)}, {midX, box.top, Gray(184)},
			{midX, box.bottom, Gray(255)}, {box.right, midY, Gray(255)},
			{box.left + 1, midY, Gray(96)}, {midX, box.top + 1, Gray(96)},
			{midX, box.bottom - 1, Gray(216)}, {box.right - 1, midY, Gray(216)},
			{box.left - 1, midY, kPanel}, {box.right + 1, midY, kPanel}}},
		{kOn, {
			{mark.left, mark.top, kBlue}, {mark.right, mark.bottom, kBlue},
			{mark.left, mark.bottom, kBlue}, {mark.right, mark.top, kBlue},
			{midX, midY, kBlue}, {interior.x, interior.y, Gray(255)},
			{box.left + 1, midY, Gray(96)}}},
		{kClicked, {
			{box.left, midY, Gray(128)}, {midX, box.top, Gray(128)},
			{midX, box.bottom, Gray(128)}, {box.right, midY, Gray(128)},
			{box.left + 1, midY, Gray(152)}, {midX, box.top + 1, Gray(152)},
			{midX, box.bottom - 1, Gray(96)}, {box.right - 1, midY, Gray(96)},
			{midX, midY, Gray(255)}}},
		{kDisabled, {
			{midX, midY, Gray(232)}, {interior.x, interior.y, Gray(232)},
			{box.left, midY, Gray(216)}, {midX, box.top, Gray(216)},
			{box.left + 1, midY, Gray(152)}, {midX, box.top + 1, Gray(152)},
			{midX, box.bottom - 1, Gray(184)}, {box.right - 1, midY, Gray(184)}}},
		{kDisabled | kOn, {
			{midX, midY, kDisabledBlue}, {mark.left, mark.top, kDisabledBlue},
			{interior.x, interior.y, Gray(232)}}},
		// A disabled box cannot be pressed.
		{kDisabled | kClicked, {
			{box.left, midY, Gray(216)}, {midX, box.bottom - 1, Gray(184)}}},
	};
	for (const auto& state : kStates) {
		// Without this, a state would be drawn over the previous one and could pass on pixels left
		// from it.
		fFramebuffer.Clear(kPanel);
		fLook.DrawCheckBox(fCanvas, box, kPanel, state.flags);
		Expect(state.pixels, ("flags " + std::to_string(state.flags)).c_str());
	}
}


TEST_P(ControlLookTest, FocusUnderlinesTheLabel)
{
	// Label baseline (ceil(10 + a), 3 + ceil(a)), underline at 5 + ceil(a).
	BPoint label = ControlLook::CheckBoxLabelPosition(*be_plain_font);
	// An ascent of 9.2 gives the label position (20, 13) and the underline row 15, two units below
	// the baseline.
	ASSERT_EQ(label, BPoint(ceilf(10 + fPlain.ascent),
		3 + ceilf(fPlain.ascent)));
	float y = 5 + ceilf(fPlain.ascent);
	float right = label.x + be_plain_font->StringWidth("Shift");

	// Both ends belong to the line: the units at label.x and right are blue, and their outer
	// neighbours are not.
	fLook.DrawFocusUnderline(fCanvas, label.x, right, y, kPanel, kFocused);
	Expect({{label.x, y, kBlue}, {right, y, kBlue},
		{label.x - 1, y, kPanel}, {right + 1, y, kPanel},
		{label.x, y - 1, kPanel}, {label.x, y + 1, kPanel}}, "focused");

	// The framebuffer is deliberately not cleared: the blue line is still there, so this call has
	// to paint it over in the panel colour. Merely drawing nothing would fail.
	fLook.DrawFocusUnderline(fCanvas, label.x, right, y, kPanel, 0);
	Expect({{label.x, y, kPanel}, {right, y, kPanel}}, "unfocused");

	// Disabled outranks focused, so no blue may come back on the row that was just erased.
	fLook.DrawFocusUnderline(fCanvas, label.x, right, y, kPanel,
		kFocused | kDisabled);
	Expect({{label.x, y, kPanel}}, "disabled");
}


TEST_P(ControlLookTest, LabelsAreBlackOrDisabledGrey)
{
	BPoint label = ControlLook::CheckBoxLabelPosition(*be_plain_font);
	fLook.DrawLabel(fCanvas, label, "Enable Tavrel", *be_plain_font, kPanel,
		0);
	// Antialiased glyph edges are lighter than the text colour, so the darkest value is that of a
	// fully covered pixel and equals the colour itself.
	EXPECT_EQ(Darkest(), 0);

	// Needed because the black text would otherwise remain and hold the minimum at 0.
	fFramebuffer.Clear(kPanel);
	fLook.DrawLabel(fCanvas, label, "Enable Tavrel", *be_plain_font, kPanel,
		kDisabled);
	EXPECT_EQ(Darkest(), 128);
}


// #pragma mark - slider


namespace {


// A horizontal slider with a label over the bar, as the panel has it.
struct SliderGeometry {
	// The expected layout, computed here apart from the look so that the two can be compared. With
	// an ascent of 10, a descent of 3 and a width of 199, the bounds are (0, 0, 199, 52) and the
	// bar is (8, 23, 191, 29).
	BRect	bounds;
	BRect	bar;
	// Columns of the lowest and the highest value, one unit inside the bar's ends: 9 and 190 for a
	// bar from 8 to 191.
	float	minPos;
	float	maxPos;

	SliderGeometry(const font_height& height, float width)
	{
		float textHeight = ceilf(height.ascent) + ceilf(height.descent);
		bounds = BRect(0, 0, width, 12 + 6 + 2 * (textHeight + 4));
		float top = 6 + textHeight + 4;
		bar = BRect(8, top, bounds.right - 8, top + 6);
		minPos = bar.left + 1;
		maxPos = bar.right - 1;
	}

	BRect Thumb(int32 value, int32 minimum, int32 maximum) const
	{
		// The cast keeps the division from being an integer one, which would turn 20 of 40 into 0.
		// The maximum must differ from the minimum.
		float position = (float)(value - minimum) / (maximum - minimum);
		// Column left + 8 marks the value. For 20 of 40 the position is 0.5 * 181 + 9 = 99.5,
		// floored to 99, so the thumb starts at 91. The ends give 1 and 182.
		float left = floorf(position * (maxPos - minPos) + minPos) - 8;
		float top = bar.top - 4;
		// Both edges are inclusive, so the frame is 18 units by 14. Its last column and row hold
		// the shadow, and the thumb's own outline ends one unit earlier.
		return BRect(left, top, left + 17, top + 13);
	}
};


}	// namespace


TEST_P(ControlLookTest, SliderThumbSitsOnItsValue)
{
	SliderGeometry slider(fPlain, 199);
	// Both ends and the middle; at the ends the thumb hangs over the bar.
	for (int32 value : {0, 20, 40}) {
		BRect thumb = slider.Thumb(value, 0, 40);
		ASSERT_EQ(ControlLook::SliderThumbFrame(slider.bar, value / 40.0f),
			thumb) << value;

		fFramebuffer.Clear(kPanel);
		// The bar comes first, since the thumb has to cover it, and the focus mark last, since it
		// lies on the thumb. No fill colour is given, so the bar has one colour on both sides of
		// the value.
		fLook.DrawSliderBar(fCanvas, slider.bar, thumb,
			ControlLook::SliderBarColor(kPanel), NULL, kPanel, 0);
		fLook.DrawSliderThumb(fCanvas, thumb, slider.bar, kPanel, 0);
		fLook.DrawSliderFocusMark(fCanvas, thumb, kPanel, 0);

		float l = thumb.left;
		float t = thumb.top;
		float r = thumb.right;
		float b = thumb.bottom;
		// The corner units of the outline stay panel grey, which rounds the thumb. Down the
		// middle, at l + 8, dark dots alternate with the face colour. The shadow starts below the
		// top corner and stops before (r, b); its value is 216 * 155 / 255 = 131.3.
		Expect({
			{l, t + 1, Gray(128)}, {l + 1, t, Gray(128)},
			{l, b - 2, Gray(128)}, {r - 2, t, Gray(128)},
			{l, t, kPanel}, {r - 1, t, kPanel},
			{l + 1, t + 1, Gray(240)}, {l + 4, t + 5, Gray(240)},
			{l + 5, b - 1, Gray(0)}, {r - 1, t + 5, Gray(0)},
			{l + 5, b - 2, Gray(152)}, {l + 5, b - 3, Gray(216)},
			{l + 8, t + 4, Gray(152)}, {l + 8, t + 6, Gray(152)},
			{l + 8, t + 8, Gray(152)}, {l + 8, t + 5, Gray(240)},
			// The drop shadow, 100 of 255 black over the panel grey.
			{r, t + 2, Gray(131)}, {l + 2, b, Gray(131)}, {r, b, kPanel},
			{r - 1, b - 1, Gray(128)},
			// No focus mark without focus.
			{l + 2, t + 2, Gray(240)}}, "thumb");
		// At value 0 the thumb starts at 1, left of a bar that starts at 8, so there is no bar
		// beside it to look at. The margin of 3 also keeps l - 1 clear of the bar's two edge
		// columns.
		if (l > slider.bar.left + 3) {
			Expect({{l - 1, t + 1, kPanel},
				{l - 1, slider.bar.top + 3, Gray(96)}}, "left of thumb");
		}
	}
}


TEST_P(ControlLookTest, SliderFocusMarkAndDisabledThumb)
{
	SliderGeometry slider(fPlain, 199);
	BRect thumb = slider.Thumb(20, 0, 40);
	// The bar is left out, as only pixels of the thumb and its shadow are looked at.
	fLook.DrawSliderThumb(fCanvas, thumb, slider.bar, kPanel, 0);
	fLook.DrawSliderFocusMark(fCanvas, thumb, kPanel, kFocused);
	// The mark is a hollow rectangle, two units inside the thumb's body on each side; the unit
	// just within its corner still shows the face colour.
	Expect({{thumb.left + 2, thumb.top + 2, kBlue},
		{thumb.right - 3, thumb.bottom - 3, kBlue},
		{thumb.left + 2, thumb.bottom - 3, kBlue},
		{thumb.left + 3, thumb.top + 3, Gray(240)}}, "focused");

	fFramebuffer.Clear(kPanel);
	fLook.DrawSliderThumb(fCanvas, thumb, slider.bar, kPanel, kDisabled);
	// Focus is asked for as well, yet the mark's corner at (l + 2, t + 2) has to keep the face
	// colour.
	fLook.DrawSliderFocusMark(fCanvas, thumb, kPanel, kDisabled | kFocused);
	float l = thumb.left;
	float t = thumb.top;
	float b = thumb.bottom;
	Expect({{l, t + 1, Gray(184)}, {l + 5, b - 1, Gray(128)},
		{l + 4, t + 5, Gray(240)}, {l + 5, b - 2, Gray(200)},
		{l + 5, b - 3, Gray(232)}, {l + 2, t + 2, Gray(240)},
		// Half the shadow: 216 * (255 - 50) / 255 = 173.6.
		{thumb.right, t + 2, Gray(174)}}, "disabled");
}


TEST_P(ControlLookTest, SliderBarEdgesAndFill)
{
	SliderGeometry slider(fPlain, 199);
	BRect bar = slider.bar;
	BRect thumb = slider.Thumb(20, 0, 40);
	// The thumb is passed but not drawn. The call gets no value, so the thumb's frame decides
	// where the fill ends, and leaving the thumb out keeps that boundary visible.
	fLook.DrawSliderBar(fCanvas, bar, thumb,
		ControlLook::SliderBarColor(kPanel), &kRed, kPanel, 0);
	float midY = bar.top + 3;
	// The first two units of the top edge and the ends of the left and bottom edges take a softer
	// 184, while the bottom right corner is plain white. Fill includes the value's own column:
	// with the thumb at 91, column 99 is red and column 100 is bar grey.
	Expect({
		{bar.left, bar.top, Gray(184)}, {bar.left + 1, bar.top, Gray(184)},
		{bar.right, bar.top, Gray(184)}, {bar.left, bar.bottom, Gray(184)},
		{bar.left + 5, bar.top, Gray(152)}, {bar.left, midY, Gray(152)},
		{bar.left + 5, bar.bottom, Gray(255)}, {bar.right, midY, Gray(255)},
		{bar.right, bar.bottom, Gray(255)},
		{bar.left + 1, midY, Gray(0)}, {bar.left + 5, bar.top + 1, Gray(0)},
		// Left of the value the fill colour, right of it the bar colour.
		{bar.left + 2, midY, kRed}, {thumb.left + 8, midY, kRed},
		{thumb.left + 9, midY, Gray(96)}, {bar.right - 1, bar.bottom - 1,
			Gray(96)},
		{bar.left - 1, midY, kPanel}, {bar.right + 1, midY, kPanel}}, "bar");
}


TEST_P(ControlLookTest, SliderHashMarksAreEvenlySpaced)
{
	SliderGeometry slider(fPlain, 199);
	const int32 kCount = 5;
	std::vector<float> marks;
	for (int32 i = 0; i < kCount; i++) {
		// Five marks leave four gaps, so the divisor is the count less one, and the count must be
		// at least 2. For positions 9 to 190 the marks fall on 9, 54, 99, 144 and 190. Each is
		// floored by itself, so rounding errors don't add up.
		marks.push_back(floorf(slider.minPos
			+ i * (slider.maxPos - slider.minPos) / (kCount - 1)));
	}

	// The cast gives both list elements the same type, without which the loop's list would not
	// compile.
	for (uint32 flags : {(uint32)0, kDisabled}) {
		fFramebuffer.Clear(kPanel);
		fLook.DrawSliderHashMarks(fCanvas, slider.bar, kCount,
			ControlLook::kHashMarksBottom, kPanel, flags);
		rgb_color dark = Gray(flags == 0 ? 152 : 184);
		rgb_color light = Gray(flags == 0 ? 255 : 240);

		// Six rows, starting right under the bar.
		for (float y = slider.bar.bottom + 1; y <= slider.bar.bottom + 6; y++) {
			// Counting across the full width catches surplus marks, which checking only the
			// expected columns would miss.
			int32 darkCount = 0;
			for (int32 x = 0; x < fFramebuffer.Width() / fScale; x++)
				darkCount += UnitAt(x, y) == dark;
			EXPECT_EQ(darkCount, kCount) << "row " << y;
			for (float x : marks)
				Expect({{x, y, dark}, {x + 1, y, light}}, "mark");
		}
		// Nothing above the bar, nothing past the six rows.
		for (float x : marks) {
			// The bar itself isn't drawn in this test, so even its bottom row has to be panel
			// grey.
			Expect({{x, slider.bar.top - 1, kPanel},
				{x, slider.bar.bottom + 7, kPanel},
				{x, slider.bar.bottom, kPanel}}, "outside");
		}
	}

	// The value that falls on a mark centres the thumb on it.
	EXPECT_EQ(slider.Thumb(10, 0, 40).left + 8, marks[1]);
	// Three quarters of the way is 0.75 * 181 + 9 = 144.75, and both formulas floor it to 144.
	// Flooring in one and rounding in the other would set the thumb one unit beside its mark.
	EXPECT_EQ(slider.Thumb(30, 0, 40).left + 8, marks[3]);
}


TEST_P(ControlLookTest, SliderLimitLabelsNeedBoth)
{
	SliderGeometry slider(fPlain, 199);
	float bottomRow = slider.bounds.bottom - ceilf(fPlain.ascent);

	fLook.DrawSliderText(fCanvas, slider.bounds, NULL, NULL, "Mix", NULL,
		*be_plain_font, kPanel, 0);
	// A lower limit without an upper one draws no text at all. This also leaves the framebuffer
	// blank for the next call, so no clearing is needed.
	EXPECT_EQ(LookTest::CountOther(fFramebuffer, kPanel), 0);

	fLook.DrawSliderText(fCanvas, slider.bounds, "Acceleration Factor", NULL,
		"Mix", "Max", *be_plain_font, kPanel, 0);
	BRect ink;
	// Fatal, because Ink() leaves the rectangle unset when it finds nothing.
	ASSERT_GT(Ink(&ink), 0);
	// The extent covers all texts together, so each side vouches for a different one: left and top
	// for the label, right for the upper limit ending within three units of the edge, bottom for
	// the limits in the lowest line of text.
	EXPECT_LE(ink.left, 1.0f);
	EXPECT_LE(ink.top, ceilf(fPlain.ascent));
	EXPECT_LE(ink.right, slider.bounds.right);
	EXPECT_GE(ink.right, slider.bounds.right - 3);
	EXPECT_LE(ink.bottom, slider.bounds.bottom);
	EXPECT_GE(ink.bottom, bottomRow);
}


// #pragma mark - box


TEST_P(ControlLookTest, FancyBoxIsAGrooveAroundItsLabel)
{
	font_height bold;
	be_bold_font->GetHeight(&bold);
	const char* kLabel = "Toggle Keys";
	BRect bounds(0, 0, 150, 60);
	// The groove runs through the middle of the label's height. The label box below reaches from 4
	// units before the text, which starts at 10, to 4 units after it.
	float top = ceilf(bold.ascent) / 2;
	BRect labelBox(6, 0, 14 + be_bold_font->StringWidth(kLabel),
		ceilf(bold.ascent));
	ASSERT_EQ(ControlLook::BoxLabelFrame(kLabel, *be_bold_font), labelBox);
	// An odd height, say 11, would put the groove at 5.5, between two rows, so the test stops
	// there instead of reading the wrong pixels.
	ASSERT_EQ(top, floorf(top)) << "the checks below assume a whole offset";

	fLook.DrawBox(fCanvas, bounds, B_FANCY_BORDER, kLabel, *be_bold_font,
		kPanel, 0);
	float midY = 30;
	// Two one-unit frames, shifted by one against each other, form the groove: dark then light
	// from the left and from the top, and light then dark coming in from the right and from the
	// bottom.
	Expect({
		{0, midY, Gray(128)}, {1, midY, Gray(255)},
		{150, midY, Gray(255)}, {149, midY, Gray(128)},
		{70, 60, Gray(255)}, {70, 59, Gray(128)},
		{3, top, Gray(128)}, {3, top + 1, Gray(255)},
		{labelBox.right + 1, top, Gray(128)},
		{labelBox.right + 1, top + 1, Gray(255)},
		// The label box keeps the border away on both sides of the text.
		{labelBox.left, top, kPanel}, {labelBox.left + 1, top + 1, kPanel},
		{labelBox.right, top, kPanel}, {labelBox.right - 1, top + 1, kPanel},
		// The bottom and right edges win their corners.
		{150, top, Gray(255)}, {0, 60, Gray(255)},
		{0, top - 1, kPanel}}, "fancy");

	// The label is black and starts at x = 10; columns 0 and 1 and the
	// right end hold the border. The text is in device pixels.
	int32 darkest = 255;
	// Lies beyond the framebuffer's 220 units, so a missing label fails the upper limit below.
	int32 firstInk = 1000;
	// Four more rows than the label box, to take in the descenders of the text.
	for (int32 y = 0; y < (labelBox.bottom + 4) * fScale; y++) {
		for (int32 x = 2 * fScale; x < 148 * fScale; x++) {
			rgb_color color = fFramebuffer.PixelAt(x, y);
			// The integer division gives the unit row. Both groove rows are skipped when looking
			// for the first ink, since the border starts left of the text. They may count towards
			// the darkest value, because the groove is never darker than 128.
			if (color != kPanel && y / fScale != top
				&& y / fScale != top + 1) {
				firstInk = std::min(firstInk, x / fScale);
			}
			darkest = std::min(darkest, (int32)color.red);
		}
	}
	EXPECT_EQ(darkest, 0);
	EXPECT_GE(firstInk, 10);
	// The first glyph may leave a little space before its ink, hence one unit of leeway.
	EXPECT_LE(firstInk, 11);
}


TEST_P(ControlLookTest, PlainBoxesSeparatorsAndNoBorder)
{
	BRect bounds(0, 0, 150, 60);
	fLook.DrawBox(fCanvas, bounds, B_PLAIN_BORDER, NULL, *be_bold_font,
		kPanel, 0);
	// A single unit wide, light at left and top, dark at right and bottom; the next unit inwards
	// is already panel.
	Expect({{0, 30, Gray(255)}, {70, 0, Gray(255)}, {150, 30, Gray(128)},
		{70, 60, Gray(128)}, {1, 30, kPanel}, {70, 1, kPanel}}, "plain");

	fFramebuffer.Clear(kPanel);
	fLook.DrawBox(fCanvas, bounds, B_FANCY_BORDER, "", *be_bold_font,
		kPanel, 0);
	Expect({{70, 0, Gray(128)}, {70, 1, Gray(255)}}, "fancy, no label");

	fFramebuffer.Clear(kPanel);
	// A frame two units high is drawn as a separator: one dark row over one light row. Its right
	// end stays dark, where a full groove would have its light edge.
	fLook.DrawBox(fCanvas, BRect(5, 5, 100, 6), B_FANCY_BORDER, NULL,
		*be_bold_font, kPanel, 0);
	Expect({{5, 5, Gray(128)}, {100, 5, Gray(128)}, {50, 6, Gray(255)},
		{50, 4, kPanel}, {50, 7, kPanel}}, "separator");

	fFramebuffer.Clear(kPanel);
	fLook.DrawBox(fCanvas, bounds, B_NO_BORDER, NULL, *be_bold_font, kPanel,
		0);
	EXPECT_EQ(LookTest::CountOther(fFramebuffer, kPanel), 0);
}


namespace {


// Draws what the look draws but its text, which alone is rasterised anew
// at each scale.
class ShapesOnlyCanvas : public BPrivate::PainterCanvas {
public:
	ShapesOnlyCanvas(Painter& painter)
		:
		PainterCanvas(painter)
	{
	}

	// At scales 2 and 3 glyph edges can run through the middle of a unit, which UnitAt() would
	// report as kMixed. Shapes still reach the painter through the inherited calls.
	void DrawString(const char*, BPoint, const BFont&) override
	{
	}
};


// Paints one fixed picture within 220 by 70 units. Some parts overlap, such as the slider and the
// boxes right of x = 150, so the order of the calls is part of the picture; both renderings use
// this function and thus share it.
void
DrawEveryPart(BPrivate::LookCanvas& canvas, const font_height& plain)
{
	const ControlLook& look = ControlLook::Default();
	BRect box = ControlLook::CheckBoxFrame(*be_plain_font);
	const uint32 kStates[] = {0, kOn, kClicked, kDisabled, kDisabled | kOn};
	for (uint32 flags : kStates) {
		look.DrawCheckBox(canvas, box, kPanel, flags);
		// Width() is right minus left, so a box from 1 to 13 is followed by one at 16, with two
		// free columns between them.
		box.OffsetBy(box.Width() + 3, 0);
	}
	look.DrawFocusUnderline(canvas, 90, 120, 14, kPanel, kFocused);

	SliderGeometry slider(plain, 199);
	// Moved down to keep the thumb, which rises four units above the bar, clear of the check
	// boxes.
	BRect bar = slider.bar.OffsetByCopy(0, 12);
	BRect thumb = ControlLook::SliderThumbFrame(bar, 0.3f);
	look.DrawSliderBar(canvas, bar, thumb, ControlLook::SliderBarColor(kPanel),
		&kRed, kPanel, 0);
	look.DrawSliderHashMarks(canvas, bar, 5, ControlLook::kHashMarksBottom,
		kPanel, 0);
	look.DrawSliderThumb(canvas, thumb, bar, kPanel, 0);
	look.DrawSliderFocusMark(canvas, thumb, kPanel, kFocused);
	look.DrawSliderThumb(canvas, thumb.OffsetByCopy(100, 0), bar, kPanel,
		kDisabled);
	look.DrawBox(canvas, BRect(150, 2, 215, 66), B_FANCY_BORDER, "Keys",
		*be_bold_font, kPanel, 0);
	look.DrawBox(canvas, BRect(160, 20, 200, 40), B_PLAIN_BORDER, NULL,
		*be_bold_font, kPanel, 0);
}


}	// namespace


TEST_P(ControlLookTest, AwayFromTextEveryUnitIsItsUnscaledPixelGrown)
{
	Framebuffer unscaled;
	// Must match the fixture's size in units, since the loops below read both framebuffers at the
	// same coordinates.
	ASSERT_EQ(unscaled.SetSize(220, 70, kPanel), B_OK);
	Painter unscaledPainter(unscaled);
	{
		ShapesOnlyCanvas canvas(unscaledPainter);
		DrawEveryPart(canvas, fPlain);
	}
	{
		ShapesOnlyCanvas canvas(fPainter);
		DrawEveryPart(canvas, fPlain);
	}
	// Alpha-blended shadows included: the same mix lands on every pixel
	// of a unit.
	int32 drawn = 0;
	for (int32 y = 0; y < 70; y++) {
		for (int32 x = 0; x < 220; x++) {
			// Fatal, so a wrong shape reports its first unit instead of thousands. A unit with
			// unequal device pixels fails too, because kMixed never equals a drawn colour.
			ASSERT_EQ(UnitAt(x, y), unscaled.PixelAt(x, y)) << x << ", " << y
				<< ", scale " << fScale;
			drawn += unscaled.PixelAt(x, y) != kPanel;
		}
	}
	// Two blank framebuffers would also agree everywhere; this makes sure there was something to
	// compare.
	EXPECT_GT(drawn, 1000);
}


TEST_P(ControlLookTest, LookLeavesThePainterAsItWas)
{
	// A painter of its own with a striking colour and pen size, so that a value the look leaves
	// behind would show.
	Painter painter(fFramebuffer);
	painter.SetHighColor(kRed);
	painter.SetPenSize(3);
	SliderGeometry slider(fPlain, 199);
	{
		// The block ends the canvas's life before the checks, so they see the state the painter is
		// finally left in. The thumb is included because its shadow is blended, which is what the
		// last check is about.
		BPrivate::PainterCanvas canvas(painter);
		fLook.DrawCheckBox(canvas, BRect(1, 3, 13, 15), kPanel, kOn);
		fLook.DrawSliderThumb(canvas, slider.Thumb(0, 0, 40), slider.bar,
			kPanel, 0);
	}
	EXPECT_EQ(painter.HighColor(), kRed);
	EXPECT_EQ(painter.PenSize(), 3.0f);
	EXPECT_FALSE(painter.AlphaBlending());
}


// Runs each TEST_P above three times; the plain TESTs are not affected.
INSTANTIATE_TEST_SUITE_P(Scales, ControlLookTest, ::testing::Values(1, 2, 3));


// #pragma mark - through a view


namespace {


// Draws a checked box through the view's own calls and notes whether the
// look gave the view's drawing state back.
class CheckBoxView : public BView {
public:
	CheckBoxView(BRect frame)
		:
		BView(frame, "look", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW)
	{
		SetViewColor(kPanel);
		SetLowColor(kPanel);
	}

	// Runs in the window's thread. Red and a pen of 3 are set first so that the look's own
	// settings would be noticed if they stayed.
	void Draw(BRect) override
	{
		SetHighColor(kRed);
		SetPenSize(3);
		BFont before;
		GetFont(&before);
		const ControlLook& look = ControlLook::Default();
		{
			BPrivate::ViewCanvas canvas(*this);
			look.DrawCheckBox(canvas,
				ControlLook::CheckBoxFrame(*be_plain_font), ViewColor(), kOn);
			// Uses the bold font at the plain font's position: the view's own font is plain, so
			// the canvas has to switch fonts and the comparison below can reveal one that wasn't
			// put back.
			look.DrawLabel(canvas,
				ControlLook::CheckBoxLabelPosition(*be_plain_font), "Shift",
				*be_bold_font, ViewColor(), 0);
		}
		BFont after;
		GetFont(&after);
		fStateKept = HighColor() == kRed && PenSize() == 3
			&& DrawingMode() == B_OP_COPY && before == after;
	}

	// Stays false until Draw() has run, so a view that was never drawn fails as well. Read it with
	// the window locked, as the window's thread writes it.
	bool	fStateKept = false;
};


// Returns false for a file that is absent or can't be decoded, which lets the caller simply try
// again. The pixels and the width may have changed even then.
bool
read_png(const std::string& path, std::vector<uint8>& pixels, uint32& width)
{
	png_image image = {};
	image.version = PNG_IMAGE_VERSION;
	if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
		return false;
	// Has to be set before the size is computed, because PNG_IMAGE_SIZE depends on the format:
	// three bytes a pixel here, with rows packed without padding.
	image.format = PNG_FORMAT_RGB;
	pixels.resize(PNG_IMAGE_SIZE(image));
	width = image.width;
	return png_image_finish_read(&image, NULL, pixels.data(), 0, NULL) != 0;
}


}	// namespace


TEST(ControlLookViewTest, DrawsThroughAViewAndRestoresItsState)
{
	const char* directory = getenv("TMPDIR");
	// The process id keeps test processes running at the same time from sharing a file.
	std::string path = std::string(directory != NULL ? directory : "/tmp")
		+ "/control-look-" + std::to_string(getpid()) + ".png";
	// Read when the display starts, which is at the first window.
	setenv("LIBBE_SCREENSHOT", path.c_str(), 1);

	BWindow* window = new BWindow(BRect(50, 50, 149, 79), "Look",
		B_TITLED_WINDOW, 0);
	CheckBoxView* view = new CheckBoxView(BRect(0, 0, 99, 29));
	window->AddChild(view);
	window->Show();

	BRect box = ControlLook::CheckBoxFrame(*be_plain_font);
	int32 midX = (int32)((box.left + box.right) / 2);
	int32 midY = (int32)((box.top + box.bottom) / 2);
	std::vector<uint8> pixels;
	uint32 width = 0;
	bool drawn = false;
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	// Drawing happens in the window's thread, so the picture turns up at some later time. An
	// unreadable file or one without the mark counts as not drawn yet.
	while (!drawn && std::chrono::steady_clock::now() < deadline) {
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
		// Blue alone tells the mark, 229, from the white interior, 255, and the panel, 216. Pixel
		// (x, y) starts at byte (y * width + x) * 3, with its blue two bytes further on.
		drawn = read_png(path, pixels, width) && width > (uint32)midX
			&& pixels[(midY * width + midX) * 3 + 2] == kBlue.blue;
	}
	ASSERT_TRUE(drawn) << "no checked box in " << path;
	const uint8* outerLeft = &pixels[(midY * width + (int32)box.left) * 3];
	EXPECT_EQ(BPrivate::make_color(outerLeft[0], outerLeft[1], outerLeft[2]),
		Gray(184));

	// The timeout is in microseconds, 20 seconds in all. Holding the lock makes it possible to
	// read the flag and is required by Quit(), which deletes the window with its view; the flag
	// must therefore be read first.
	if (window->LockWithTimeout(20000000) == B_OK) {
		EXPECT_TRUE(view->fStateKept);
		window->Quit();
	} else
		ADD_FAILURE() << "window did not unlock";
	unlink(path.c_str());
}
