// SPDX-License-Identifier: MIT
/*
 * Where a window lands on the terminal's character cells.
 *
 * Two mappings meet here. The screen: the terminal is the kit's screen,
 * each cell kScreenCellWidth x kScreenCellHeight of the kit's units, so a
 * window's place (its Frame()'s left-top) names a cell. The content: inside
 * a window, its own geometry is mapped to cells at a scale of its own, the
 * one its labels need (SceneLayout's ChooseCellScale), so that a window
 * whose texts are wider in cells than in the kit's pixels grows in cells
 * instead of cutting them. Both are plain divisions, so the layout of the
 * window keeps its order and proportions.
 */
#ifndef WINDOW_CELLS_H
#define WINDOW_CELLS_H


#include <Point.h>
#include <Rect.h>


namespace BPrivate {


// One cell of the screen, in the kit's units: about one character of the
// kit's 10-point plain font (a 12-pixel line, 6 pixels an average letter),
// so that a window's size in cells comes close to its size on a graphical
// screen. Windows whose labels need more cells get them (CellScale).
const float kScreenCellWidth = 6;
const float kScreenCellHeight = 12;

// The screen's column or row for a coordinate; far outside any terminal,
// never undefined, for coordinates that are not numbers or huge.
int32 ScreenColumn(float x);
int32 ScreenRow(float y);
// Floors of x / step with the same safety.
int32 CellOf(float x, float step);


// How many of the kit's units one cell stands for inside a window.
struct CellScale {
	float				width = kScreenCellWidth;
	float				height = kScreenCellHeight;

	bool				operator==(const CellScale& other) const
							{ return width == other.width
								&& height == other.height; }
	bool				operator!=(const CellScale& other) const
							{ return !(*this == other); }
};


class WindowCells {
public:
	// frame: the window's content in screen coordinates (its Frame()).
								WindowCells(BRect frame, CellScale scale);

			BRect				Frame() const { return fFrame; }
			CellScale			Scale() const { return fScale; }

	// The cell a point of the content (window coordinates) lies in.
			int32				Column(float x) const;
			int32				Row(float y) const;
	// The middle of a cell, in window coordinates.
			BPoint				PointAt(int32 column, int32 row) const;

	// The content's cells, inclusive; the border and the tab lie one cell
	// outside them.
			int32				Left() const { return fLeft; }
			int32				Top() const { return fTop; }
			int32				Right() const;
			int32				Bottom() const;

	// Border included: what the terminal needs to show the window whole.
			int32				OuterWidth() const
									{ return Right() - Left() + 3; }
			int32				OuterHeight() const
									{ return Bottom() - Top() + 3; }

	// The smallest move, in whole cells, that brings the window with its
	// border wholly inside a terminal of columns x rows; (0, 0) when it is
	// inside already or cannot be (larger than the terminal).
			void				GetMoveInside(int32 columns, int32 rows,
									int32* dx, int32* dy) const;

private:
			BRect				fFrame;
			CellScale			fScale;
			int32				fLeft;
			int32				fTop;
};


}	// namespace BPrivate


#endif	// WINDOW_CELLS_H
