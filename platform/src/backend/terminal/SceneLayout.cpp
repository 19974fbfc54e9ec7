// SPDX-License-Identifier: MIT
/*
 * Laying a scene out on cells.
 */
#include "SceneLayout.h"

#include <math.h>

#include <algorithm>

#include "CellGrid.h"


namespace BPrivate {


namespace {


// Where in its frame a box's top edge runs (through the middle of its
// label) and a slider's label sits, in the kit's units from the top.
const float kBoxEdgeOffset = 8;
const float kSliderLabelOffset = 6;
// How far below the bar the slider draws its hash marks.
const float kHashMarkOffset = 4;

// The finest cell tried is half the screen's each way; steps of 1/8 of
// the kit's unit are finer than any text needs.
const float kScaleStep = 0.125f;


float
Middle(BRect frame)
{
	return (frame.top + frame.bottom) / 2;
}


// A row an item draws on, at its height in the kit, over the columns of
// the kit it spans.
struct RowFeature {
	float	y;
	float	left;
	float	right;
};


void
AddFeatures(const SceneItem& item, std::vector<RowFeature>& features)
{
	const BRect& frame = item.frame;
	auto add = [&](float y) {
		features.push_back({y, frame.left, frame.right});
	};
	switch (item.kind) {
		case kSceneBox:
			add(frame.top + kBoxEdgeOffset);
			add(frame.bottom);
			break;
		case kSceneSlider:
			if (!item.label.empty())
				add(frame.top + kSliderLabelOffset);
			add(Middle(item.bar));
			if (!item.minLabel.empty() || !item.maxLabel.empty())
				add(frame.bottom);
			break;
		default:
			add(Middle(frame));
			break;
	}
}


int32
CountClashes(const WindowScene& scene, const WindowCells& cells)
{
	std::vector<RowFeature> features;
	for (const SceneItem& item : scene.items)
		AddFeatures(item, features);

	int32 clashes = 0;
	for (const RowFeature& upper : features) {
		for (const RowFeature& lower : features) {
			if (!(upper.y < lower.y) || upper.left > lower.right
				|| lower.left > upper.right) {
				continue;
			}
			if (cells.Row(upper.y) >= cells.Row(lower.y))
				clashes++;
		}
	}
	return clashes;
}


// The first of the candidates from the screen's size down to half of it
// that count() finds no fault with, else the one with the fewest.
template<typename Count>
float
LargestFitting(float largest, Count count)
{
	float best = largest;
	int32 bestFaults = -1;
	for (float size = largest; size >= largest / 2; size -= kScaleStep) {
		int32 faults = count(size);
		if (faults == 0)
			return size;
		if (bestFaults < 0 || faults < bestFaults) {
			best = size;
			bestFaults = faults;
		}
	}
	return best;
}


}	// namespace


int32
CellLength(const std::string& text)
{
	return (int32)CellGrid::Decode(text).size();
}


// #pragma mark -


SceneLayout::SceneLayout(const WindowScene& scene, const WindowCells& cells)
	:
	fScene(scene),
	fCells(cells),
	fItems(scene.items.size())
{
	for (int32 i = 0; i < CountItems(); i++)
		_Place(i);
	for (int32 i = 0; i < CountItems(); i++)
		_Limit(i);
}


void
SceneLayout::_Place(int32 index)
{
	const SceneItem& item = fScene.items[index];
	ItemCells& cells = fItems[index];
	const BRect& frame = item.frame;

	cells.left = fCells.Column(frame.left);
	cells.right = std::max(fCells.Column(frame.right), cells.left);
	cells.textColumn = cells.left;

	switch (item.kind) {
		case kSceneBox:
			cells.top = fCells.Row(frame.top + kBoxEdgeOffset);
			cells.bottom = std::max(fCells.Row(frame.bottom), cells.top);
			cells.textRow = cells.top;
			// In the top edge, after its corner, as in the groove on screen.
			cells.textColumn = std::max(fCells.Column(frame.left + 10),
				cells.left + 1);
			cells.textLength = item.label.empty() ? 0
				: CellLength(item.label) + 2;
			break;

		case kSceneSlider:
		{
			bool hasLabel = !item.label.empty();
			int32 labelRow = fCells.Row(frame.top + kSliderLabelOffset);
			cells.barRow = fCells.Row(Middle(item.bar));
			if (hasLabel)
				cells.barRow = std::max(cells.barRow, labelRow + 1);
			cells.limitRow = std::max(fCells.Row(frame.bottom),
				cells.barRow + 1);
			cells.hashRow = fCells.Row(item.bar.bottom + kHashMarkOffset);
			if (cells.hashRow <= cells.barRow
				|| cells.hashRow >= cells.limitRow) {
				cells.hashRow = cells.barRow;
			}
			cells.barFirst = fCells.Column(item.bar.left);
			cells.barLast = std::max(fCells.Column(item.bar.right),
				cells.barFirst);

			cells.textRow = hasLabel ? labelRow : cells.barRow;
			cells.textLength = CellLength(item.label);
			cells.top = cells.textRow;
			cells.bottom = item.minLabel.empty() && item.maxLabel.empty()
				? cells.hashRow : cells.limitRow;
			break;
		}

		case kSceneCheckBox:
			cells.top = cells.bottom = cells.textRow = fCells.Row(Middle(frame));
			cells.textLength = 3
				+ (item.label.empty() ? 0 : 1 + CellLength(item.label));
			break;

		default:
			cells.top = cells.bottom = cells.textRow = fCells.Row(Middle(frame));
			cells.textLength = CellLength(item.label);
			break;
	}
}


bool
SceneLayout::_IsAncestor(int32 ancestor, int32 index) const
{
	// Parents come before their children, which bounds the walk.
	for (int32 i = fScene.items[index].parent; i >= 0 && i < index;
			i = fScene.items[i].parent) {
		if (i == ancestor)
			return true;
	}
	return false;
}


void
SceneLayout::_Limit(int32 index)
{
	ItemCells& cells = fItems[index];
	const int32 column = cells.textColumn;
	const int32 row = cells.textRow;

	// The window's border, or a box's right edge (its corner on the top
	// row) for a box's own label.
	int32 border = fCells.Right() + 1;
	if (fScene.items[index].kind == kSceneBox)
		border = cells.right;
	cells.textLimit = border;
	cells.textRoom = border - 1;

	for (int32 i = 0; i < CountItems(); i++) {
		if (i == index || _IsAncestor(index, i))
			continue;
		const ItemCells& other = fItems[i];
		if (_IsAncestor(i, index)) {
			// Inside a box: not into its right edge.
			if (fScene.items[i].kind == kSceneBox) {
				cells.textLimit = std::min(cells.textLimit, other.right);
				cells.textRoom = std::min(cells.textRoom, other.right - 1);
			}
			continue;
		}
		if (row < other.top || row > other.bottom || other.left <= column)
			continue;
		// A cell of room before the next control on the row.
		cells.textLimit = std::min(cells.textLimit, other.left - 1);
		cells.textRoom = std::min(cells.textRoom, other.left - 1);
	}
}


int32
SceneLayout::CountCutTexts() const
{
	int32 cut = 0;
	for (int32 i = 0; i < CountItems(); i++) {
		const SceneItem& item = fScene.items[i];
		const ItemCells& cells = fItems[i];
		if (cells.textColumn + cells.textLength > cells.textRoom)
			cut++;
		if (item.kind != kSceneSlider)
			continue;

		int32 limits = CellLength(item.minLabel) + CellLength(item.maxLabel);
		if (!item.minLabel.empty() && !item.maxLabel.empty())
			limits++;
		if (limits > cells.right - cells.left + 1)
			cut++;
		int32 marks = item.hashMarksBelow || item.hashMarksAbove
			? item.hashMarkCount : 0;
		if (cells.barLast - cells.barFirst + 1 < std::max<int32>(marks, 2))
			cut++;
	}
	return cut;
}


int32
SceneLayout::CountRowClashes() const
{
	return CountClashes(fScene, fCells);
}


int32
SceneLayout::ThumbColumn(const ItemCells& slider, float position)
{
	if (!(position >= 0))
		position = 0;
	if (position > 1)
		position = 1;
	return slider.barFirst + (int32)lroundf(position
		* (slider.barLast - slider.barFirst));
}


// #pragma mark -


CellScale
ChooseCellScale(const WindowScene& scene)
{
	// Where the window is does not matter: its content starts at a cell.
	BRect frame(0, 0, scene.bounds.Width(), scene.bounds.Height());
	if (!frame.IsValid())
		frame = BRect(0, 0, 0, 0);

	CellScale scale;
	scale.height = LargestFitting(kScreenCellHeight, [&](float height) {
		CellScale candidate = scale;
		candidate.height = height;
		return CountClashes(scene, WindowCells(frame, candidate));
	});
	// Which texts share a row depends on the rows, so the width comes
	// second.
	scale.width = LargestFitting(kScreenCellWidth, [&](float width) {
		CellScale candidate = scale;
		candidate.width = width;
		return SceneLayout(scene, WindowCells(frame, candidate))
			.CountCutTexts();
	});
	return scale;
}


}	// namespace BPrivate
