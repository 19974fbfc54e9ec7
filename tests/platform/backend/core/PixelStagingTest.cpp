// SPDX-License-Identifier: MIT
/*
 * What a window presents reaches the host whole: every change since the
 * host last drew, in one rectangle, clipped to the pixels there are, and
 * all of them after a new size or background.
 */
#include <gtest/gtest.h>

#include <Framebuffer.h>

#include "PixelStaging.h"


using namespace BPrivate;


namespace {


const rgb_color kGrey = {216, 216, 216, 255};


void
ExpectRect(const PixelRect& rect, int32 x, int32 y, int32 width, int32 height)
{
	EXPECT_EQ(rect.x, x);
	EXPECT_EQ(rect.y, y);
	EXPECT_EQ(rect.width, width);
	EXPECT_EQ(rect.height, height);
}


}	// namespace


TEST(PixelStagingTest, ChangesGatherUntilTheHostTakesThem)
{
	Framebuffer framebuffer(40, 30);
	framebuffer.Clear(kGrey);
	PixelStaging staging;
	EXPECT_FALSE(staging.HasPixels());

	// The first present takes all of it, and asks for a draw.
	EXPECT_TRUE(staging.Store(framebuffer, BRect(2, 2, 3, 3), kGrey));
	StagedPixels first = staging.Take(false);
	EXPECT_TRUE(first.all);
	ExpectRect(first.dirty, 0, 0, 40, 30);
	EXPECT_EQ(first.background, 0xffd8d8d8u);

	// Two changes before the host draws: one request, one rectangle.
	rgb_color red = {255, 0, 0, 255};
	framebuffer.SetPixel(5, 6, red);
	EXPECT_TRUE(staging.Store(framebuffer, BRect(5, 6, 5, 6), kGrey));
	framebuffer.SetPixel(20, 10, red);
	EXPECT_FALSE(staging.Store(framebuffer, BRect(19.5, 9.5, 20.2, 10), kGrey));
	StagedPixels second = staging.Take(false);
	EXPECT_FALSE(second.all);
	ExpectRect(second.dirty, 5, 6, 17, 5);
	EXPECT_EQ(second.bits[6 * 40 + 5], Framebuffer::Pack(red));
	EXPECT_EQ(second.bits[10 * 40 + 20], Framebuffer::Pack(red));

	// Nothing changed since: nothing to draw, unless the host asks for all.
	ExpectRect(staging.Take(false).dirty, 0, 0, 0, 0);
	ExpectRect(staging.Take(true).dirty, 0, 0, 40, 30);
}


TEST(PixelStagingTest, WhatCannotBeMeantIsRefusedAndTheRestClipped)
{
	Framebuffer framebuffer(10, 10);
	PixelStaging staging;
	staging.Store(framebuffer, framebuffer.Bounds(), kGrey);
	staging.Take(false);

	const float kNaN = __builtin_nanf("");
	const BRect kRefused[] = {
		BRect(),							// invalid
		BRect(kNaN, 0, 5, 5),
		BRect(0, 0, __builtin_inff(), 5),
		BRect(20, 20, 30, 30),				// outside
	};
	for (const BRect& dirty : kRefused)
		EXPECT_FALSE(staging.Store(framebuffer, dirty, kGrey));
	ExpectRect(staging.Take(false).dirty, 0, 0, 0, 0);

	EXPECT_TRUE(staging.Store(framebuffer, BRect(-5, 8, 50, 400), kGrey));
	ExpectRect(staging.Take(false).dirty, 0, 8, 10, 2);

	// An empty framebuffer has nothing to show.
	Framebuffer empty;
	EXPECT_FALSE(staging.Store(empty, BRect(0, 0, 1, 1), kGrey));
}


TEST(PixelStagingTest, ANewSizeOrBackgroundShowsEverything)
{
	Framebuffer framebuffer(10, 10);
	PixelStaging staging;
	staging.Store(framebuffer, framebuffer.Bounds(), kGrey);
	staging.Take(false);

	framebuffer.SetSize(12, 8);
	EXPECT_TRUE(staging.Store(framebuffer, BRect(1, 1, 1, 1), kGrey));
	StagedPixels resized = staging.Take(false);
	EXPECT_TRUE(resized.all);
	EXPECT_EQ(resized.width, 12);
	EXPECT_EQ(resized.height, 8);
	ExpectRect(resized.dirty, 0, 0, 12, 8);

	rgb_color blue = {0, 0, 200, 255};
	EXPECT_TRUE(staging.Store(framebuffer, BRect(1, 1, 1, 1), blue));
	StagedPixels recoloured = staging.Take(false);
	EXPECT_TRUE(recoloured.all);
	EXPECT_EQ(recoloured.background, 0xff0000c8u);
}
