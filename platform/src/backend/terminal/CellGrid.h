// SPDX-License-Identifier: MIT
/*
 * The terminal as the backend draws it: a grid of character cells, each
 * with a character, its attributes and what it belongs to, so that a click
 * on a cell can be given back to the control drawn there.
 */
#ifndef CELL_GRID_H
#define CELL_GRID_H


#include <string>
#include <vector>

#include <DisplayBackend.h>


namespace BPrivate {


// What a cell shows, not how: the backend picks what the terminal can do
// for each (colours, reverse video, dim) from its terminfo entry.
enum cell_attributes {
	kCellFocus		= 0x01,		// the label of the focused control
	kCellDisabled	= 0x02,
	kCellBold		= 0x04,		// a box's label
	kCellTab		= 0x08,		// the window's title tab
	kCellActive		= 0x10		// ... of the active window
};

enum cell_part {
	kPartNone = 0,
	kPartContent,		// inside a window, on no control
	kPartTitle,			// the top edge and its tab: dragging it moves the window
	kPartCloseBox,		// in the tab: a click asks the window to close
	kPartBorder,
	kPartItem,			// on a control
	kPartSliderBar		// on a slider's bar: the column picks the value
};


struct CellOwner {
	host_window_id		window = kNoHostWindow;
	int32				part = kPartNone;
	int32				item = -1;			// index into the scene's items
};


struct Cell {
	uint32				glyph = ' ';		// a Unicode code point
	uint8				attributes = 0;
	CellOwner			owner;
};


class CellGrid {
public:
								CellGrid(int32 columns = 0, int32 rows = 0);

			int32				Columns() const { return fColumns; }
			int32				Rows() const { return fRows; }

			void				Clear();

	// Drawing outside the grid or the clip is silently left out.
			void				SetClip(int32 left, int32 top, int32 right,
									int32 bottom);
			void				ClearClip();
			void				Put(int32 column, int32 row, uint32 glyph,
									uint8 attributes, const CellOwner& owner);
	// Draws UTF-8 text from column up to, not including, limit; returns
	// the column after the last one drawn.
			int32				PutText(int32 column, int32 row,
									const std::string& text, int32 limit,
									uint8 attributes, const CellOwner& owner);

	// NULL outside the grid.
			const Cell*			At(int32 column, int32 row) const;
	// A row as UTF-8, for tests and logs.
			std::string			RowText(int32 row) const;

	static	std::vector<uint32>	Decode(const std::string& text);

private:
			bool				_Visible(int32 column, int32 row) const;

			int32				fColumns;
			int32				fRows;
			std::vector<Cell>	fCells;
			int32				fClipLeft;
			int32				fClipTop;
			int32				fClipRight;
			int32				fClipBottom;
};


}	// namespace BPrivate


#endif	// CELL_GRID_H
