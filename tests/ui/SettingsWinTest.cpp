// SPDX-License-Identifier: MIT
/*
 * The settings window in this process: how it is built from the stored
 * record, and what it does with messages that no click can produce (a
 * slider value outside its limits, a code it does not handle). Clicks and
 * keys from outside are tested end to end in tests/app.
 */
#include "SettingsWin.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Box.h>
#include <CheckBox.h>
#include <Control.h>
#include <Message.h>
#include <Messenger.h>
#include <Slider.h>

#include <TestDriver.h>

#include "MessageCodes.h"
#include "ModifierBox.h"
#include "PreferencesFormat.h"
#include "ScratchDirectory.h"
#include "SliderValue.h"


namespace {


// In microseconds, so 20 seconds.
const bigtime_t kDeadline = 20000000;
const uint32 kMsgStray = 'stry';


// The window works on a preferences file inside a scratch directory. A test calls Store() before
// Open() if the window is to start from a certain record, then drives it with Post() and reads the
// result back with Stored().
class SettingsWinTest : public testing::Test {
protected:
	void SetUp() override
	{
		fFile = fRoot.CreateSettingsDirectory() + "/" + kPreferencesFileName;
	}

	void TearDown() override
	{
		// fWindow is NULL when a test never opened the window or has already seen it close.
		// Otherwise Quit(), which needs the lock, also deletes it.
		if (fWindow != NULL && fWindow->Lock())
			fWindow->Quit();
	}

	// Replaces the whole file with one encoded record, also while the window is open;
	// OtherCodesAreNotSaved relies on that.
	void Store(const PreferencesValues& values)
	{
		uint8 bytes[kPreferencesFileSize];
		EncodePreferences(values, bytes);
		std::ofstream file(fFile, std::ios::binary | std::ios::trunc);
		file.write((const char*)bytes, sizeof(bytes));
		ASSERT_TRUE(file.good());
	}

	PreferencesValues Stored()
	{
		std::ifstream file(fFile, std::ios::binary);
		std::vector<uint8> bytes((std::istreambuf_iterator<char>(file)),
			std::istreambuf_iterator<char>());
		// A non-fatal check, because a fatal one cannot be used in a function that returns a
		// value. If the size is wrong, the failure is recorded and the caller still gets a result.
		EXPECT_EQ(bytes.size(), kPreferencesFileSize);
		PreferencesValues values = DefaultPreferencesValues();
		DecodePreferences(bytes.data(), bytes.size(), values);
		return values;
	}

	void Open()
	{
		fWindow = new SettingsWin();
		fWindow->Show();
		// Waits until the window has come up, so that tests can go on to lock it and look at its
		// controls.
		ASSERT_EQ(fDriver.Sync(), B_OK);
	}

	// Posts a bare code to the window and waits until it is handled.
	void Post(uint32 code)
	{
		ASSERT_EQ(BMessenger(fWindow).SendMessage(code), B_OK);
		ASSERT_EQ(fDriver.Sync(), B_OK);
	}

	// These accessors walk the view tree, so the window has to be locked around them. The casts
	// give NULL if a control is missing or of another type.
	BView* Background() { return fWindow->ChildAt(0); }
	BCheckBox* EnableBox()
		{ return dynamic_cast<BCheckBox*>(fWindow->FindView("fEnabled")); }
	// Found by its position, between the check box and the slider, because the box has no name to
	// search for.
	ModifierBox* Box()
		{ return dynamic_cast<ModifierBox*>(Background()->ChildAt(1)); }
	BSlider* Slider()
		{ return dynamic_cast<BSlider*>(fWindow->FindView("accel_slider")); }

	ScratchDirectory		fRoot;
	std::string				fFile;
	SettingsWin*			fWindow = NULL;
	BPrivate::TestDriver	fDriver{kDeadline};
};


}	// namespace


TEST(SliderValueTest, TruncatesTowardZeroAndGivesTheMinimumForWhatDoesNotFit)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	// 2147483520 is the largest float below 2^31 and still fits. 2^31 itself does not and gives
	// the minimum, as do infinities and NaN of either sign, for which a plain conversion to int32
	// would be undefined. -2^31 fits and happens to be the minimum itself.
	const struct {
		float	factor;
		int32	value;
	} cases[] = {
		{ 20.0f, 20 }, { 25.9f, 25 }, { -0.5f, 0 }, { -3.7f, -3 }, { 40.9f, 40 },
		{ 55.0f, 55 }, { 0.0f, 0 }, { -0.0f, 0 },
		{ 2147483520.0f, 2147483520 }, { -2147483520.0f, -2147483520 },
		{ 2147483648.0f, INT32_MIN }, { -2147483648.0f, INT32_MIN },
		{ 1e10f, INT32_MIN }, { -1e10f, INT32_MIN },
		{ nan, INT32_MIN }, { -nan, INT32_MIN }, { inf, INT32_MIN }, { -inf, INT32_MIN }
	};
	for (const auto& testCase : cases)
		EXPECT_EQ(SliderValueFor(testCase.factor), testCase.value) << testCase.factor;
}


TEST_F(SettingsWinTest, BuildsItsControlsInPlaceAroundTheBox)
{
	Open();
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_STREQ(fWindow->Title(), "Tavrel Settings");
	EXPECT_EQ(fWindow->Type(), B_TITLED_WINDOW);
	EXPECT_EQ(fWindow->Flags() & (B_NOT_RESIZABLE | B_NOT_ZOOMABLE
		| B_ASYNCHRONOUS_CONTROLS),
		(uint32)(B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS));

	ASSERT_EQ(fWindow->CountChildren(), 1);
	BView* background = Background();
	EXPECT_EQ(background->Frame(), fWindow->Bounds());
	ASSERT_EQ(background->CountChildren(), 3);
	BCheckBox* enable = EnableBox();
	ModifierBox* box = Box();
	BSlider* slider = Slider();
	// Fatal, because everything below goes through these three pointers.
	ASSERT_TRUE(enable != NULL && box != NULL && slider != NULL);
	EXPECT_EQ(background->ChildAt(0), enable);
	EXPECT_EQ(background->ChildAt(2), slider);

	// Positions are derived from preferred sizes and from the control above, not from fixed
	// numbers, so the test holds for other fonts too.
	float width, height;
	enable->GetPreferredSize(&width, &height);
	EXPECT_EQ(enable->Frame(), BRect(10, 5, 10 + width, 5 + height));
	EXPECT_STREQ(enable->Label(), "Enable Tavrel");
	EXPECT_EQ(enable->Message()->what, kMsgEnableChanged);
	EXPECT_TRUE(enable->IsFocus());

	EXPECT_EQ(box->Frame().LeftTop(), BPoint(10, enable->Frame().bottom + 10));
	EXPECT_STREQ(box->Label(), "Toggle Keys");
	ASSERT_TRUE(box->Message() != NULL);
	EXPECT_EQ(box->Message()->what, kMsgToggleChanged);
	BLooper* looper = NULL;
	EXPECT_EQ(box->Target(&looper), fWindow);
	EXPECT_EQ(looper, fWindow);

	slider->GetPreferredSize(&width, &height);
	// The slider starts 10 below the box and is 2 narrower than it.
	const BRect boxFrame = box->Frame();
	EXPECT_EQ(slider->Frame(), BRect(10, boxFrame.bottom + 10,
		10 + boxFrame.Width() - 2, boxFrame.bottom + 10 + height));
	EXPECT_STREQ(slider->Label(), "Acceleration Factor");
	EXPECT_EQ(slider->Message()->what, kMsgAccelChanged);
	// Five marks over 0 to 40 put one at every 10, which is also the step of an arrow key.
	int32 minimum, maximum;
	slider->GetLimits(&minimum, &maximum);
	EXPECT_EQ(minimum, 0);
	EXPECT_EQ(maximum, 40);
	EXPECT_EQ(slider->Style(), B_BLOCK_THUMB);
	EXPECT_EQ(slider->KeyIncrementValue(), 10);
	EXPECT_EQ(slider->HashMarks(), B_HASH_MARKS_BOTTOM);
	EXPECT_EQ(slider->HashMarkCount(), 5);
	EXPECT_STREQ(slider->MinLimitLabel(), "Mix");
	EXPECT_STREQ(slider->MaxLimitLabel(), "Max");
	// Without a modification message the slider sends nothing during a drag, only its normal
	// message at the end.
	EXPECT_TRUE(slider->ModificationMessage() == NULL);

	// The window is fitted to its contents: 10 to the right of the box, but no margin below the
	// slider.
	EXPECT_EQ(fWindow->Bounds(),
		BRect(0, 0, boxFrame.right + 10, slider->Frame().bottom));

	// Names, resizing modes and flags: what navigation and resizing go by.
	const uint32 kLeftTop = B_FOLLOW_LEFT | B_FOLLOW_TOP;
	// Rows 0 and 4 stand for the check boxes in the box, one from each column.
	const struct {
		BView*		view;
		const char*	name;
		uint32		resizingMode;
		uint32		flags;
	} views[] = {
		{ background, "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW },
		{ enable, "fEnabled", kLeftTop, B_WILL_DRAW | B_NAVIGABLE },
		{ box, NULL, kLeftTop, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP },
		{ box->ChildAt(0), "", kLeftTop, B_WILL_DRAW | B_NAVIGABLE },
		{ box->ChildAt(4), "", kLeftTop, B_WILL_DRAW | B_NAVIGABLE },
		{ slider, "accel_slider", kLeftTop, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE },
	};
	for (const auto& expected : views) {
		const char* name = expected.view->Name();
		const std::string label = name != NULL ? name : "(no name)";
		// An expected NULL accepts both a missing and an empty name; the other entries must match
		// exactly, including the empty ones.
		if (expected.name == NULL)
			EXPECT_TRUE(name == NULL || name[0] == '\0') << label;
		else
			EXPECT_STREQ(name, expected.name);
		EXPECT_EQ(expected.view->ResizingMode(), expected.resizingMode) << label;
		EXPECT_EQ(expected.view->Flags(), expected.flags) << label;
	}
	EXPECT_EQ(box->Border(), B_FANCY_BORDER);
	fWindow->Unlock();
}


// One stored record and the slider value it should lead to; name becomes the last part of the
// test's name.
struct StartCase {
	const char*	name;
	uint8		enable;
	uint32		toggleMask;
	float		acceleration;
	int32		sliderValue;
};


class SettingsWinStartTest : public SettingsWinTest,
	public testing::WithParamInterface<StartCase> {
};


TEST_P(SettingsWinStartTest, ControlsShowTheStoredRecord)
{
	const StartCase& testCase = GetParam();
	PreferencesValues values = DefaultPreferencesValues();
	values.fEnable = testCase.enable;
	values.fToggleMask = testCase.toggleMask;
	values.fAcceleration = testCase.acceleration;
	Store(values);
	Open();

	ASSERT_TRUE(fWindow->Lock());
	// Any enable byte other than zero counts as on, so 0x80 enables the controls just as 1 does.
	const bool on = testCase.enable != 0;
	EXPECT_EQ(EnableBox()->Value() != 0, on);
	EXPECT_TRUE(EnableBox()->IsEnabled());
	EXPECT_EQ(Box()->fBoxEnabled, on);
	for (int32 i = 0; i < ModifierBox::kModifierCount; i++)
		EXPECT_EQ(static_cast<BControl*>(Box()->ChildAt(i))->IsEnabled(), on) << i;
	EXPECT_EQ(Slider()->IsEnabled(), on);
	// Bits without a row do not reach the box: a stored 0x25 shows as 0x05. The file keeps the
	// full 0x25, as the check after unlocking confirms.
	EXPECT_EQ(Box()->GetModifierMask(), testCase.toggleMask & 0xC7);
	EXPECT_EQ(Slider()->Value(), testCase.sliderValue);
	fWindow->Unlock();

	// Building the window reads the file and writes nothing.
	PreferencesValues stored = Stored();
	EXPECT_EQ(stored.fToggleMask, testCase.toggleMask);
	EXPECT_EQ(stored.fEnable, testCase.enable);
}


// The third case uses values the controls cannot show exactly: enable byte 0x80, mask 0x25 and
// factor 25.9, which the slider shows as 25.
INSTANTIATE_TEST_SUITE_P(Start, SettingsWinStartTest, testing::Values(
		StartCase{ "Defaults", 1, 0x40, 20.0f, 20 },
		StartCase{ "Disabled", 0, 0xC7, 0.0f, 0 },
		StartCase{ "OddEnableByte", 0x80, 0x25, 25.9f, 25 },
		StartCase{ "NoKeys", 1, 0, 40.0f, 40 }),
	[](const testing::TestParamInfo<StartCase>& info) {
		// Used in the test's name, so it may hold only letters, digits and underscores and must be
		// unique among the cases.
		return std::string(info.param.name);
	});


TEST_F(SettingsWinTest, ASliderValueOutsideZeroToFortyIsStoredAsTen)
{
	Open();
	// Both ends belong to the range: 0 and 40 are stored as they are, while -1 and 41 already turn
	// into 10.
	const struct {
		int32	value;
		float	stored;
	} cases[] = {
		{ -1, 10.0f }, { 41, 10.0f }, { INT32_MIN, 10.0f }, { INT32_MAX, 10.0f },
		{ 0, 0.0f }, { 40, 40.0f }, { 7, 7.0f }
	};
	for (const auto& testCase : cases) {
		// No click gets the slider past its limits; set the control's own
		// value underneath the slider's clamping.
		ASSERT_TRUE(fWindow->Lock());
		Slider()->BControl::SetValue(testCase.value);
		fWindow->Unlock();
		// The posted code carries no value, so the window has to take it from the slider, where it
		// was just planted.
		Post(kMsgAccelChanged);
		EXPECT_EQ(Stored().fAcceleration, testCase.stored) << testCase.value;
	}
}


TEST_F(SettingsWinTest, TheEnableReportFlipsTheOtherControlsInsteadOfCopying)
{
	Open();
	// The check box stays on; a second report still flips the others.
	Post(kMsgEnableChanged);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_NE(EnableBox()->Value(), 0);
	EXPECT_FALSE(Box()->fBoxEnabled);
	EXPECT_FALSE(Slider()->IsEnabled());
	fWindow->Unlock();
	// The stored byte stays at 1 although the box and the slider are now off: it goes with the
	// check box, which has not changed.
	EXPECT_EQ(Stored().fEnable, 1);

	Post(kMsgEnableChanged);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_TRUE(Box()->fBoxEnabled);
	EXPECT_TRUE(Slider()->IsEnabled());
	fWindow->Unlock();
}


TEST_F(SettingsWinTest, OtherCodesAreNotSaved)
{
	// The window must be open before the file is replaced, so that it still holds the earlier
	// values and a save would visibly overwrite the new ones.
	Open();
	// Anything the window saves now would put the record's values back.
	PreferencesValues foreign = DefaultPreferencesValues();
	foreign.fToggleMask = 0x12345678;
	foreign.fAcceleration = 33.5f;
	Store(foreign);

	const uint32 codes[] = { kMsgStray, kMsgModifierChanged, kMsgPrefsChanged };
	for (uint32 code : codes)
		Post(code);
	EXPECT_EQ(Stored().fToggleMask, 0x12345678u);
	EXPECT_EQ(Stored().fAcceleration, 33.5f);

	// The same file is rewritten by a code the window does handle.
	Post(kMsgToggleChanged);
	// 0x40 is the mask the window has held since it opened. Seeing it replace 0x12345678 proves
	// that the checks above would have noticed a save.
	EXPECT_EQ(Stored().fToggleMask, 0x40u);
}


TEST_F(SettingsWinTest, ClosingAfterAMoveStoresTheNewCorner)
{
	// Stores the default corner of (10000, 10000), so that the file can be compared before and
	// after the window closes.
	Store(DefaultPreferencesValues());
	Open();
	// What a display sends when the user drags the window on the host;
	// the headless display's input has no way to drag.
	BMessage moved(B_WINDOW_MOVED);
	moved.AddPoint("where", BPoint(123, 45));
	ASSERT_EQ(BMessenger(fWindow).SendMessage(&moved), B_OK);
	ASSERT_EQ(fDriver.Sync(), B_OK);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fWindow->Frame().LeftTop(), BPoint(123, 45));
	fWindow->Unlock();
	// A move is not saved by itself.
	EXPECT_EQ(Stored().fWindowCorner, BPoint(10000, 10000));

	// Taken while the window still exists. Closing deletes the window, so the pointer must not be
	// used afterwards, whereas a messenger can still be asked whether its target is there.
	BMessenger window(fWindow);
	fDriver.Close();
	// Keeps TearDown() from locking a window that has been deleted.
	fWindow = NULL;
	// The window closes in its own thread, so its end is polled every 5 milliseconds, with a limit
	// that turns a hang into a failure. Only after that is the file read, when the save made on
	// closing is done.
	const bigtime_t deadline = system_time() + kDeadline;
	while (window.IsValid()) {
		ASSERT_LT(system_time(), deadline) << "the window never closed";
		snooze(5000);
	}
	EXPECT_EQ(Stored().fWindowCorner, BPoint(123, 45));
}
