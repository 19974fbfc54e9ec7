// SPDX-License-Identifier: MIT
/*
 * A window as the interface kit describes it to a display: what each
 * control is, where it is, what it says and which state it is in. The kit
 * hands one to the backend with every present, beside the pixels; a backend
 * that draws controls itself (a terminal) draws from it and never sees a
 * view, so a backend knows scenes, not controls.
 *
 * The accessibility layer reads the same scenes (Accessibility.h), which
 * is why each item carries a token that stays its view's.
 *
 * Each control describes itself (ViewPrivate::SetDescriber, from its
 * constructor); plain views are not described. A control of a kind a
 * backend does not know still shows as its label and value, so a new
 * control needs no change in any backend.
 *
 * All geometry is in the kit's units, in window coordinates, so that a
 * window that moves keeps its scene. They are not device pixels nor cells:
 * a backend that draws at another scale, or on character cells, maps them
 * itself.
 */
#ifndef _WINDOW_SCENE_H
#define _WINDOW_SCENE_H


#include <string>
#include <vector>

#include <GraphicsDefs.h>
#include <Rect.h>


namespace BPrivate {


enum scene_item_kind {
	kSceneControl = 1,	// any other control: a label and a value
	kSceneCheckBox,		// on (value != 0) or off, with its label
	kSceneSlider,		// a value between limits on a bar
	kSceneBox			// a border around other items, titled by its label
};


struct SceneItem {
	int32				kind = kSceneControl;
	// The view's own number: the same in every scene of its window for as
	// long as the view lives, never that of another view of the process,
	// so that what is told about an item later (an action on it, what
	// changed since the last scene) finds the same view.
	uint32				token = 0;
	// The item whose frame this one lies in (a box around a check box), as
	// an index into the scene's items; -1 for the window itself.
	int32				parent = -1;
	BRect				frame;
	std::string			label;
	int32				value = 0;
	bool				enabled = true;
	bool				focused = false;
	// Whether Tab can reach it (B_NAVIGABLE).
	bool				focusable = false;

	// Sliders only.
	int32				minimum = 0;
	int32				maximum = 0;
	// How far one arrow key moves it.
	int32				step = 0;
	float				position = 0;		// 0 at the minimum, 1 at the maximum
	BRect				bar;
	int32				hashMarkCount = 0;
	bool				hashMarksBelow = false;
	bool				hashMarksAbove = false;
	// Both or neither, as the slider draws them.
	std::string			minLabel;
	std::string			maxLabel;
};


struct WindowScene {
	std::string			title;
	bool				active = false;
	// Whether the user may close it (a close box), and the window_look
	// (B_TITLED_WINDOW_LOOK ...) that says whether it has a title tab.
	bool				closable = true;
	int32				look = 1;			// B_TITLED_WINDOW_LOOK
	// The content, (0, 0) to its width and height; what no item covers is
	// filled with background.
	BRect				bounds;
	rgb_color			background = {216, 216, 216, 255};	// the panel grey
	// In drawing order: parents before their children.
	std::vector<SceneItem> items;
};


}	// namespace BPrivate


#endif	// _WINDOW_SCENE_H
