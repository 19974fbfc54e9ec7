// SPDX-License-Identifier: MIT
/*
 * BCheckBox: a square that is checked or not, with its label on the right.
 */
#include <CheckBox.h>

#include <math.h>

#include <Font.h>
#include <Window.h>

#include <ControlLook.h>
#include <LookCanvas.h>
#include <ViewPrivate.h>


using BPrivate::ControlLook;


namespace {


void
DescribeCheckBox(const BView* view, BPrivate::SceneItem& item)
{
	const BCheckBox* checkBox = static_cast<const BCheckBox*>(view);
	item.kind = BPrivate::kSceneCheckBox;
	item.label = checkBox->Label() != NULL ? checkBox->Label() : "";
	item.value = checkBox->Value();
	item.enabled = checkBox->IsEnabled();
}


}	// namespace


BCheckBox::BCheckBox(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags),
	fPressed(false)
{
	BPrivate::ViewPrivate::SetDescriber(this, DescribeCheckBox);

	// The label must fit: grow downwards, never shrink.
	font_height height;
	GetFontHeight(&height);
	const float minHeight = ceilf(6 + height.ascent + height.descent);
	if (Bounds().Height() < minHeight)
		ResizeTo(Bounds().Width(), minHeight);
}


BCheckBox::~BCheckBox()
{
}


// #pragma mark - Hooks


void
BCheckBox::Draw(BRect updateRect)
{
	(void)updateRect;
	BFont font;
	GetFont(&font);
	const ControlLook& look = ControlLook::Default();
	const rgb_color base = ViewColor();
	const uint32 flags = _LookFlags();
	BPrivate::ViewCanvas canvas(*this);

	look.DrawCheckBox(canvas, ControlLook::CheckBoxFrame(font), base, flags);

	const char* label = Label();
	if (label == NULL)
		return;

	font_height height;
	font.GetHeight(&height);
	const BPoint baseline = ControlLook::CheckBoxLabelPosition(font);
	look.DrawLabel(canvas, baseline, label, font, base, flags);
	// Drawn in either state, so that losing focus erases the line.
	look.DrawFocusUnderline(canvas, baseline.x,
		baseline.x + font.StringWidth(label), 5 + ceilf(height.ascent), base,
		flags);
}


void
BCheckBox::AttachedToWindow()
{
	BControl::AttachedToWindow();
}


void
BCheckBox::MouseDown(BPoint where)
{
	if (!IsEnabled()) {
		BControl::MouseDown(where);
		return;
	}

	// Track through the window's own events: the pointer stays ours until
	// the button comes up, even outside the view.
	SetTracking(true);
	_SetPressed(true);
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}


void
BCheckBox::MouseMoved(BPoint where, uint32 transit,
	const BMessage* dragMessage)
{
	if (!IsTracking()) {
		BControl::MouseMoved(where, transit, dragMessage);
		return;
	}

	_SetPressed(Bounds().Contains(where));
}


void
BCheckBox::MouseUp(BPoint where)
{
	if (!IsTracking()) {
		BControl::MouseUp(where);
		return;
	}

	SetTracking(false);
	_SetPressed(false);

	// Only a release over the box counts, and never once it was disabled
	// while the button was down.
	if (!IsEnabled() || !Bounds().Contains(where))
		return;

	SetValue(Value() != B_CONTROL_OFF ? B_CONTROL_OFF : B_CONTROL_ON);
	Invoke();
}


// #pragma mark - State


void
BCheckBox::SetValue(int32 value)
{
	// Two states only: whatever non-zero value a caller hands in (a
	// modifier bit, say) reads back as B_CONTROL_ON, which is still
	// non-zero.
	value = value != B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF;
	if (value == Value())
		return;

	// The mark is all that shows the value; the label stays as it was.
	SetValueNoUpdate(value);
	if (Window() != NULL)
		Invalidate(_BoxFrame());
}


void
BCheckBox::GetPreferredSize(float* _width, float* _height)
{
	BFont font;
	GetFont(&font);
	font_height height;
	font.GetHeight(&height);

	const char* label = Label();
	const float labelWidth = label != NULL ? font.StringWidth(label) : 0;

	if (_width != NULL)
		*_width = ceilf(12 + height.ascent + labelWidth);
	if (_height != NULL)
		*_height = ceilf(6 + height.ascent + height.descent);
}


// #pragma mark - Private


uint32
BCheckBox::_LookFlags() const
{
	uint32 flags = 0;
	if (!IsEnabled())
		flags |= ControlLook::B_DISABLED;
	if (IsFocus())
		flags |= ControlLook::B_FOCUSED;
	if (fPressed)
		flags |= ControlLook::B_CLICKED;
	if (Value() != B_CONTROL_OFF)
		flags |= ControlLook::B_ACTIVATED;
	return flags;
}


BRect
BCheckBox::_BoxFrame() const
{
	BFont font;
	GetFont(&font);
	return ControlLook::CheckBoxFrame(font);
}


void
BCheckBox::_SetPressed(bool pressed)
{
	if (pressed == fPressed)
		return;

	fPressed = pressed;
	Invalidate(_BoxFrame());
}
