// SPDX-License-Identifier: MIT
/*
 * A window as an assistive tool sees it, made from the scene the window
 * described (WindowScene.h): each item with its name, states and value,
 * its children in reading order (rows from the top, each row from the
 * left, as a sighted user reads two columns of check boxes), and what a
 * tool must be told when one scene follows another.
 *
 * Plain C++ with nothing of ATK, so that what the module tells a tool is
 * decided, and tested, apart from how it is told.
 */
#ifndef _SCENE_TREE_H
#define _SCENE_TREE_H


#include <map>
#include <string>
#include <vector>

#include <Point.h>
#include <Rect.h>

#include <WindowScene.h>


namespace BPrivate {


struct AccessibleItem {
	uint32				token = 0;
	int32				kind = kSceneControl;
	// The item this one lies in; 0 for the window.
	uint32				parent = 0;
	// In the window's units.
	BRect				frame;
	std::string			name;
	std::string			description;
	bool				enabled = true;
	// Has the keyboard focus in a window that is active: only then does a
	// user's key go to it.
	bool				focused = false;
	bool				focusable = false;
	bool				checked = false;
	int32				value = 0;
	int32				minimum = 0;
	int32				maximum = 0;
	int32				step = 0;
	// In reading order.
	std::vector<uint32>	children;
};


enum tree_change_kind {
	kItemRemoved = 1,	// token left parent, which held it at index
	kItemAdded,			// token is now at index of parent
	kItemChecked,		// state: checked now or not
	kItemValueChanged,
	kItemEnabled,		// state: enabled now or not
	kItemNameChanged,
	kItemDescriptionChanged,
	kItemFocused,		// state: has the focus now or not
	kWindowActiveChanged,	// state: active now or not
	kWindowTitleChanged
};


struct TreeChange {
	int32				kind = 0;
	uint32				token = 0;
	uint32				parent = 0;
	int32				index = -1;
	bool				state = false;
	// For an item added or removed: whether a tool hears of it, which it
	// does of the topmost one alone (the others come and go with it).
	bool				announced = false;
};


class SceneTree {
public:
								SceneTree() = default;
	explicit					SceneTree(const WindowScene& scene);

			const std::string&	Title() const { return fTitle; }
			bool				Active() const { return fActive; }
			BRect				Bounds() const { return fBounds; }

	// NULL when the window has no such item.
			const AccessibleItem* Find(uint32 token) const;
	// The children of an item in reading order; those of the window for 0.
			const std::vector<uint32>& ChildrenOf(uint32 token) const;
	// Where the item is among its parent's children; -1 for none.
			int32				IndexOf(uint32 token) const;
	// The child of parent (0: the window) whose frame holds the point, in
	// the window's units; 0 for none.
			uint32				ChildAt(uint32 parent, BPoint point) const;

	// What a tool must hear for this tree to become next, in the order it
	// is to hear it: items gone (each before its parent), items new (each
	// after its parent), their changes, then the focus leaving one item,
	// the window's activation, the focus arriving at another.
			std::vector<TreeChange> ChangesTo(const SceneTree& next) const;

private:
			std::string			fTitle;
			bool				fActive = false;
			BRect				fBounds;
			std::map<uint32, AccessibleItem> fItems;
			std::vector<uint32>	fTop;
			// Tokens in the scene's order: parents before children.
			std::vector<uint32>	fOrder;
};


// Sorts items into reading order by their frames: rows from the top, an
// item in the row of the first item whose middle line it crosses (or that
// crosses its), each row from the left; ties keep their order.
void			sort_reading_order(std::vector<uint32>& tokens,
					const std::map<uint32, AccessibleItem>& items);


}	// namespace BPrivate


#endif	// _SCENE_TREE_H
