// SPDX-License-Identifier: MIT
/*
 * A shown window described for a display: every check box, box and slider
 * in drawing order, with frames in window coordinates, the state a display
 * shows and the box each one lies in; hidden views and plain views are
 * left out, and a control of a kind no display knows still gives its label
 * and value.
 */
#include <Box.h>
#include <CheckBox.h>
#include <Control.h>
#include <Slider.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <WindowPrivate.h>


using namespace BPrivate;


namespace {


// A control the kit has no describer of its own for.
class DialControl : public BControl {
public:
	DialControl(BRect frame)
		:
		BControl(frame, "dial", "Dial", NULL, B_FOLLOW_NONE, B_WILL_DRAW)
	{
	}
};


}	// namespace


TEST(WindowSceneTest, DescribesControlsInDrawingOrderWithTheirState)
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

	DialControl* dial = new DialControl(BRect(200, 5, 280, 30));
	dial->SetValue(7);
	background->AddChild(dial);

	window->Show();
	ASSERT_TRUE(window->Lock());
	WindowScene scene;
	WindowPrivate::Describe(window, scene);
	BRect sliderBar = slider->BarFrame().OffsetByCopy(slider->Frame().LeftTop());
	bool active = window->IsActive();
	window->Quit();

	EXPECT_EQ(scene.title, "Tavrel Settings");
	EXPECT_EQ(scene.active, active);
	EXPECT_TRUE(scene.closable);
	EXPECT_EQ(scene.look, B_TITLED_WINDOW_LOOK);
	EXPECT_EQ(scene.bounds, BRect(0, 0, 299, 199));
	ASSERT_EQ(scene.items.size(), 5u);

	const SceneItem& first = scene.items[0];
	EXPECT_EQ(first.kind, kSceneCheckBox);
	EXPECT_EQ(first.label, "Enable Tavrel");
	EXPECT_EQ(first.value, 1);
	EXPECT_TRUE(first.focused);
	EXPECT_TRUE(first.enabled);
	EXPECT_EQ(first.frame, BRect(10, 5, 120, 23));
	EXPECT_EQ(first.parent, -1);

	EXPECT_EQ(scene.items[1].kind, kSceneBox);
	EXPECT_EQ(scene.items[1].label, "Toggle Keys");
	EXPECT_EQ(scene.items[1].frame.LeftTop(), BPoint(10, 33));

	// Inside the box, in window coordinates.
	const SceneItem& second = scene.items[2];
	EXPECT_EQ(second.label, "Shift");
	EXPECT_EQ(second.frame.LeftTop(), BPoint(20, 48));
	EXPECT_FALSE(second.enabled);
	EXPECT_FALSE(second.focused);
	EXPECT_EQ(second.parent, 1);

	const SceneItem& third = scene.items[3];
	EXPECT_EQ(third.kind, kSceneSlider);
	EXPECT_EQ(third.label, "Acceleration Factor");
	EXPECT_EQ(third.value, 30);
	EXPECT_EQ(third.minimum, 0);
	EXPECT_EQ(third.maximum, 40);
	EXPECT_FLOAT_EQ(third.position, 0.75f);
	EXPECT_EQ(third.hashMarkCount, 5);
	EXPECT_TRUE(third.hashMarksBelow);
	EXPECT_FALSE(third.hashMarksAbove);
	EXPECT_EQ(third.minLabel, "Mix");
	EXPECT_EQ(third.maxLabel, "Max");
	EXPECT_EQ(third.bar, sliderBar);
	EXPECT_EQ(third.parent, -1);

	const SceneItem& last = scene.items[4];
	EXPECT_EQ(last.kind, kSceneControl);
	EXPECT_EQ(last.label, "Dial");
	EXPECT_EQ(last.value, 7);
	EXPECT_EQ(last.frame, BRect(200, 5, 280, 30));
}


TEST(WindowSceneTest, NoWindowGivesAnEmptyScene)
{
	WindowScene scene;
	scene.items.resize(2);
	WindowPrivate::Describe(NULL, scene);
	EXPECT_TRUE(scene.items.empty());
}
