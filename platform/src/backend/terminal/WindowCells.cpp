// SPDX-License-Identifier: MIT
/*
 * A window's cells on the terminal.
 */
#include "WindowCells.h"

#include <math.h>

#include <algorithm>


namespace BPrivate {


namespace {


// One axis of GetMoveInside(): first..last (border included) into
// 0..size - 1.
int32
MoveInside(int32 first, int32 last, int32 size)
{
	if (last - first + 1 > size)
		return 0;
	if (first < 0)
		return -first;
	if (last > size - 1)
		return size - 1 - last;
	return 0;
}


}	// namespace


int32
CellOf(float x, float step)
{
	float cell = x / step;
	// Far outside any terminal, and safe to convert.
	if (!(cell > -1e6f))
		return -1000000;
	if (!(cell < 1e6f))
		return 1000000;
	return (int32)floorf(cell);
}


int32
ScreenColumn(float x)
{
	return CellOf(x, kScreenCellWidth);
}


int32
ScreenRow(float y)
{
	return CellOf(y, kScreenCellHeight);
}


// #pragma mark -


WindowCells::WindowCells(BRect frame, CellScale scale)
	:
	fFrame(frame),
	fScale(scale),
	fLeft(ScreenColumn(frame.left)),
	fTop(ScreenRow(frame.top))
{
	if (!(fScale.width > 0))
		fScale.width = kScreenCellWidth;
	if (!(fScale.height > 0))
		fScale.height = kScreenCellHeight;
}


int32
WindowCells::Column(float x) const
{
	// The content's left edge is its first cell's left edge, whatever part
	// of a screen cell the frame starts in, so that the layout inside does
	// not change with the window's place.
	return fLeft + CellOf(x, fScale.width);
}


int32
WindowCells::Row(float y) const
{
	return fTop + CellOf(y, fScale.height);
}


BPoint
WindowCells::PointAt(int32 column, int32 row) const
{
	return BPoint((column - fLeft + 0.5f) * fScale.width,
		(row - fTop + 0.5f) * fScale.height);
}


int32
WindowCells::Right() const
{
	return std::max(Column(fFrame.Width()), fLeft);
}


int32
WindowCells::Bottom() const
{
	return std::max(Row(fFrame.Height()), fTop);
}


void
WindowCells::GetMoveInside(int32 columns, int32 rows, int32* dx,
	int32* dy) const
{
	*dx = MoveInside(Left() - 1, Right() + 1, columns);
	*dy = MoveInside(Top() - 1, Bottom() + 1, rows);
}


}	// namespace BPrivate
