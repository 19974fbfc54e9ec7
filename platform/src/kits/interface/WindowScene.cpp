// SPDX-License-Identifier: MIT
/*
 * Describing a window for a display: a walk over its view tree that lets
 * every control say what it is (ViewPrivate::Describe), so that no display
 * has to know any control.
 */
#include <WindowPrivate.h>

#include <View.h>

#include <ViewPrivate.h>


namespace BPrivate {


namespace {


void
DescribeViews(const BView* view, int32 parent, WindowScene& scene)
{
	for (int32 i = 0; const BView* child = view->ChildAt(i); i++) {
		// A hidden view hides its children too.
		if (child->IsHidden())
			continue;
		int32 childParent = parent;
		SceneItem item;
		item.parent = parent;
		if (ViewPrivate::Describe(child, item)) {
			childParent = (int32)scene.items.size();
			scene.items.push_back(std::move(item));
		}
		DescribeViews(child, childParent, scene);
	}
}


}	// namespace


void
WindowPrivate::Describe(const BWindow* window, WindowScene& scene)
{
	scene = WindowScene();
	if (window == NULL)
		return;
	scene.title = window->Title() != NULL ? window->Title() : "";
	scene.active = window->IsActive();
	scene.closable = (window->Flags() & B_NOT_CLOSABLE) == 0;
	scene.look = window->Look();
	scene.bounds = window->Bounds();
	if (window->fTopView != NULL) {
		scene.background = window->fTopView->ViewColor();
		DescribeViews(window->fTopView, -1, scene);
	}
}


}	// namespace BPrivate
