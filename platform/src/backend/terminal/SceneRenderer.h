// SPDX-License-Identifier: MIT
/*
 * Draws a window's scene into the terminal's cells and turns a cell the
 * user clicked back into a point in the kit's pixels.
 *
 * Every control lands in the cells its frame covers (frame / cell size):
 * the window's content in the cells of its frame, with the title bar on
 * the row above and a border around. Texts start where their control
 * starts; a text that would run into the next control on its row, or out
 * of the box around it, is cut short there.
 */
#ifndef SCENE_RENDERER_H
#define SCENE_RENDERER_H


#include <Point.h>
#include <Rect.h>

#include <WindowScene.h>

#include "CellGrid.h"


namespace BPrivate {


// Line-drawing characters, each with the ASCII one a terminal without
// UTF-8 shows instead.
enum {
	kGlyphHorizontal	= 0x2500,
	kGlyphVertical		= 0x2502,
	kGlyphTopLeft		= 0x250c,
	kGlyphTopRight		= 0x2510,
	kGlyphBottomLeft	= 0x2514,
	kGlyphBottomRight	= 0x2518,
	kGlyphCross			= 0x253c,
	kGlyphBlock			= 0x2588
};

uint32 AsciiGlyph(uint32 glyph);


class SceneRenderer {
public:
	// frame: the window's content in screen pixels.
	static	void				Draw(CellGrid& grid, host_window_id window,
									BRect frame, const WindowScene& scene);

	// The terminal's last row, under the windows: the focused control of
	// the front window in full (a label in a window may be cut short) with
	// its value, and the keys. front may be NULL.
	static	void				DrawStatusLine(CellGrid& grid,
									const WindowScene* front);

	// The screen point a press on the cell should go to: the middle of
	// the cell, moved into the control drawn there so that the kit finds
	// that control under it; for a slider's bar, the point of the bar
	// that stands for the cell's column.
	static	BPoint				PointForCell(BRect frame,
									const WindowScene& scene,
									const CellOwner& owner, int32 column,
									int32 row);

	// The columns a slider's bar takes, and the row it is drawn on.
	static	void				GetSliderCells(BRect frame,
									const SceneItem& slider, int32* first,
									int32* last, int32* row);
	static	BPoint				SliderPoint(BRect frame,
									const SceneItem& slider, int32 column);

private:
	static	void				_DrawCheckBox(CellGrid& grid, BRect frame,
									const WindowScene& scene, int32 index,
									const CellOwner& owner);
	static	void				_DrawSlider(CellGrid& grid, BRect frame,
									const WindowScene& scene, int32 index,
									const CellOwner& owner);
	static	void				_DrawBox(CellGrid& grid, BRect frame,
									const WindowScene& scene, int32 index,
									const CellOwner& owner);
	// A control of any other kind: its label.
	static	void				_DrawControl(CellGrid& grid, BRect frame,
									const WindowScene& scene, int32 index,
									const CellOwner& owner);
	// The column before which a text starting at column on row has to
	// stop: the next control's start, less one cell of room, or the edge
	// of the box around it.
	static	int32				_TextLimit(BRect frame,
									const WindowScene& scene, int32 index,
									int32 column, int32 row);
};


}	// namespace BPrivate


#endif	// SCENE_RENDERER_H
