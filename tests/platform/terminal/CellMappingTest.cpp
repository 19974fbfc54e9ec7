// SPDX-License-Identifier: MIT
/*
 * From the kit's geometry to cells: the screen's grid, a window's place
 * and the smallest move that brings it inside, and the scale a window's
 * labels need, checked on the panel's own geometry as the kit lays it out
 * with its fonts, and on scenes made to be cramped.
 */
#include <math.h>

#include <gtest/gtest.h>

#include "SceneLayout.h"


using namespace BPrivate;


namespace {


SceneItem
Item(int32 kind, BRect frame, const char* label, int32 parent = -1)
{
	SceneItem item;
	item.kind = kind;
	item.frame = frame;
	item.label = label;
	item.parent = parent;
	return item;
}


// The settings panel as the kit lays it out with DejaVu Sans 10, in window
// coordinates.
WindowScene
PanelScene()
{
	WindowScene scene;
	scene.title = "Tavrel Settings";
	scene.bounds = BRect(0, 0, 171, 178);
	scene.items.push_back(Item(kSceneCheckBox, BRect(10, 5, 99, 23),
		"Enable Tavrel"));
	scene.items.push_back(Item(kSceneBox, BRect(10, 33, 161, 116),
		"Toggle Keys"));
	const struct {
		BRect		frame;
		const char*	label;
	} kModifiers[] = {
		{BRect(20, 48, 65, 66), "Shift"},
		{BRect(20, 68, 78, 86), "Control"},
		{BRect(20, 88, 93, 106), "Command"},
		{BRect(96, 48, 151, 66), "Option"},
		{BRect(96, 68, 145, 86), "Menu"},
	};
	for (const auto& modifier : kModifiers) {
		scene.items.push_back(Item(kSceneCheckBox, modifier.frame,
			modifier.label, 1));
	}
	SceneItem slider = Item(kSceneSlider, BRect(10, 126, 159, 178),
		"Acceleration Factor");
	slider.bar = BRect(18, 149, 151, 155);
	slider.hashMarkCount = 5;
	slider.hashMarksBelow = true;
	slider.minLabel = "Mix";
	slider.maxLabel = "Max";
	scene.items.push_back(slider);
	return scene;
}


enum { kEnable, kBox, kShift, kControl, kCommand, kOption, kMenu, kSlider };


}	// namespace


TEST(CellMappingTest, TheScreenIsTheTerminalInCellsOfSixByTwelve)
{
	const struct {
		float	x;
		float	y;
		int32	column;
		int32	row;
	} kCases[] = {
		{0, 0, 0, 0},
		{5.9f, 11.9f, 0, 0},
		{6, 12, 1, 1},
		{479, 287, 79, 23},
		{-0.5f, -0.5f, -1, -1},
		{-6, -12, -1, -1},
		{-6.5f, -12.5f, -2, -2},
	};
	for (const auto& test : kCases) {
		EXPECT_EQ(ScreenColumn(test.x), test.column) << test.x;
		EXPECT_EQ(ScreenRow(test.y), test.row) << test.y;
	}
	// Not a number, or huge: far outside any terminal, never undefined.
	EXPECT_LT(ScreenColumn(NAN), -10000);
	EXPECT_GT(ScreenRow(1e30f), 10000);
}


TEST(CellMappingTest, AWindowMovesInsideByTheLeastWholeCells)
{
	// 20 x 10 units of content at the screen's scale: 4 x 1 cells, 6 x 3
	// with the border.
	const struct {
		float	left;
		float	top;
		int32	dx;
		int32	dy;
	} kCases[] = {
		{6, 12, 0, 0},				// border in column 0 and row 0
		{0, 0, 1, 1},				// border off the top-left corner
		{-40, 5, 8, 1},
		{35.9f, 12, 0, 0},			// right border in the last column
		{36, 12, -1, 0},
		{200, 200, -28, -13},
		{200.5f, -100.5f, -28, 10},	// the part of a cell is kept
	};
	for (const auto& test : kCases) {
		WindowCells cells(BRect(test.left, test.top, test.left + 20,
			test.top + 10), CellScale());
		ASSERT_EQ(cells.OuterWidth(), 6);
		ASSERT_EQ(cells.OuterHeight(), 3);
		int32 dx, dy;
		cells.GetMoveInside(10, 5, &dx, &dy);
		EXPECT_EQ(dx, test.dx) << test.left << ", " << test.top;
		EXPECT_EQ(dy, test.dy) << test.left << ", " << test.top;

		WindowCells moved(cells.Frame().OffsetByCopy(dx * kScreenCellWidth,
			dy * kScreenCellHeight), CellScale());
		EXPECT_GE(moved.Left() - 1, 0);
		EXPECT_LE(moved.Right() + 1, 9);
		EXPECT_GE(moved.Top() - 1, 0);
		EXPECT_LE(moved.Bottom() + 1, 4);
	}

	// Larger than the terminal: nowhere to go, so it stays.
	WindowCells large(BRect(-100, -100, 100, 100), CellScale());
	int32 dx, dy;
	large.GetMoveInside(10, 5, &dx, &dy);
	EXPECT_EQ(dx, 0);
	EXPECT_EQ(dy, 0);
}


TEST(CellMappingTest, ThePanelGetsTheLargestCellAtWhichEveryLabelIsWhole)
{
	WindowScene scene = PanelScene();
	CellScale scale = ChooseCellScale(scene);
	WindowCells cells(BRect(100, 50, 271, 228), scale);
	SceneLayout layout(scene, cells);
	EXPECT_EQ(layout.CountCutTexts(), 0);
	EXPECT_EQ(layout.CountRowClashes(), 0);

	// The screen's cell is too wide for "[ ] Option" before the box's
	// edge; one a step wider than the one chosen cuts a label too.
	EXPECT_GT(SceneLayout(scene, WindowCells(cells.Frame(), CellScale()))
		.CountCutTexts(), 0);
	ASSERT_LT(scale.width, kScreenCellWidth);
	CellScale wider = scale;
	wider.width += 0.125f;
	EXPECT_GT(SceneLayout(scene, WindowCells(cells.Frame(), wider))
		.CountCutTexts(), 0);
	// Rows need nothing finer than the screen's.
	EXPECT_EQ(scale.height, kScreenCellHeight);

	// The box keeps its two columns in the kit's order.
	auto at = [&](int32 index) { return layout.ItemAt(index); };
	EXPECT_EQ(at(kShift).textRow, at(kOption).textRow);
	EXPECT_EQ(at(kControl).textRow, at(kMenu).textRow);
	EXPECT_LT(at(kShift).textRow, at(kControl).textRow);
	EXPECT_LT(at(kControl).textRow, at(kCommand).textRow);
	for (int32 left : {kControl, kCommand})
		EXPECT_EQ(at(left).textColumn, at(kShift).textColumn);
	EXPECT_EQ(at(kMenu).textColumn, at(kOption).textColumn);
	// Every text ends a cell before the next control and the box's edge.
	for (int32 left : {kShift, kControl, kCommand}) {
		EXPECT_LT(at(left).textColumn + at(left).textLength,
			at(kOption).textColumn) << scene.items[left].label;
	}
	for (int32 right : {kOption, kMenu}) {
		EXPECT_LT(at(right).textColumn + at(right).textLength,
			at(kBox).right) << scene.items[right].label;
	}
	// Inside the box, below the check box, above the slider.
	EXPECT_LT(at(kEnable).textRow, at(kBox).top);
	EXPECT_LT(at(kBox).top, at(kShift).textRow);
	EXPECT_LT(at(kCommand).textRow, at(kBox).bottom);
	EXPECT_LT(at(kBox).bottom, at(kSlider).textRow);
	EXPECT_LE(at(kSlider).limitRow, cells.Bottom());
}


TEST(CellMappingTest, WhereTheWindowIsDoesNotChangeItsLayout)
{
	WindowScene scene = PanelScene();
	CellScale scale = ChooseCellScale(scene);
	// Two places in different parts of their screen cells.
	SceneLayout first(scene, WindowCells(BRect(0, 0, 171, 178), scale));
	SceneLayout second(scene, WindowCells(BRect(125.5f, 70.9f,
		125.5f + 171, 70.9f + 178), scale));
	int32 dx = second.Cells().Left() - first.Cells().Left();
	int32 dy = second.Cells().Top() - first.Cells().Top();
	EXPECT_EQ(dx, 20);
	EXPECT_EQ(dy, 5);
	EXPECT_EQ(second.Cells().OuterWidth(), first.Cells().OuterWidth());
	EXPECT_EQ(second.Cells().OuterHeight(), first.Cells().OuterHeight());
	for (int32 i = 0; i < first.CountItems(); i++) {
		EXPECT_EQ(second.ItemAt(i).textColumn, first.ItemAt(i).textColumn + dx);
		EXPECT_EQ(second.ItemAt(i).textRow, first.ItemAt(i).textRow + dy);
	}
}


TEST(CellMappingTest, ScalesFollowWhatTheTextsAndRowsNeed)
{
	const struct {
		const char*				name;
		std::vector<SceneItem>	items;
		bool					screenWidth;
		bool					screenHeight;
	} kCases[] = {
		{"room to spare: the screen's cells",
			{Item(kSceneCheckBox, BRect(10, 10, 200, 28), "Shift")},
			true, true},
		{"two check boxes a little closer than their texts",
			{Item(kSceneCheckBox, BRect(10, 10, 50, 28), "Control"),
			Item(kSceneCheckBox, BRect(60, 10, 120, 28), "Menu")},
			false, true},
		{"rows 8 units apart",
			{Item(kSceneCheckBox, BRect(10, 10, 150, 18), "Shift"),
			Item(kSceneCheckBox, BRect(10, 18, 150, 26), "Control"),
			Item(kSceneCheckBox, BRect(10, 26, 150, 34), "Command")},
			true, false},
	};
	for (const auto& test : kCases) {
		WindowScene scene;
		scene.bounds = BRect(0, 0, 220, 60);
		scene.items = test.items;
		CellScale scale = ChooseCellScale(scene);
		SceneLayout layout(scene, WindowCells(scene.bounds, scale));
		EXPECT_EQ(layout.CountCutTexts(), 0) << test.name;
		EXPECT_EQ(layout.CountRowClashes(), 0) << test.name;
		EXPECT_EQ(scale.width == kScreenCellWidth, test.screenWidth)
			<< test.name << ": " << scale.width;
		EXPECT_EQ(scale.height == kScreenCellHeight, test.screenHeight)
			<< test.name << ": " << scale.height;
		// Stacked items keep their order.
		for (int32 i = 1; i < layout.CountItems(); i++) {
			if (scene.items[i].frame.left == scene.items[i - 1].frame.left) {
				EXPECT_GT(layout.ItemAt(i).textRow,
					layout.ItemAt(i - 1).textRow) << test.name;
			}
		}
	}
}


TEST(CellMappingTest, TextsThatCannotFitKeepTheCellAtHalfTheScreensAtMost)
{
	// Far too long for its window at any sensible scale: the window does
	// not grow without end for it.
	WindowScene scene;
	scene.bounds = BRect(0, 0, 60, 30);
	scene.items = {Item(kSceneCheckBox, BRect(5, 5, 55, 23),
		"a label of a hundred characters, far longer than any window here "
		"could hold at half of a cell's width")};
	CellScale scale = ChooseCellScale(scene);
	EXPECT_GE(scale.width, kScreenCellWidth / 2);
	EXPECT_GE(scale.height, kScreenCellHeight / 2);

	// Nothing to measure: the screen's cells.
	WindowScene empty;
	empty.bounds = BRect(0, 0, NAN, 10);
	EXPECT_EQ(ChooseCellScale(empty), CellScale());
}
