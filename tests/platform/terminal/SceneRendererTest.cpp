// SPDX-License-Identifier: MIT
/*
 * Drawing scenes into cells: the window with its tab, close box and
 * border, controls in the cells their frames cover, texts that stop before
 * the next control, focus and the disabled look as attributes, and a cell
 * the user presses mapped back to a point that the kit finds the same
 * control under.
 */
#include <math.h>

#include <Window.h>

#include <gtest/gtest.h>

#include "SceneRenderer.h"


using namespace BPrivate;


namespace {


const host_window_id kWindow = 7;


SceneItem
CheckBox(BRect frame, const char* label, int32 value, int32 parent = -1)
{
	SceneItem item;
	item.kind = kSceneCheckBox;
	item.frame = frame;
	item.label = label;
	item.value = value;
	item.parent = parent;
	return item;
}


// A slider laid out as the kit lays out the panel's: label row, bar, marks
// below it and the limit labels at the bottom, 52 units high.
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
	item.bar = BRect(frame.left + 8, frame.top + 23, frame.right - 8,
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
		// Content from cell (10, 3), on the screen's cells: columns 10 to
		// 43, rows 3 to 17.
		fFrame(60, 36, 60 + 203, 36 + 175)
	{
		fScene.title = "Tavrel Settings";
		fScene.active = true;
		fScene.bounds = BRect(0, 0, fFrame.Width(), fFrame.Height());
	}

	SceneLayout Layout() const
	{
		return SceneLayout(fScene, WindowCells(fFrame, fScale));
	}

	void Draw()
	{
		fGrid.Clear();
		SceneRenderer::Draw(fGrid, kWindow, Layout(), fScene);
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
	CellScale			fScale;
	WindowScene			fScene;
};


}	// namespace


TEST_F(SceneRendererTest, AWindowHasItsTabInTheTopEdgeAndABorderAllAround)
{
	const struct {
		bool		active;
		bool		closable;
		int32		look;
		int32		titleColumn;	// -1: no tab
	} kCases[] = {
		{true, true, B_TITLED_WINDOW_LOOK, 13},
		{false, true, B_DOCUMENT_WINDOW_LOOK, 13},
		{true, false, B_TITLED_WINDOW_LOOK, 11},
		{true, true, B_MODAL_WINDOW_LOOK, -1},
	};
	for (const auto& test : kCases) {
		fScene.active = test.active;
		fScene.closable = test.closable;
		fScene.look = test.look;
		Draw();

		// The top edge, row 2, from the corner in column 9 to column 44.
		EXPECT_EQ(fGrid.At(9, 2)->glyph, (uint32)kGlyphTopLeft);
		EXPECT_EQ(fGrid.At(44, 2)->glyph, (uint32)kGlyphTopRight);
		EXPECT_EQ(fGrid.At(43, 2)->glyph, (uint32)kGlyphHorizontal);
		EXPECT_EQ(fGrid.At(43, 2)->owner.part, kPartTitle);
		EXPECT_EQ(Find(2, "Tavrel Settings"), test.titleColumn);
		if (test.titleColumn >= 0) {
			uint8 tab = fGrid.At(test.titleColumn, 2)->attributes;
			EXPECT_NE(tab & kCellTab, 0);
			EXPECT_EQ((tab & kCellActive) != 0, test.active);
			EXPECT_EQ(fGrid.At(test.titleColumn, 2)->owner.part, kPartTitle);
			// The tab ends with a cell of room, then the edge goes on.
			int32 end = test.titleColumn + 15;
			EXPECT_NE(fGrid.At(end, 2)->attributes & kCellTab, 0);
			EXPECT_EQ(fGrid.At(end + 1, 2)->attributes, 0);
		}
		// The close box, where there is one.
		bool closeBox = test.closable && test.titleColumn >= 0;
		EXPECT_EQ(fGrid.At(11, 2)->owner.part == kPartCloseBox, closeBox);
		EXPECT_EQ(fGrid.At(11, 2)->glyph == (uint32)kGlyphCloseBox, closeBox);
		EXPECT_EQ(fGrid.At(11, 2)->owner.window, kWindow);

		// The other three sides.
		for (int32 row : {3, 10, 17}) {
			EXPECT_EQ(fGrid.At(9, row)->glyph, (uint32)kGlyphVertical) << row;
			EXPECT_EQ(fGrid.At(44, row)->glyph, (uint32)kGlyphVertical) << row;
			EXPECT_EQ(fGrid.At(44, row)->owner.part, kPartBorder);
		}
		EXPECT_EQ(fGrid.At(9, 18)->glyph, (uint32)kGlyphBottomLeft);
		EXPECT_EQ(fGrid.At(20, 18)->glyph, (uint32)kGlyphHorizontal);
		EXPECT_EQ(fGrid.At(44, 18)->glyph, (uint32)kGlyphBottomRight);
		EXPECT_EQ(fGrid.At(20, 5)->owner.part, kPartContent);
		// Nothing outside the window.
		EXPECT_EQ(fGrid.At(8, 5)->owner.window, kNoHostWindow);
		EXPECT_EQ(fGrid.At(20, 19)->owner.window, kNoHostWindow);
		EXPECT_EQ(fGrid.At(20, 1)->owner.window, kNoHostWindow);
	}
}


TEST_F(SceneRendererTest, ALongTitleStopsAtTheCorner)
{
	fFrame = BRect(60, 36, 60 + 60, 36 + 30);
	fScene.title = "A title much longer than its window";
	Draw();
	// Content columns 10 to 20; the corner in 21 stays.
	EXPECT_EQ(fGrid.At(21, 2)->glyph, (uint32)kGlyphTopRight);
	EXPECT_EQ(Find(2, "A title \xe2\x94\x90"), 13);
}


TEST_F(SceneRendererTest, CheckBoxesLandWhereTheirFramesAreAndShowTheirState)
{
	SceneItem shift = CheckBox(BRect(10, 5, 60, 23), "Shift", 1);
	SceneItem option = CheckBox(BRect(10, 29, 90, 47), "Option", 0);
	option.focused = true;
	SceneItem menu = CheckBox(BRect(10, 53, 90, 71), "Menu", 0);
	menu.enabled = false;
	fScene.items = {shift, option, menu};
	Draw();

	// Frame left 10 -> column 10 + 1; middles 14, 38, 62 -> rows 4, 6, 8.
	EXPECT_EQ(Find(4, "[x] Shift"), 11);
	EXPECT_EQ(Find(6, "[ ] Option"), 11);
	EXPECT_EQ(Find(8, "[ ] Menu"), 11);

	EXPECT_EQ(fGrid.At(11, 4)->attributes, 0);
	// Focus marks the label, the disabled look all of it.
	EXPECT_EQ(fGrid.At(11, 6)->attributes & kCellFocus, 0);
	EXPECT_NE(fGrid.At(15, 6)->attributes & kCellFocus, 0);
	EXPECT_NE(fGrid.At(11, 8)->attributes & kCellDisabled, 0);
	EXPECT_NE(fGrid.At(15, 8)->attributes & kCellDisabled, 0);

	EXPECT_EQ(fGrid.At(13, 4)->owner.part, kPartItem);
	EXPECT_EQ(fGrid.At(13, 4)->owner.item, 0);
	EXPECT_EQ(fGrid.At(13, 6)->owner.item, 1);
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

	EXPECT_EQ(Find(4, "Dial"), 11);
	EXPECT_NE(fGrid.At(11, 4)->attributes & kCellFocus, 0);
	EXPECT_EQ(fGrid.At(11, 4)->owner.part, kPartItem);
	SceneRenderer::DrawStatusLine(fGrid, &fScene);
	EXPECT_EQ(fGrid.RowText(23).find("Dial: 7  "), 0u) << fGrid.RowText(23);
}


TEST_F(SceneRendererTest, AtTooLargeACellTextsStopBeforeTheNextControlAndTheBox)
{
	// Drawn at the screen's cells, not at the scale these texts need: what
	// cannot fit is cut, never drawn over another control or an edge.
	SceneItem box;
	box.kind = kSceneBox;
	box.frame = BRect(6, 0, 6 + 96, 84);
	box.label = "Toggle Keys";
	// Two columns 54 units (9 cells) apart.
	SceneItem control = CheckBox(BRect(12, 24, 60, 42), "Control", 0, 0);
	SceneItem menu = CheckBox(BRect(66, 24, 100, 42), "Menu", 0, 0);
	SceneItem command = CheckBox(BRect(12, 48, 100, 66), "Commander Keys", 0,
		0);
	fScene.items = {box, control, menu, command};
	Draw();

	// Box: columns 11 to 27; its top edge on the row of its label (8).
	EXPECT_EQ(Find(3, "Toggle Keys"), 13);
	EXPECT_NE(fGrid.At(13, 3)->attributes & kCellBold, 0);
	EXPECT_EQ(fGrid.At(11, 3)->glyph, (uint32)kGlyphTopLeft);
	EXPECT_EQ(fGrid.At(27, 3)->glyph, (uint32)kGlyphTopRight);

	// "[ ] Control" is cut a cell before "[ ] Menu" in column 21, and that
	// one at the box's right edge, as is the long label.
	EXPECT_EQ(Find(5, "[ ] Cont [ ] Me\xe2\x94\x82"), 12) << fGrid.RowText(5);
	EXPECT_EQ(Find(7, "[ ] Commander K\xe2\x94\x82"), 12) << fGrid.RowText(7);
	EXPECT_EQ(fGrid.At(27, 7)->glyph, (uint32)kGlyphVertical);
}


TEST_F(SceneRendererTest, SliderShowsBarMarksThumbAndLimitLabels)
{
	const struct {
		float	position;
		int32	thumb;
	} kCases[] = {
		{0, 12}, {0.5f, 22}, {1, 32}, {2, 32}, {NAN, 12}
	};
	for (const auto& test : kCases) {
		// Bar from 12 to 132: columns 12 to 32.
		fScene.items = {Slider(BRect(0, 0, 150, 51), test.position)};
		fScene.items[0].bar = BRect(12, 17, 132, 23);
		Draw();

		// Label on row 3 (6 / 12), bar on 4 (20 / 12), marks below on 5
		// (27 / 12), limit labels on the last row, 7 (51 / 12).
		SceneLayout layout = Layout();
		const ItemCells& cells = layout.ItemAt(0);
		EXPECT_EQ(cells.barFirst, 12);
		EXPECT_EQ(cells.barLast, 32);
		EXPECT_EQ(cells.barRow, 4);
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
		// The limit labels at the slider's two ends.
		EXPECT_EQ(Find(7, "Mix"), 10);
		EXPECT_EQ(Find(7, "Max"), 35 - 2);
	}
}


TEST_F(SceneRendererTest, EveryCellOfAControlPressesThatControl)
{
	// At a scale other than the screen's, as the panel's labels make it,
	// and a window that starts in the middle of a screen cell.
	fScale.width = 4.75f;
	fScale.height = 9.5f;
	fFrame.OffsetBy(3.5f, 7.25f);
	SceneItem box;
	box.kind = kSceneBox;
	box.frame = BRect(6, 0, 180, 84);
	box.label = "Toggle Keys";
	fScene.items = {box, CheckBox(BRect(14, 20, 70, 38), "Shift", 0, 0),
		CheckBox(BRect(90, 20, 170, 38), "Option", 0, 0),
		Slider(BRect(6, 100, 180, 151), 0.5f)};
	Draw();
	SceneLayout layout = Layout();

	int32 pressed[4] = {};
	float lastBarX = -1;
	for (int32 row = 0; row < fGrid.Rows(); row++) {
		for (int32 column = 0; column < fGrid.Columns(); column++) {
			const CellOwner& owner = fGrid.At(column, row)->owner;
			if (owner.window != kWindow || owner.item < 0)
				continue;
			const SceneItem& item = fScene.items[owner.item];
			BPoint point = SceneRenderer::PointForCell(layout, fScene, owner,
				column, row);
			BRect target = (owner.part == kPartSliderBar ? item.bar
				: item.frame).OffsetByCopy(fFrame.LeftTop());
			EXPECT_TRUE(target.Contains(point)) << item.label << " at "
				<< column << ", " << row << ": " << point.x << ", " << point.y;
			// Nor on what lies over it: a press on a box's edge is not one
			// on a check box inside.
			for (int32 i = owner.item + 1; i < (int32)fScene.items.size(); i++) {
				EXPECT_FALSE(fScene.items[i].frame.OffsetByCopy(
					fFrame.LeftTop()).Contains(point)) << item.label << " at "
					<< column << ", " << row << " is on "
					<< fScene.items[i].label;
			}
			pressed[owner.item]++;
			// Along the bar, the value grows with the column.
			if (owner.part == kPartSliderBar) {
				EXPECT_GT(point.x, lastBarX);
				lastBarX = point.x;
			}
		}
	}
	for (int32 count : pressed)
		EXPECT_GT(count, 0);

	// The bar's first and last cells stand for its ends, and a drag beyond
	// them stays at them.
	const ItemCells& slider = layout.ItemAt(3);
	BRect bar = fScene.items[3].bar.OffsetByCopy(fFrame.LeftTop());
	EXPECT_EQ(SceneRenderer::SliderPoint(layout, fScene, 3,
		slider.barFirst).x, bar.left + 1);
	EXPECT_EQ(SceneRenderer::SliderPoint(layout, fScene, 3,
		slider.barLast).x, bar.right - 1);
	EXPECT_EQ(SceneRenderer::SliderPoint(layout, fScene, 3,
		slider.barLast + 20).x, bar.right - 1);
}


TEST_F(SceneRendererTest, WindowPartlyOffScreenIsClippedNotWrapped)
{
	fFrame.OffsetTo(-30, -6);
	fScene.items = {CheckBox(BRect(0, 20, 120, 38), "Enable Tavrel", 1)};
	Draw();
	// The check box starts in column -5, off screen; "Tavrel" still shows.
	EXPECT_EQ(fGrid.RowText(1).find("Tavrel"), 6u);
	fFrame.OffsetTo(470, 280);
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


TEST(TooSmallTest, OneLineSaysWhatIsNeededAndTheTitleWhenThereIsRoom)
{
	const struct {
		int32		columns;
		const char*	expected;
	} kCases[] = {
		{60, "Tavrel Settings needs 32 \xc3\x97 17, have 60 \xc3\x97 8"},
		{40, "needs 32 \xc3\x97 17, have 40 \xc3\x97 8"},
		{12, "needs 32 \xc3\x97"},
	};
	for (const auto& test : kCases) {
		CellGrid grid(test.columns, 8);
		SceneRenderer::DrawTooSmall(grid, "Tavrel Settings", 32, 17);
		EXPECT_EQ(grid.RowText(0).find(test.expected), 0u) << grid.RowText(0);
		// Nothing else, and nothing a click could reach.
		for (int32 row = 1; row < grid.Rows(); row++)
			EXPECT_EQ(grid.RowText(row), std::string(test.columns, ' '));
		EXPECT_EQ(grid.At(0, 0)->owner.window, kNoHostWindow);
	}
}
