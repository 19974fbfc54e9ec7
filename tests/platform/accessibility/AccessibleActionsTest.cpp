// SPDX-License-Identifier: MIT
/*
 * The kit's side of accessibility, in this process on the headless display:
 * what a tool asks of an item is done in its window's thread exactly as
 * the user's click or key would do it, items keep their tokens, scenes are
 * handed over when they change and only then, and none of it waits on the
 * user's own input or holds it up.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <CheckBox.h>
#include <Slider.h>

#include <Accessibility.h>
#include <DriverQueries.h>
#include <WindowPrivate.h>

#include "ControlTestSupport.h"
#include "Desktop.h"


using namespace BPrivate;
using ControlTest::WindowFixture;


namespace {


const uint32 kToggled = 'tgld';
const uint32 kOther = 'othr';
const uint32 kSlid = 'sld_';


class AccessibleActionsTest : public ::testing::Test {
public:
	AccessibleActionsTest()
		:
		fFixture({kToggled, kOther, kSlid})
	{
	}

	void SetUp() override
	{
		fCheckBox = fFixture.Add(new BCheckBox(BRect(10, 10, 100, 28), "check",
			"Check", new BMessage(kToggled), B_FOLLOW_NONE,
			B_WILL_DRAW | B_NAVIGABLE));
		fOther = fFixture.Add(new BCheckBox(BRect(10, 40, 100, 58), "other",
			"Other", new BMessage(kOther), B_FOLLOW_NONE,
			B_WILL_DRAW | B_NAVIGABLE));
		fDisabled = fFixture.Add(new BCheckBox(BRect(10, 70, 100, 88),
			"disabled", "Disabled", new BMessage(kToggled)));
		fDisabled->SetEnabled(false);
		fSlider = fFixture.Add(new BSlider(BRect(10, 100, 200, 150), "slider",
			"Slider", new BMessage(kSlid), 0, 40));
		fSlider->SetKeyIncrementValue(10);
		fSlider->SetFlags(fSlider->Flags() | B_NAVIGABLE);
		fFixture.Show();
		fFixture.Settle();
		fWindow = WindowPrivate::HostWindowOf(fFixture.Window());
	}

	uint32 TokenOf(BView* view)
	{
		return fFixture.Locked([&] {
			SceneItem item;
			EXPECT_TRUE(ViewPrivate::Describe(view, item));
			return item.token;
		});
	}

	status_t Perform(BView* view, int32 action, int32 value = 0)
	{
		return Accessibility::Default().Perform(fWindow, TokenOf(view), action,
			value);
	}

protected:
	WindowFixture		fFixture;
	BCheckBox*			fCheckBox = NULL;
	BCheckBox*			fOther = NULL;
	BCheckBox*			fDisabled = NULL;
	BSlider*			fSlider = NULL;
	host_window_id		fWindow = kNoHostWindow;
};


}	// namespace


TEST_F(AccessibleActionsTest, ActionsDoWhatTheUserWould)
{
	// A click toggles the check box and reports it, as the pointer's does.
	EXPECT_EQ(Perform(fCheckBox, kAccessibleClick), B_OK);
	ASSERT_TRUE(fFixture.Window()->WaitFor(1));
	EXPECT_EQ(fFixture.Window()->Deliveries()[0].what, kToggled);
	EXPECT_EQ(fFixture.Window()->Deliveries()[0].beValue, B_CONTROL_ON);
	EXPECT_EQ(fFixture.Locked([&] { return fCheckBox->Value(); }), B_CONTROL_ON);

	// The value as an arrow key sets it: within the limits, reported once.
	EXPECT_EQ(Perform(fSlider, kAccessibleSetValue, 30), B_OK);
	EXPECT_EQ(Perform(fSlider, kAccessibleSetValue, 30), B_OK);
	EXPECT_EQ(Perform(fSlider, kAccessibleSetValue, 99), B_OK);
	fFixture.Settle();
	std::vector<ControlTest::Delivery> deliveries = fFixture.Window()->Deliveries();
	ASSERT_EQ(deliveries.size(), 3u);
	EXPECT_EQ(deliveries[1].what, kSlid);
	EXPECT_EQ(deliveries[1].beValue, 30);
	EXPECT_EQ(deliveries[2].beValue, 40);

	struct Case {
		const char*	what;
		BView*		view;
		int32		action;
		status_t	status;
	} refused[] = {
		{"a disabled check box", fDisabled, kAccessibleClick, B_NOT_ALLOWED},
		{"a slider clicked", fSlider, kAccessibleClick, B_NOT_ALLOWED},
		{"a check box given a value", fCheckBox, kAccessibleSetValue, B_NOT_ALLOWED},
		{"a view Tab does not reach", fDisabled, kAccessibleFocus, B_NOT_ALLOWED},
	};
	for (const Case& testCase : refused) {
		SCOPED_TRACE(testCase.what);
		EXPECT_EQ(Perform(testCase.view, testCase.action, 1), testCase.status);
	}
	fFixture.Settle();
	EXPECT_EQ(fFixture.Window()->Count(), 3u);

	EXPECT_EQ(Perform(fOther, kAccessibleFocus), B_OK);
	EXPECT_TRUE(fFixture.Locked([&] { return fOther->IsFocus(); }));
	EXPECT_EQ(Accessibility::Default().Perform(fWindow, 0x7fffffff,
		kAccessibleClick, 0), B_NAME_NOT_FOUND);
	EXPECT_EQ(Accessibility::Default().Perform(fWindow + 1000, TokenOf(fOther),
		kAccessibleClick, 0), B_NAME_NOT_FOUND);
}


TEST_F(AccessibleActionsTest, ItemsKeepTheirTokens)
{
	uint32 check = TokenOf(fCheckBox);
	uint32 other = TokenOf(fOther);
	EXPECT_NE(check, 0u);
	EXPECT_NE(check, other);
	EXPECT_EQ(TokenOf(fCheckBox), check);

	WindowScene scene;
	fFixture.Locked([&] {
		WindowPrivate::Describe(fFixture.Window(), scene);
		return 0;
	});
	bool found = false;
	for (const SceneItem& item : scene.items) {
		if (item.token == check) {
			found = true;
			EXPECT_EQ(item.label, "Check");
			EXPECT_TRUE(item.focusable);
		}
		if (item.label == "Slider") {
			EXPECT_EQ(item.step, 10);
		}
		if (item.label == "Disabled") {
			EXPECT_FALSE(item.focusable);
		}
	}
	EXPECT_TRUE(found);

	// A view gone is no item any more, and its token names no other view.
	fFixture.Locked([&] {
		fOther->RemoveSelf();
		delete fOther;
		return 0;
	});
	fOther = NULL;
	EXPECT_EQ(Accessibility::Default().Perform(fWindow, other, kAccessibleClick, 0),
		B_NAME_NOT_FOUND);
	BCheckBox* added = fFixture.Locked([&] {
		return fFixture.Add(new BCheckBox(BRect(10, 40, 100, 58), "added",
			"Added", NULL));
	});
	EXPECT_NE(TokenOf(added), other);
}


TEST_F(AccessibleActionsTest, ScenesAreHandedOverWhenTheyChange)
{
	Accessibility& accessibility = Accessibility::Default();
	auto publish = [&] {
		fFixture.Locked([&] {
			accessibility.Publish(fFixture.Window());
			return 0;
		});
	};
	std::vector<AccessibleWindow> changed;
	std::vector<host_window_id> removed;
	accessibility.TakeChanges(changed, removed);
	changed.clear();

	publish();
	accessibility.TakeChanges(changed, removed);
	ASSERT_EQ(changed.size(), 1u);
	EXPECT_EQ(changed[0].id, fWindow);
	EXPECT_EQ(changed[0].scene.title, "Controls");

	// The same scene again is no news.
	changed.clear();
	publish();
	accessibility.TakeChanges(changed, removed);
	EXPECT_TRUE(changed.empty());

	fFixture.Locked([&] {
		fCheckBox->SetValue(B_CONTROL_ON);
		return 0;
	});
	publish();
	publish();
	accessibility.TakeChanges(changed, removed);
	ASSERT_EQ(changed.size(), 1u);

	accessibility.WindowRemoved(fWindow);
	accessibility.WindowRemoved(fWindow);
	accessibility.TakeChanges(changed, removed);
	EXPECT_EQ(removed, std::vector<host_window_id>{fWindow});
}


// A screen reader acting on one check box while the user clicks another:
// every action and every click arrives, and nobody waits for the other.
TEST_F(AccessibleActionsTest, ActionsAndTheUsersClicksTogether)
{
	const int kRounds = 200;
	std::atomic<int> failed(0);
	std::thread reader([&] {
		uint32 token = TokenOf(fCheckBox);
		for (int i = 0; i < kRounds; i++) {
			if (Accessibility::Default().Perform(fWindow, token, kAccessibleClick, 0)
					!= B_OK) {
				failed++;
			}
		}
	});
	for (int i = 0; i < kRounds; i++)
		ASSERT_EQ(fFixture.Driver().Click("Other"), B_OK);
	reader.join();
	EXPECT_EQ(failed.load(), 0);
	ASSERT_TRUE(fFixture.Window()->WaitFor(2 * kRounds));
	int toggled = 0;
	int other = 0;
	for (const ControlTest::Delivery& delivery : fFixture.Window()->Deliveries())
		(delivery.what == kToggled ? toggled : other)++;
	EXPECT_EQ(toggled, kRounds);
	EXPECT_EQ(other, kRounds);
}


// The accessibility thread takes the scenes while the window hands them
// over, changed at every present.
TEST_F(AccessibleActionsTest, ScenesAreTakenWhileTheWindowHandsThemOver)
{
	Accessibility& accessibility = Accessibility::Default();
	std::atomic<bool> stop(false);
	std::atomic<int> taken(0);
	std::thread taker([&] {
		while (!stop) {
			std::vector<AccessibleWindow> changed;
			std::vector<host_window_id> removed;
			accessibility.TakeChanges(changed, removed);
			taken += (int)changed.size();
		}
	});
	for (int i = 0; i < 200; i++) {
		// The window describes itself where it presents: in its thread.
		ASSERT_EQ(DriverQueries::Default().RunInWindow(fFixture.Window(),
			[&](BWindow* window) {
				fSlider->SetValue(i % 41);
				accessibility.Publish(window);
			}, 20000000), B_OK);
	}
	stop = true;
	taker.join();
	EXPECT_GT(taken.load(), 0);
}


// The host took the focus away to another program's window, and gave it
// back.
TEST_F(AccessibleActionsTest, TheHostDeactivatesAndActivatesTheWindow)
{
	ASSERT_TRUE(fFixture.Locked([&] { return fFixture.Window()->IsActive(); }));
	DisplayEvent event;
	event.window = fWindow;
	event.kind = kWindowDeactivated;
	Desktop::Default().DispatchEvent(event);
	fFixture.Settle();
	EXPECT_FALSE(fFixture.Locked([&] { return fFixture.Window()->IsActive(); }));
	// Still the front window of this process, which keys go to once the
	// host gives it the focus again.
	EXPECT_TRUE(Desktop::Default().IsFront(fFixture.Window()));

	event.kind = kWindowActivated;
	Desktop::Default().DispatchEvent(event);
	fFixture.Settle();
	EXPECT_TRUE(fFixture.Locked([&] { return fFixture.Window()->IsActive(); }));
}
