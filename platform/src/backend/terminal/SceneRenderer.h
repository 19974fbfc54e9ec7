// SPDX-License-Identifier: MIT
/*
 * Draws a window's scene into the terminal's cells, as SceneLayout places
 * it, and turns a cell the user clicked back into a point in the kit's
 * coordinates.
 *
 * The window is drawn as one: a border on all four sides and, for a
 * titled window, a tab in the top edge with the close box and the title,
 * highlighted while the window is active.
 */
#ifndef SCENE_RENDERER_H
#define SCENE_RENDERER_H


#include <string>

#include <Point.h>
#include <Rect.h>

#include <WindowScene.h>

#include "CellGrid.h"
#include "SceneLayout.h"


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
	kGlyphBlock			= 0x2588,
	kGlyphCloseBox		= 0x25a1,
	kGlyphTimes			= 0x00d7
};

uint32 AsciiGlyph(uint32 glyph);


class SceneRenderer {
public:
	static	void				Draw(CellGrid& grid, host_window_id window,
									const SceneLayout& layout,
									const WindowScene& scene);

	// The terminal's last row, under the windows: the focused control of
	// the front window in full with its value, and the keys. front may be
	// NULL.
	static	void				DrawStatusLine(CellGrid& grid,
									const WindowScene* front);

	// Instead of windows the terminal cannot hold: one line saying what
	// they need. title names the window, when there is room for it.
	static	void				DrawTooSmall(CellGrid& grid,
									const std::string& title,
									int32 neededColumns, int32 neededRows);

	// The screen point a press on the cell should go to: the middle of
	// the cell, moved into the control drawn there so that the kit finds
	// that control under it; for a slider's bar, the point of the bar
	// that stands for the cell's column.
	static	BPoint				PointForCell(const SceneLayout& layout,
									const WindowScene& scene,
									const CellOwner& owner, int32 column,
									int32 row);
	static	BPoint				SliderPoint(const SceneLayout& layout,
									const WindowScene& scene, int32 index,
									int32 column);

private:
	static	void				_DrawFrame(CellGrid& grid,
									host_window_id window,
									const WindowCells& cells,
									const WindowScene& scene);
	static	void				_DrawCheckBox(CellGrid& grid,
									const SceneLayout& layout,
									const SceneItem& item, int32 index,
									const CellOwner& owner);
	static	void				_DrawSlider(CellGrid& grid,
									const SceneLayout& layout,
									const SceneItem& item, int32 index,
									const CellOwner& owner);
	static	void				_DrawBox(CellGrid& grid,
									const SceneLayout& layout,
									const SceneItem& item, int32 index,
									const CellOwner& owner);
	// A control of any other kind: its label.
	static	void				_DrawControl(CellGrid& grid,
									const SceneLayout& layout,
									const SceneItem& item, int32 index,
									const CellOwner& owner);
};


}	// namespace BPrivate


#endif	// SCENE_RENDERER_H
