// SPDX-License-Identifier: MIT
/*
 * Where each item of a window's scene lands in the window's cells, and the
 * scale that lets every text in it be shown whole.
 *
 * A control takes the cells its frame covers: its text starts in the cell
 * of its frame's left edge, on the row of its middle (a box: its top edge,
 * where its label sits; a slider: a row each for its label, its bar and
 * its limit labels). A text may run until a cell before the next control
 * on its row, and not into the border of the box it lies in nor the
 * window's.
 *
 * In a terminal a text takes a cell per character, which is often wider
 * than the kit made room for in pixels. ChooseCellScale() therefore picks,
 * for each window, the largest cell (no larger than the screen's) at which
 * items stacked above each other keep rows of their own, in their order,
 * and every text fits whole with a cell to spare before the next control
 * or border. The layout is then the kit's, in proportion: two columns of
 * check boxes stay two columns, in the same order.
 */
#ifndef SCENE_LAYOUT_H
#define SCENE_LAYOUT_H


#include <string>
#include <vector>

#include <WindowScene.h>

#include "WindowCells.h"


namespace BPrivate {


struct ItemCells {
	// The cells the item takes, inclusive (a box: its corners).
	int32				left = 0;
	int32				top = 0;
	int32				right = 0;
	int32				bottom = 0;

	// Its text (a check box's mark and label; a box's label with a cell of
	// room either side; a slider's label): where it starts, how many cells
	// it needs, and the column it has to stop before.
	int32				textColumn = 0;
	int32				textRow = 0;
	int32				textLength = 0;
	int32				textLimit = 0;
	// Where it has to end to count as fitting: the same limit, or a cell
	// before a border, so that no text touches one.
	int32				textRoom = 0;

	// Sliders only. The hash marks go on the bar's row when there is no
	// row between the bar and the limit labels.
	int32				barRow = 0;
	int32				hashRow = 0;
	int32				limitRow = 0;
	int32				barFirst = 0;
	int32				barLast = 0;
};


class SceneLayout {
public:
	// Keeps a reference to scene, which has to outlive it.
								SceneLayout(const WindowScene& scene,
									const WindowCells& cells);

			const WindowCells&	Cells() const { return fCells; }
			const ItemCells&	ItemAt(int32 index) const
									{ return fItems[index]; }
			int32				CountItems() const
									{ return (int32)fItems.size(); }

	// How many texts do not fit whole (a slider's limit labels and bar
	// count as one more text each).
			int32				CountCutTexts() const;
	// How many pairs of items, or of a slider's rows, that lie one above
	// the other in the kit share a row or swap their order here.
			int32				CountRowClashes() const;

	// The column of a slider's bar that stands for position (0 to 1).
	static	int32				ThumbColumn(const ItemCells& slider,
									float position);

private:
			void				_Place(int32 index);
			void				_Limit(int32 index);
			bool				_IsAncestor(int32 ancestor,
									int32 index) const;

			const WindowScene&	fScene;
			WindowCells			fCells;
			std::vector<ItemCells> fItems;
};


// The largest cell, no larger than the screen's and at least half of it
// each way, at which the scene's rows stay apart and its texts whole; when
// none is, the one that keeps the most. Depends on the scene alone, not on
// where the window is.
CellScale ChooseCellScale(const WindowScene& scene);


// Text in cells: one per character, as CellGrid draws it.
int32 CellLength(const std::string& text);


}	// namespace BPrivate


#endif	// SCENE_LAYOUT_H
