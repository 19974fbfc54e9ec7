// SPDX-License-Identifier: MIT
#include <Box.h>

#include <gtest/gtest.h>

#include <Messenger.h>

#include <ColorUtils.h>

#include "ControlTestSupport.h"


using ControlTest::WindowFixture;


namespace {


const uint32 kMsgStray = 'stry';


// A parent that records what its children pass up to it.
class ParentView : public BView {
public:
	ParentView()
		:
		BView(BRect(0, 0, 250, 150), "parent", B_FOLLOW_ALL_SIDES,
			B_WILL_DRAW)
	{
		// Three unequal channels make a colour that no grey can equal, so a box that takes it on
		// can be told from one that kept the panel grey.
		SetViewColor(BPrivate::make_color(200, 210, 220));
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgStray)
			fStrays.Signal();
		else
			BView::MessageReceived(message);
	}

	// Lets the test thread wait for something that happens in the window's thread. The count never
	// goes back down, so a Wait() that starts after the Signal() returns at once.
	struct Flag {
		void Signal()
		{
			std::lock_guard<std::mutex> lock(fLock);
			fCount++;
			fChanged.notify_all();
		}
		bool Wait()
		{
			std::unique_lock<std::mutex> lock(fLock);
			// The predicate is checked again on each wake-up, so a spurious one does not end the
			// wait. At the deadline the result is false if nothing was signalled.
			return fChanged.wait_for(lock, ControlTest::kDeadline,
				[this] { return fCount > 0; });
		}
		std::mutex				fLock;
		std::condition_variable	fChanged;
		int						fCount = 0;
	} fStrays;
};


}	// namespace


TEST(BoxTest, StartsInPanelGreyAndTakesItsParentsColourOnAttaching)
{
	BBox* box = new BBox(BRect(10, 10, 200, 100), "box");
	EXPECT_EQ(box->ViewColor(), ui_color(B_PANEL_BACKGROUND_COLOR));
	EXPECT_EQ(box->Border(), B_FANCY_BORDER);
	EXPECT_EQ(box->Label(), nullptr);

	WindowFixture fixture({});
	ParentView* parent = fixture.Add(new ParentView);
	// The window is never shown in this test: attaching alone has to change the colours.
	parent->AddChild(box);
	EXPECT_EQ(box->ViewColor(), BPrivate::make_color(200, 210, 220));
	EXPECT_EQ(box->LowColor(), BPrivate::make_color(200, 210, 220));
}


TEST(BoxTest, MessagesItDoesNotKnowGoOnToItsParent)
{
	WindowFixture fixture({});
	ParentView* parent = fixture.Add(new ParentView);
	BBox* box = new BBox(BRect(10, 10, 200, 100), "box");
	parent->AddChild(box);
	fixture.Show();

	// The message is aimed at the box itself, so it reaches the parent only if the box hands on
	// what it does not handle.
	ASSERT_EQ(BMessenger(box).SendMessage(kMsgStray), B_OK);
	EXPECT_TRUE(parent->fStrays.Wait());
}


TEST(BoxTest, TheBorderFollowsTheBorderStyle)
{
	WindowFixture fixture({});
	BBox* box = fixture.Add(new BBox(BRect(10, 10, 200, 100), "box"));
	box->SetLabel("Toggle Keys");
	fixture.Show();

	// Half way down the left edge: the groove's shadow, then nothing.
	const BPoint edge(0, 50);
	const rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
	const rgb_color fancy = fixture.PixelAt(box, edge);
	EXPECT_NE(fancy, panel);
	// Only the direction is checked, darker than the panel, which leaves the exact shade open.
	EXPECT_LT(fancy.red, panel.red);

	fixture.Locked([&] { box->SetBorder(B_NO_BORDER); return 0; });
	EXPECT_EQ(fixture.PixelAt(box, edge), panel);
}


TEST(BoxTest, LabelIsCopiedAndMayBeCleared)
{
	BBox box(BRect(0, 0, 100, 50));
	char text[] = "Toggle Keys";
	box.SetLabel(text);
	// A box that kept the caller's pointer would now answer "Xoggle Keys".
	text[0] = 'X';
	EXPECT_STREQ(box.Label(), "Toggle Keys");
	box.SetLabel(NULL);
	EXPECT_EQ(box.Label(), nullptr);
	box.SetBorder(B_PLAIN_BORDER);
	EXPECT_EQ(box.Border(), B_PLAIN_BORDER);
}
