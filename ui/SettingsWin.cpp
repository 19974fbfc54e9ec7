// SPDX-License-Identifier: MIT
/*
 * The settings window.
 */


#include "SettingsWin.h"

#include <Application.h>
#include <CheckBox.h>
#include <InterfaceDefs.h>
#include <Screen.h>
#include <Slider.h>
#include <View.h>

#include "MessageCodes.h"
#include "ModifierBox.h"
#include "PrefsNotification.h"
#include "SliderValue.h"


// The slider's range; the component takes factors from 0 to 40.
static const float kMinAcceleration = 0.0f;
static const float kMaxAcceleration = 40.0f;
// What a slider value outside that range is stored as. It is deliberately
// not the record's default of 20: the panel has always stored 10 here.
static const float kOutOfRangeAcceleration = 10.0f;
// The box falls back to this mask when the last key is cleared. 32 is
// B_NUM_LOCK, which none of the five boxes stands for, so clearing the last
// key leaves all five clear and the component sees a mask of 0.
static const uint32 kBoxDefaultMask = 32;
// The slider's end labels as the panel has always shown them: "Mix" is the
// historical wording of the minimum end, kept so users see what they know.
static const char* const kMinLimitLabel = "Mix";
static const char* const kMaxLimitLabel = "Max";


SettingsWin::SettingsWin()
	:
	BWindow(BRect(100, 100, 400, 300), "Tavrel Settings", B_TITLED_WINDOW,
		B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS,
		B_CURRENT_WORKSPACE)
{
	// fPrefs is constructed, and the settings file loaded, before any of
	// this runs.
	fBackground = new BView(Bounds(), "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	fBackground->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	AddChild(fBackground);

	const bool enabled = fPrefs.fEnable != 0;

	fEnableBox = new BCheckBox(BRect(10, 5, 10, 10), "fEnabled",
		"Enable Tavrel", new BMessage(kMsgEnableChanged),
		B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	fEnableBox->SetValue(enabled ? B_CONTROL_ON : B_CONTROL_OFF);
	fEnableBox->ResizeToPreferred();
	fBackground->AddChild(fEnableBox);
	fEnableBox->MakeFocus(true);

	float top = fEnableBox->Frame().bottom + 10;
	fModifierBox = new ModifierBox(BRect(10, top, 10, top), "Toggle Keys",
		fPrefs.fToggleMask);
	fModifierBox->SetDefaultModifierMask(kBoxDefaultMask);
	fModifierBox->SetMessage(new BMessage(kMsgToggleChanged));
	fModifierBox->SetTarget(this, NULL);
	fBackground->AddChild(fModifierBox);
	fModifierBox->SetEnabled(enabled);

	const BRect boxFrame = fModifierBox->Frame();
	const float boxRight = boxFrame.right;

	top = boxFrame.bottom + 10;
	fAccelSlider = new BSlider(BRect(10, top, 10, top), "accel_slider",
		"Acceleration Factor", new BMessage(kMsgAccelChanged),
		(int32)kMinAcceleration, (int32)kMaxAcceleration, B_BLOCK_THUMB,
		B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	fAccelSlider->SetKeyIncrementValue(10);
	fAccelSlider->SetHashMarks(B_HASH_MARKS_BOTTOM);
	fAccelSlider->SetHashMarkCount(5);
	fAccelSlider->SetValue(SliderValueFor(fPrefs.fAcceleration));
	fAccelSlider->SetLimitLabels(kMinLimitLabel, kMaxLimitLabel);
	fAccelSlider->ResizeToPreferred();
	fAccelSlider->ResizeTo(boxFrame.Width() - 2,
		fAccelSlider->Frame().Height());
	fBackground->AddChild(fAccelSlider);
	fAccelSlider->SetEnabled(enabled);

	ResizeTo(boxRight + 10, fAccelSlider->Frame().bottom);
	MoveTo(fPrefs.fWindowCorner);

	BScreen screen(B_MAIN_SCREEN_ID);
	const BRect screenFrame = screen.Frame();
	const BRect frame = Frame();
	// Written so that a corner that is not a number fails the test too.
	if (!(frame.right <= screenFrame.right
			&& frame.bottom <= screenFrame.bottom)) {
		const BRect bounds = Bounds();
		MoveTo((screenFrame.right - bounds.right) * 0.5f,
			(screenFrame.bottom - bounds.bottom) * 0.5f);
	}
}


SettingsWin::~SettingsWin()
{
	// Destroying fPrefs saves the record, the corner from QuitRequested
	// included.
}


void
SettingsWin::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgToggleChanged:
			fPrefs.fToggleMask = fModifierBox->GetModifierMask();
			fPrefs.Save();
			SendUpdateMessage();
			break;

		case kMsgEnableChanged:
			fPrefs.fEnable = fEnableBox->Value() != 0 ? 1 : 0;
			fPrefs.Save();
			fModifierBox->SetEnabled(!fModifierBox->fBoxEnabled);
			fAccelSlider->SetEnabled(!fAccelSlider->IsEnabled());
			SendUpdateMessage();
			break;

		case kMsgAccelChanged:
		{
			const int32 value = fAccelSlider->Value();
			if (value < kMinAcceleration || value > kMaxAcceleration)
				fPrefs.fAcceleration = kOutOfRangeAcceleration;
			else
				fPrefs.fAcceleration = (float)value;
			fPrefs.Save();
			SendUpdateMessage();
			break;
		}

		default:
			BWindow::MessageReceived(message);
			break;
	}
}


bool
SettingsWin::QuitRequested()
{
	fPrefs.SetWindowCorner(Frame().LeftTop());
	be_app_messenger.SendMessage(B_QUIT_REQUESTED, (BHandler*)NULL);
	return true;
}


void
SettingsWin::SendUpdateMessage()
{
	NotifyPrefsChanged();
}
