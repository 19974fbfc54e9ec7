// SPDX-License-Identifier: MIT
/*
 * What a window shows, as the terminal draws it: the kind, place and state
 * of each control, read from the window's view tree while the window is
 * locked. The terminal keeps the last one per window, so that it can redraw
 * (after a resize, a move) without asking the window again.
 */
#ifndef TERMINAL_SCENE_H
#define TERMINAL_SCENE_H


#include <string>
#include <vector>

#include <Rect.h>


class BWindow;


namespace BPrivate {


enum scene_item_kind {
	kSceneCheckBox = 1,
	kSceneSlider,
	kSceneBox
};


// One control. Frames are in window coordinates, so that a window that
// moves keeps its scene.
struct SceneItem {
	int32				kind = 0;
	BRect				frame;
	std::string			label;
	int32				value = 0;
	bool				enabled = true;
	bool				focused = false;

	// Sliders only.
	int32				minimum = 0;
	int32				maximum = 0;
	float				position = 0;		// 0 at the minimum, 1 at the maximum
	BRect				bar;
	int32				hashMarkCount = 0;
	bool				hashMarksBelow = false;
	bool				hashMarksAbove = false;
	std::string			minLabel;
	std::string			maxLabel;
};


struct WindowScene {
	std::string			title;
	bool				active = false;
	// In drawing order: parents before their children.
	std::vector<SceneItem> items;
};


// Reads the scene of window, which the caller has locked.
void GetWindowScene(BWindow* window, WindowScene* scene);


}	// namespace BPrivate


#endif	// TERMINAL_SCENE_H
