// SPDX-License-Identifier: MIT
/*
 * The system fonts, their metrics, and that widths agree with what the
 * painter draws.
 */


#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Font.h>

#include <Framebuffer.h>
#include <Painter.h>

#include "LookTestSupport.h"


using BPrivate::Framebuffer;
using BPrivate::Painter;
using LookTest::CountOther;


namespace {


// Checks that the three system fonts have the expected names, sizes and metrics, and that the
// width a BFont measures is the distance a Painter moves its pen. The plain tests ask BFont alone.
// The FontInkTest cases run once for each system font, draw into a Framebuffer cleared to kWhite
// and compare the pixels left there with the measured widths. The last tests call the same code
// from several threads at once and from a child process whose font configuration names no
// directories.
const rgb_color kWhite = {255, 255, 255, 255};


struct SystemFont {
	const BFont*	font;
	const char*		family;
	const char*		style;
	float			size;
	uint16			face;
};


}	// namespace


TEST(FontTest, SystemFontsHaveTheirFacesAndSizes)
{
	// The table is local so that the global font pointers are read when the test runs, not during
	// static initialisation.
	const SystemFont kFonts[] = {
		{be_plain_font, "DejaVu Sans", "Book", 10.0f, B_REGULAR_FACE},
		{be_bold_font, "DejaVu Sans", "Bold", 12.0f, B_BOLD_FACE},
		{be_fixed_font, "DejaVu Sans Mono", "Book", 12.0f, B_REGULAR_FACE},
	};
	for (const SystemFont& expected : kFonts) {
		// Fatal, because the lines below dereference the pointer.
		ASSERT_NE(expected.font, nullptr);
		font_family family;
		font_style style;
		expected.font->GetFamilyAndStyle(&family, &style);
		EXPECT_STREQ(family, expected.family);
		EXPECT_STREQ(style, expected.style);
		EXPECT_EQ(expected.font->Size(), expected.size);
		EXPECT_EQ(expected.font->Face(), expected.face);
		EXPECT_EQ(expected.font->Spacing(), B_BITMAP_SPACING);
	}
}


TEST(FontTest, CopiesAreIndependent)
{
	BFont copy(be_plain_font);
	// Equality is established first, so the inequality after SetSize() can only come from the new
	// size.
	EXPECT_EQ(copy, *be_plain_font);
	EXPECT_EQ(copy.StringWidth("Command"), be_plain_font->StringWidth("Command"));

	copy.SetSize(20.0f);
	EXPECT_NE(copy, *be_plain_font);
	EXPECT_EQ(be_plain_font->Size(), 10.0f);

	// The cast gives NULL the pointer type the constructor takes; a null source yields the plain
	// font, just as the default constructor does.
	BFont fromNull((const BFont*)NULL);
	EXPECT_EQ(fromNull, *be_plain_font);
	BFont byDefault;
	EXPECT_EQ(byDefault, *be_plain_font);
}


TEST(FontTest, HeightComesFromTheFaceTimesTheSize)
{
	// DejaVu Sans: ascender 1901, descender 483, no line gap, 2048 units.
	font_height height;
	be_bold_font->GetHeight(&height);
	// The metrics are not rounded to pixels: 12 * 1901 / 2048 is about 11.139 and 12 * 483 / 2048
	// about 2.830. The tolerance covers float against double arithmetic.
	EXPECT_NEAR(height.ascent, 12.0 * 1901 / 2048, 1e-4);
	EXPECT_NEAR(height.descent, 12.0 * 483 / 2048, 1e-4);
	EXPECT_EQ(height.leading, 0.0f);

	font_height plain;
	be_plain_font->GetHeight(&plain);
	EXPECT_NEAR(plain.ascent, 10.0 * 1901 / 2048, 1e-4);

	BFont doubled(be_plain_font);
	doubled.SetSize(20.0f);
	font_height twice;
	doubled.GetHeight(&twice);
	// Holds only while the metrics stay fractional. The plain ascent is about 9.28; rounding would
	// give 9 at size 10 but 19 at size 20.
	EXPECT_FLOAT_EQ(twice.ascent, 2 * plain.ascent);
	EXPECT_FLOAT_EQ(twice.descent, 2 * plain.descent);
}


TEST(FontTest, WidthsAreWholePixelSums)
{
	const char* kTexts[] = {"Command", "Enable Tavrel", "Toggle Keys",
		"Acceleration Factor", "AV To Wa"};
	const BFont* fonts[] = {be_plain_font, be_bold_font, be_fixed_font};
	for (const BFont* font : fonts) {
		for (const char* text : kTexts) {
			float width = font->StringWidth(text);
			EXPECT_GT(width, 0.0f) << text;
			// The cast drops any fraction, so equality means the width is a whole number of
			// pixels.
			EXPECT_EQ(width, (float)(int32)width) << text;

			// No kerning: every split adds up to the whole.
			size_t length = strlen(text);
			// Both ends are included, so one half is empty at split 0 and at the full length.
			// Exact comparison is fine because small whole numbers add without error in a float.
			for (size_t split = 0; split <= length; split++) {
				EXPECT_EQ(font->StringWidth(text, split)
						+ font->StringWidth(text + split),
					width) << text << " split at " << split;
			}
		}
	}

	EXPECT_EQ(be_fixed_font->StringWidth("iiii"),
		be_fixed_font->StringWidth("MMMM"));
	EXPECT_EQ(be_plain_font->StringWidth(""), 0.0f);
	EXPECT_EQ(be_plain_font->StringWidth(NULL), 0.0f);
	// A negative length counts as no text; it does not mean "up to the terminator".
	EXPECT_EQ(be_plain_font->StringWidth("Command", -1), 0.0f);
	// A length past the end stops at the terminator.
	EXPECT_EQ(be_plain_font->StringWidth("Com", 100),
		be_plain_font->StringWidth("Com"));
}


TEST(FontTest, BadTextAndSizesAreHarmless)
{
	// Truncated and stray UTF-8 sequences still measure, one glyph each.
	const char kBroken[] = "A\xc3\xe2\x82\xff" "B\xf0\x9f";
	// The last lead byte announces four bytes but only two come before the terminator, so a
	// decoder must stop at the terminator instead of trusting the announced length. The literal is
	// split before the B because B would otherwise be read as a further hex digit of the escape.
	EXPECT_GT(be_plain_font->StringWidth(kBroken), 0.0f);

	BFont font(be_plain_font);
	font.SetSize(-5.0f);
	// A negative size is clamped to zero, and at size zero text has no width.
	EXPECT_EQ(font.Size(), 0.0f);
	EXPECT_EQ(font.StringWidth("Command"), 0.0f);
	font.SetSize(1.0e9f);
	EXPECT_GT(font.StringWidth("Co"), 0.0f);
}


TEST(FontTest, FamilyAndStyleAreLookedUp)
{
	BFont font(be_plain_font);
	EXPECT_EQ(font.SetFamilyAndStyle("No Such Family Anywhere", "Book"),
		B_NAME_NOT_FOUND);
	// A failed lookup must leave the font exactly as it was.
	EXPECT_EQ(font, *be_plain_font);

	ASSERT_EQ(font.SetFamilyAndStyle("DejaVu Sans", "Bold"), B_OK);
	EXPECT_NE(font.Face() & B_BOLD_FACE, 0);
	// The size has to equal the bold system font's 12 before the widths can be compared.
	font.SetSize(12.0f);
	EXPECT_EQ(font.StringWidth("Toggle Keys"),
		be_bold_font->StringWidth("Toggle Keys"));

	// Goes back from Bold to the regular style within the same family; matching widths at size 10
	// show that the face really changed.
	font.SetFace(B_REGULAR_FACE);
	font.SetSize(10.0f);
	EXPECT_EQ(font.StringWidth("Toggle Keys"),
		be_plain_font->StringWidth("Toggle Keys"));
}


// #pragma mark - widths against ink


class FontInkTest : public ::testing::TestWithParam<const BFont*> {
protected:
	void SetUp() override
	{
		// A fatal failure here makes googletest skip the test body, so no test draws into a buffer
		// without a size.
		ASSERT_EQ(fFramebuffer.SetSize(400, 40, kWhite), B_OK);
	}

	Framebuffer	fFramebuffer;
};


TEST_P(FontInkTest, DrawStringAdvancesByStringWidth)
{
	const BFont& font = *GetParam();
	Painter painter(fFramebuffer);
	const char* kText = "Command";
	float advance = painter.DrawString(kText, BPoint(20, 25), font);
	float width = font.StringWidth(kText);
	EXPECT_EQ(advance, width);

	BRect ink;
	// Fatal, since without ink the bounds checked below mean nothing.
	ASSERT_GT(CountOther(fFramebuffer, kWhite, &ink), 0);
	// The ink starts at the pen and ends inside the measured width,
	// close to its end.
	EXPECT_GE(ink.left, 20.0f);
	EXPECT_LE(ink.left, 22.0f);
	// Strict, because a width of w starting at 20 covers pixel columns 20 to 20 + w - 1.
	EXPECT_LT(ink.right, 20.0f + width);
	EXPECT_GE(ink.right, 20.0f + width - 3.0f);
	// "Command" has no descenders, so no ink may lie below the baseline at y 25.
	EXPECT_LE(ink.bottom, 25.0f);
}


TEST_P(FontInkTest, PiecesDrawnAtTheirWidthsMatchTheWhole)
{
	const BFont& font = *GetParam();
	Framebuffer pieces;
	ASSERT_EQ(pieces.SetSize(400, 40, kWhite), B_OK);

	Painter whole(fFramebuffer);
	whole.DrawString("Acceleration Factor", BPoint(5, 25), font);

	Painter parts(pieces);
	float x = 5;
	// The cuts fall inside words, and the lone space leaves no ink but must still advance the pen.
	// Each returned advance places the next piece, so any kerning or fractional width would shift
	// later glyphs.
	const char* kParts[] = {"Acc", "eleration", " ", "Fact", "or"};
	for (const char* part : kParts)
		x += parts.DrawString(part, BPoint(x, 25), font);

	for (int32 y = 0; y < 40; y++) {
		for (int32 column = 0; column < 400; column++) {
			// Fatal, so a mismatch reports the first differing pixel instead of thousands.
			ASSERT_EQ(pieces.PixelAt(column, y),
				fFramebuffer.PixelAt(column, y)) << column << ", " << y;
		}
	}
}


TEST_P(FontInkTest, ScaledTextIsTheFaceRasterisedAtTheScaledSize)
{
	// Drawn at scale 2, the text is the face at twice the size, not the
	// unscaled text grown; its pen still moves by the width in units.
	const BFont& font = *GetParam();
	const char* kText = "Toggle Keys";
	// The size is in pixels: at scale 2 this is an area of 400 by 40 units, and the pen position
	// (10, 25) falls on pixel (20, 50), where the reference text is drawn.
	Framebuffer scaled(800, 80);
	scaled.SetScale(2);
	scaled.Clear(kWhite);
	Painter painter(scaled);
	EXPECT_EQ(painter.DrawString(kText, BPoint(10, 25), font),
		font.StringWidth(kText));

	BFont doubled(font);
	doubled.SetSize(font.Size() * 2);
	Painter reference(fFramebuffer);
	// The painter already exists when its framebuffer is resized, so it has to draw by the new
	// size, not the one it was created with.
	ASSERT_EQ(fFramebuffer.SetSize(800, 80, kWhite), B_OK);
	reference.DrawString(kText, BPoint(20, 50), doubled);
	for (int32 y = 0; y < 80; y++) {
		for (int32 x = 0; x < 800; x++) {
			ASSERT_EQ(scaled.PixelAt(x, y), fFramebuffer.PixelAt(x, y))
				<< x << ", " << y;
		}
	}

	// About twice as tall as at scale 1 (hinting snaps the two sizes
	// apart by a few pixels), and with edges that do not fall on the
	// squares of units.
	Framebuffer unscaled(400, 40);
	unscaled.Clear(kWhite);
	Painter(unscaled).DrawString(kText, BPoint(10, 25), font);
	BRect ink, unscaledInk;
	ASSERT_GT(CountOther(scaled, kWhite, &ink), 0);
	ASSERT_GT(CountOther(unscaled, kWhite, &unscaledInk), 0);
	// A BRect's height is the distance between its edge rows, so rows 10 to 19 give 9; adding 1
	// turns it into a row count.
	EXPECT_GT(ink.Height() + 1, 1.5f * (unscaledInk.Height() + 1));
	EXPECT_LT(ink.Height() + 1, 2.5f * (unscaledInk.Height() + 1));
	int32 split = 0;
	for (int32 y = 0; y < 80; y += 2) {
		for (int32 x = 0; x < 800; x += 2) {
			rgb_color color = scaled.PixelAt(x, y);
			// Counts the 2 by 2 pixel blocks that are not one colour. Text drawn at scale 1 and
			// then enlarged would have only uniform blocks and leave the count at 0.
			split += scaled.PixelAt(x + 1, y) != color
				|| scaled.PixelAt(x, y + 1) != color
				|| scaled.PixelAt(x + 1, y + 1) != color;
		}
	}
	EXPECT_GT(split, 20);
}


// googletest evaluates these arguments when it registers the parameterised tests in
// InitGoogleTest(), so the font pointers must be set by then.
INSTANTIATE_TEST_SUITE_P(SystemFonts, FontInkTest,
	::testing::Values(be_plain_font, be_bold_font, be_fixed_font));


TEST(FontTest, AliasedTextHasOnlyFullPixels)
{
	Framebuffer framebuffer(200, 30);
	framebuffer.Clear(kWhite);
	Painter painter(framebuffer);
	BFont font(be_plain_font);
	font.SetFlags(B_DISABLE_ANTIALIASING);
	EXPECT_EQ(painter.DrawString("Shift", BPoint(2, 20), font),
		be_plain_font->StringWidth("Shift"));

	int32 black = 0;
	for (int32 y = 0; y < 30; y++) {
		for (int32 x = 0; x < 200; x++) {
			rgb_color color = framebuffer.PixelAt(x, y);
			ASSERT_TRUE(color == kWhite || color == LookTest::Gray(0))
				<< color << " at " << x << ", " << y;
			black += color == LookTest::Gray(0);
		}
	}
	// Without this a blank framebuffer would pass the colour check above.
	EXPECT_GT(black, 10);
}


TEST(FontTest, ThreadsShareTheEngineSafely)
{
	// Windows draw in threads of their own; each must see the same widths
	// and pixels as if it were alone.
	const float kSizes[] = {9.0f, 10.0f, 12.0f, 17.5f};
	auto work = [&kSizes](int32 first) {
		bool same = true;
		for (int32 round = 0; round < 50; round++) {
			BFont font(round % 2 == 0 ? be_plain_font : be_bold_font);
			// Each thread starts at a different size: in round 0 they use 9, 10, 12 and 17.5.
			// Rounds alternate plain and bold, so threads keep asking for different faces and
			// sizes at the same time.
			font.SetSize(kSizes[(first + round) % 4]);
			float width = font.StringWidth("Acceleration Factor");
			Framebuffer framebuffer(200, 30);
			Painter painter(framebuffer);
			// After the first mismatch the result stays false and nothing more is drawn.
			same = same && painter.DrawString("Acceleration Factor",
				BPoint(1, 20), font) == width;
		}
		return same;
	};

	std::vector<std::future<bool>> results;
	for (int32 i = 0; i < 4; i++)
		results.push_back(std::async(std::launch::async, work, i));
	for (auto& result : results) {
		if (result.wait_for(std::chrono::seconds(60))
				!= std::future_status::ready) {
			// A deadlock in the engine; leaving is all that is left.
			fprintf(stderr, "font engine deadlocked\n");
			// Returning would destroy the futures, and a future from std::async blocks in its
			// destructor until its thread ends. _exit() skips destructors and exit handlers.
			_exit(1);
		}
		EXPECT_TRUE(result.get());
	}
}


// #pragma mark - missing font files


TEST(FontDeathTest, MissingFontFilesFailClearlyAndSafely)
{
	// In this style the child starts the binary afresh and runs only this test, so it does not
	// inherit fonts that earlier tests loaded before the configuration is replaced.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The child exits with 2 if it cannot write the configuration, 1 if a metric is not positive
	// and 0 otherwise. The test needs 0 and also the message on stderr, so measuring and drawing
	// must go on after the failed load.
	EXPECT_EXIT({
		// A fontconfig that knows no font directory at all.
		std::string path = std::string(getenv("TMPDIR") != NULL
			? getenv("TMPDIR") : "/tmp") + "/font-test-empty.conf";
		FILE* file = fopen(path.c_str(), "w");
		if (file == NULL)
			exit(2);
		fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", file);
		fclose(file);
		setenv("FONTCONFIG_FILE", path.c_str(), 1);

		font_height height;
		be_plain_font->GetHeight(&height);
		float width = be_plain_font->StringWidth("Command")
			+ be_bold_font->StringWidth("Toggle Keys");
		Framebuffer framebuffer(100, 20);
		Painter painter(framebuffer);
		painter.DrawString("Command", BPoint(2, 15), *be_plain_font);
		unlink(path.c_str());
		exit(width > 0 && height.ascent > 0 ? 0 : 1);
	}, ::testing::ExitedWithCode(0), "cannot load the font \"DejaVu Sans\"");
}
