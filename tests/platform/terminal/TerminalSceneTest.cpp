// SPDX-License-Identifier: MIT
/*
 * Reading a shown window's views for the terminal: every check box, box
 * and slider in drawing order, with frames in window coordinates and the
 * state the terminal shows; hidden views and plain views are left out.
 */
#include <Box.h>
#include <CheckBox.h>
#include <Slider.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include "TerminalScene.h"


using namespace BPrivate;


// Builds a real window holding each kind of view the scene reports, plus two that it leaves out,
// then has GetWindowScene() turn the view tree into a flat list of items. The window's lock is
// held while its views are read, and the window is gone before the checks run, so they rest on the
// copied scene alone. The second test covers the call without a window.
TEST(TerminalSceneTest, ReadsControlsInDrawingOrderWithTheirState)
{
	BWindow* window = new BWindow(BRect(100, 100, 399, 299), "Tavrel Settings",
		B_TITLED_WINDOW, B_NOT_RESIZABLE);
	BView* background = new BView(window->Bounds(), "", B_FOLLOW_ALL_SIDES,
		B_WILL_DRAW);
	window->AddChild(background);

	BCheckBox* enable = new BCheckBox(BRect(10, 5, 120, 23), "fEnabled",
		"Enable Tavrel", NULL);
	enable->SetValue(1);
	background->AddChild(enable);
	enable->MakeFocus(true);

	BBox* box = new BBox(BRect(10, 33, 160, 116));
	box->SetLabel("Toggle Keys");
	background->AddChild(box);
	BCheckBox* shift = new BCheckBox(BRect(10, 15, 70, 33), "", "Shift", NULL);
	shift->SetEnabled(false);
	box->AddChild(shift);
	BCheckBox* hidden = new BCheckBox(BRect(80, 15, 140, 33), "", "Hidden", NULL);
	box->AddChild(hidden);
	hidden->Hide();

	BSlider* slider = new BSlider(BRect(10, 126, 158, 178), "accel_slider",
		"Acceleration Factor", NULL, 0, 40);
	slider->SetHashMarks(B_HASH_MARKS_BOTTOM);
	slider->SetHashMarkCount(5);
	slider->SetValue(30);
	slider->SetLimitLabels("Mix", "Max");
	background->AddChild(slider);

	// Once shown, the window runs its own thread, so the views may be read only under its lock.
	// Quit() below needs that lock too.
	window->Show();
	ASSERT_TRUE(window->Lock());
	WindowScene scene;
	GetWindowScene(window, &scene);
	// BarFrame() is in the slider's own coordinates. Adding the slider's corner is enough, as its
	// parent starts at the window's origin. This has to come before Quit(), which deletes the
	// slider along with the window.
	BRect sliderBar = slider->BarFrame().OffsetByCopy(slider->Frame().LeftTop());
	window->Quit();

	EXPECT_EQ(scene.title, "Tavrel Settings");
	// Four of the six added views: the background and the hidden check box are skipped. The check
	// is fatal because the items are indexed below.
	ASSERT_EQ(scene.items.size(), 4u);

	const SceneItem& first = scene.items[0];
	EXPECT_EQ(first.kind, kSceneCheckBox);
	EXPECT_EQ(first.label, "Enable Tavrel");
	EXPECT_EQ(first.value, 1);
	EXPECT_TRUE(first.focused);
	EXPECT_TRUE(first.enabled);
	EXPECT_EQ(first.frame, BRect(10, 5, 120, 23));

	EXPECT_EQ(scene.items[1].kind, kSceneBox);
	EXPECT_EQ(scene.items[1].label, "Toggle Keys");
	EXPECT_EQ(scene.items[1].frame.LeftTop(), BPoint(10, 33));

	// Inside the box, in window coordinates.
	const SceneItem& second = scene.items[2];
	EXPECT_EQ(second.label, "Shift");
	// The box's corner (10, 33) plus the check box's own (10, 15) gives (20, 48).
	EXPECT_EQ(second.frame.LeftTop(), BPoint(20, 48));
	EXPECT_FALSE(second.enabled);
	EXPECT_FALSE(second.focused);

	const SceneItem& last = scene.items[3];
	EXPECT_EQ(last.kind, kSceneSlider);
	EXPECT_EQ(last.label, "Acceleration Factor");
	EXPECT_EQ(last.value, 30);
	EXPECT_EQ(last.minimum, 0);
	EXPECT_EQ(last.maximum, 40);
	// The position is the value's share of the range: (30 - 0) / (40 - 0) = 0.75.
	EXPECT_FLOAT_EQ(last.position, 0.75f);
	EXPECT_EQ(last.hashMarkCount, 5);
	EXPECT_TRUE(last.hashMarksBelow);
	EXPECT_FALSE(last.hashMarksAbove);
	EXPECT_EQ(last.minLabel, "Mix");
	EXPECT_EQ(last.maxLabel, "Max");
	EXPECT_EQ(last.bar, sliderBar);
}


TEST(TerminalSceneTest, NoWindowGivesAnEmptyScene)
{
	WindowScene scene;
	// Leftover items, so that an empty list shows the call cleared the scene and did not just
	// leave it as it was.
	scene.items.resize(2);
	GetWindowScene(NULL, &scene);
	EXPECT_TRUE(scene.items.empty());
}
