// SPDX-License-Identifier: MIT
/*
 * Drawing a window's scene into cells.
 */
#include "SceneRenderer.h"

#include <math.h>

#include <algorithm>

#include <Window.h>


namespace BPrivate {


namespace {


// Decides whether _DrawFrame() goes on after the plain top edge. The closable flag is looked at
// only after this test, so a window with any other look gets no close box.
bool
HasTab(const WindowScene& scene)
{
	return scene.look == B_TITLED_WINDOW_LOOK
		|| scene.look == B_DOCUMENT_WINDOW_LOOK
		|| scene.look == B_FLOATING_WINDOW_LOOK;
}


uint8
StateAttributes(const SceneItem& item)
{
	return item.enabled ? 0 : kCellDisabled;
}


}	// namespace


// Gives one character for one glyph, so the columns stay as laid out. Text outside ASCII becomes a
// question mark: 0xe9 gives '?', while 0x41 stays 'A'.
uint32
AsciiGlyph(uint32 glyph)
{
	switch (glyph) {
		case kGlyphHorizontal:
			return '-';
		case kGlyphVertical:
			return '|';
		case kGlyphTopLeft:
		case kGlyphTopRight:
		case kGlyphBottomLeft:
		case kGlyphBottomRight:
		case kGlyphCross:
			return '+';
		case kGlyphBlock:
			return '#';
		case kGlyphCloseBox:
		case kGlyphTimes:
			return 'x';
		default:
			return glyph < 0x80 ? glyph : '?';
	}
}


// Paints in layers, each over the one before: frame, blank content, then the items in scene order.
// The layout has to be built from this same scene, as one index serves both.
void
SceneRenderer::Draw(CellGrid& grid, host_window_id window,
	const SceneLayout& layout, const WindowScene& scene)
{
	const WindowCells& cells = layout.Cells();
	// The border lies one cell outside the content, so no clip may be in force while it is drawn.
	grid.ClearClip();
	_DrawFrame(grid, window, cells, scene);

	CellOwner owner;
	owner.window = window;
	owner.part = kPartContent;
	// The blanks cover whatever a window further back left in these cells, and make this window
	// the owner of content that no item covers.
	for (int32 row = cells.Top(); row <= cells.Bottom(); row++) {
		for (int32 column = cells.Left(); column <= cells.Right(); column++)
			grid.Put(column, row, ' ', 0, owner);
	}

	// Set only now, for the items: one whose frame reaches past the content must not draw over the
	// border.
	grid.SetClip(cells.Left(), cells.Top(), cells.Right(), cells.Bottom());
	owner.part = kPartItem;
	for (int32 i = 0; i < (int32)scene.items.size()
			&& i < layout.CountItems(); i++) {
		// PointForCell() later finds the item again by this index.
		owner.item = i;
		const SceneItem& item = scene.items[i];
		switch (item.kind) {
			case kSceneCheckBox:
				_DrawCheckBox(grid, layout, item, i, owner);
				break;
			case kSceneSlider:
				_DrawSlider(grid, layout, item, i, owner);
				break;
			case kSceneBox:
				_DrawBox(grid, layout, item, i, owner);
				break;
			default:
				_DrawControl(grid, layout, item, i, owner);
				break;
		}
	}
	grid.ClearClip();
}


void
SceneRenderer::_DrawFrame(CellGrid& grid, host_window_id window,
	const WindowCells& cells, const WindowScene& scene)
{
	// With content in columns 5 to 20 the border stands in columns 4 and 21.
	const int32 left = cells.Left() - 1;
	const int32 right = cells.Right() + 1;
	const int32 top = cells.Top() - 1;
	const int32 bottom = cells.Bottom() + 1;

	CellOwner owner;
	owner.window = window;
	owner.part = kPartBorder;
	for (int32 row = top + 1; row < bottom; row++) {
		grid.Put(left, row, kGlyphVertical, 0, owner);
		grid.Put(right, row, kGlyphVertical, 0, owner);
	}
	for (int32 column = left + 1; column < right; column++)
		grid.Put(column, bottom, kGlyphHorizontal, 0, owner);
	grid.Put(left, bottom, kGlyphBottomLeft, 0, owner);
	grid.Put(right, bottom, kGlyphBottomRight, 0, owner);

	// The top edge is where the window is dragged from, tab or not.
	owner.part = kPartTitle;
	for (int32 column = left + 1; column < right; column++)
		grid.Put(column, top, kGlyphHorizontal, 0, owner);
	grid.Put(left, top, kGlyphTopLeft, 0, owner);
	grid.Put(right, top, kGlyphTopRight, 0, owner);
	if (!HasTab(scene))
		return;

	// The tab sits on the edge at the left, as wide as its title, and
	// never past the corner: " □ Tavrel Settings ".
	const uint8 attributes = kCellTab | (scene.active ? kCellActive : 0);
	// Each PutText() returns the column where the next piece starts. The limit is exclusive, so
	// passing right keeps the corner intact.
	int32 column = grid.PutText(left + 1, top, " ", right, attributes, owner);
	if (scene.closable) {
		// A copy, so that only the glyph's own cell acts as the close box; the blanks and the
		// title around it still drag the window.
		CellOwner closeBox = owner;
		closeBox.part = kPartCloseBox;
		// Put() takes no limit as PutText() does, so the corner has to be guarded here.
		if (column < right)
			grid.Put(column++, top, kGlyphCloseBox, attributes, closeBox);
		column = grid.PutText(column, top, " ", right, attributes, owner);
	}
	column = grid.PutText(column, top, scene.title, right, attributes, owner);
	grid.PutText(column, top, " ", right, attributes, owner);
}


// Mark, blank and label have to add up to the textLength that SceneLayout::_Place() reckons: for
// "Sound" 3 + 1 + 5 = 9 cells. Change both together, or the scale is chosen for the wrong width.
void
SceneRenderer::_DrawCheckBox(CellGrid& grid, const SceneLayout& layout,
	const SceneItem& item, int32 index, const CellOwner& owner)
{
	const ItemCells& cells = layout.ItemAt(index);
	const int32 row = cells.textRow;
	const int32 limit = cells.textLimit;
	const uint8 attributes = StateAttributes(item);

	int32 column = grid.PutText(cells.textColumn, row,
		item.value != 0 ? "[x]" : "[ ]", limit, attributes, owner);
	if (item.label.empty())
		return;
	column = grid.PutText(column, row, " ", limit, attributes, owner);
	grid.PutText(column, row, item.label, limit,
		attributes | (item.focused ? kCellFocus : 0), owner);
}


// The order matters where rows are shared: the bar first, then the hash marks, and the thumb last,
// so that it stays visible on top of a mark.
void
SceneRenderer::_DrawSlider(CellGrid& grid, const SceneLayout& layout,
	const SceneItem& item, int32 index, const CellOwner& owner)
{
	const ItemCells& cells = layout.ItemAt(index);
	const uint8 attributes = StateAttributes(item);
	const uint8 focus = item.focused ? kCellFocus : 0;

	if (!item.label.empty()) {
		grid.PutText(cells.textColumn, cells.textRow, item.label,
			cells.textLimit, attributes | focus, owner);
	}

	// Only the bar's row gets this part, which makes PointForCell() turn a column into a position
	// on the bar. The labels stay plain item cells.
	CellOwner barOwner = owner;
	barOwner.part = kPartSliderBar;
	for (int32 column = cells.barFirst; column <= cells.barLast; column++) {
		grid.Put(column, cells.barRow, kGlyphHorizontal, attributes,
			barOwner);
	}

	int32 count = item.hashMarkCount;
	if (count > 0 && (item.hashMarksBelow || item.hashMarksAbove)) {
		// The spacing below divides by count - 1, so a single mark would divide by zero.
		// CountCutTexts() asks for at least two cells as well.
		count = std::max<int32>(count, 2);
		bool onBar = cells.hashRow == cells.barRow;
		for (int32 i = 0; i < count; i++) {
			// Spreads the marks evenly with one at each end. Five marks on a bar from column 10 to
			// 20 are 2.5 cells apart and land, rounded, on 10, 13, 15, 18 and 20.
			int32 column = cells.barFirst + (int32)lroundf((float)i
				* (cells.barLast - cells.barFirst) / (count - 1));
			// Marks on the bar's own row keep the bar's owner, or a press on one of them would not
			// pick a value.
			grid.Put(column, cells.hashRow, onBar ? kGlyphCross
				: kGlyphVertical, attributes, onBar ? barOwner : owner);
		}
	}

	// Without a label to mark, the thumb shows the focus.
	grid.Put(SceneLayout::ThumbColumn(cells, item.position), cells.barRow,
		kGlyphBlock, attributes | (item.label.empty() ? focus : 0),
		barOwner);

	if (!item.minLabel.empty() || !item.maxLabel.empty()) {
		// Right-aligned to the item's last cell: with right at 30, "100" starts at 28. A label
		// wider than the item starts at its left edge instead.
		int32 maxStart = std::max(cells.right + 1 - CellLength(item.maxLabel),
			cells.left);
		// The minimum's label stops before the maximum's, so when the room is short it is the one
		// that gets cut.
		int32 minEnd = grid.PutText(cells.left, cells.limitRow, item.minLabel,
			maxStart, attributes, owner);
		grid.PutText(std::max(maxStart, minEnd), cells.limitRow,
			item.maxLabel, cells.right + 1, attributes, owner);
	}
}


void
SceneRenderer::_DrawBox(CellGrid& grid, const SceneLayout& layout,
	const SceneItem& item, int32 index, const CellOwner& owner)
{
	const ItemCells& cells = layout.ItemAt(index);
	const uint8 attributes = StateAttributes(item);

	for (int32 column = cells.left + 1; column < cells.right; column++) {
		grid.Put(column, cells.top, kGlyphHorizontal, attributes, owner);
		grid.Put(column, cells.bottom, kGlyphHorizontal, attributes, owner);
	}
	for (int32 row = cells.top + 1; row < cells.bottom; row++) {
		grid.Put(cells.left, row, kGlyphVertical, attributes, owner);
		grid.Put(cells.right, row, kGlyphVertical, attributes, owner);
	}
	// The corners come last, so they win over the edges. In a box of a single row the bottom
	// corners replace the top ones.
	grid.Put(cells.left, cells.top, kGlyphTopLeft, attributes, owner);
	grid.Put(cells.right, cells.top, kGlyphTopRight, attributes, owner);
	grid.Put(cells.left, cells.bottom, kGlyphBottomLeft, attributes, owner);
	grid.Put(cells.right, cells.bottom, kGlyphBottomRight, attributes, owner);

	if (item.label.empty())
		return;
	// With a cell of room either side, as in the groove on screen.
	int32 column = grid.PutText(cells.textColumn, cells.textRow, " ",
		cells.textLimit, attributes, owner);
	// The blanks on both sides are the 2 cells that _Place() adds to a box's textLength.
	column = grid.PutText(column, cells.textRow, item.label, cells.textLimit,
		attributes | kCellBold, owner);
	grid.PutText(column, cells.textRow, " ", cells.textLimit, attributes,
		owner);
}


void
SceneRenderer::_DrawControl(CellGrid& grid, const SceneLayout& layout,
	const SceneItem& item, int32 index, const CellOwner& owner)
{
	const ItemCells& cells = layout.ItemAt(index);
	grid.PutText(cells.textColumn, cells.textRow, item.label, cells.textLimit,
		StateAttributes(item) | (item.focused ? kCellFocus : 0), owner);
}


void
SceneRenderer::DrawStatusLine(CellGrid& grid, const WindowScene* front)
{
	// Row numbers start at 0, so a grid without rows gives -1 and nothing is drawn.
	int32 row = grid.Rows() - 1;
	if (row < 0)
		return;

	std::string text;
	if (front != NULL) {
		for (const SceneItem& item : front->items) {
			if (!item.focused)
				continue;
			if (item.kind == kSceneCheckBox) {
				text = item.label + ": " + (item.value != 0 ? "on" : "off");
			} else if (item.kind == kSceneSlider) {
				text = item.label + ": " + std::to_string(item.value) + " ("
					+ std::to_string(item.minimum) + " to "
					+ std::to_string(item.maximum) + ")";
			} else if (item.kind != kSceneBox)
				text = item.label + ": " + std::to_string(item.value);
			// A focused box leaves the text empty, and the suffix must not stand alone.
			if (!item.enabled && !text.empty())
				text += ", disabled";
			break;
		}
	}
	if (front != NULL) {
		// The longest help that still fits after it.
		static const char* const kHelp[] = {
			"Tab: next  Space: toggle  Arrows: slider  Alt+arrows: move  Esc: close",
			"Tab  Space  Arrows  Alt+arrows: move  Esc: close",
			"Esc: close"
		};
		std::string lead = text.empty() ? text : text + "  ";
		for (const char* help : kHelp) {
			std::string line = lead + help;
			// Tried from long to short. After "Volume: 5 (0 to 10)" and two blanks, 21 cells, a
			// terminal of 40 columns has room only for the last help, 10 cells. When none fits,
			// the status stays alone and is cut at the edge.
			if (CellLength(line) <= grid.Columns()) {
				text = line;
				break;
			}
		}
	}

	CellOwner none;
	grid.PutText(0, row, text, grid.Columns(), 0, none);
}


void
SceneRenderer::DrawTooSmall(CellGrid& grid, const std::string& title,
	int32 neededColumns, int32 neededRows)
{
	// UTF-8 for kGlyphTimes: one cell in CellLength(), and an 'x' from AsciiGlyph() where the
	// terminal lacks UTF-8.
	const std::string times = "\xc3\x97";
	std::string sizes = "needs " + std::to_string(neededColumns) + " " + times
		+ " " + std::to_string(neededRows) + ", have "
		+ std::to_string(grid.Columns()) + " " + times + " "
		+ std::to_string(grid.Rows());
	std::string line = title + " " + sizes;
	// The sizes matter more than the name, so the title is dropped whole rather than letting it
	// push them off the line.
	if (title.empty() || CellLength(line) > grid.Columns())
		line = sizes;

	grid.ClearClip();
	CellOwner none;
	grid.PutText(0, 0, line, grid.Columns(), 0, none);
}


// #pragma mark - From cells to points


BPoint
SceneRenderer::SliderPoint(const SceneLayout& layout, const WindowScene& scene,
	int32 index, int32 column)
{
	const ItemCells& cells = layout.ItemAt(index);
	const BRect& bar = scene.items[index].bar;
	// The reverse of ThumbColumn(). A bar of one cell has no length to divide by and stands for
	// its left end.
	float fraction = cells.barLast > cells.barFirst
		? (float)(column - cells.barFirst) / (cells.barLast - cells.barFirst)
		: 0;
	// During a drag the pointer may be far beyond the bar, as _PointerEvent() keeps the pressed
	// owner; such columns mean the nearest end.
	fraction = std::clamp(fraction, 0.0f, 1.0f);
	// The ends of the bar's inside stand for the limits.
	float x = bar.left + 1 + fraction * std::max(0.0f, bar.Width() - 2);
	// For a bar from 10 to 112 the inside runs from 11 to 111, so the middle column gives x = 61.
	BPoint point(roundf(x), floorf((bar.top + bar.bottom) / 2));
	return point + layout.Cells().Frame().LeftTop();
}


BPoint
SceneRenderer::PointForCell(const SceneLayout& layout,
	const WindowScene& scene, const CellOwner& owner, int32 column,
	int32 row)
{
	const WindowCells& cells = layout.Cells();
	BPoint point = cells.PointAt(column, row);
	// The owner comes from the grid as last drawn, while Present() may have stored another scene
	// since. The index may then be past the end, or name an item of another kind, which the test
	// for a slider below covers.
	if (owner.item >= 0 && owner.item < (int32)scene.items.size()
		&& owner.item < layout.CountItems()) {
		const SceneItem& item = scene.items[owner.item];
		if (owner.part == kPartSliderBar && item.kind == kSceneSlider)
			return SliderPoint(layout, scene, owner.item, column);
		if (owner.part == kPartItem && item.frame.IsValid()) {
			// Rounding to cells can leave the cell's middle outside the frame: y = 40 with a frame
			// from 42 to 60 becomes 42. The validity test above matters, as std::clamp() needs its
			// bounds in order.
			point.x = std::clamp(point.x, item.frame.left, item.frame.right);
			point.y = std::clamp(point.y, item.frame.top, item.frame.bottom);
		}
	}
	// Up to here the point is relative to the window's content; the frame's corner makes it a
	// screen point.
	return point + cells.Frame().LeftTop();
}


}	// namespace BPrivate
