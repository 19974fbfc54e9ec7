// SPDX-License-Identifier: MIT
#include <CheckBox.h>

#include <math.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Font.h>

#include <ColorUtils.h>

#include "ControlTestSupport.h"


using ControlTest::Delivery;
using ControlTest::WindowFixture;


namespace {


const uint32 kMsgToggled = 'tgld';


BCheckBox*
NewCheckBox(float top, const char* name, const char* label = "Check me")
{
	// The frame is only 5 high on purpose, as the constructor grows it to a full row. Its width is
	// 140, so an x of 200 in the box's coordinates lies outside.
	return new BCheckBox(BRect(10, top, 150, top + 5), name, label,
		new BMessage(kMsgToggled));
}


// One user gesture with the button held: where it goes down, where the
// pointer passes, and where it comes up, all in the box's coordinates.
struct Gesture {
	// Also becomes the last part of the test's name, so it has to be unique and hold only letters,
	// digits or underscores.
	const char*	name;
	BPoint		down;
	// Points passed with the button held; empty for a plain click.
	std::vector<BPoint> path;
	BPoint		up;
	bool		toggles;
};


class CheckBoxGestureTest : public testing::TestWithParam<Gesture> {
};


}	// namespace


TEST_P(CheckBoxGestureTest, TogglesOnlyOnAReleaseInside)
{
	const Gesture& gesture = GetParam();
	WindowFixture fixture({kMsgToggled});
	BCheckBox* box = fixture.Add(NewCheckBox(10, "box"));
	fixture.Show();

	BPrivate::TestDriver& driver = fixture.Driver();
	// The pointer is brought to the spot before the press, as a real one would be.
	driver.MouseMoved(fixture.ScreenPoint(box, gesture.down));
	driver.MouseDown(fixture.ScreenPoint(box, gesture.down));
	for (BPoint where : gesture.path) {
		driver.MouseMoved(fixture.ScreenPoint(box, where),
			B_PRIMARY_MOUSE_BUTTON);
	}
	driver.MouseUp(fixture.ScreenPoint(box, gesture.up));

	// Waiting makes sense only where a message is due. The other gestures rely on Settle() alone
	// before the count is taken, and there it also gives a surplus second message time to show up.
	if (gesture.toggles) {
		ASSERT_TRUE(fixture.Window()->WaitFor(1));
	}
	fixture.Settle();

	std::vector<Delivery> deliveries = fixture.Window()->Deliveries();
	// This has to be an ASSERT: the checks below index the first delivery, which must exist.
	ASSERT_EQ(deliveries.size(), gesture.toggles ? 1u : 0u);
	EXPECT_EQ(fixture.Locked([&] { return box->Value(); }),
		gesture.toggles ? B_CONTROL_ON : B_CONTROL_OFF);
	if (gesture.toggles) {
		// The value had changed before the message went out.
		EXPECT_EQ(deliveries[0].controlValue, B_CONTROL_ON);
		ASSERT_TRUE(deliveries[0].hasBeValue);
		EXPECT_EQ(deliveries[0].beValue, B_CONTROL_ON);
	}
}


// The last case shows that only the release point counts: down at (5, 5), out to x 200, past the
// width of 140, then back to (20, 6) and up there, which still toggles.
INSTANTIATE_TEST_SUITE_P(Gestures, CheckBoxGestureTest, testing::Values(
	Gesture{"Click", BPoint(5, 5), {}, BPoint(5, 5), true},
	Gesture{"ReleaseOutside", BPoint(5, 5), {BPoint(200, 5)},
		BPoint(200, 5), false},
	Gesture{"ReleaseBelow", BPoint(5, 5), {BPoint(5, 60)}, BPoint(5, 60),
		false},
	Gesture{"OutAndBackIn", BPoint(5, 5), {BPoint(200, 5), BPoint(20, 6)},
		BPoint(20, 6), true}),
	[](const testing::TestParamInfo<Gesture>& info) {
		return std::string(info.param.name);
	});


TEST(CheckBoxTest, EachClickFlipsTheValueAndSendsOneMessage)
{
	WindowFixture fixture({kMsgToggled});
	BCheckBox* box = fixture.Add(NewCheckBox(10, "box"));
	fixture.Show();

	for (int32 click = 1; click <= 3; click++) {
		// Clicks go one at a time, each waiting until the running total of messages reaches its
		// number, so that the third delivery really belongs to the third click.
		ASSERT_EQ(fixture.Driver().Click("box"), B_OK);
		ASSERT_TRUE(fixture.Window()->WaitFor(click));
	}
	fixture.Settle();

	std::vector<Delivery> deliveries = fixture.Window()->Deliveries();
	ASSERT_EQ(deliveries.size(), 3u);
	// The box starts off, so three flips give on, off, on. A box that sent its old value would
	// give the reverse.
	const int32 expected[] = {B_CONTROL_ON, B_CONTROL_OFF, B_CONTROL_ON};
	for (size_t i = 0; i < deliveries.size(); i++) {
		EXPECT_EQ(deliveries[i].what, kMsgToggled);
		EXPECT_EQ(deliveries[i].beValue, expected[i]) << "click " << i;
		EXPECT_EQ(deliveries[i].source, static_cast<void*>(box));
	}
}


TEST(CheckBoxTest, SpaceAndEnterToggleOnlyTheFocusedBox)
{
	WindowFixture fixture({kMsgToggled});
	BCheckBox* first = fixture.Add(NewCheckBox(10, "first"));
	BCheckBox* second = fixture.Add(NewCheckBox(40, "second"));
	fixture.Show();
	// Focus goes to the second box, not the first in the window, so a key that went to the first
	// box would be noticed.
	fixture.Locked([&] { second->MakeFocus(true); return 0; });

	ASSERT_EQ(fixture.Driver().Key("space"), B_OK);
	ASSERT_TRUE(fixture.Window()->WaitFor(1));
	ASSERT_EQ(fixture.Driver().Key("Enter"), B_OK);
	// The count is cumulative: 2 means one message from space and one from Enter.
	ASSERT_TRUE(fixture.Window()->WaitFor(2));
	fixture.Settle();

	std::vector<Delivery> deliveries = fixture.Window()->Deliveries();
	ASSERT_EQ(deliveries.size(), 2u);
	EXPECT_EQ(deliveries[0].source, static_cast<void*>(second));
	EXPECT_EQ(deliveries[0].beValue, B_CONTROL_ON);
	// Enter undoes what space did, which proves that both keys toggle and not merely switch on.
	EXPECT_EQ(deliveries[1].beValue, B_CONTROL_OFF);
	EXPECT_EQ(fixture.Locked([&] { return first->Value(); }), B_CONTROL_OFF);
}


TEST(CheckBoxTest, DisabledBoxIgnoresInputAndIsSkippedByTab)
{
	WindowFixture fixture({kMsgToggled});
	BCheckBox* first = fixture.Add(NewCheckBox(10, "first"));
	BCheckBox* disabled = fixture.Add(NewCheckBox(40, "disabled"));
	BCheckBox* last = fixture.Add(NewCheckBox(70, "last"));
	disabled->SetEnabled(false);
	fixture.Show();

	ASSERT_EQ(fixture.Driver().Click("disabled"), B_OK);
	// Focus is asked for directly so that the space key has its best chance of reaching the
	// disabled box.
	fixture.Locked([&] { disabled->MakeFocus(true); return 0; });
	ASSERT_EQ(fixture.Driver().Key("space"), B_OK);
	fixture.Settle();
	// One count covers both the click and the key.
	EXPECT_EQ(fixture.Window()->Count(), 0u);
	EXPECT_EQ(fixture.Locked([&] { return disabled->Value(); }),
		B_CONTROL_OFF);

	// Starting from the first box, a single Tab must pass over the disabled one in the middle and
	// land on the last.
	fixture.Locked([&] { first->MakeFocus(true); return 0; });
	ASSERT_EQ(fixture.Driver().Key("Tab"), B_OK);
	fixture.Settle();
	EXPECT_TRUE(fixture.Locked([&] { return last->IsFocus(); }));

	// Enabled again, it is back in the Tab order.
	fixture.Locked([&] {
		disabled->SetEnabled(true);
		first->MakeFocus(true);
		return 0;
	});
	ASSERT_EQ(fixture.Driver().Key("Tab"), B_OK);
	fixture.Settle();
	EXPECT_TRUE(fixture.Locked([&] { return disabled->IsFocus(); }));
}


TEST(CheckBoxTest, AnyNonZeroValueIsOnAndSettingSendsNothing)
{
	WindowFixture fixture({kMsgToggled});
	BCheckBox* box = fixture.Add(NewCheckBox(10, "box"));
	fixture.Show();

	// Zero comes last, so switching off is tried on a box that is on.
	const int32 values[] = {0x40, -1, B_CONTROL_ON, 0};
	for (int32 value : values) {
		int32 result = fixture.Locked([&] {
			box->SetValue(value);
			return box->Value();
		});
		EXPECT_EQ(result != 0, value != 0) << value;
		// Rules out storing the number as given: after SetValue(0x40) the box must answer
		// B_CONTROL_ON, not 0x40.
		EXPECT_TRUE(result == B_CONTROL_ON || result == B_CONTROL_OFF);
	}
	fixture.Settle();
	EXPECT_EQ(fixture.Window()->Count(), 0u);
}


TEST(CheckBoxTest, TheMarkShowsExactlyWhileTheBoxIsOn)
{
	WindowFixture fixture({kMsgToggled});
	BCheckBox* box = fixture.Add(NewCheckBox(10, "box"));
	// Read before Show(): from then on the window's thread draws with it.
	BFont font;
	box->GetFont(&font);
	fixture.Show();

	font_height height;
	font.GetHeight(&height);
	// The middle of the square, where the two strokes of the X cross.
	const float middle = floorf((1 + ceilf(3 + height.ascent)) / 2);
	// With an ascent of 9 the far edge is at 12, the middle is floor(13 / 2) = 6, and the pixel
	// read is (6, 8). The 2 added matches the square's lower start in the row.
	const BPoint centre(middle, middle + 2);

	const rgb_color white = BPrivate::make_color(255, 255, 255);
	EXPECT_EQ(fixture.PixelAt(box, centre), white);
	ASSERT_EQ(fixture.Driver().Click("box"), B_OK);
	ASSERT_TRUE(fixture.Window()->WaitFor(1));
	const rgb_color marked = fixture.PixelAt(box, centre);
	EXPECT_NE(marked, white);
	// The mark is told by its tint, more blue than red, so its exact shade and any smoothing are
	// left open.
	EXPECT_GT(marked.blue, marked.red);

	// Switching off from code, with no click, must repaint the box too.
	fixture.Locked([&] { box->SetValue(B_CONTROL_OFF); return 0; });
	EXPECT_EQ(fixture.PixelAt(box, centre), white);
}


TEST(CheckBoxTest, ThePressedLookFollowsThePointerWhileTheButtonIsDown)
{
	WindowFixture fixture({kMsgToggled});
	BCheckBox* box = fixture.Add(NewCheckBox(10, "box"));
	fixture.Show();

	font_height height;
	be_plain_font->GetHeight(&height);
	// The square's outer bottom-right corner: white at rest, outlined
	// while pressed.
	const float corner = ceilf(3 + height.ascent);
	// With an ascent of 9 this is (12, 14). If the square's geometry changes, this point and the
	// centre in the test above have to follow.
	const BPoint edge(corner, corner + 2);
	const rgb_color white = BPrivate::make_color(255, 255, 255);
	// Reads the pixel anew on each call, so it can be asked after every step of the drag.
	auto pressedLook = [&] { return fixture.PixelAt(box, edge) != white; };

	BPrivate::TestDriver& driver = fixture.Driver();
	const BPoint inside = fixture.ScreenPoint(box, BPoint(5, 5));
	const BPoint outside = fixture.ScreenPoint(box, BPoint(5, 80));
	EXPECT_FALSE(pressedLook());
	driver.MouseMoved(inside);
	driver.MouseDown(inside);
	EXPECT_TRUE(pressedLook());
	// The held button is passed along with each move, which makes this a drag and not plain
	// hovering.
	driver.MouseMoved(outside, B_PRIMARY_MOUSE_BUTTON);
	EXPECT_FALSE(pressedLook());
	driver.MouseMoved(inside, B_PRIMARY_MOUSE_BUTTON);
	EXPECT_TRUE(pressedLook());
	driver.MouseMoved(outside, B_PRIMARY_MOUSE_BUTTON);
	// The release is outside, so the whole drag, despite showing the pressed look twice, must end
	// with no message.
	driver.MouseUp(outside);
	EXPECT_FALSE(pressedLook());
	fixture.Settle();
	EXPECT_EQ(fixture.Window()->Count(), 0u);
}


TEST(CheckBoxTest, SizesComeFromThePlainFont)
{
	font_height height;
	be_plain_font->GetHeight(&height);
	// The sum is rounded once, at the end: an ascent of 9.3 and a descent of 2.4 give 17.7, so 18.
	// Rounding each part first would give 19.
	const float rowHeight = ceilf(6 + height.ascent + height.descent);

	const char* labels[] = {"Enable Tavrel", "Command", "", NULL};
	for (const char* label : labels) {
		// The frame is 1 high, too low for any row, and the box belongs to no window, so its size
		// can come only from the font.
		BCheckBox box(BRect(0, 0, 300, 1), "box", label, NULL);
		// The constructor grows a frame that is too low.
		EXPECT_FLOAT_EQ(box.Bounds().Height(), rowHeight);

		float width, preferredHeight;
		box.GetPreferredSize(&width, &preferredHeight);
		const float labelWidth
			= label != NULL ? be_plain_font->StringWidth(label) : 0;
		// An ascent of 9.3 and a label 50 wide give 71.3, so 72. With no label the text adds
		// nothing and the width is 22.
		EXPECT_FLOAT_EQ(width, ceilf(12 + height.ascent + labelWidth))
			<< (label != NULL ? label : "(none)");
		EXPECT_FLOAT_EQ(preferredHeight, rowHeight);

		box.ResizeToPreferred();
		EXPECT_FLOAT_EQ(box.Frame().Width(), width);
		// Resizing must leave the top left corner where it was.
		EXPECT_EQ(box.Frame().LeftTop(), BPoint(0, 0));
	}

	// A frame that is high enough already is left alone.
	BCheckBox tall(BRect(0, 0, 50, 40), "tall", "Tall", NULL);
	// Holds only while a row of the plain font is no higher than 40.
	EXPECT_FLOAT_EQ(tall.Bounds().Height(), 40);
}
