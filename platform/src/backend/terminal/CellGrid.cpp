// SPDX-License-Identifier: MIT
/*
 * The terminal's cell grid.
 */
#include "CellGrid.h"

#include <algorithm>


namespace BPrivate {


// Keeps the terminal's cells in one row-by-row array and draws text into it. PutText() turns UTF-8
// into code points with Decode() and hands them one by one to Put(), which drops those outside the
// grid or the clip; RowText() encodes a row back to UTF-8. The clip lasts from SetClip() until the
// next SetClip() or ClearClip(), and Clear() leaves it alone.
CellGrid::CellGrid(int32 columns, int32 rows)
	:
	fColumns(std::max<int32>(0, columns)),
	fRows(std::max<int32>(0, rows)),
	fCells((size_t)fColumns * fRows)
{
	ClearClip();
}


void
CellGrid::Clear()
{
	std::fill(fCells.begin(), fCells.end(), Cell());
}


void
CellGrid::SetClip(int32 left, int32 top, int32 right, int32 bottom)
{
	// Right and bottom are inclusive and nothing is cut to the grid here, as _Visible() tests
	// both.
	fClipLeft = left;
	fClipTop = top;
	fClipRight = right;
	fClipBottom = bottom;
}


void
CellGrid::ClearClip()
{
	// An empty grid gets a right or bottom of -1, so nothing is visible.
	SetClip(0, 0, fColumns - 1, fRows - 1);
}


bool
CellGrid::_Visible(int32 column, int32 row) const
{
	return column >= 0 && row >= 0 && column < fColumns && row < fRows
		&& column >= fClipLeft && column <= fClipRight && row >= fClipTop
		&& row <= fClipBottom;
}


void
CellGrid::Put(int32 column, int32 row, uint32 glyph, uint8 attributes,
	const CellOwner& owner)
{
	if (!_Visible(column, row))
		return;
	Cell& cell = fCells[(size_t)row * fColumns + column];
	cell.glyph = glyph;
	cell.attributes = attributes;
	cell.owner = owner;
}


int32
CellGrid::PutText(int32 column, int32 row, const std::string& text,
	int32 limit, uint8 attributes, const CellOwner& owner)
{
	for (uint32 glyph : Decode(text)) {
		if (column >= limit)
			break;
		// The column advances even when Put() drops the cell, so clipped text keeps its place and
		// the result counts hidden cells too.
		Put(column++, row, glyph, attributes, owner);
	}
	return column;
}


const Cell*
CellGrid::At(int32 column, int32 row) const
{
	if (column < 0 || row < 0 || column >= fColumns || row >= fRows)
		return NULL;
	return &fCells[(size_t)row * fColumns + column];
}


std::string
CellGrid::RowText(int32 row) const
{
	std::string text;
	for (int32 column = 0; column < fColumns; column++) {
		const Cell* cell = At(column, row);
		uint32 glyph = cell != NULL ? cell->glyph : ' ';
		if (glyph < 0x80) {
			text += (char)glyph;
		} else if (glyph < 0x800) {
			text += (char)(0xc0 | glyph >> 6);
			text += (char)(0x80 | (glyph & 0x3f));
		} else {
			text += (char)(0xe0 | glyph >> 12);
			text += (char)(0x80 | ((glyph >> 6) & 0x3f));
			text += (char)(0x80 | (glyph & 0x3f));
		}
	}
	return text;
}


std::vector<uint32>
CellGrid::Decode(const std::string& text)
{
	// One cell per character. Broken UTF-8 shows as '?', and characters
	// beyond the basic plane too, since a cell holds at most three bytes.
	std::vector<uint32> glyphs;
	for (size_t i = 0; i < text.size();) {
		uint8 first = (uint8)text[i];
		// 0xc0 and 0xc1 could only start overlong forms; a continuation byte cannot start a
		// character.
		size_t length = first < 0x80 ? 1 : first >= 0xc2 && first < 0xe0 ? 2
			: first >= 0xe0 && first < 0xf0 ? 3 : first >= 0xf0 && first < 0xf5
			? 4 : 0;
		uint32 glyph = length == 1 ? first : length == 2 ? first & 0x1f
			: length == 3 ? first & 0x0f : first & 0x07;
		bool valid = length != 0 && i + length <= text.size();
		for (size_t k = 1; valid && k < length; k++) {
			uint8 next = (uint8)text[i + k];
			if ((next & 0xc0) != 0x80)
				valid = false;
			// E2 82 AC gives 0x02, 0x82, then 0x20ac.
			glyph = glyph << 6 | (next & 0x3f);
		}
		if (!valid) {
			glyphs.push_back('?');
			i++;
			continue;
		}
		// Control characters would move the terminal's cursor.
		if (glyph < 0x20 || glyph == 0x7f || glyph > 0xffff
			|| (glyph >= 0x80 && glyph < 0xa0)) {
			glyph = '?';
		}
		glyphs.push_back(glyph);
		i += length;
	}
	return glyphs;
}


}	// namespace BPrivate
