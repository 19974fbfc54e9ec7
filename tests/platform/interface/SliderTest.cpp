// SPDX-License-Identifier: MIT
#include <Slider.h>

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


// The slider's two messages: this one reports a finished change, kMsgModified a change during a
// drag. A fixture is given the codes a test wants to see delivered.
const uint32 kMsgSet = 'sldS';
const uint32 kMsgModified = 'sldM';


// The panel's slider: 0 to 40 in steps of 10.
BSlider*
NewSlider(int32 value)
{
	// The frame starts with no height to speak of and is 200 wide. Five hash marks over 0 to 40
	// fall on the multiples of 10, the same step as the keys use.
	BSlider* slider = new BSlider(BRect(10, 10, 210, 10), "slider",
		"Acceleration Factor", new BMessage(kMsgSet), 0, 40);
	slider->SetKeyIncrementValue(10);
	slider->SetHashMarks(B_HASH_MARKS_BOTTOM);
	slider->SetHashMarkCount(5);
	slider->SetLimitLabels("Mix", "Max");
	slider->SetValue(value);
	return slider;
}


// The point on the bar's centre line where the thumb shows value.
BPoint
PointFor(BSlider* slider, int32 value)
{
	// The reverse of ValueForPoint(), in the slider's own coordinates: the thumb travels between
	// one pixel inside either end of the bar, so 20 lands in the middle. It holds only for a range
	// of 0 to 40, and tests call it with the window locked.
	const BRect bar = slider->BarFrame();
	const float minPos = bar.left + 1;
	const float maxPos = bar.right - 1;
	return BPoint(minPos + (maxPos - minPos) * value / 40.0f,
		(bar.top + bar.bottom) / 2);
}


struct KeyCase {
	const char*	key;
	int32		start;
	// When this equals start, the key must not send a message.
	int32		result;
};


class SliderKeyTest : public testing::TestWithParam<KeyCase> {
};


}	// namespace


TEST_P(SliderKeyTest, EachKeyThatMovesTheThumbSendsOneMessage)
{
	const KeyCase& keyCase = GetParam();
	WindowFixture fixture({kMsgSet});
	BSlider* slider = fixture.Add(NewSlider(keyCase.start));
	fixture.Show();
	// Keys go to the focused view, so the slider needs the focus before the driver types.
	fixture.Locked([&] { slider->MakeFocus(true); return 0; });

	ASSERT_EQ(fixture.Driver().Key(keyCase.key), B_OK);
	const bool changes = keyCase.result != keyCase.start;
	// Waiting makes sense only if a message is due. Settle() then runs in both cases, so that a
	// surplus message has arrived before the deliveries are counted.
	if (changes) {
		ASSERT_TRUE(fixture.Window()->WaitFor(1));
	}
	fixture.Settle();

	std::vector<Delivery> deliveries = fixture.Window()->Deliveries();
	ASSERT_EQ(deliveries.size(), changes ? 1u : 0u);
	EXPECT_EQ(fixture.Locked([&] { return slider->Value(); }), keyCase.result);
	if (changes) {
		EXPECT_EQ(deliveries[0].beValue, keyCase.result);
		EXPECT_EQ(deliveries[0].controlValue, keyCase.result);
	}
}


INSTANTIATE_TEST_SUITE_P(Keys, SliderKeyTest, testing::Values(
	KeyCase{"Right", 20, 30},
	KeyCase{"Up", 20, 30},
	KeyCase{"Left", 20, 10},
	KeyCase{"Down", 20, 10},
	KeyCase{"Home", 20, 0},
	KeyCase{"End", 20, 40},
	KeyCase{"Right", 35, 40},
	KeyCase{"Right", 40, 40},
	KeyCase{"End", 40, 40},
	KeyCase{"Left", 0, 0},
	KeyCase{"Home", 0, 0},
	KeyCase{"space", 20, 20}),
	[](const testing::TestParamInfo<KeyCase>& info) {
		// Gives names such as RightFrom20. GoogleTest needs them to be unique, so a new case must
		// differ in key or start. The case RightFrom35 shows the limit at work: 35 + 10 stops at
		// 40.
		return std::string(info.param.key) + "From"
			+ std::to_string(info.param.start);
	});


TEST(SliderTest, ClickMovesTheThumbThereAndReportsOnce)
{
	WindowFixture fixture({kMsgSet});
	BSlider* slider = fixture.Add(NewSlider(0));
	fixture.Show();

	// The bar's position is read under the lock, but the click is made without it, so that the
	// window can handle the input.
	const BPoint where = fixture.Locked([&] { return PointFor(slider, 30); });
	fixture.Driver().Click(fixture.ScreenPoint(slider, where));
	ASSERT_TRUE(fixture.Window()->WaitFor(1));
	fixture.Settle();

	std::vector<Delivery> deliveries = fixture.Window()->Deliveries();
	ASSERT_EQ(deliveries.size(), 1u);
	EXPECT_EQ(deliveries[0].beValue, 30);
	EXPECT_EQ(fixture.Locked([&] { return slider->Value(); }), 30);
}


TEST(SliderTest, DragReportsOnReleaseAndModifiesOnTheWay)
{
	WindowFixture fixture({kMsgSet, kMsgModified});
	BSlider* slider = fixture.Add(NewSlider(0));
	slider->SetModificationMessage(new BMessage(kMsgModified));
	fixture.Show();

	BPrivate::TestDriver& driver = fixture.Driver();
	auto screenPointFor = [&](int32 value) {
		return fixture.ScreenPoint(slider,
			fixture.Locked([&] { return PointFor(slider, value); }));
	};
	// The press itself moves the thumb from 0 to 10 and counts as the first modification; the two
	// moves add 20 and 40. The release brings the final message, which makes four.
	driver.MouseDown(screenPointFor(10));
	driver.MouseMoved(screenPointFor(20), B_PRIMARY_MOUSE_BUTTON);
	// Far past the end: the value stops at the maximum.
	BPoint beyond = screenPointFor(40);
	beyond.x += 100;
	driver.MouseMoved(beyond, B_PRIMARY_MOUSE_BUTTON);
	driver.MouseUp(beyond);
	ASSERT_TRUE(fixture.Window()->WaitFor(4));
	fixture.Settle();

	std::vector<Delivery> deliveries = fixture.Window()->Deliveries();
	ASSERT_EQ(deliveries.size(), 4u);
	const int32 modified[] = {10, 20, 40};
	for (int i = 0; i < 3; i++) {
		EXPECT_EQ(deliveries[i].what, kMsgModified) << i;
		EXPECT_EQ(deliveries[i].beValue, modified[i]) << i;
	}
	EXPECT_EQ(deliveries[3].what, kMsgSet);
	EXPECT_EQ(deliveries[3].beValue, 40);
}


TEST(SliderTest, DragBackToTheStartAndDisabledSlidersSendNothing)
{
	WindowFixture fixture({kMsgSet});
	BSlider* slider = fixture.Add(NewSlider(20));
	BSlider* disabled = fixture.Add(NewSlider(20));
	// Both sliders were made with the same frame, so one is moved down to keep the clicks apart.
	disabled->MoveTo(10, 120);
	disabled->SetEnabled(false);
	fixture.Show();

	BPrivate::TestDriver& driver = fixture.Driver();
	auto screenPointFor = [&](BSlider* target, int32 value) {
		return fixture.ScreenPoint(target,
			fixture.Locked([&] { return PointFor(target, value); }));
	};
	driver.MouseDown(screenPointFor(slider, 20));
	driver.MouseMoved(screenPointFor(slider, 40), B_PRIMARY_MOUSE_BUTTON);
	// The thumb comes back to 20, where it was when the button went down, so the release has no
	// change to report.
	driver.MouseMoved(screenPointFor(slider, 20), B_PRIMARY_MOUSE_BUTTON);
	driver.MouseUp(screenPointFor(slider, 20));

	// If the disabled slider reacted, this click would take it to 0 and the End key to 40. It must
	// still be at 20 afterwards.
	driver.Click(screenPointFor(disabled, 0));
	fixture.Locked([&] { disabled->MakeFocus(true); return 0; });
	ASSERT_EQ(driver.Key("End"), B_OK);
	fixture.Settle();

	EXPECT_EQ(fixture.Window()->Count(), 0u);
	EXPECT_EQ(fixture.Locked([&] { return disabled->Value(); }), 20);
}


TEST(SliderTest, TheThumbIsDrawnWhereTheValuePutsIt)
{
	WindowFixture fixture({kMsgSet});
	BSlider* slider = fixture.Add(NewSlider(0));
	fixture.Show();

	const BRect thumbAtZero = fixture.Locked([&] {
		return slider->ThumbFrame();
	});
	const BPoint middle((thumbAtZero.left + thumbAtZero.right) / 2,
		(thumbAtZero.top + thumbAtZero.bottom) / 2);
	// The thumb's colour is sampled rather than written down, so the test does not depend on a
	// particular look.
	const rgb_color withThumb = fixture.PixelAt(slider, middle);

	fixture.Locked([&] { slider->SetValue(40); return 0; });
	EXPECT_NE(fixture.PixelAt(slider, middle), withThumb);
	const BRect thumbAtMax = fixture.Locked([&] {
		return slider->ThumbFrame();
	});
	// The two thumb positions must not overlap, or the place sampled first could still be covered.
	EXPECT_GT(thumbAtMax.left, thumbAtZero.right);
	EXPECT_EQ(fixture.PixelAt(slider, BPoint(
		(thumbAtMax.left + thumbAtMax.right) / 2, middle.y)), withThumb);
}


TEST(SliderTest, SetValueStaysWithinTheLimits)
{
	// A slider that belongs to no window can be used without locking.
	BSlider slider(BRect(0, 0, 100, 10), "slider", NULL, NULL, 0, 40);
	const int32 cases[][2] = {
		{25, 25}, {-5, 0}, {45, 40}, {INT32_MIN, 0}, {INT32_MAX, 40}
	};
	for (const auto& values : cases) {
		slider.SetValue(values[0]);
		EXPECT_EQ(slider.Value(), values[1]) << values[0];
	}

	// A range that leaves 0 out starts at its minimum.
	BSlider above(BRect(0, 0, 100, 10), "above", NULL, NULL, 5, 9);
	// The initial value would be 0, which lies below the range of 5 to 9 and is raised to 5.
	EXPECT_EQ(above.Value(), 5);
}


TEST(SliderTest, PreferredHeightHasARowPerText)
{
	font_height height;
	be_plain_font->GetHeight(&height);
	// Ascent and descent are rounded up separately, so 9.3 and 2.1 would make 10 + 3 = 13, not 12.
	const float textHeight = ceilf(height.ascent) + ceilf(height.descent);

	struct {
		const char*	label;
		const char*	minLabel;
		const char*	maxLabel;
		// The label takes one row, and the two limit labels share another, so having all three
		// texts makes two rows and not three.
		int			rows;
	} cases[] = {
		{NULL, NULL, NULL, 0},
		{"Acceleration Factor", NULL, NULL, 1},
		{NULL, "Mix", NULL, 1},
		{"Acceleration Factor", "Mix", "Max", 2}
	};
	for (const auto& sizeCase : cases) {
		BSlider slider(BRect(0, 0, 250, 10), "slider", sizeCase.label, NULL,
			0, 40);
		slider.SetLimitLabels(sizeCase.minLabel, sizeCase.maxLabel);
		float width, preferredHeight;
		slider.GetPreferredSize(&width, &preferredHeight);
		// Without texts the height is 18. With a text height of 13, two rows would add 34 and give
		// 52.
		EXPECT_FLOAT_EQ(preferredHeight,
			12 + 6 + sizeCase.rows * (textHeight + 4)) << sizeCase.rows;
		// Never narrower than it is.
		EXPECT_FLOAT_EQ(width, 250);
	}

	// A narrow slider grows to fit its texts.
	BSlider narrow(BRect(0, 0, 1, 10), "narrow", "Acceleration Factor",
		NULL, 0, 40);
	float width, preferredHeight;
	narrow.GetPreferredSize(&width, &preferredHeight);
	// The frame is only 1 wide, so the label decides the preferred width.
	EXPECT_FLOAT_EQ(width, be_plain_font->StringWidth("Acceleration Factor"));
}


TEST(SliderTest, ValueForPointMapsTheBarOntoTheRange)
{
	BSlider slider(BRect(0, 0, 416, 40), "slider", NULL, NULL, 0, 40);
	const BRect bar = slider.BarFrame();
	const float minPos = bar.left + 1;
	const float maxPos = bar.right - 1;
	// Only x matters for this slider, so y is left at 0. Points 50 pixels beyond either end give
	// the limits, and the middle of the travel gives 20.
	EXPECT_EQ(slider.ValueForPoint(BPoint(minPos - 50, 0)), 0);
	EXPECT_EQ(slider.ValueForPoint(BPoint(minPos, 0)), 0);
	EXPECT_EQ(slider.ValueForPoint(BPoint((minPos + maxPos) / 2, 0)), 20);
	EXPECT_EQ(slider.ValueForPoint(BPoint(maxPos, 0)), 40);
	EXPECT_EQ(slider.ValueForPoint(BPoint(maxPos + 50, 0)), 40);

	slider.SetPosition(0.25f);
	// A position is a fraction of the range: 0.25 of 0 to 40 is 10, and it reads back as 0.25.
	EXPECT_EQ(slider.Value(), 10);
	EXPECT_FLOAT_EQ(slider.Position(), 0.25f);
}
