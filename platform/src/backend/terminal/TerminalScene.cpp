// SPDX-License-Identifier: MIT
/*
 * Reading a window's view tree for the terminal.
 */
#include "TerminalScene.h"

#include <Box.h>
#include <CheckBox.h>
#include <Slider.h>
#include <View.h>
#include <Window.h>


namespace BPrivate {


namespace {


// Flattens a view tree into a list of scene items, depth first. GetWindowScene() starts one walk
// per top-level view, and each walk appends to the same scene, so the caller's lock on the window
// must last through all of them. A hidden view ends its branch, children included.
void
AddView(BWindow* window, BView* view, WindowScene* scene)
{
	if (view == NULL || view->IsHidden())
		return;

	SceneItem item;
	// Going through the screen adds up the offsets of all the parents, which the view's own bounds
	// leave out.
	item.frame = window->ConvertFromScreen(view->ConvertToScreen(
		view->Bounds()));
	item.focused = view->IsFocus();

	if (BCheckBox* checkBox = dynamic_cast<BCheckBox*>(view)) {
		item.kind = kSceneCheckBox;
		item.label = checkBox->Label() != NULL ? checkBox->Label() : "";
		item.value = checkBox->Value();
		item.enabled = checkBox->IsEnabled();
	} else if (BSlider* slider = dynamic_cast<BSlider*>(view)) {
		item.kind = kSceneSlider;
		item.label = slider->Label() != NULL ? slider->Label() : "";
		item.value = slider->Value();
		item.enabled = slider->IsEnabled();
		slider->GetLimits(&item.minimum, &item.maximum);
		item.position = slider->Position();
		// The bar starts out in the slider's coordinates and needs the same conversion as the
		// frame.
		item.bar = window->ConvertFromScreen(slider->ConvertToScreen(
			slider->BarFrame()));
		item.hashMarkCount = slider->HashMarkCount();
		item.hashMarksAbove = (slider->HashMarks() & B_HASH_MARKS_TOP) != 0;
		item.hashMarksBelow = (slider->HashMarks() & B_HASH_MARKS_BOTTOM) != 0;
		// Both limit labels or none, as the control itself draws them.
		if (slider->MinLimitLabel() != NULL && slider->MaxLimitLabel() != NULL) {
			item.minLabel = slider->MinLimitLabel();
			item.maxLabel = slider->MaxLimitLabel();
		}
	} else if (BBox* box = dynamic_cast<BBox*>(view)) {
		item.kind = kSceneBox;
		item.label = box->Label() != NULL ? box->Label() : "";
	}
	// A view of another class keeps kind 0 and is left out, but its children are still visited
	// below.
	if (item.kind != 0)
		scene->items.push_back(item);

	for (int32 i = 0; i < view->CountChildren(); i++)
		AddView(window, view->ChildAt(i), scene);
}


}	// namespace


void
GetWindowScene(BWindow* window, WindowScene* scene)
{
	// Cleared before the check, so a NULL window leaves no old items behind; title and active then
	// keep their earlier values.
	scene->items.clear();
	if (window == NULL)
		return;
	scene->title = window->Title() != NULL ? window->Title() : "";
	scene->active = window->IsActive();
	for (int32 i = 0; i < window->CountChildren(); i++)
		AddView(window, window->ChildAt(i), scene);
}


}	// namespace BPrivate
