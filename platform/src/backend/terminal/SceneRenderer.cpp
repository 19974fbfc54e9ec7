// SPDX-License-Identifier: MIT
/*
 * Drawing a window's scene into cells.
 */
#include "SceneRenderer.h"

#include <math.h>

#include <algorithm>
#include <string>


namespace BPrivate {


namespace {


struct SliderLayout {
	int32	labelRow;
	int32	barRow;
	int32	hashRow;		// the bar's own row when there is no room below it
	int32	limitRow;
	int32	first;
	int32	last;
};


BRect
ScreenFrame(BRect window, BRect frame)
{
	return frame.OffsetByCopy(window.LeftTop());
}


int32
MiddleRow(BRect frame)
{
	return RowOf((frame.top + frame.bottom) / 2);
}


SliderLayout
LayoutSlider(BRect window, const SceneItem& slider)
{
	BRect frame = ScreenFrame(window, slider.frame);
	BRect bar = ScreenFrame(window, slider.bar);

	SliderLayout layout;
	bool hasLabel = !slider.label.empty();
	layout.labelRow = RowOf(frame.top + 6);
	layout.barRow = MiddleRow(bar);
	if (hasLabel)
		layout.barRow = std::max(layout.barRow, layout.labelRow + 1);
	layout.limitRow = std::max(RowOf(frame.bottom), layout.barRow + 1);
	layout.hashRow = RowOf(bar.bottom + 4);
	if (layout.hashRow <= layout.barRow || layout.hashRow >= layout.limitRow)
		layout.hashRow = layout.barRow;
	layout.first = ColumnOf(bar.left);
	layout.last = std::max(ColumnOf(bar.right), layout.first);
	return layout;
}


int32
ThumbColumn(const SliderLayout& layout, float position)
{
	if (!(position >= 0))
		position = 0;
	if (position > 1)
		position = 1;
	return layout.first + (int32)lroundf(position
		* (layout.last - layout.first));
}


// The cell a control's text starts in.
void
GetStart(BRect window, const SceneItem& item, int32* column, int32* row)
{
	BRect frame = ScreenFrame(window, item.frame);
	*column = ColumnOf(frame.left);
	switch (item.kind) {
		case kSceneSlider:
			*row = LayoutSlider(window, item).labelRow;
			break;
		case kSceneBox:
			*row = RowOf(frame.top + 8);
			break;
		default:
			*row = MiddleRow(frame);
			break;
	}
}


}	// namespace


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
		default:
			return glyph < 0x80 ? glyph : '?';
	}
}


void
SceneRenderer::Draw(CellGrid& grid, host_window_id window, BRect frame,
	const WindowScene& scene)
{
	const int32 left = ColumnOf(frame.left);
	const int32 top = RowOf(frame.top);
	const int32 right = std::max(ColumnOf(frame.right), left);
	const int32 bottom = std::max(RowOf(frame.bottom), top);

	grid.ClearClip();
	CellOwner owner;
	owner.window = window;

	owner.part = kPartTitle;
	uint8 titleAttributes = kCellReverse | (scene.active ? kCellBold : 0);
	for (int32 column = left - 1; column <= right + 1; column++)
		grid.Put(column, top - 1, ' ', titleAttributes, owner);
	grid.PutText(left, top - 1, scene.title, right + 1, titleAttributes,
		owner);

	owner.part = kPartBorder;
	for (int32 row = top; row <= bottom; row++) {
		grid.Put(left - 1, row, kGlyphVertical, 0, owner);
		grid.Put(right + 1, row, kGlyphVertical, 0, owner);
	}
	grid.Put(left - 1, bottom + 1, kGlyphBottomLeft, 0, owner);
	grid.Put(right + 1, bottom + 1, kGlyphBottomRight, 0, owner);
	for (int32 column = left; column <= right; column++)
		grid.Put(column, bottom + 1, kGlyphHorizontal, 0, owner);

	owner.part = kPartContent;
	for (int32 row = top; row <= bottom; row++) {
		for (int32 column = left; column <= right; column++)
			grid.Put(column, row, ' ', 0, owner);
	}

	grid.SetClip(left, top, right, bottom);
	for (int32 i = 0; i < (int32)scene.items.size(); i++) {
		owner.part = kPartItem;
		owner.item = i;
		switch (scene.items[i].kind) {
			case kSceneCheckBox:
				_DrawCheckBox(grid, frame, scene, i, owner);
				break;
			case kSceneSlider:
				_DrawSlider(grid, frame, scene, i, owner);
				break;
			case kSceneBox:
				_DrawBox(grid, frame, scene, i, owner);
				break;
			default:
				_DrawControl(grid, frame, scene, i, owner);
				break;
		}
	}
	grid.ClearClip();
}


void
SceneRenderer::_DrawCheckBox(CellGrid& grid, BRect frame,
	const WindowScene& scene, int32 index, const CellOwner& owner)
{
	const SceneItem& item = scene.items[index];
	int32 column, row;
	GetStart(frame, item, &column, &row);
	int32 limit = _TextLimit(frame, scene, index, column, row);

	uint8 attributes = item.enabled ? 0 : kCellDim;
	std::string mark = item.value != 0 ? "[x]" : "[ ]";
	column = grid.PutText(column, row, mark, limit, attributes, owner);
	if (item.label.empty())
		return;
	column = grid.PutText(column, row, " ", limit, attributes, owner);
	grid.PutText(column, row, item.label, limit,
		attributes | (item.focused ? kCellReverse : 0), owner);
}


void
SceneRenderer::_DrawSlider(CellGrid& grid, BRect frame,
	const WindowScene& scene, int32 index, const CellOwner& owner)
{
	const SceneItem& item = scene.items[index];
	SliderLayout layout = LayoutSlider(frame, item);
	BRect itemFrame = ScreenFrame(frame, item.frame);
	int32 left = ColumnOf(itemFrame.left);
	int32 right = ColumnOf(itemFrame.right);
	uint8 attributes = item.enabled ? 0 : kCellDim;

	if (!item.label.empty()) {
		int32 limit = _TextLimit(frame, scene, index, left, layout.labelRow);
		grid.PutText(left, layout.labelRow, item.label, limit,
			attributes | (item.focused ? kCellReverse : 0), owner);
	}

	CellOwner barOwner = owner;
	barOwner.part = kPartSliderBar;
	for (int32 column = layout.first; column <= layout.last; column++)
		grid.Put(column, layout.barRow, kGlyphHorizontal, attributes, barOwner);

	int32 count = item.hashMarkCount;
	if (count > 0 && (item.hashMarksBelow || item.hashMarksAbove)) {
		count = std::max<int32>(count, 2);
		bool onBar = layout.hashRow == layout.barRow;
		for (int32 i = 0; i < count; i++) {
			int32 column = layout.first + (int32)lroundf((float)i
				* (layout.last - layout.first) / (count - 1));
			grid.Put(column, layout.hashRow, onBar ? kGlyphCross
				: kGlyphVertical, attributes, onBar ? barOwner : owner);
		}
	}

	grid.Put(ThumbColumn(layout, item.position), layout.barRow, kGlyphBlock,
		attributes, barOwner);

	if (!item.minLabel.empty() || !item.maxLabel.empty()) {
		int32 maxLength = (int32)CellGrid::Decode(item.maxLabel).size();
		int32 maxStart = std::max(right + 1 - maxLength, left);
		int32 minEnd = grid.PutText(left, layout.limitRow, item.minLabel,
			maxStart, attributes, owner);
		grid.PutText(std::max(maxStart, minEnd), layout.limitRow,
			item.maxLabel, right + 1, attributes, owner);
	}
}


void
SceneRenderer::_DrawBox(CellGrid& grid, BRect frame, const WindowScene& scene,
	int32 index, const CellOwner& owner)
{
	const SceneItem& item = scene.items[index];
	BRect itemFrame = ScreenFrame(frame, item.frame);
	int32 left = ColumnOf(itemFrame.left);
	int32 right = std::max(ColumnOf(itemFrame.right), left);
	int32 top = RowOf(itemFrame.top + 8);
	int32 bottom = std::max(RowOf(itemFrame.bottom), top);
	uint8 attributes = item.enabled ? 0 : kCellDim;

	for (int32 column = left + 1; column < right; column++) {
		grid.Put(column, top, kGlyphHorizontal, attributes, owner);
		grid.Put(column, bottom, kGlyphHorizontal, attributes, owner);
	}
	for (int32 row = top + 1; row < bottom; row++) {
		grid.Put(left, row, kGlyphVertical, attributes, owner);
		grid.Put(right, row, kGlyphVertical, attributes, owner);
	}
	grid.Put(left, top, kGlyphTopLeft, attributes, owner);
	grid.Put(right, top, kGlyphTopRight, attributes, owner);
	grid.Put(left, bottom, kGlyphBottomLeft, attributes, owner);
	grid.Put(right, bottom, kGlyphBottomRight, attributes, owner);

	if (!item.label.empty()) {
		// The label sits in the top edge with a cell of room either side,
		// as it does in the groove on screen.
		int32 column = std::max(ColumnOf(itemFrame.left + 10), left + 1);
		column = grid.PutText(column, top, " ", right, attributes, owner);
		column = grid.PutText(column, top, item.label, right,
			attributes | kCellBold, owner);
		grid.PutText(column, top, " ", right, attributes, owner);
	}
}


void
SceneRenderer::_DrawControl(CellGrid& grid, BRect frame,
	const WindowScene& scene, int32 index, const CellOwner& owner)
{
	const SceneItem& item = scene.items[index];
	int32 column, row;
	GetStart(frame, item, &column, &row);
	int32 limit = _TextLimit(frame, scene, index, column, row);
	uint8 attributes = item.enabled ? 0 : kCellDim;
	grid.PutText(column, row, item.label, limit,
		attributes | (item.focused ? kCellReverse : 0), owner);
}


void
SceneRenderer::DrawStatusLine(CellGrid& grid, const WindowScene* front)
{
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
			if (!item.enabled && !text.empty())
				text += ", disabled";
			break;
		}
	}
	if (front != NULL) {
		// The longest help that still fits after it.
		static const char* const kHelp[] = {
			"Tab: next  Space: toggle  Arrows: slider  Alt+arrows: move"
				"  Esc: close",
			"Tab  Space  Arrows  Alt+arrows: move  Esc: close",
			"Esc: close"
		};
		std::string lead = text.empty() ? text : text + "  ";
		for (const char* help : kHelp) {
			std::string line = lead + help;
			if ((int32)CellGrid::Decode(line).size() <= grid.Columns()) {
				text = line;
				break;
			}
		}
	}

	CellOwner none;
	grid.PutText(0, row, text, grid.Columns(), 0, none);
}


int32
SceneRenderer::_TextLimit(BRect frame, const WindowScene& scene, int32 index,
	int32 column, int32 row)
{
	int32 limit = ColumnOf(frame.right) + 1;
	BRect own = ScreenFrame(frame, scene.items[index].frame);
	BPoint middle((own.left + own.right) / 2, (own.top + own.bottom) / 2);

	for (int32 i = 0; i < (int32)scene.items.size(); i++) {
		if (i == index)
			continue;
		const SceneItem& other = scene.items[i];
		BRect otherFrame = ScreenFrame(frame, other.frame);
		if (other.kind == kSceneBox && otherFrame.Contains(middle)) {
			limit = std::min(limit, ColumnOf(otherFrame.right));
			continue;
		}
		int32 otherColumn, otherRow;
		GetStart(frame, other, &otherColumn, &otherRow);
		if (otherRow == row && otherColumn > column)
			limit = std::min(limit, otherColumn - 1);
	}
	return limit;
}


// #pragma mark - From cells to points


void
SceneRenderer::GetSliderCells(BRect frame, const SceneItem& slider,
	int32* first, int32* last, int32* row)
{
	SliderLayout layout = LayoutSlider(frame, slider);
	*first = layout.first;
	*last = layout.last;
	*row = layout.barRow;
}


BPoint
SceneRenderer::SliderPoint(BRect frame, const SceneItem& slider,
	int32 column)
{
	SliderLayout layout = LayoutSlider(frame, slider);
	BRect bar = ScreenFrame(frame, slider.bar);
	float fraction = layout.last > layout.first
		? (float)(column - layout.first) / (layout.last - layout.first) : 0;
	fraction = std::clamp(fraction, 0.0f, 1.0f);
	// The ends of the bar's inside stand for the limits.
	float x = bar.left + 1 + fraction * std::max(0.0f, bar.Width() - 2);
	return BPoint(roundf(x), floorf((bar.top + bar.bottom) / 2));
}


BPoint
SceneRenderer::PointForCell(BRect frame, const WindowScene& scene,
	const CellOwner& owner, int32 column, int32 row)
{
	BPoint point(column * kCellWidth + kCellWidth / 2,
		row * kCellHeight + kCellHeight / 2);
	if (owner.item < 0 || owner.item >= (int32)scene.items.size())
		return point;

	const SceneItem& item = scene.items[owner.item];
	if (owner.part == kPartSliderBar && item.kind == kSceneSlider)
		return SliderPoint(frame, item, column);
	if (owner.part == kPartItem && item.frame.IsValid()) {
		BRect itemFrame = ScreenFrame(frame, item.frame);
		point.x = std::clamp(point.x, itemFrame.left, itemFrame.right);
		point.y = std::clamp(point.y, itemFrame.top, itemFrame.bottom);
	}
	return point;
}


}	// namespace BPrivate
