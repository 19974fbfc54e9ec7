// SPDX-License-Identifier: MIT
/*
 * The painter's pixel rules, clipping and blending, at scale 1 and on a
 * framebuffer of scale 2 and 3; the framebuffer's dirty rect, and PNG
 * output.
 */


#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include <Font.h>

#include <Framebuffer.h>
#include <Painter.h>
#include <PngWriter.h>

#include "LookTestSupport.h"


using BPrivate::Framebuffer;
using BPrivate::Painter;
using LookTest::CountOther;
using LookTest::Gray;


namespace {


// Paints in one colour on a background of another, then judges the result by the number of pixels
// that differ and the rectangle they span, so no reference images are needed. The fixture supplies
// a 32 by 24 framebuffer with a red painter; gtest builds a new one for each test, but pen,
// origin, clip and pixels carry over between the steps inside a test. The scaled tests draw the
// same shapes on a plain and on a scaled framebuffer and compare the two. PNG files are checked by
// reading them back with libpng.
const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kRed = {255, 0, 0, 255};


class PainterTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_EQ(fFramebuffer.SetSize(32, 24, kWhite), B_OK);
		// The dirty-rect test expects to start from a framebuffer with nothing dirty.
		fFramebuffer.ClearDirty();
		fPainter.SetHighColor(kRed);
	}

	bool IsRed(int32 x, int32 y) const
	{
		return fFramebuffer.PixelAt(x, y) == kRed;
	}

	Framebuffer	fFramebuffer;
	// Must stay below fFramebuffer, which it is built on, since members are initialised in order
	// of declaration. It is built while the framebuffer is still empty, so the tests also depend
	// on a painter following a later SetSize().
	Painter		fPainter{fFramebuffer};
};


struct RectCase {
	BRect	rect;
	BRect	pixels;		// what the fill must cover, inclusive
};


}	// namespace


TEST_F(PainterTest, FillCoversTheRectInclusively)
{
	// Each edge is rounded on its own: 2.4 to 2, 3.5 to 4, 5.49 to 5 and 7.5 to 8, which makes 4
	// columns by 5 rows.
	const RectCase kCases[] = {
		{BRect(2, 3, 5, 7), BRect(2, 3, 5, 7)},
		{BRect(4, 4, 4, 4), BRect(4, 4, 4, 4)},
		// Halves round up, anything less rounds down.
		{BRect(2.4f, 3.5f, 5.49f, 7.5f), BRect(2, 4, 5, 8)},
		// Partly outside the framebuffer: only the inside is painted.
		{BRect(-5, -5, 1, 2), BRect(0, 0, 1, 2)},
		{BRect(30, 20, 40, 40), BRect(30, 20, 31, 23)},
	};
	for (const RectCase& test : kCases) {
		fFramebuffer.Clear(kWhite);
		fPainter.FillRect(test.rect);
		BRect extent;
		int32 count = CountOther(fFramebuffer, kWhite, &extent);
		EXPECT_EQ(extent, test.pixels);
		// IntegerWidth() is one less than the columns covered: (2, 3, 5, 7) gives (3 + 1) * (4 +
		// 1) = 20. With the extent right as well, the count proves that the fill has no holes.
		EXPECT_EQ(count, (test.pixels.IntegerWidth() + 1)
			* (test.pixels.IntegerHeight() + 1));
	}

	fFramebuffer.Clear(kWhite);
	// Three rects that must paint nothing: one whose right and bottom lie before its left and top,
	// one with a NaN edge, and one far outside. The single count below covers them all.
	fPainter.FillRect(BRect(5, 5, 4, 4));
	fPainter.FillRect(BRect(NAN, 0, 3, 3));
	fPainter.FillRect(BRect(-1e30f, -1e30f, -1e29f, -1e29f));
	EXPECT_EQ(CountOther(fFramebuffer, kWhite), 0);
}


TEST_F(PainterTest, OriginMovesEverything)
{
	fPainter.SetOrigin(BPoint(10, 20));
	fPainter.FillRect(BRect(0, 0, 1, 1));
	BRect extent;
	EXPECT_EQ(CountOther(fFramebuffer, kWhite, &extent), 4);
	EXPECT_EQ(extent, BRect(10, 20, 11, 21));
}


TEST_F(PainterTest, LinesColourBothEnds)
{
	// Both directions of a horizontal line, a vertical, an exact diagonal, a shallow and a steep
	// slope, and a line of a single point.
	const struct {
		BPoint	from;
		BPoint	to;
	} kLines[] = {
		{BPoint(2, 5), BPoint(12, 5)},
		{BPoint(12, 5), BPoint(2, 5)},
		{BPoint(7, 1), BPoint(7, 20)},
		{BPoint(1, 1), BPoint(10, 10)},
		{BPoint(20, 2), BPoint(3, 9)},
		{BPoint(4, 17), BPoint(6, 3)},
		{BPoint(9, 9), BPoint(9, 9)},
	};
	for (const auto& test : kLines) {
		fFramebuffer.Clear(kWhite);
		fPainter.StrokeLine(test.from, test.to);
		EXPECT_TRUE(IsRed(test.from.x, test.from.y));
		EXPECT_TRUE(IsRed(test.to.x, test.to.y));

		// One pixel per step along the major axis, all inside the box.
		BRect extent;
		int32 count = CountOther(fFramebuffer, kWhite, &extent);
		// The longer of the two distances sets the count: (20, 2) to (3, 9) takes max(17, 7) = 17
		// steps and so 18 pixels, while the single point takes 0 steps and 1 pixel.
		int32 steps = (int32)fmaxf(fabsf(test.to.x - test.from.x),
			fabsf(test.to.y - test.from.y));
		EXPECT_EQ(count, steps + 1);
		EXPECT_EQ(extent, BRect(fminf(test.from.x, test.to.x),
			fminf(test.from.y, test.to.y), fmaxf(test.from.x, test.to.x),
			fmaxf(test.from.y, test.to.y)));
	}
}


TEST_F(PainterTest, WidePensGrowAcrossTheLine)
{
	fPainter.SetPenSize(2);
	fPainter.StrokeLine(BPoint(2, 2), BPoint(8, 8));
	// Seven steps of two pixels each. The loop below names 14 different pixels, so together with
	// this count it leaves no room for a stray one.
	EXPECT_EQ(CountOther(fFramebuffer, kWhite), 14);
	for (int32 i = 0; i <= 6; i++) {
		EXPECT_TRUE(IsRed(2 + i, 2 + i));
		EXPECT_TRUE(IsRed(2 + i, 3 + i));
	}
}


TEST_F(PainterTest, StrokedRectStaysInsideTheFill)
{
	for (float pen : {1.0f, 2.0f, 3.0f}) {
		// A plain fill of the same rect serves as the mask that the stroke may not leave.
		Framebuffer filled(32, 24);
		filled.Clear(kWhite);
		Painter filler(filled);
		filler.SetHighColor(kRed);
		BRect rect(3, 4, 14, 12);
		filler.FillRect(rect);

		fFramebuffer.Clear(kWhite);
		fPainter.SetPenSize(pen);
		fPainter.StrokeRect(rect);
		int32 n = (int32)pen;
		// The rect is 12 by 9 pixels, and the pen takes n from each side of the hole: 108 - 10 * 7
		// = 38 for pen 1, 108 - 8 * 5 = 68 for pen 2, 108 - 6 * 3 = 90 for pen 3.
		int32 expected = 12 * 9 - (12 - 2 * n) * (9 - 2 * n);
		EXPECT_EQ(CountOther(fFramebuffer, kWhite), expected) << pen;
		for (int32 y = 0; y < 24; y++) {
			for (int32 x = 0; x < 32; x++) {
				if (IsRed(x, y)) {
					ASSERT_EQ(filled.PixelAt(x, y), kRed) << x << ", " << y;
				}
			}
		}
		// The first pixel of the hole, diagonally inside the top left corner of the border.
		EXPECT_FALSE(IsRed(3 + n, 4 + n));
	}
}


TEST_F(PainterTest, NothingLeavesTheClipRect)
{
	fPainter.SetClipRect(BRect(4, 4, 8, 8));
	fPainter.FillRect(BRect(0, 0, 31, 23));
	fPainter.StrokeLine(BPoint(0, 0), BPoint(31, 23));
	fPainter.FillEllipse(BRect(0, 0, 31, 23));
	fPainter.DrawString("Clipped", BPoint(0, 10), *be_plain_font);
	BRect extent;
	// The fill alone turns all 5 by 5 pixels of the clip red, so anything above 25 has escaped
	// from one of the four calls.
	EXPECT_EQ(CountOther(fFramebuffer, kWhite, &extent), 25);
	EXPECT_EQ(extent, BRect(4, 4, 8, 8));

	// Constraining works in the painter's coordinates, narrowing only.
	fFramebuffer.Clear(kWhite);
	fPainter.SetOrigin(BPoint(2, 2));
	// With the origin at (2, 2) this means 6 to 22 in the framebuffer, which leaves 6 to 8 of the
	// clip set above: 3 by 3 pixels. Had the earlier clip moved along with the origin, it would
	// reach to 10 and 25 pixels would be red.
	fPainter.ConstrainClipRect(BRect(4, 4, 20, 20));
	fPainter.FillRect(BRect(0, 0, 31, 23));
	EXPECT_EQ(CountOther(fFramebuffer, kWhite, &extent), 9);
	EXPECT_EQ(extent, BRect(6, 6, 8, 8));

	fFramebuffer.Clear(kWhite);
	// A default BRect is invalid. As a clip it shuts everything out; it does not lift the
	// clipping.
	fPainter.SetClipRect(BRect());
	fPainter.FillRect(BRect(0, 0, 31, 23));
	EXPECT_EQ(CountOther(fFramebuffer, kWhite), 0);

	fPainter.SetClipRect(BRect(-100, -100, 1000, 1000));
	// The origin is still (2, 2), yet the clip reads back as the plain bounds, so ClipRect() is
	// not relative to the origin.
	EXPECT_EQ(fPainter.ClipRect(), fFramebuffer.Bounds());
}


TEST_F(PainterTest, BlendingMixesByAlpha)
{
	fFramebuffer.Clear(Gray(216));
	rgb_color shadow = {0, 0, 0, 100};
	fPainter.SetHighColor(shadow);
	fPainter.SetAlphaBlending(true);
	fPainter.FillRect(BRect(0, 0, 3, 0));
	// 216 * (255 - 100) / 255 = 131.3
	EXPECT_EQ(fFramebuffer.PixelAt(0, 0), Gray(131));
	EXPECT_EQ(fFramebuffer.PixelAt(3, 0), Gray(131));
	// The first pixel past the inclusive right edge at 3 keeps the background.
	EXPECT_EQ(fFramebuffer.PixelAt(4, 0), Gray(216));

	// Without blending the colour is copied as it is.
	fPainter.SetAlphaBlending(false);
	fPainter.SetHighColor(Gray(7));
	// Row 1 is still untouched by the blended fill in row 0.
	fPainter.FillRect(BRect(0, 1, 0, 1));
	EXPECT_EQ(fFramebuffer.PixelAt(0, 1), Gray(7));
}


TEST_F(PainterTest, EllipsesStayInsideTheirRect)
{
	BRect rect(2, 3, 20, 15);
	fPainter.FillEllipse(rect);
	BRect extent;
	int32 filled = CountOther(fFramebuffer, kWhite, &extent);
	EXPECT_EQ(extent, rect);
	// The rect holds 19 * 13 = 247 pixels. The ellipse has to touch all four sides, as the extent
	// shows, and still leave the corners free; (11, 9) is its centre.
	EXPECT_LT(filled, 19 * 13);
	EXPECT_FALSE(IsRed(2, 3));
	EXPECT_TRUE(IsRed(11, 9));

	Framebuffer ring(32, 24);
	ring.Clear(kWhite);
	Painter stroker(ring);
	stroker.SetHighColor(kRed);
	stroker.StrokeEllipse(rect);
	int32 stroked = CountOther(ring, kWhite, &extent);
	EXPECT_EQ(extent, rect);
	EXPECT_GT(stroked, 30);
	EXPECT_EQ(ring.PixelAt(11, 9), kWhite);
	// The outline may only use pixels that the fill of the same rect also covers.
	for (int32 y = 0; y < 24; y++) {
		for (int32 x = 0; x < 32; x++) {
			if (ring.PixelAt(x, y) == kRed) {
				ASSERT_TRUE(IsRed(x, y)) << x << ", " << y;
			}
		}
	}
}


TEST_F(PainterTest, ExtremeInputsAreHarmless)
{
	// Far-away ends are pinned a million pixels out; the walk stays
	// cheap and only the visible part is painted.
	fPainter.SetPenSize(1e9f);
	fPainter.StrokeLine(BPoint(-1e30f, -1e30f), BPoint(1e30f, 1e30f));
	fPainter.StrokeLine(BPoint(NAN, 3), BPoint(5, INFINITY));
	fPainter.SetPenSize(1);
	fPainter.StrokeLine(BPoint(-1e7f, 5), BPoint(1e7f, 5));
	EXPECT_TRUE(IsRed(0, 5));
	EXPECT_TRUE(IsRed(31, 5));
	fPainter.StrokeEllipse(BRect(-1e30f, -1e30f, 1e30f, 1e30f));
	fPainter.StrokeRect(BRect(-INFINITY, -INFINITY, INFINITY, INFINITY));
	fPainter.SetOrigin(BPoint(NAN, NAN));
	fPainter.FillRect(BRect(0, 0, 1, 1));

	// Dirty areas are cut to the bounds, even infinite ones.
	fFramebuffer.Invalidate(BRect(-INFINITY, -INFINITY, INFINITY, INFINITY));
	EXPECT_EQ(fFramebuffer.DirtyRect(), fFramebuffer.Bounds());
	// The area overlaps the framebuffer once it is cut, so the error has to come from the missing
	// directory and not from the rect, which would be B_BAD_VALUE.
	EXPECT_EQ(BPrivate::WritePng(fFramebuffer, BRect(-1e30f, 0, 1e30f, 1),
		"/nonexistent-directory/x.png"), B_ENTRY_NOT_FOUND);
}


// #pragma mark - scale


namespace {


// A named drawing that can be repeated on any painter; the name identifies the shape when a
// comparison fails.
struct ShapeCase {
	const char*					name;
	std::function<void(Painter&)> draw;
};


// Coordinates are units of a 32 by 24 area. Each drawing gets a new painter, so it may change pen,
// origin, clip or blending without restoring them. It has to leave at least one visible pixel.
const ShapeCase kShapes[] = {
	{"fill", [](Painter& p) { p.FillRect(BRect(2, 3, 9, 7)); }},
	{"fractional fill", [](Painter& p) {
		// Rounding has to happen in units, before scaling: the rect becomes (2, 4, 5, 8), so at
		// scale 2 its left edge is device pixel 4. Scaling first would give 4.8 and round to 5.
		p.FillRect(BRect(2.4f, 3.5f, 5.49f, 7.5f)); }},
	{"horizontal line", [](Painter& p) {
		p.StrokeLine(BPoint(1, 5), BPoint(20, 5)); }},
	{"vertical line", [](Painter& p) {
		p.StrokeLine(BPoint(4, 1), BPoint(4, 18)); }},
	{"diagonal", [](Painter& p) {
		p.StrokeLine(BPoint(1, 2), BPoint(17, 11)); }},
	{"wide diagonal", [](Painter& p) {
		p.SetPenSize(2);
		p.StrokeLine(BPoint(3, 3), BPoint(12, 12));
		p.StrokeLine(BPoint(3, 12), BPoint(12, 3)); }},
	{"stroked rect", [](Painter& p) { p.StrokeRect(BRect(2, 2, 20, 15)); }},
	{"wide stroked rect", [](Painter& p) {
		p.SetPenSize(3);
		p.StrokeRect(BRect(2, 2, 20, 15)); }},
	{"ellipses", [](Painter& p) {
		p.FillEllipse(BRect(1, 1, 14, 9));
		p.StrokeEllipse(BRect(12, 8, 30, 22)); }},
	{"pixel", [](Painter& p) { p.SetPixel(BPoint(7, 8)); }},
	{"blended", [](Painter& p) {
		p.SetAlphaBlending(true);
		p.SetHighColor(BPrivate::make_color(0, 0, 0, 100));
		p.FillRect(BRect(3, 3, 12, 12));
		// The squares overlap from (8, 8) to (12, 12), where white is blended twice: 255 to 155,
		// then to about 94. A scaled painter that touched a device pixel once too often would show
		// here.
		p.FillRect(BRect(8, 8, 16, 16)); }},
	{"origin and clip", [](Painter& p) {
		p.SetOrigin(BPoint(3, 2));
		p.SetClipRect(BRect(5, 4, 17, 13));
		p.FillRect(BRect(0, 0, 40, 40)); }},
	{"narrowed clip", [](Painter& p) {
		p.SetOrigin(BPoint(6, 1));
		p.ConstrainClipRect(BRect(1, 1, 8, 30));
		// Both ends lie outside the clip, so the visible part must follow the same steps as the
		// whole line, at every scale.
		p.StrokeLine(BPoint(-5, 6), BPoint(30, 16)); }},
	{"past the edges", [](Painter& p) {
		p.FillRect(BRect(-10, 20, 40, 40)); }},
};


}	// namespace


class ScaledPainterTest : public ::testing::TestWithParam<int32> {
};


TEST_P(ScaledPainterTest, ShapesCoverTheSquaresOfTheirUnits)
{
	int32 scale = GetParam();
	for (const ShapeCase& shape : kShapes) {
		Framebuffer unscaled(32, 24);
		unscaled.Clear(kWhite);
		Painter unscaledPainter(unscaled);
		unscaledPainter.SetHighColor(kRed);
		shape.draw(unscaledPainter);

		// The pixel size grows with the scale, so both framebuffers are 32 by 24 units.
		Framebuffer scaled(32 * scale, 24 * scale);
		scaled.SetScale(scale);
		scaled.Clear(kWhite);
		Painter painter(scaled);
		painter.SetHighColor(kRed);
		shape.draw(painter);

		// Two empty framebuffers would compare equal, so the reference must show something first.
		ASSERT_GT(CountOther(unscaled, kWhite), 0) << shape.name;
		for (int32 y = 0; y < scaled.Height(); y++) {
			for (int32 x = 0; x < scaled.Width(); x++) {
				// Integer division maps a device pixel to its unit: at scale 3, columns 6, 7 and 8
				// all belong to unit 2.
				ASSERT_EQ(scaled.PixelAt(x, y),
					unscaled.PixelAt(x / scale, y / scale))
					<< shape.name << " at " << x << ", " << y;
			}
		}
	}
}


TEST_P(ScaledPainterTest, AUnitLineIsScalePixelsWideAndAllIsInUnits)
{
	int32 scale = GetParam();
	Framebuffer framebuffer(32 * scale, 24 * scale);
	framebuffer.SetScale(scale);
	framebuffer.Clear(kWhite);
	// Leaves the line below as the only thing in the dirty rect.
	framebuffer.ClearDirty();
	Painter painter(framebuffer);
	painter.SetHighColor(kRed);
	// The clip and its bounds are the window's coordinates, in units.
	EXPECT_EQ(painter.ClipRect(), BRect(0, 0, 31, 23));

	painter.StrokeLine(BPoint(2, 5), BPoint(9, 5));
	BRect extent;
	// Units 2 to 9 are 8 squares of scale by scale pixels. At scale 2 that is 32 pixels, from (4,
	// 10) to (19, 11).
	EXPECT_EQ(CountOther(framebuffer, kWhite, &extent), 8 * scale * scale);
	BRect device(2 * scale, 5 * scale, 10 * scale - 1, 6 * scale - 1);
	EXPECT_EQ(extent, device);
	// What changed is said in device pixels, which is what a display shows.
	EXPECT_EQ(framebuffer.DirtyRect(), device);

	// A framebuffer that ends inside a unit still shows that unit's part.
	Framebuffer odd(10 * scale + 1, 4 * scale);
	odd.SetScale(scale);
	odd.Clear(kWhite);
	Painter oddPainter(odd);
	oddPainter.SetHighColor(kRed);
	// At scale 2 the width is 21 pixels: ten whole units and one column of an eleventh, so the
	// clip rounds up and ends at unit 10.
	EXPECT_EQ(oddPainter.ClipRect(), BRect(0, 0, 10, 3));
	oddPainter.FillRect(BRect(0, 0, 100, 100));
	EXPECT_EQ(CountOther(odd, kWhite), odd.Width() * odd.Height());
}


// Scale 1 serves as the reference inside the shape test.
INSTANTIATE_TEST_SUITE_P(Scales, ScaledPainterTest, ::testing::Values(2, 3));


TEST(FramebufferTest, ScaleIsOneToThree)
{
	Framebuffer framebuffer(4, 4);
	EXPECT_EQ(framebuffer.Scale(), 1);
	for (int32 scale : {2, 3, 1}) {
		framebuffer.SetScale(scale);
		EXPECT_EQ(framebuffer.Scale(), scale);
	}
	for (int32 bad : {0, 4, -2}) {
		// Starting from 2 each time shows that a bad scale falls back to 1 and does not merely
		// keep the previous one.
		framebuffer.SetScale(2);
		framebuffer.SetScale(bad);
		EXPECT_EQ(framebuffer.Scale(), 1) << bad;
	}
}


// #pragma mark - framebuffer


TEST_F(PainterTest, DirtyRectCollectsWhatWasPainted)
{
	EXPECT_FALSE(fFramebuffer.IsDirty());
	fPainter.FillRect(BRect(2, 3, 4, 5));
	EXPECT_EQ(fFramebuffer.DirtyRect(), BRect(2, 3, 4, 5));
	fPainter.StrokeLine(BPoint(10, 1), BPoint(12, 1));
	// One rectangle around both drawings, so it also takes in pixels between them that nobody
	// painted.
	EXPECT_EQ(fFramebuffer.DirtyRect(), BRect(2, 1, 12, 5));

	// Clipped-away drawing does not make anything dirty.
	fFramebuffer.ClearDirty();
	fPainter.SetClipRect(BRect(0, 0, 1, 1));
	fPainter.FillRect(BRect(5, 5, 9, 9));
	EXPECT_FALSE(fFramebuffer.IsDirty());
}


TEST(FramebufferTest, RejectsBadSizesAndCoordinates)
{
	Framebuffer framebuffer;
	EXPECT_EQ(framebuffer.Width(), 0);
	EXPECT_FALSE(framebuffer.Bounds().IsValid());
	EXPECT_EQ(framebuffer.SetSize(-1, 5), B_BAD_VALUE);
	// 2^40 pixels, more than a 32-bit count can hold.
	EXPECT_EQ(framebuffer.SetSize(1 << 20, 1 << 20), B_BAD_VALUE);
	EXPECT_EQ(framebuffer.SetSize(3, 2, Gray(216)), B_OK);
	EXPECT_EQ(framebuffer.Bounds(), BRect(0, 0, 2, 1));
	EXPECT_EQ(framebuffer.PixelAt(2, 1), Gray(216));
	// Reading outside yields a colour with alpha 0, which the opaque fill cannot be mistaken for.
	EXPECT_EQ(framebuffer.PixelAt(3, 1).alpha, 0);
	framebuffer.SetPixel(-1, 0, kRed);
	framebuffer.BlendPixel(0, 7, kRed, 200);
	EXPECT_EQ(framebuffer.PixelAt(0, 0), Gray(216));

	// The pixel layout is B_RGB32: 0xAARRGGBB in a uint32.
	framebuffer.SetPixel(1, 0, BPrivate::make_color(0x12, 0x34, 0x56));
	// Rows are stored one after the other from the top, so index 1 is the pixel at (1, 0).
	EXPECT_EQ(framebuffer.Bits()[1], 0xff123456u);

	Painter painter(framebuffer);
	painter.FillRect(BRect(0, 0, 100, 100));
	// Unlike a negative size, zero is valid. Drawing on the empty framebuffer has no result to
	// compare; the calls only have to return.
	EXPECT_EQ(framebuffer.SetSize(0, 0), B_OK);
	Painter empty(framebuffer);
	empty.FillRect(BRect(0, 0, 100, 100));
	empty.DrawString("nothing", BPoint(0, 10), *be_plain_font);
}


// A size takes effect at once, whether the pixels were ever used or not:
// the same number of pixels in another shape is cleared too.
TEST(FramebufferTest, EverySizeStartsFilledWithItsColour)
{
	Framebuffer framebuffer;
	ASSERT_EQ(framebuffer.SetSize(4, 4, kRed), B_OK);
	ASSERT_EQ(framebuffer.SetSize(3, 2, Gray(216)), B_OK);
	// Index 5 is the last of the 3 by 2 pixels, read straight from the buffer before any pixel has
	// been set.
	EXPECT_EQ(framebuffer.Bits()[5], Framebuffer::Pack(Gray(216)));
	framebuffer.SetPixel(0, 0, kRed);
	// Again six pixels, so a SetSize() that compared only the amount would leave the red one at
	// (0, 0).
	ASSERT_EQ(framebuffer.SetSize(2, 3, kWhite), B_OK);
	for (int32 y = 0; y < 3; y++) {
		for (int32 x = 0; x < 2; x++)
			EXPECT_EQ(framebuffer.PixelAt(x, y), kWhite) << x << ", " << y;
	}
	EXPECT_EQ(framebuffer.Bits()[0], Framebuffer::Pack(kWhite));
}


// #pragma mark - PNG


namespace {


std::string
TemporaryPath(const char* name)
{
	const char* directory = getenv("TMPDIR");
	// The process id keeps test runs that go on at the same time from writing to the same file.
	return std::string(directory != NULL ? directory : "/tmp") + "/"
		+ std::to_string(getpid()) + "-" + name;
}


}	// namespace


TEST(PngWriterTest, WritesWhatLibpngReadsBack)
{
	Framebuffer framebuffer(7, 5);
	for (int32 y = 0; y < 5; y++) {
		for (int32 x = 0; x < 7; x++)
			framebuffer.SetPixel(x, y, BPrivate::make_color(x * 30, y * 50, 200 - x - y));
	}
	std::string path = TemporaryPath("painter-test.png");
	// WritePng() is found in BPrivate through its Framebuffer argument, without a using
	// declaration.
	ASSERT_EQ(WritePng(framebuffer, path.c_str()), B_OK);

	png_image image = {};
	// libpng's simplified interface wants a zeroed struct with its version set before the first
	// call.
	image.version = PNG_IMAGE_VERSION;
	ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
	EXPECT_EQ(image.width, 7u);
	EXPECT_EQ(image.height, 5u);
	// Has to come after the header is read, which sets the format found in the file, and before
	// PNG_IMAGE_SIZE, which depends on it: 7 * 5 * 3 = 105 bytes.
	image.format = PNG_FORMAT_RGB;
	std::vector<uint8> pixels(PNG_IMAGE_SIZE(image));
	ASSERT_NE(png_image_finish_read(&image, NULL, pixels.data(), 0, NULL), 0);
	for (int32 y = 0; y < 5; y++) {
		for (int32 x = 0; x < 7; x++) {
			// Row stride 0 asked for rows without padding, so (2, 1) starts at byte (7 + 2) * 3 =
			// 27.
			const uint8* pixel = &pixels[(y * 7 + x) * 3];
			EXPECT_EQ(BPrivate::make_color(pixel[0], pixel[1], pixel[2]),
				framebuffer.PixelAt(x, y)) << x << ", " << y;
		}
	}

	// A part of the framebuffer.
	ASSERT_EQ(WritePng(framebuffer, BRect(2, 1, 4, 3), path.c_str()), B_OK);
	png_image part = {};
	part.version = PNG_IMAGE_VERSION;
	ASSERT_NE(png_image_begin_read_from_file(&part, path.c_str()), 0);
	// Columns 2 to 4 and rows 1 to 3, both ends included.
	EXPECT_EQ(part.width, 3u);
	EXPECT_EQ(part.height, 3u);
	// Only the header was read. Finishing the read would have released libpng's state, so here it
	// must be freed by hand.
	png_image_free(&part);
	unlink(path.c_str());
}


TEST(PngWriterTest, ReportsFailures)
{
	Framebuffer framebuffer(4, 4);
	EXPECT_EQ(WritePng(framebuffer, NULL), B_BAD_VALUE);
	EXPECT_EQ(WritePng(framebuffer, ""), B_BAD_VALUE);
	// An area entirely outside the 4 by 4 pixels leaves nothing to write.
	EXPECT_EQ(WritePng(framebuffer, BRect(10, 10, 20, 20), "/tmp/x.png"),
		B_BAD_VALUE);
	Framebuffer empty;
	EXPECT_EQ(WritePng(empty, TemporaryPath("empty.png").c_str()), B_BAD_VALUE);

	// The slash makes the first part a directory that is never created.
	std::string missing = TemporaryPath("no-such-directory/shot.png");
	EXPECT_EQ(WritePng(framebuffer, missing.c_str()), B_ENTRY_NOT_FOUND);
	// A failed write must not leave a file behind.
	EXPECT_NE(access(missing.c_str(), F_OK), 0);
}
