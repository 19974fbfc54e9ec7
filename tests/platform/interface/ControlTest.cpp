// SPDX-License-Identifier: MIT
#include <Control.h>

#include <string.h>

#include <gtest/gtest.h>

#include <Looper.h>

#include "ControlTestSupport.h"


using ControlTest::Delivery;
using ControlTest::WindowFixture;


namespace {


// Checks how a control delivers its message, keeps its target, changes its navigation flag and
// stores its label. Delivery tests put a control into a recording window, invoke it under the
// window's lock and wait for the message to arrive in the window's thread. The others need no
// window and work on a control directly.
const uint32 kMsgInvoked = 'invk';


// The control takes over the message. It has no target of its own yet.
BControl*
NewControl(const char* name, uint32 flags = B_WILL_DRAW | B_NAVIGABLE)
{
	return new BControl(BRect(10, 10, 60, 30), name, "Label",
		new BMessage(kMsgInvoked), B_FOLLOW_LEFT | B_FOLLOW_TOP, flags);
}


// A looper of its own that counts what it is sent.
class CountingLooper : public BLooper {
public:
	CountingLooper() : BLooper("elsewhere") {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kMsgInvoked) {
			BLooper::MessageReceived(message);
			return;
		}
		// The looper's thread counts while the test's thread waits, so both take this lock.
		std::lock_guard<std::mutex> lock(fLock);
		fCount++;
		fChanged.notify_all();
	}

	// Returns at once if the count was reached before the call; otherwise it gives up at the
	// deadline with false.
	bool WaitFor(int count)
	{
		std::unique_lock<std::mutex> lock(fLock);
		return fChanged.wait_for(lock, ControlTest::kDeadline,
			[this, count] { return fCount >= count; });
	}

private:
	std::mutex				fLock;
	std::condition_variable	fChanged;
	int						fCount = 0;
};


}	// namespace


TEST(ControlTest, InvokeSendsACopyWithTheControlsFields)
{
	WindowFixture fixture({kMsgInvoked});
	BControl* control = fixture.Add(NewControl("control"));
	fixture.Show();

	status_t status = fixture.Locked([&] {
		control->SetValue(7);
		return control->Invoke();
	});
	ASSERT_EQ(status, B_OK);
	ASSERT_TRUE(fixture.Window()->WaitFor(1));
	// WaitFor() is content with the first message; settling gives a surplus one time to arrive, so
	// the size check is exact.
	fixture.Settle();

	std::vector<Delivery> deliveries = fixture.Window()->Deliveries();
	ASSERT_EQ(deliveries.size(), 1u);
	EXPECT_EQ(deliveries[0].what, kMsgInvoked);
	EXPECT_TRUE(deliveries[0].hasWhen);
	EXPECT_TRUE(deliveries[0].hasSender);
	EXPECT_EQ(deliveries[0].source, static_cast<void*>(control));
	EXPECT_EQ(deliveries[0].beValue, 7);

	// The model message itself stays bare.
	EXPECT_TRUE(fixture.Locked([&] { return control->Message()->IsEmpty(); }));
}


TEST(ControlTest, InvokeNotifyWithoutAMessageTellsTheTargetNothing)
{
	WindowFixture fixture({kMsgInvoked});
	BControl* control = fixture.Add(NewControl("control"));
	fixture.Show();

	// The real message follows the empty one and serves as a marker: once it has arrived and
	// things have settled, a message from the first call would have been counted too.
	fixture.Locked([&] {
		control->InvokeNotify(NULL, B_CONTROL_MODIFIED);
		return control->InvokeNotify(control->Message(), B_CONTROL_INVOKED);
	});
	ASSERT_TRUE(fixture.Window()->WaitFor(1));
	fixture.Settle();
	EXPECT_EQ(fixture.Window()->Count(), 1u);
}


TEST(ControlTest, ATargetSetBeforeAttachingIsKept)
{
	// Created outside the block so that it outlives the control that targets it.
	CountingLooper* elsewhere = new CountingLooper;
	elsewhere->Run();
	{
		WindowFixture fixture({kMsgInvoked});
		BControl* control = NewControl("control");
		control->SetTarget(elsewhere);
		fixture.Add(control);
		fixture.Show();

		fixture.Locked([&] { return control->Invoke(); });
		EXPECT_TRUE(elsewhere->WaitFor(1));
		fixture.Settle();
		EXPECT_EQ(fixture.Window()->Count(), 0u);
	}
	// Quit() needs the lock and deletes the looper.
	if (elsewhere->Lock())
		elsewhere->Quit();
}


TEST(ControlTest, DisablingTakesAwayOnlyTheNavigationItHad)
{
	// The second set lacks navigation, so enabling again must not add it.
	const uint32 flagSets[] = {B_WILL_DRAW | B_NAVIGABLE, B_WILL_DRAW};
	for (uint32 flags : flagSets) {
		BControl control(BRect(0, 0, 10, 10), "control", NULL, NULL,
			B_FOLLOW_LEFT | B_FOLLOW_TOP, flags);
		control.SetEnabled(false);
		EXPECT_FALSE(control.IsEnabled());
		EXPECT_EQ(control.Flags() & B_NAVIGABLE, 0u);
		control.SetEnabled(true);
		EXPECT_TRUE(control.IsEnabled());
		EXPECT_EQ(control.Flags(), flags);
	}
}


TEST(ControlTest, LabelIsCopiedAndMayBeUnset)
{
	char text[] = "First";
	BControl control(BRect(0, 0, 10, 10), "control", text, NULL,
		B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	// Overwrites the caller's buffer with a text of equal length; a control that kept the pointer
	// would now show it.
	strcpy(text, "Other");
	EXPECT_STREQ(control.Label(), "First");
	control.SetLabel(NULL);
	EXPECT_EQ(control.Label(), nullptr);
	control.SetLabel("");
	EXPECT_STREQ(control.Label(), "");
}
