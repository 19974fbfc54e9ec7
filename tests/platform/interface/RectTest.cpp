// SPDX-License-Identifier: MIT
/*
 * BRect and BPoint arithmetic, and the colour arithmetic of tint_color().
 */
#include <Rect.h>

#include <math.h>

#include <gtest/gtest.h>

#include <InterfaceDefs.h>

#include <ColorUtils.h>


namespace {


// Expected measures of one rectangle. Width and height are the differences between the edges, so
// they are one less than the number of pixels covered.
struct RectCase {
	const char*	what;
	BRect		rect;
	float		width;
	float		height;
	int32		integerWidth;
	int32		integerHeight;
	bool		valid;
};


// Content of 300 by 200 pixels from 100 to 399 and 299 therefore measures 299 by 199. The integer
// forms round up, 2.25 to 3 and 1.5 to 2, and an inverted rectangle keeps its negative width.
const RectCase kRectCases[] = {
	{"default is invalid", BRect(), -1, -1, -1, -1, false},
	{"a point is valid", BRect(5, 5, 5, 5), 0, 0, 0, 0, true},
	{"a line is valid", BRect(0, 3, 10, 3), 10, 0, 10, 0, true},
	{"inclusive 300x200 content", BRect(100, 100, 399, 299), 299, 199, 299,
		199, true},
	{"fractional width rounds up", BRect(0, 0, 2.25f, 1.5f), 2.25f, 1.5f, 3, 2,
		true},
	{"inverted horizontally", BRect(10, 0, 0, 10), -10, 10, -10, 10, false},
};


TEST(RectTest, MeasuresAndValidity)
{
	for (const RectCase& test : kRectCases) {
		SCOPED_TRACE(test.what);
		EXPECT_FLOAT_EQ(test.rect.Width(), test.width);
		EXPECT_FLOAT_EQ(test.rect.Height(), test.height);
		EXPECT_EQ(test.rect.IntegerWidth(), test.integerWidth);
		EXPECT_EQ(test.rect.IntegerHeight(), test.integerHeight);
		EXPECT_EQ(test.rect.IsValid(), test.valid);
	}
}


struct ContainsCase {
	BPoint	point;
	bool	inside;
};


TEST(RectTest, ContainsIsInclusiveOnEveryEdge)
{
	const BRect rect(0, 0, 3, 3);
	const ContainsCase cases[] = {
		{BPoint(0, 0), true}, {BPoint(3, 3), true}, {BPoint(3, 0), true},
		{BPoint(0, 3), true}, {BPoint(1.5f, 2), true},
		{BPoint(-0.01f, 0), false}, {BPoint(3.01f, 3), false},
		{BPoint(2, 4), false},
	};
	for (const ContainsCase& test : cases) {
		SCOPED_TRACE(testing::Message() << test.point.x << "," << test.point.y);
		EXPECT_EQ(rect.Contains(test.point), test.inside);
	}
	// A rectangle contains itself, but not one that reaches past a single edge, here the right one
	// with 4 against 3.
	EXPECT_TRUE(rect.Contains(BRect(0, 0, 3, 3)));
	EXPECT_TRUE(rect.Contains(BRect(1, 1, 2, 2)));
	EXPECT_FALSE(rect.Contains(BRect(1, 1, 4, 2)));
}


struct PairCase {
	const char*	what;
	BRect		a;
	BRect		b;
	bool		intersects;
	// What a & b must give, even when the two do not meet; onion is the same for a | b.
	BRect		intersection;
	BRect		onion;
};


TEST(RectTest, IntersectionAndUnion)
{
	const PairCase cases[] = {
		{"overlap", BRect(0, 0, 10, 10), BRect(5, 5, 15, 15), true,
			BRect(5, 5, 10, 10), BRect(0, 0, 15, 15)},
		{"shared corner", BRect(0, 0, 10, 10), BRect(10, 10, 20, 20), true,
			BRect(10, 10, 10, 10), BRect(0, 0, 20, 20)},
		{"apart", BRect(0, 0, 1, 1), BRect(5, 5, 6, 6), false,
			BRect(5, 5, 1, 1), BRect(0, 0, 6, 6)},
		{"nested", BRect(0, 0, 10, 10), BRect(2, 3, 4, 5), true,
			BRect(2, 3, 4, 5), BRect(0, 0, 10, 10)},
	};
	// For the pair that is apart, & takes the larger left and top and the smaller right and
	// bottom, giving (5, 5, 1, 1). That is an invalid rectangle, so a caller can test the result
	// with IsValid(). Intersects() is tried both ways round because the order must not matter.
	for (const PairCase& test : cases) {
		SCOPED_TRACE(test.what);
		EXPECT_EQ(test.a.Intersects(test.b), test.intersects);
		EXPECT_EQ(test.b.Intersects(test.a), test.intersects);
		EXPECT_EQ(test.a & test.b, test.intersection);
		EXPECT_EQ(test.a | test.b, test.onion);
	}
	// An invalid rectangle covers nothing, even where its numbers overlap.
	EXPECT_FALSE(BRect(0, 0, 10, 10).Intersects(BRect(8, 8, 2, 2)));
	EXPECT_FALSE(BRect().Intersects(BRect(-5, -5, 5, 5)));
}


TEST(RectTest, MovingAndInsetting)
{
	BRect rect(10, 20, 30, 60);

	// Insetting moves all four edges: left 10 + 2, top 20 + 5, right 30 - 2, bottom 60 - 5.
	// Negative amounts make the rectangle grow.
	EXPECT_EQ(rect.InsetByCopy(2, 5), BRect(12, 25, 28, 55));
	EXPECT_EQ(rect.InsetByCopy(-1, -1), BRect(9, 19, 31, 61));
	EXPECT_EQ(rect.OffsetByCopy(5, -5), BRect(15, 15, 35, 55));
	EXPECT_EQ(rect.OffsetToCopy(BPoint(0, 0)), BRect(0, 0, 20, 40));
	EXPECT_EQ(rect, BRect(10, 20, 30, 60)) << "Copy forms leave the original";

	// The Self forms change the rectangle and return a reference to it, not a copy, which is what
	// makes the chained call below work on the same object.
	BRect& self = rect.OffsetBySelf(1, 1);
	EXPECT_EQ(&self, &rect);
	EXPECT_EQ(rect, BRect(11, 21, 31, 61));
	// The inset gives (12, 22, 30, 60), which is 18 by 38, and moving that to the origin keeps its
	// size.
	rect.InsetBySelf(BPoint(1, 1)).OffsetToSelf(0, 0);
	EXPECT_EQ(rect, BRect(0, 0, 18, 38));

	// Setting a corner resizes instead of moving.
	rect.SetLeftTop(BPoint(5, 5));
	EXPECT_EQ(rect, BRect(5, 5, 18, 38));
	rect.SetRightBottom(BPoint(10, 10));
	EXPECT_EQ(rect, BRect(5, 5, 10, 10));
	EXPECT_EQ(rect.LeftBottom(), BPoint(5, 10));
	EXPECT_EQ(rect.RightTop(), BPoint(10, 5));
	EXPECT_NE(rect, BRect(5, 5, 10, 11));
}


TEST(RectTest, PointArithmeticAndConstrain)
{
	BPoint point(3, 4);
	EXPECT_EQ(point + BPoint(1, 1), BPoint(4, 5));
	EXPECT_EQ(point - BPoint(1, 1), BPoint(2, 3));
	point += BPoint(10, 10);
	EXPECT_EQ(point, BPoint(13, 14));

	// Each axis is limited on its own: x goes from 13 to 10 while y stays 14. Below, -5 is raised
	// to 0 and 30 lowered to 20.
	point.ConstrainTo(BRect(0, 0, 10, 20));
	EXPECT_EQ(point, BPoint(10, 14));
	point.Set(-5, 30);
	point.ConstrainTo(BRect(0, 0, 10, 20));
	EXPECT_EQ(point, BPoint(0, 20));
}


TEST(RectTest, NotANumberFailsEveryComparison)
{
	// Callers rely on this to notice a position that is not a number.
	BRect rect(NAN, NAN, NAN, NAN);
	// Comparisons with NaN are false, so validity has to be asked as left <= right. Written as not
	// left > right, it would accept this rectangle.
	EXPECT_FALSE(rect.IsValid());
	EXPECT_FALSE(rect.Contains(BPoint(0, 0)));
	EXPECT_FALSE(rect.right <= 1023.0f);
}


struct TintCase {
	float	tint;
	uint8	result;
};


TEST(ColorTest, TintsOfThePanelGreyRoundToNearest)
{
	const TintCase cases[] = {
		{B_LIGHTEN_MAX_TINT, 255}, {B_LIGHTEN_2_TINT, 240},
		{B_LIGHTEN_1_TINT, 232}, {B_NO_TINT, 216}, {B_DARKEN_1_TINT, 184},
		{B_DARKEN_2_TINT, 152}, {B_DARKEN_3_TINT, 128}, {B_DARKEN_4_TINT, 96},
		{B_DARKEN_MAX_TINT, 0}, {B_DISABLED_LABEL_TINT, 128},
	};
	rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
	// The expected results hold only for a base of 216, so a different panel colour ends the test
	// here instead of failing each case.
	ASSERT_EQ(panel, BPrivate::make_color(216, 216, 216));
	for (const TintCase& test : cases) {
		SCOPED_TRACE(test.tint);
		rgb_color tinted = tint_color(panel, test.tint);
		EXPECT_EQ(tinted, BPrivate::make_color(test.result, test.result, test.result));
	}
	// Out-of-range tints clamp instead of wrapping around.
	EXPECT_EQ(tint_color(panel, 5.0f).red, 0);
	EXPECT_EQ(tint_color(panel, -3.0f).red, 255);
}


}	// namespace
