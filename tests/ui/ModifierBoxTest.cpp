// SPDX-License-Identifier: MIT
#include "ModifierBox.h"

#include <math.h>

#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include <CheckBox.h>
#include <Font.h>
#include <Messenger.h>
#include <Window.h>

#include <TestDriver.h>

#include "MessageCodes.h"
#include "ModifierView.h"


namespace {


const std::chrono::seconds kDeadline(20);
const uint32 kMsgStray = 'stry';
// The bits of the five rows together: Shift 0x01, Command 0x02, Control 0x04, Option 0x40 and Menu
// 0x80.
const uint32 kAllBits = 0xC7;


// Counts with a deadline on every wait.
class Counter {
public:
	// Runs in the window's thread while the test waits in its own, so the list is changed only
	// under the lock.
	void Add(uint32 mask)
	{
		std::lock_guard<std::mutex> lock(fLock);
		fMasks.push_back(mask);
		fChanged.notify_all();
	}

	// The count is the total since construction, not the number still to come. It returns true as
	// soon as at least that many are there and false after the deadline, so a surplus goes
	// unnoticed here; tests that care call Settle() and then compare Masks().
	bool WaitFor(size_t count)
	{
		std::unique_lock<std::mutex> lock(fLock);
		return fChanged.wait_for(lock, kDeadline,
			[this, count] { return fMasks.size() >= count; });
	}

	// Returns a copy, so the caller can compare it without holding the lock.
	std::vector<uint32> Masks()
	{
		std::lock_guard<std::mutex> lock(fLock);
		return fMasks;
	}

private:
	std::mutex				fLock;
	std::condition_variable	fChanged;
	std::vector<uint32>		fMasks;
};


// The box's parent: sees whatever the box passes on.
class Background : public BView {
public:
	Background(BRect frame)
		:
		BView(frame, "background", B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
	{
	}

	// BView hands a message it does not know to the next handler, which for the box is this
	// parent. Only the number of strays matters, so the recorded 0 has no meaning.
	void MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgStray)
			fStrays.Add(0);
		else
			BView::MessageReceived(message);
	}

	Counter fStrays;
};


// Set up the way the settings window sets up its box; records the mask
// the box reports at the moment each 'tvTC' is handled.
class BoxWindow : public BWindow {
public:
	BoxWindow(uint32 mask, uint32 defaultMask)
		:
		BWindow(BRect(100, 100, 399, 299), "Toggle Keys test",
			B_TITLED_WINDOW, B_NOT_RESIZABLE | B_ASYNCHRONOUS_CONTROLS)
	{
		// The box gets a rectangle without extent because it works out its own size. Default mask,
		// message and target are all set before the window is shown, hence before a click can
		// arrive.
		fBackground = new Background(Bounds());
		AddChild(fBackground);

		fBox = new ModifierBox(BRect(10, 10, 10, 10), "Toggle Keys", mask);
		fBox->SetDefaultModifierMask(defaultMask);
		fBox->SetMessage(new BMessage(kMsgToggleChanged));
		fBox->SetTarget(this, NULL);
		fBackground->AddChild(fBox);
		fBox->SetEnabled(true);
	}

	// The mask is read when the report is handled, not when it is sent. A fallback made after the
	// report was handled would therefore show up as a wrong value.
	void MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgToggleChanged)
			fReports.Add(fBox->GetModifierMask());
		else
			BWindow::MessageReceived(message);
	}

	ModifierBox*	fBox;
	Background*		fBackground;
	Counter			fReports;
};


class ModifierBoxTest : public testing::Test {
protected:
	// Once Show() has run, the window has a thread of its own, and from then on the test must lock
	// the window before it touches the window's views.
	void Start(uint32 mask, uint32 defaultMask = 0)
	{
		fWindow = new BoxWindow(mask, defaultMask);
		fWindow->Show();
	}

	// Quit() must be called with the window locked, and it also deletes the window, so there is no
	// delete here.
	void TearDown() override
	{
		if (fWindow != NULL && fWindow->Lock())
			fWindow->Quit();
	}

	// The children of the box are its check boxes in the order of ModifierList. Call this only
	// with the window locked.
	BCheckBox* CheckBox(int32 index)
	{
		return static_cast<BCheckBox*>(fWindow->fBox->ChildAt(index));
	}

	// The position is worked out under the lock, but the lock is given back before the click,
	// because the window's thread needs it to handle that click. The call does not wait for a
	// report; follow it with WaitFor() or Settle().
	void Click(int32 index)
	{
		fWindow->Lock();
		BCheckBox* box = CheckBox(index);
		BPoint where = box->ConvertToScreen(BPoint(5, 5));
		fWindow->Unlock();
		fDriver.Click(where);
	}

	// Twice, so that what the first round sets off is handled too.
	void Settle()
	{
		fDriver.Sync();
		fDriver.Sync();
		fDriver.Sync();
	}

	uint32 Mask()
	{
		fWindow->Lock();
		uint32 mask = fWindow->fBox->GetModifierMask();
		fWindow->Unlock();
		return mask;
	}

	BoxWindow*				fWindow = NULL;
	BPrivate::TestDriver	fDriver{20000000};
};


// Index of each row in the box, by its bit.
int32
IndexOf(uint32 bit)
{
	// Looks for an exact match, so a value with several bits set finds no row and gives -1, just
	// like an unknown bit.
	for (int32 i = 0; i < ModifierBox::kModifierCount; i++) {
		if (ModifierBox::ModifierList[i].mask == bit)
			return i;
	}
	return -1;
}


}	// namespace


TEST(ModifierListTest, RowsAreInScreenOrder)
{
	const struct {
		uint32		mask;
		const char*	label;
	} expected[] = {
		{B_SHIFT_KEY, "Shift"}, {B_CONTROL_KEY, "Control"},
		{B_COMMAND_KEY, "Command"}, {B_OPTION_KEY, "Option"},
		{B_MENU_KEY, "Menu"}
	};
	// Fatal, because the loop below indexes five entries in both tables.
	ASSERT_EQ(ModifierBox::kModifierCount, 5);
	for (int32 i = 0; i < 5; i++) {
		EXPECT_EQ(ModifierBox::ModifierList[i].mask, expected[i].mask);
		EXPECT_STREQ(ModifierBox::ModifierList[i].label, expected[i].label);
	}
}


TEST(ModifierBoxStartTest, OnlyTheBitsOfTheFiveRowsTurnCheckBoxesOn)
{
	// Bits without a row must be dropped: 0x20 and 0x138 share no bit with 0xC7 and leave all
	// boxes off, while 0xFF comes back as 0xC7 and 0x05 stays as it is.
	const uint32 masks[] = {0x40, 0x20, 0, 0x05, 0xFF, 0xFFFFFFFF, 0x138};
	for (uint32 mask : masks) {
		ModifierBox box(BRect(0, 0, 0, 0), NULL, mask);
		EXPECT_EQ(box.GetModifierMask(), mask & kAllBits) << mask;
		for (int32 i = 0; i < ModifierBox::kModifierCount; i++) {
			BCheckBox* checkBox = static_cast<BCheckBox*>(box.ChildAt(i));
			EXPECT_EQ(checkBox->Value() != 0,
				(mask & ModifierBox::ModifierList[i].mask) != 0)
				<< mask << " row " << i;
			EXPECT_STREQ(checkBox->Label(), ModifierBox::ModifierList[i].label);
		}
	}
}


TEST(ModifierBoxStartTest, LayoutFollowsTheWidthOfCommand)
{
	ModifierBox box(BRect(10, 40, 10, 40), "Toggle Keys", 0);
	EXPECT_STREQ(box.Label(), "Toggle Keys");
	EXPECT_EQ(box.Frame().LeftTop(), BPoint(10, 40));

	// The height of all five rows is taken from the preferred height of a check box labelled
	// "Shift".
	BCheckBox probe(BRect(0, 0, 10, 10), "", "Shift", NULL);
	float unusedWidth, h;
	probe.GetPreferredSize(&unusedWidth, &h);

	// The first three rows stand at x = 10. The other two start at the width of "Command" plus 20,
	// plus another 15, so the second column moves with the font.
	const float w = be_plain_font->StringWidth("Command") + 20;
	float right = 0;
	for (int32 i = 0; i < ModifierBox::kModifierCount; i++) {
		BView* view = box.ChildAt(i);
		float preferredWidth, preferredHeight;
		view->GetPreferredSize(&preferredWidth, &preferredHeight);
		EXPECT_FLOAT_EQ(view->Frame().Width(), preferredWidth) << i;
		EXPECT_FLOAT_EQ(view->Frame().Height(), h) << i;
		EXPECT_FLOAT_EQ(view->Frame().left, i < 3 ? 10 : w + 15) << i;
		right = std::max(right, view->Frame().right);
	}
	// Rows are 20 apart and start at 15; the fourth row starts again at the top, in the second
	// column.
	const float tops[] = {15, 35, 55, 15, 35};
	for (int32 i = 0; i < ModifierBox::kModifierCount; i++)
		EXPECT_FLOAT_EQ(box.ChildAt(i)->Frame().top, tops[i]) << i;

	// Command is the lowest row, at 55. Adding the row height h and a margin of 10 gives 65 + h.
	// The width follows the rightmost edge of any row in the same way.
	EXPECT_FLOAT_EQ(box.Bounds().Height(), 65 + h);
	EXPECT_FLOAT_EQ(box.ChildAt(IndexOf(B_COMMAND_KEY))->Frame().bottom,
		box.Bounds().Height() - 10);
	EXPECT_FLOAT_EQ(box.Bounds().Width(), right + 10);
}


TEST_F(ModifierBoxTest, TurningOneOnReportsOnceWithTheNewMask)
{
	// Option, 0x40, is on already and Shift adds 0x01, giving 0x41. The default plays no part
	// because the mask never becomes empty. Settle() gives a second, unwanted report time to
	// arrive.
	Start(B_OPTION_KEY, 0x05);
	Click(IndexOf(B_SHIFT_KEY));
	ASSERT_TRUE(fWindow->fReports.WaitFor(1));
	Settle();
	EXPECT_EQ(fWindow->fReports.Masks(), std::vector<uint32>({0x41}));
}


TEST_F(ModifierBoxTest, TurningTheLastOneOffFallsBackToTheDefaultFirst)
{
	// Option is the only key on, so clearing it empties the mask and the default 0x05, Shift and
	// Control, takes over. The single report must already carry 0x05; a 0 before it would mean the
	// box reported too early.
	Start(B_OPTION_KEY, 0x05);
	Click(IndexOf(B_OPTION_KEY));
	ASSERT_TRUE(fWindow->fReports.WaitFor(1));
	Settle();
	EXPECT_EQ(fWindow->fReports.Masks(), std::vector<uint32>({0x05}));
	fWindow->Lock();
	EXPECT_NE(CheckBox(IndexOf(B_SHIFT_KEY))->Value(), 0);
	EXPECT_NE(CheckBox(IndexOf(B_CONTROL_KEY))->Value(), 0);
	fWindow->Unlock();
}


TEST_F(ModifierBoxTest, ADefaultWithoutRowBitsLeavesAllOffButStillReports)
{
	// Num Lock is 0x20 and has no row, so falling back to it turns nothing on and the report says
	// 0.
	Start(B_MENU_KEY, B_NUM_LOCK);
	Click(IndexOf(B_MENU_KEY));
	ASSERT_TRUE(fWindow->fReports.WaitFor(1));
	Settle();
	EXPECT_EQ(fWindow->fReports.Masks(), std::vector<uint32>({0}));
}


TEST_F(ModifierBoxTest, EveryClickReportsExactlyOnce)
{
	// Menu gives 0x80, Command makes it 0x82, and the second click on Menu leaves 0x02.
	Start(0, 0x05);
	const int32 clicks[] = {
		IndexOf(B_MENU_KEY), IndexOf(B_COMMAND_KEY), IndexOf(B_MENU_KEY),
		IndexOf(B_COMMAND_KEY), IndexOf(B_SHIFT_KEY)
	};
	for (size_t i = 0; i < std::size(clicks); i++) {
		Click(clicks[i]);
		// Waiting after each click keeps the reports apart: the window reads the mask while
		// handling a report, so two clicks in quick succession could both report the later mask.
		ASSERT_TRUE(fWindow->fReports.WaitFor(i + 1));
	}
	Settle();
	// Clearing Command, the last one on, brings back Shift and Control;
	// the final click then clears Shift.
	EXPECT_EQ(fWindow->fReports.Masks(),
		std::vector<uint32>({0x80, 0x82, 0x02, 0x05, 0x04}));
}


TEST_F(ModifierBoxTest, SetModifierMaskNeitherReportsNorFallsBack)
{
	Start(B_SHIFT_KEY, 0x05);
	fWindow->Lock();
	fWindow->fBox->SetModifierMask(kAllBits);
	fWindow->Unlock();
	EXPECT_EQ(Mask(), kAllBits);

	fWindow->Lock();
	// The default is 0x05, yet an empty mask set from code must stay empty; the fallback belongs
	// to clicks alone.
	fWindow->fBox->SetModifierMask(0);
	fWindow->Unlock();
	Settle();
	EXPECT_EQ(Mask(), 0u);
	EXPECT_TRUE(fWindow->fReports.Masks().empty());
}


TEST_F(ModifierBoxTest, SetEnabledSwitchesAllFiveAndIsRemembered)
{
	Start(B_SHIFT_KEY, 0x05);
	fWindow->Lock();
	fWindow->fBox->SetEnabled(false);
	EXPECT_FALSE(fWindow->fBox->fBoxEnabled);
	for (int32 i = 0; i < ModifierBox::kModifierCount; i++)
		EXPECT_FALSE(CheckBox(i)->IsEnabled()) << i;
	fWindow->Unlock();

	// A click on a disabled box should cause nothing, so there is no report to wait for. Settle()
	// lets the click be handled before the absence of a report is checked.
	Click(IndexOf(B_SHIFT_KEY));
	Settle();
	EXPECT_TRUE(fWindow->fReports.Masks().empty());
	EXPECT_EQ(Mask(), (uint32)B_SHIFT_KEY);

	fWindow->Lock();
	fWindow->fBox->SetEnabled(!fWindow->fBox->fBoxEnabled);
	EXPECT_TRUE(fWindow->fBox->fBoxEnabled);
	for (int32 i = 0; i < ModifierBox::kModifierCount; i++)
		EXPECT_TRUE(CheckBox(i)->IsEnabled()) << i;
	fWindow->Unlock();

	// The report is 0x81, Menu added to the Shift set at the start, which shows that the mask
	// survived being disabled and enabled again.
	Click(IndexOf(B_MENU_KEY));
	ASSERT_TRUE(fWindow->fReports.WaitFor(1));
	EXPECT_EQ(fWindow->fReports.Masks(), std::vector<uint32>({0x81}));
}


TEST_F(ModifierBoxTest, OtherMessagesGoOnToTheBoxAndAreNotReported)
{
	// The message is sent to the box itself. Once the parent has counted it, the box has passed it
	// on, and a report caused by it would show after Settle().
	Start(B_SHIFT_KEY, 0x05);
	ASSERT_EQ(BMessenger(fWindow->fBox).SendMessage(kMsgStray), B_OK);
	ASSERT_TRUE(fWindow->fBackground->fStrays.WaitFor(1));
	Settle();
	EXPECT_TRUE(fWindow->fReports.Masks().empty());
}
