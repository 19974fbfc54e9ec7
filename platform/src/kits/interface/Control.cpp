// SPDX-License-Identifier: MIT
/*
 * BControl: label, value and enabled state shared by every control, and the
 * message a control sends when the user changes it.
 */
#include <Control.h>

#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>

#include <ViewPrivate.h>


namespace {


// A control of a kind no display knows: its label and value.
void
DescribeControl(const BView* view, BPrivate::SceneItem& item)
{
	const BControl* control = static_cast<const BControl*>(view);
	item.kind = BPrivate::kSceneControl;
	item.label = control->Label() != NULL ? control->Label() : "";
	item.value = control->Value();
	item.enabled = control->IsEnabled();
}


}	// namespace


BControl::BControl(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	BInvoker(message, NULL),
	fLabel(label != NULL ? label : ""),
	fHasLabel(label != NULL),
	fValue(B_CONTROL_OFF),
	fEnabled(true),
	fFocusChanging(false),
	fTracking(false),
	fWasNavigable((flags & B_NAVIGABLE) != 0)
{
	BPrivate::ViewPrivate::SetDescriber(this, DescribeControl);
}


BControl::~BControl()
{
}


// #pragma mark - Hooks


void
BControl::AttachedToWindow()
{
	// A control that nobody aimed anywhere reports to its window.
	if (!Messenger().IsValid())
		SetTarget(Window());

	if (Parent() != NULL) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	}

	BView::AttachedToWindow();
}


void
BControl::DetachedFromWindow()
{
	fTracking = false;
	BView::DetachedFromWindow();
}


void
BControl::MessageReceived(BMessage* message)
{
	BView::MessageReceived(message);
}


void
BControl::MakeFocus(bool focused)
{
	if (focused == IsFocus())
		return;

	BView::MakeFocus(focused);

	if (Window() != NULL) {
		fFocusChanging = true;
		Invalidate();
		fFocusChanging = false;
	}
}


void
BControl::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
		// A disabled control swallows its own keys but still lets Tab and
		// the rest of navigation through.
		if (!IsEnabled())
			return;
		SetValue(Value() != B_CONTROL_OFF ? B_CONTROL_OFF : B_CONTROL_ON);
		Invoke();
		return;
	}

	BView::KeyDown(bytes, numBytes);
}


void
BControl::MouseDown(BPoint where)
{
	BView::MouseDown(where);
}


void
BControl::MouseUp(BPoint where)
{
	BView::MouseUp(where);
}


void
BControl::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	BView::MouseMoved(where, transit, dragMessage);
}


void
BControl::WindowActivated(bool active)
{
	BView::WindowActivated(active);
	if (IsFocus())
		Invalidate();
}


// #pragma mark - State


void
BControl::SetLabel(const char* label)
{
	const bool hasLabel = label != NULL;
	if (hasLabel == fHasLabel && (!hasLabel || fLabel == label))
		return;

	fHasLabel = hasLabel;
	fLabel = hasLabel ? label : "";
	if (Window() != NULL)
		Invalidate();
}


const char*
BControl::Label() const
{
	return fHasLabel ? fLabel.c_str() : NULL;
}


void
BControl::SetValue(int32 value)
{
	if (value == fValue)
		return;

	fValue = value;
	if (Window() != NULL)
		Invalidate();
}


int32
BControl::Value() const
{
	return fValue;
}


void
BControl::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;

	fEnabled = enabled;

	// A disabled control cannot be reached with Tab; enabling gives back
	// only what disabling took away.
	if (!enabled) {
		fWasNavigable = (Flags() & B_NAVIGABLE) != 0;
		SetFlags(Flags() & ~B_NAVIGABLE);
	} else if (fWasNavigable)
		SetFlags(Flags() | B_NAVIGABLE);

	if (Window() != NULL)
		Invalidate();
}


bool
BControl::IsEnabled() const
{
	return fEnabled;
}


void
BControl::GetPreferredSize(float* _width, float* _height)
{
	BView::GetPreferredSize(_width, _height);
}


void
BControl::ResizeToPreferred()
{
	BView::ResizeToPreferred();
}


// #pragma mark - Invoking


status_t
BControl::Invoke(BMessage* message)
{
	bool notify = false;
	const uint32 kind = InvokeKind(&notify);

	// Inside InvokeNotify() a missing message means "tell only the
	// observers": a slider without a modification message must not send
	// its model message on every step of a drag.
	if (message == NULL && !notify)
		message = Message();
	if (message == NULL && !IsWatched())
		return B_BAD_VALUE;

	BMessage copy(kind);
	if (message != NULL)
		copy = *message;
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	copy.AddInt32("be:value", fValue);
	copy.AddMessenger("be:sender", BMessenger(this));

	status_t status = B_BAD_VALUE;
	if (message != NULL)
		status = BInvoker::Invoke(&copy);
	SendNotices(kind, &copy);
	return status;
}


// #pragma mark - For subclasses


bool
BControl::IsFocusChanging() const
{
	return fFocusChanging;
}


bool
BControl::IsTracking() const
{
	return fTracking;
}


void
BControl::SetTracking(bool tracking)
{
	fTracking = tracking;
}


void
BControl::SetValueNoUpdate(int32 value)
{
	fValue = value;
}
