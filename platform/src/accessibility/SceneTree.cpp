// SPDX-License-Identifier: MIT
/*
 * Windows as assistive tools see them, and what changes between scenes.
 */
#include "SceneTree.h"

#include <algorithm>
#include <set>


namespace BPrivate {


namespace {


// ChildrenOf() returns a reference, so its answer for an unknown token has to outlive the call.
const std::vector<uint32> kNoChildren;


float
Middle(float top, float bottom)
{
	return (top + bottom) / 2;
}


// Whether b belongs in the row that a starts.
bool
SameRow(const BRect& a, const BRect& b)
{
	// One middle line inside the other item is enough, so a tall item and a short one beside it
	// share a row. A frame from 0 to 20 (middle 10) takes in one from 8 to 28, but not one from 15
	// to 45: 10 lies above 15, and the middle 30 lies below 20.
	float middleA = Middle(a.top, a.bottom);
	float middleB = Middle(b.top, b.bottom);
	return (b.top <= middleA && middleA <= b.bottom)
		|| (a.top <= middleB && middleB <= a.bottom);
}


}	// namespace


void
sort_reading_order(std::vector<uint32>& tokens,
	const std::map<uint32, AccessibleItem>& items)
{
	// at() throws for an unknown token, so each token must be in the map before this is called.
	auto frameOf = [&](uint32 token) { return items.at(token).frame; };
	std::vector<uint32> byTop = tokens;
	std::stable_sort(byTop.begin(), byTop.end(), [&](uint32 a, uint32 b) {
		return frameOf(a).top < frameOf(b).top;
	});

	std::vector<uint32> sorted;
	std::vector<bool> placed(byTop.size(), false);
	for (size_t first = 0; first < byTop.size(); first++) {
		if (placed[first])
			continue;
		std::vector<uint32> row;
		// Compared with the row's first item and not its latest, so that rows cannot chain down
		// the window. Of frames 0 to 20, 8 to 28 and 16 to 36, the second joins the first; the
		// third overlaps the second's middle 18 but still starts its own row.
		for (size_t other = first; other < byTop.size(); other++) {
			if (!placed[other]
				&& SameRow(frameOf(byTop[first]), frameOf(byTop[other]))) {
				placed[other] = true;
				row.push_back(byTop[other]);
			}
		}
		std::stable_sort(row.begin(), row.end(), [&](uint32 a, uint32 b) {
			return frameOf(a).left < frameOf(b).left;
		});
		sorted.insert(sorted.end(), row.begin(), row.end());
	}
	tokens = sorted;
}


SceneTree::SceneTree(const WindowScene& scene)
	:
	fTitle(scene.title),
	fActive(scene.active),
	fBounds(scene.bounds)
{
	// Scene items name their parent by index, the tree by token; this maps one to the other. A
	// skipped item keeps 0, so children that name it go to the window.
	std::vector<uint32> tokenAt(scene.items.size(), 0);
	for (size_t i = 0; i < scene.items.size(); i++) {
		const SceneItem& item = scene.items[i];
		// A scene names each view once; one that does not is not trusted
		// with a second item.
		if (item.token == 0 || fItems.count(item.token) > 0)
			continue;
		tokenAt[i] = item.token;

		AccessibleItem accessible;
		accessible.token = item.token;
		accessible.kind = item.kind;
		// Parents come first in a scene; one that does not is the window.
		if (item.parent >= 0 && (size_t)item.parent < i)
			accessible.parent = tokenAt[item.parent];
		accessible.frame = item.frame;
		accessible.name = item.label;
		if (item.kind == kSceneSlider && !item.minLabel.empty()
			&& !item.maxLabel.empty()) {
			accessible.description = item.minLabel + " to " + item.maxLabel;
		}
		accessible.enabled = item.enabled;
		accessible.focused = item.focused && scene.active;
		accessible.focusable = item.focusable;
		accessible.checked = item.kind == kSceneCheckBox && item.value != 0;
		accessible.value = item.value;
		accessible.minimum = item.minimum;
		accessible.maximum = item.maximum;
		accessible.step = item.step;
		fItems[item.token] = accessible;
		fOrder.push_back(item.token);
	}

	// A second pass, because sorting the children needs every frame in the map. Token 0 is never
	// stored, so looking up parent 0 finds nothing and puts the item at the top.
	for (uint32 token : fOrder) {
		AccessibleItem& item = fItems[token];
		auto parent = fItems.find(item.parent);
		if (parent != fItems.end())
			parent->second.children.push_back(token);
		else {
			item.parent = 0;
			fTop.push_back(token);
		}
	}
	sort_reading_order(fTop, fItems);
	// Sorting changes only the children lists and reads only the frames, so the map may be walked
	// and passed in at once.
	for (auto& [token, item] : fItems)
		sort_reading_order(item.children, fItems);
}


const AccessibleItem*
SceneTree::Find(uint32 token) const
{
	auto found = fItems.find(token);
	return found != fItems.end() ? &found->second : NULL;
}


const std::vector<uint32>&
SceneTree::ChildrenOf(uint32 token) const
{
	if (token == 0)
		return fTop;
	const AccessibleItem* item = Find(token);
	return item != NULL ? item->children : kNoChildren;
}


int32
SceneTree::IndexOf(uint32 token) const
{
	const AccessibleItem* item = Find(token);
	if (item == NULL)
		return -1;
	const std::vector<uint32>& siblings = ChildrenOf(item->parent);
	auto found = std::find(siblings.begin(), siblings.end(), token);
	return found != siblings.end() ? (int32)(found - siblings.begin()) : -1;
}


uint32
SceneTree::ChildAt(uint32 parent, BPoint point) const
{
	// Where siblings overlap, the first in reading order wins.
	for (uint32 child : ChildrenOf(parent)) {
		if (Find(child)->frame.Contains(point))
			return child;
	}
	return 0;
}


std::vector<TreeChange>
SceneTree::ChangesTo(const SceneTree& next) const
{
	// An item that moved to another parent, or became another kind of
	// item, is a new item to a tool.
	auto kept = [](const AccessibleItem* before, const AccessibleItem* after) {
		return before != NULL && after != NULL && before->parent == after->parent
			&& before->kind == after->kind;
	};
	// An item that is not kept but is in both trees lands in both sets: it is told as removed from
	// its old place, then as added at its new one.
	std::set<uint32> gone;
	for (uint32 token : fOrder) {
		if (!kept(Find(token), next.Find(token)))
			gone.insert(token);
	}
	std::set<uint32> arrived;
	for (uint32 token : next.fOrder) {
		if (!kept(Find(token), next.Find(token)))
			arrived.insert(token);
	}

	std::vector<TreeChange> changes;
	// Walking the scene's order backwards reaches children before their parents. The index is the
	// one in the old tree, not lowered for siblings that were removed before it.
	for (auto it = fOrder.rbegin(); it != fOrder.rend(); ++it) {
		if (gone.count(*it) == 0)
			continue;
		TreeChange change;
		change.kind = kItemRemoved;
		change.token = *it;
		change.parent = Find(*it)->parent;
		change.index = IndexOf(*it);
		// When a box goes with three check boxes in it, four removals are listed but only the box
		// is announced, as the parent of the others is gone too.
		change.announced = change.parent == 0 || gone.count(change.parent) == 0;
		changes.push_back(change);
	}
	for (uint32 token : next.fOrder) {
		if (arrived.count(token) == 0)
			continue;
		TreeChange change;
		change.kind = kItemAdded;
		change.token = token;
		change.parent = next.Find(token)->parent;
		change.index = next.IndexOf(token);
		change.announced = change.parent == 0
			|| arrived.count(change.parent) == 0;
		changes.push_back(change);
	}

	if (fTitle != next.fTitle) {
		TreeChange change;
		change.kind = kWindowTitleChanged;
		changes.push_back(change);
	}

	std::vector<TreeChange> focusLost;
	std::vector<TreeChange> focusGained;
	for (uint32 token : next.fOrder) {
		const AccessibleItem* after = next.Find(token);
		// An arrived item counts as having no past, even if its token was there before: its name,
		// value and states are read afresh and not told as changes.
		const AccessibleItem* before = arrived.count(token) == 0
			? Find(token) : NULL;
		auto add = [&](int32 kind, bool state) {
			TreeChange change;
			change.kind = kind;
			change.token = token;
			change.state = state;
			changes.push_back(change);
		};
		if (before != NULL) {
			if (before->checked != after->checked)
				add(kItemChecked, after->checked);
			// Limited to sliders, as a check box keeps its state in the value too and is told
			// through kItemChecked.
			if (before->value != after->value && after->kind == kSceneSlider)
				add(kItemValueChanged, true);
			if (before->enabled != after->enabled)
				add(kItemEnabled, after->enabled);
			if (before->name != after->name)
				add(kItemNameChanged, true);
			if (before->description != after->description)
				add(kItemDescriptionChanged, true);
		}
		// An item that arrives with the focus is told as gaining it. One that is removed while it
		// had the focus gets no change for losing it, since only the next tree's items are walked.
		bool wasFocused = before != NULL && before->focused;
		if (wasFocused != after->focused) {
			TreeChange change;
			change.kind = kItemFocused;
			change.token = token;
			change.state = after->focused;
			(after->focused ? focusGained : focusLost).push_back(change);
		}
	}

	// Focus needs an active window, so a window going inactive tells the lost focus first and then
	// the deactivation; one becoming active tells the activation first and then the focus.
	changes.insert(changes.end(), focusLost.begin(), focusLost.end());
	if (fActive != next.fActive) {
		TreeChange change;
		change.kind = kWindowActiveChanged;
		change.state = next.fActive;
		changes.push_back(change);
	}
	changes.insert(changes.end(), focusGained.begin(), focusGained.end());
	return changes;
}


}	// namespace BPrivate
