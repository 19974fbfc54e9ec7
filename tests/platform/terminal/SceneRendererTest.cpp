// SPDX-License-Identifier: MIT
/*
 * Drawing scenes into cells: controls land in the cells their frames
 * cover, texts stop before the next control, focus and the disabled look
 * show as attributes, and a cell the user presses maps back to a point
 * that the kit finds the same control under.
 */
#include <gtest/gtest.h>

#include "SceneRenderer.h"


using namespace BPrivate;


namespace {


const host_window_id kWindow = 7;


SceneItem
CheckBox(BRect frame, const char* label, int32 value)
{
	SceneItem item;
	item.kind = kSceneCheckBox;
	item.frame = frame;
	item.label = label;
	item.value = value;
	return item;
}


// A slider laid out as the kit lays out the panel's: label row, bar, marks
// below it and the limit labels at the bottom, 52 pixels high.
SceneItem
Slider(BRect frame, float position)
{
	SceneItem item;
	item.kind = kSceneSlider;
	item.frame = frame;
	item.label = "Acceleration Factor";
	item.minimum = 0;
	item.maximum = 40;
	item.position = position;
	item.value = (int32)(position * 40);
	item.bar = BRect(frame.left + 9, frame.top + 23, frame.right - 9,
		frame.top + 29);
	item.hashMarkCount = 5;
	item.hashMarksBelow = true;
	item.minLabel = "Mix";
	item.maxLabel = "Max";
	return item;
}


class SceneRendererTest : public testing::Test {
protected:
	SceneRendererTest()
		:
		fGrid(80, 24),
		// Content at cell (10, 3): exactly on cell edges.
		fFrame(80, 48, 80 + 199, 48 + 175)
	{
		fScene.title = "Tavrel Settings";
		fScene.active = true;
	}

	void Draw()
	{
		fGrid.Clear();
		SceneRenderer::Draw(fGrid, kWindow, fFrame, fScene);
	}

	// The column where text starts on row, or -1.
	int32 Find(int32 row, const std::string& text)
	{
		std::string line = fGrid.RowText(row);
		size_t found = line.find(text);
		if (found == std::string::npos)
			return -1;
		// Columns count characters, not bytes.
		return (int32)CellGrid::Decode(line.substr(0, found)).size();
	}

	CellGrid			fGrid;
	BRect				fFrame;
	WindowScene			fScene;
};


}	// namespace


TEST(CellGeometryTest, PixelsMapToCellsOfEightBySixteen)
{
	const struct {
		float	x;
		float	y;
		int32	column;
		int32	row;
	} kCases[] = {
		{0, 0, 0, 0},
		{7.9f, 15.9f, 0, 0},
		{8, 16, 1, 1},
		{639, 383, 79, 23},
		{-1, -1, -1, -1},
		{-8, -16, -1, -1},
		{-9, -17, -2, -2},
	};
	for (const auto& test : kCases) {
		EXPECT_EQ(ColumnOf(test.x), test.column) << test.x;
		EXPECT_EQ(RowOf(test.y), test.row) << test.y;
	}
	// Not a number is far outside any terminal, never undefined.
	EXPECT_LT(ColumnOf(NAN), 0);
	EXPECT_GT(RowOf(1e30f), 10000);
}


TEST_F(SceneRendererTest, WindowHasTitleBarAboveAndBorderAround)
{
	Draw();
	// Content in columns 10..34, rows 3..13.
	EXPECT_EQ(Find(2, "Tavrel Settings"), 10);
	EXPECT_NE(fGrid.At(10, 2)->attributes & kCellReverse, 0);
	EXPECT_EQ(fGrid.At(10, 2)->owner.part, kPartTitle);
	EXPECT_EQ(fGrid.At(9, 5)->glyph, (uint32)kGlyphVertical);
	EXPECT_EQ(fGrid.At(35, 5)->glyph, (uint32)kGlyphVertical);
	EXPECT_EQ(fGrid.At(9, 14)->glyph, (uint32)kGlyphBottomLeft);
	EXPECT_EQ(fGrid.At(20, 5)->owner.part, kPartContent);
	EXPECT_EQ(fGrid.At(20, 5)->owner.window, kWindow);
	// Nothing outside the window.
	EXPECT_EQ(fGrid.At(8, 5)->owner.window, kNoHostWindow);
}


TEST_F(SceneRendererTest, CheckBoxesLandWhereTheirFramesAreAndShowTheirState)
{
	SceneItem shift = CheckBox(BRect(10, 5, 60, 23), "Shift", 1);
	SceneItem option = CheckBox(BRect(10, 37, 90, 55), "Option", 0);
	option.focused = true;
	SceneItem menu = CheckBox(BRect(10, 69, 90, 87), "Menu", 0);
	menu.enabled = false;
	fScene.items = {shift, option, menu};
	Draw();

	// Frame left 80 + 10 = 90 -> column 11; middle rows 62, 94, 126.
	EXPECT_EQ(Find(3, "[x] Shift"), 11);
	EXPECT_EQ(Find(5, "[ ] Option"), 11);
	EXPECT_EQ(Find(7, "[ ] Menu"), 11);

	EXPECT_EQ(fGrid.At(11, 3)->attributes, 0);
	// Focus marks the label, the disabled look all of it.
	EXPECT_EQ(fGrid.At(11, 5)->attributes & kCellReverse, 0);
	EXPECT_NE(fGrid.At(15, 5)->attributes & kCellReverse, 0);
	EXPECT_NE(fGrid.At(11, 7)->attributes & kCellDim, 0);
	EXPECT_NE(fGrid.At(15, 7)->attributes & kCellDim, 0);

	EXPECT_EQ(fGrid.At(13, 3)->owner.part, kPartItem);
	EXPECT_EQ(fGrid.At(13, 3)->owner.item, 0);
	EXPECT_EQ(fGrid.At(13, 5)->owner.item, 1);
}


TEST_F(SceneRendererTest, ControlsOfOtherKindsShowTheirLabelAndValue)
{
	// What a control the terminal has no drawing of its own for describes.
	SceneItem dial;
	dial.kind = kSceneControl;
	dial.frame = BRect(10, 5, 90, 23);
	dial.label = "Dial";
	dial.value = 7;
	dial.focused = true;
	fScene.items = {dial};
	Draw();

	EXPECT_EQ(Find(3, "Dial"), 11);
	EXPECT_NE(fGrid.At(11, 3)->attributes & kCellReverse, 0);
	EXPECT_EQ(fGrid.At(11, 3)->owner.part, kPartItem);
	SceneRenderer::DrawStatusLine(fGrid, &fScene);
	EXPECT_EQ(fGrid.RowText(23).find("Dial: 7  "), 0u) << fGrid.RowText(23);
}


TEST_F(SceneRendererTest, TextStopsACellBeforeTheNextControlAndInsideItsBox)
{
	SceneItem box;
	box.kind = kSceneBox;
	box.frame = BRect(8, 8, 8 + 128, 8 + 80);
	box.label = "Toggle Keys";
	// Two columns 72 pixels (9 cells) apart.
	SceneItem control = CheckBox(BRect(16, 30, 70, 48), "Control", 0);
	SceneItem menu = CheckBox(BRect(88, 30, 130, 48), "Menu", 0);
	SceneItem command = CheckBox(BRect(16, 62, 130, 80), "Commander", 0);
	fScene.items = {box, control, menu, command};
	Draw();

	// Box: columns 11..27; top edge on the row of its label (56 + 8).
	EXPECT_EQ(Find(4, "Toggle Keys"), 13);
	EXPECT_NE(fGrid.At(13, 4)->attributes & kCellBold, 0);
	EXPECT_EQ(fGrid.At(11, 4)->glyph, (uint32)kGlyphTopLeft);
	EXPECT_EQ(fGrid.At(27, 4)->glyph, (uint32)kGlyphTopRight);
	EXPECT_EQ(fGrid.At(27, 6)->glyph, (uint32)kGlyphVertical);

	// "[ ] Control" is cut a cell before "[ ] Menu" at column 21, and that
	// one at the box's right edge.
	EXPECT_EQ(Find(5, "[ ] Cont [ ] Me"), 12);
	EXPECT_EQ(fGrid.At(27, 5)->glyph, (uint32)kGlyphVertical);
	// And the long label before the box's right edge.
	EXPECT_EQ(Find(7, "[ ] Command"), 12);
	EXPECT_EQ(fGrid.At(27, 7)->glyph, (uint32)kGlyphVertical);
}


TEST_F(SceneRendererTest, SliderShowsBarMarksThumbAndLimitLabels)
{
	const struct {
		float	position;
		int32	thumb;
	} kCases[] = {
		{0, 11}, {0.5f, 21}, {1, 31}, {2, 31}, {NAN, 11}
	};
	for (const auto& test : kCases) {
		// Bar from pixel 89 to 249: columns 11 to 31.
		fScene.items = {Slider(BRect(0, 0, 190, 51), test.position)};
		fScene.items[0].bar = BRect(9, 23, 9 + 160, 29);
		Draw();

		// Bar row: middle of 71..77 -> row 4; marks below on row 5.
		int32 first, last, row;
		SceneRenderer::GetSliderCells(fFrame, fScene.items[0], &first, &last,
			&row);
		EXPECT_EQ(first, 11);
		EXPECT_EQ(last, 31);
		EXPECT_EQ(row, 4);
		EXPECT_EQ(fGrid.At(test.thumb, 4)->glyph, (uint32)kGlyphBlock)
			<< test.position;
		EXPECT_EQ(fGrid.At(test.thumb, 4)->owner.part, kPartSliderBar);

		int32 marks = 0;
		for (int32 column = 0; column < 80; column++) {
			if (fGrid.At(column, 5)->glyph == (uint32)kGlyphVertical
				&& fGrid.At(column, 5)->owner.window == kWindow
				&& fGrid.At(column, 5)->owner.part == kPartItem) {
				marks++;
			}
		}
		EXPECT_EQ(marks, 5);
		EXPECT_EQ(Find(3, "Acceleration Factor"), 10);
		// The limit labels on the slider's last row, at its two ends.
		EXPECT_EQ(Find(6, "Mix"), 10);
		EXPECT_EQ(Find(6, "Max"), 33 - 2);
	}
}


TEST_F(SceneRendererTest, PressesMapBackIntoTheControlDrawnThere)
{
	// A check box whose frame starts low in its cell row: the middle of
	// the cell is above the frame, yet the press must land inside it.
	SceneItem box = CheckBox(BRect(10, 12, 60, 30), "Shift", 0);
	fScene.items = {box, Slider(BRect(0, 40, 190, 91), 0.5f)};
	fScene.items[1].bar = BRect(9, 63, 169, 69);
	Draw();

	int32 row = RowOf(fFrame.top + (12 + 30) / 2.0f);
	const Cell* cell = fGrid.At(12, row);
	ASSERT_EQ(cell->owner.item, 0);
	BPoint point = SceneRenderer::PointForCell(fFrame, fScene, cell->owner,
		12, row);
	EXPECT_TRUE(fScene.items[0].frame.OffsetByCopy(fFrame.LeftTop())
		.Contains(point)) << point.x << ", " << point.y;

	// The bar's first and last cells stand for its ends.
	int32 first, last, barRow;
	SceneRenderer::GetSliderCells(fFrame, fScene.items[1], &first, &last,
		&barRow);
	BRect bar = fScene.items[1].bar.OffsetByCopy(fFrame.LeftTop());
	EXPECT_EQ(SceneRenderer::SliderPoint(fFrame, fScene.items[1], first).x,
		bar.left + 1);
	EXPECT_EQ(SceneRenderer::SliderPoint(fFrame, fScene.items[1], last).x,
		bar.right - 1);
	// Beyond the ends, as a drag goes, it stays at them.
	EXPECT_EQ(SceneRenderer::SliderPoint(fFrame, fScene.items[1],
		last + 20).x, bar.right - 1);
	BPoint middle = SceneRenderer::SliderPoint(fFrame, fScene.items[1],
		(first + last) / 2);
	EXPECT_TRUE(bar.Contains(middle));
}


TEST_F(SceneRendererTest, WindowPartlyOffScreenIsClippedNotWrapped)
{
	fFrame.OffsetTo(-40, -8);
	fScene.items = {CheckBox(BRect(0, 20, 120, 38), "Enable Tavrel", 1)};
	Draw();
	// The check box starts in column -5, off screen; "Tavrel" still shows.
	EXPECT_EQ(fGrid.RowText(1).find("Tavrel"), 6u);
	fFrame.OffsetTo(630, 370);
	Draw();
	EXPECT_EQ(fGrid.At(79, 23)->owner.window, kWindow);
}


TEST(CellGridTest, DecodeKeepsOneCellPerCharacterAndRejectsControls)
{
	const struct {
		const char*			text;
		std::vector<uint32>	glyphs;
	} kCases[] = {
		{"Max", {'M', 'a', 'x'}},
		{"\xc3\xa9t\xc3\xa9", {0xe9, 't', 0xe9}},
		{"a\tb", {'a', '?', 'b'}},
		{"\x1b[2J", {'?', '[', '2', 'J'}},
		{"\xc3", {'?'}},
		{"\xf0\x9f\x98\x80", {'?'}},
		{"\xe2\x94\x80", {0x2500}},
	};
	for (const auto& test : kCases)
		EXPECT_EQ(CellGrid::Decode(test.text), test.glyphs) << test.text;
}


TEST_F(SceneRendererTest, StatusLineNamesTheFocusedControlInFull)
{
	SceneItem control = CheckBox(BRect(10, 5, 40, 23), "Control", 1);
	SceneItem slider = Slider(BRect(0, 40, 190, 91), 0.75f);
	const struct {
		int32		focused;
		bool		enabled;
		const char*	expected;
	} kCases[] = {
		{0, true, "Control: on  Tab  Space  Arrows  Alt+arrows: move  Esc: close"},
		{1, true, "Acceleration Factor: 30 (0 to 40)  Esc: close"},
		{1, false, "Acceleration Factor: 30 (0 to 40), disabled  Esc: close"},
		{-1, true, "Tab: next  Space: toggle"},
	};
	for (const auto& test : kCases) {
		fScene.items = {control, slider};
		if (test.focused >= 0) {
			fScene.items[test.focused].focused = true;
			fScene.items[test.focused].enabled = test.enabled;
		}
		fGrid.Clear();
		SceneRenderer::DrawStatusLine(fGrid, &fScene);
		EXPECT_EQ(fGrid.RowText(23).find(test.expected), 0u)
			<< fGrid.RowText(23);
		EXPECT_EQ(fGrid.At(0, 23)->attributes, 0);
		EXPECT_EQ(fGrid.At(0, 23)->owner.window, kNoHostWindow);
	}
	// No window: nothing to say.
	fGrid.Clear();
	SceneRenderer::DrawStatusLine(fGrid, NULL);
	EXPECT_EQ(fGrid.RowText(23), std::string(80, ' '));
}
