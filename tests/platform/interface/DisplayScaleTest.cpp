// SPDX-License-Identifier: MIT
/*
 * The display's scale: what a desktop's resolution and LIBBE_SCALE mean,
 * and how units and device pixels convert into each other.
 */


#include <math.h>
#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include <DisplayScale.h>

#include "LookTestSupport.h"


using namespace BPrivate;


TEST(DisplayScaleTest, ResolutionGivesTheNearestWholeFactor)
{
	const struct {
		double	dpi;
		int32	scale;
	} kCases[] = {
		{96, 1}, {120, 1}, {143.9, 1}, {144, 2}, {168, 2}, {192, 2},
		{239.9, 2}, {240, 3}, {288, 3}, {384, 3}, {1e9, 3},
		// Below the unscaled resolution, and nothing sensible at all.
		{72, 1}, {40, 1}, {0, 1}, {-192, 1}, {NAN, 1}, {INFINITY, 1},
	};
	for (const auto& test : kCases)
		EXPECT_EQ(display_scale_for_dpi(test.dpi), test.scale) << test.dpi;
}


TEST(DisplayScaleTest, ResolutionIsReadAsTheResourceDatabaseHoldsIt)
{
	const struct {
		const char*	text;
		double		dpi;
	} kCases[] = {
		{"192", 192}, {"144.0", 144}, {" 96 ", 96}, {".5", 0.5},
		{"", 0}, {"abc", 0}, {"192dpi", 0}, {"-192", 0}, {"0", 0},
		{"inf", 0}, {"nan", 0}, {"0x60", 0}, {"1e3", 0}, {"19 2", 0},
	};
	for (const auto& test : kCases)
		EXPECT_EQ(parse_display_dpi(test.text), test.dpi) << test.text;
	EXPECT_EQ(parse_display_dpi(NULL), 0.0);

	// Digits a double cannot hold are a very high resolution, not none.
	std::string huge(400, '9');
	EXPECT_EQ(display_scale_for_dpi(parse_display_dpi(huge.c_str())), kMaxDisplayScale);
	EXPECT_EQ(display_scale_for_dpi(parse_display_dpi(("0." + huge).c_str())),
		kMinDisplayScale);
}


TEST(DisplayScaleTest, SettingTakesOneTwoOrThreeAndNothingElse)
{
	const struct {
		const char*	value;
		int32		scale;
	} kCases[] = {
		{NULL, 0}, {"", 0}, {"1", 1}, {"2", 2}, {"3", 3},
		{"0", 0}, {"4", 0}, {"2.0", 0}, {"22", 0}, {"two", 0}, {" 2", 0},
	};
	for (const auto& test : kCases) {
		if (test.value == NULL)
			unsetenv("LIBBE_SCALE");
		else
			setenv("LIBBE_SCALE", test.value, 1);
		testing::internal::CaptureStderr();
		EXPECT_EQ(display_scale_setting(), test.scale)
			<< (test.value != NULL ? test.value : "unset");
		std::string error = testing::internal::GetCapturedStderr();
		// A value that is not taken says so in one line; the others say
		// nothing.
		bool ignored = test.value != NULL && test.value[0] != '\0'
			&& test.scale == 0;
		EXPECT_EQ(error.empty(), !ignored) << error;
		if (ignored) {
			EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
			EXPECT_LE(error.size(), 101u) << error;
		}
	}
	unsetenv("LIBBE_SCALE");
}


TEST(DisplayScaleTest, FramesCoverTheSquaresOfTheirUnits)
{
	const struct {
		BRect	units;
		int32	scale;
		BRect	pixels;
	} kCases[] = {
		{BRect(0, 0, 9, 9), 1, BRect(0, 0, 9, 9)},
		{BRect(0, 0, 9, 9), 2, BRect(0, 0, 19, 19)},
		{BRect(170, 103, 341, 281), 2, BRect(340, 206, 683, 563)},
		{BRect(170, 103, 341, 281), 3, BRect(510, 309, 1025, 845)},
		// A window the user left on an odd device pixel keeps its size.
		{BRect(150.5f, 10, 321.5f, 20), 2, BRect(301, 20, 644, 41)},
	};
	for (const auto& test : kCases) {
		EXPECT_EQ(scale_to_device(test.units, test.scale), test.pixels)
			<< test.units << " at " << test.scale;
	}
	EXPECT_EQ(scale_to_device(BPoint(170, 103), 2), BPoint(340, 206));
	EXPECT_EQ(scale_to_device(BPoint(150.5f, 10), 3), BPoint(452, 30));
	// Coordinate widths: 172 units are 344 pixels.
	EXPECT_EQ(scale_to_device(171.0f, 2), 343.0f);
	EXPECT_EQ(scale_to_device(171.0f, 3), 515.0f);
	EXPECT_EQ(scale_to_device(171.0f, 1), 171.0f);
}


TEST(DisplayScaleTest, ScreenHoldsTheWholeUnitsOfItsPixels)
{
	const struct {
		BRect	pixels;
		int32	scale;
		BRect	units;
	} kCases[] = {
		{BRect(0, 0, 1023, 767), 1, BRect(0, 0, 1023, 767)},
		{BRect(0, 0, 1023, 767), 2, BRect(0, 0, 511, 383)},
		{BRect(0, 0, 1023, 767), 3, BRect(0, 0, 340, 255)},
		{BRect(0, 0, 3839, 2159), 2, BRect(0, 0, 1919, 1079)},
		{BRect(1920, 0, 4479, 1439), 2, BRect(960, 0, 2239, 719)},
	};
	for (const auto& test : kCases) {
		EXPECT_EQ(screen_from_device(test.pixels, test.scale), test.units)
			<< test.pixels << " at " << test.scale;
	}
}
