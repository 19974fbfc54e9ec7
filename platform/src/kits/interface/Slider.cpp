// SPDX-License-Identifier: MIT
/*
 * BSlider: a horizontal bar with a thumb that picks an integer between two
 * limits.
 */
#include <Slider.h>

#include <math.h>

#include <algorithm>

#include <Font.h>
#include <Message.h>
#include <Window.h>

#include <ControlLook.h>
#include <LookCanvas.h>
#include <ViewPrivate.h>


using BPrivate::ControlLook;


// Lets the mouse, the keyboard or a direct call pick an integer, which SetValue() holds between
// two limits. Input turns a point into a value through ValueForPoint(); drawing goes the other
// way, from the value through Position() to ThumbFrame(). Both rest on BarFrame(), which is worked
// out afresh from bounds, style, label and font instead of being stored. MouseDown() starts a drag
// and remembers the value, MouseMoved() steps it and may send the modification message, and
// MouseUp() invokes the control if the value differs from the remembered one.
static const float kBarThickness = 6;
// Room the thumb needs at either end of the bar.
static const float kBlockThumbInset = 8;
static const float kTriangleThumbInset = 7;
static const float kMinimumWidth = 32;
static const float kLimitLabelGap = 8;


// The cast relies on this function being registered for sliders, as the constructor does. The
// item's frame must be filled in beforehand, since the bar is placed relative to it.
static void
DescribeSlider(const BView* view, BPrivate::SceneItem& item)
{
	const BSlider* slider = static_cast<const BSlider*>(view);
	item.kind = BPrivate::kSceneSlider;
	item.label = slider->Label() != NULL ? slider->Label() : "";
	item.value = slider->Value();
	item.enabled = slider->IsEnabled();
	slider->GetLimits(&item.minimum, &item.maximum);
	item.step = slider->KeyIncrementValue();
	item.position = slider->Position();
	// BarFrame() is in the slider's own coordinates; with the item's frame at x 100, a bar
	// starting at 8 is reported at 108.
	item.bar = slider->BarFrame().OffsetByCopy(item.frame.LeftTop());
	item.hashMarkCount = slider->HashMarkCount();
	item.hashMarksAbove = (slider->HashMarks() & B_HASH_MARKS_TOP) != 0;
	item.hashMarksBelow = (slider->HashMarks() & B_HASH_MARKS_BOTTOM) != 0;
	// Both limit labels or none, as Draw() shows them.
	if (slider->MinLimitLabel() != NULL && slider->MaxLimitLabel() != NULL) {
		item.minLabel = slider->MinLimitLabel();
		item.maxLabel = slider->MaxLimitLabel();
	}
}


// The limits may come in either order; sorting them gives std::clamp() the low and high bounds it
// requires.
BSlider::BSlider(BRect frame, const char* name, const char* label,
	BMessage* message, int32 minValue, int32 maxValue, thumb_style thumbType,
	uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags),
	fMinValue(std::min(minValue, maxValue)),
	fMaxValue(std::max(minValue, maxValue)),
	fHasMinLimitLabel(false),
	fHasMaxLimitLabel(false),
	fKeyIncrement(1),
	fHashMarkCount(0),
	fHashMarks(B_HASH_MARKS_NONE),
	fStyle(thumbType),
	fBarColor(ControlLook::SliderBarColor(ui_color(B_PANEL_BACKGROUND_COLOR))),
	fFillColor(fBarColor),
	fUseFillColor(false),
	fValueAtMouseDown(0)
{
	BPrivate::ViewPrivate::SetDescriber(this, DescribeSlider);
	// Puts a slider whose range excludes 0 on its minimum.
	SetValue(0);
}


BSlider::~BSlider()
{
}


// #pragma mark - Hooks


void
BSlider::AttachedToWindow()
{
	// The frame given to the constructor is only a starting point: a
	// slider takes the height its texts need once it is in a window.
	ResizeToPreferred();
	BControl::AttachedToWindow();
}


// Paints the whole slider whatever the update rectangle. The bar and thumb frames are computed
// once and shared by the steps, so the parts line up.
void
BSlider::Draw(BRect updateRect)
{
	(void)updateRect;
	BFont font;
	GetFont(&font);
	const ControlLook& look = ControlLook::Default();
	const rgb_color base = ViewColor();
	uint32 flags = 0;
	if (!IsEnabled())
		flags |= ControlLook::B_DISABLED;
	if (IsFocus())
		flags |= ControlLook::B_FOCUSED;

	// Bar, hash marks, thumb, focus mark, texts: each one over the last.
	const BRect bar = BarFrame();
	const BRect thumb = ThumbFrame();
	BPrivate::ViewCanvas canvas(*this);
	look.DrawSliderBar(canvas, bar, thumb, fBarColor,
		fUseFillColor ? &fFillColor : NULL, base, flags);
	if (fHashMarks != B_HASH_MARKS_NONE) {
		look.DrawSliderHashMarks(canvas, bar, fHashMarkCount, fHashMarks,
			base, flags);
	}
	look.DrawSliderThumb(canvas, thumb, bar, base, flags);
	look.DrawSliderFocusMark(canvas, thumb, base, flags);
	look.DrawSliderText(canvas, Bounds(), Label(), NULL, MinLimitLabel(),
		MaxLimitLabel(), font, base, flags);
}


void
BSlider::MouseDown(BPoint where)
{
	if (!IsEnabled()) {
		BControl::MouseDown(where);
		return;
	}

	const BRect thumb = ThumbFrame();
	// The track spans the full width, so a press beside the bar's ends still counts and
	// ValueForPoint() clamps it to a limit.
	const BRect track(Bounds().left, std::min(thumb.top, HashMarksFrame().top),
		Bounds().right, std::max(thumb.bottom, HashMarksFrame().bottom));
	if (!track.Contains(where)) {
		BControl::MouseDown(where);
		return;
	}

	// Must be saved before _StepTo() changes the value, or MouseUp() would see no difference after
	// a simple click and not invoke.
	fValueAtMouseDown = Value();
	SetTracking(true);
	// Keeps moves and the release coming when the pointer leaves the view; otherwise a release
	// outside would leave tracking switched on.
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
	_StepTo(ValueForPoint(where));
}


void
BSlider::MouseMoved(BPoint where, uint32 transit,
	const BMessage* dragMessage)
{
	if (!IsTracking()) {
		BControl::MouseMoved(where, transit, dragMessage);
		return;
	}

	_StepTo(ValueForPoint(where));
}


void
BSlider::MouseUp(BPoint where)
{
	if (!IsTracking()) {
		BControl::MouseUp(where);
		return;
	}

	// Tracking ends even if the slider was disabled during the drag. The release point is then
	// ignored, but a change made by earlier moves is still reported.
	SetTracking(false);
	if (IsEnabled())
		_StepTo(ValueForPoint(where));

	// One report per drag, and none when the thumb ends where it began.
	if (Value() != fValueAtMouseDown)
		Invoke();
}


void
BSlider::KeyDown(const char* bytes, int32 numBytes)
{
	if (!IsEnabled() || numBytes != 1) {
		// Space and Enter mean nothing to a slider, but navigation must
		// still get through, also while it is disabled.
		BView::KeyDown(bytes, numBytes);
		return;
	}

	// In 64 bits, so that a step next to a 32-bit limit cannot overflow.
	int64 value = Value();
	switch (bytes[0]) {
		case B_LEFT_ARROW:
		case B_DOWN_ARROW:
			value -= fKeyIncrement;
			break;
		case B_RIGHT_ARROW:
		case B_UP_ARROW:
			value += fKeyIncrement;
			break;
		case B_HOME:
			value = fMinValue;
			break;
		case B_END:
			value = fMaxValue;
			break;
		default:
			BView::KeyDown(bytes, numBytes);
			return;
	}

	// Clamping before the comparison keeps a key press at a limit silent. With limits 0 to 100 and
	// a step of 10, 95 goes to 100 and is reported; the next press gives 110, clamps to 100 and
	// returns.
	value = std::clamp(value, (int64)fMinValue, (int64)fMaxValue);
	if (value == Value())
		return;

	SetValue((int32)value);
	Invoke();
}


void
BSlider::FrameResized(float width, float height)
{
	BControl::FrameResized(width, height);
	// The bar's right end and the thumb both depend on the width, so the old picture is stale as a
	// whole.
	Invalidate();
}


// #pragma mark - Texts


void
BSlider::SetLabel(const char* label)
{
	BControl::SetLabel(label);
}


void
BSlider::SetLimitLabels(const char* minLabel, const char* maxLabel)
{
	// The flags keep NULL apart from an empty string, which the stored strings alone cannot do. An
	// empty label still reserves a row in GetPreferredSize().
	fHasMinLimitLabel = minLabel != NULL;
	fMinLimitLabel = minLabel != NULL ? minLabel : "";
	fHasMaxLimitLabel = maxLabel != NULL;
	fMaxLimitLabel = maxLabel != NULL ? maxLabel : "";
	if (Window() != NULL)
		Invalidate();
}


// The pointer is good only until the next SetLimitLabels().
const char*
BSlider::MinLimitLabel() const
{
	return fHasMinLimitLabel ? fMinLimitLabel.c_str() : NULL;
}


const char*
BSlider::MaxLimitLabel() const
{
	return fHasMaxLimitLabel ? fMaxLimitLabel.c_str() : NULL;
}


// #pragma mark - Value


void
BSlider::SetValue(int32 value)
{
	BControl::SetValue(std::clamp(value, fMinValue, fMaxValue));
}


// Only the horizontal position counts. With limits 0 to 10 and end positions 9 and 109, x = 64
// gives 55 * 10 / 100 = 5.5, which rounds to 6.
int32
BSlider::ValueForPoint(BPoint where) const
{
	const float minPos = _MinPosition();
	const float maxPos = _MaxPosition();
	// A slider too narrow to have a usable bar stops here, before a division by zero or a clamp
	// with reversed bounds.
	if (!(maxPos > minPos))
		return fMinValue;

	const double x = std::clamp((double)where.x, (double)minPos,
		(double)maxPos);
	// Taken in double because the distance between two 32-bit limits may not fit in an int32.
	const double range = (double)fMaxValue - (double)fMinValue;
	const double value = round((x - minPos) * range / (maxPos - minPos))
		+ fMinValue;
	return (int32)std::clamp(value, (double)fMinValue, (double)fMaxValue);
}


void
BSlider::SetPosition(float position)
{
	// Written as a negation so that NaN also becomes 0.
	if (!(position >= 0))
		position = 0;
	else if (position > 1)
		position = 1;

	const double range = (double)fMaxValue - (double)fMinValue;
	// With limits -10 and 10, position 0.25 gives -10 + 5 = -5.
	SetValue((int32)(fMinValue + round(position * range)));
}


float
BSlider::Position() const
{
	// Equal limits would divide by zero below; the thumb then rests at the start.
	if (fMaxValue == fMinValue)
		return 0;
	return (float)(((double)Value() - fMinValue)
		/ ((double)fMaxValue - fMinValue));
}


void
BSlider::GetLimits(int32* _minimum, int32* _maximum) const
{
	if (_minimum != NULL)
		*_minimum = fMinValue;
	if (_maximum != NULL)
		*_maximum = fMaxValue;
}


// Takes ownership of the message and frees the previous one, so pointers from
// ModificationMessage() go stale. NULL stops the reports during a drag.
void
BSlider::SetModificationMessage(BMessage* message)
{
	fModificationMessage.reset(message);
}


BMessage*
BSlider::ModificationMessage() const
{
	return fModificationMessage.get();
}


void
BSlider::SetKeyIncrementValue(int32 value)
{
	// Used as given: 0 makes the arrow keys do nothing, and a negative step reverses them.
	fKeyIncrement = value;
}


int32
BSlider::KeyIncrementValue() const
{
	return fKeyIncrement;
}


// #pragma mark - Look


void
BSlider::SetHashMarkCount(int32 count)
{
	fHashMarkCount = count;
	if (Window() != NULL)
		Invalidate();
}


int32
BSlider::HashMarkCount() const
{
	return fHashMarkCount;
}


void
BSlider::SetHashMarks(hash_mark_location where)
{
	fHashMarks = where;
	if (Window() != NULL)
		Invalidate();
}


hash_mark_location
BSlider::HashMarks() const
{
	return fHashMarks;
}


void
BSlider::SetStyle(thumb_style style)
{
	// The style also sets the bar's inset, so the same point may stand for another value
	// afterwards.
	fStyle = style;
	if (Window() != NULL)
		Invalidate();
}


thumb_style
BSlider::Style() const
{
	return fStyle;
}


void
BSlider::SetBarColor(rgb_color color)
{
	fBarColor = color;
	if (Window() != NULL)
		Invalidate();
}


rgb_color
BSlider::BarColor() const
{
	return fBarColor;
}


// Turning the fill on without a colour reuses the last one given, or the initial bar colour if
// there was none.
void
BSlider::UseFillColor(bool useFill, const rgb_color* color)
{
	fUseFillColor = useFill;
	if (useFill && color != NULL)
		fFillColor = *color;
	if (Window() != NULL)
		Invalidate();
}


// The output is left untouched while no fill is in use, so check the result before reading it.
bool
BSlider::FillColor(rgb_color* _color) const
{
	if (_color != NULL && fUseFillColor)
		*_color = fFillColor;
	return fUseFillColor;
}


float
BSlider::BarThickness() const
{
	return kBarThickness;
}


// #pragma mark - Geometry


BRect
BSlider::BarFrame() const
{
	const float inset = fStyle == B_BLOCK_THUMB
		? kBlockThumbInset : kTriangleThumbInset;
	// The 6 pixels above the bar are the strip HashMarksFrame() adds back. Without a label the bar
	// starts at 6; with a text height of 15 it starts at 6 + 15 + 4 = 25.
	const float top = 6 + (_HasTopRow() ? _TextHeight() + 4 : 0);
	return BRect(inset, top, Bounds().right - inset, top + kBarThickness);
}


BRect
BSlider::HashMarksFrame() const
{
	BRect frame = BarFrame();
	frame.top -= 6;
	frame.bottom += 6;
	return frame;
}


BRect
BSlider::ThumbFrame() const
{
	return ControlLook::SliderThumbFrame(BarFrame(), Position());
}


// The width never drops below the current one, so resizing to it can only widen the slider. The
// height is the bar with 6 pixels on either side, plus a row each for the label and the limit
// labels: two rows of text height 15 give 18 + 2 * 19 = 56.
void
BSlider::GetPreferredSize(float* _width, float* _height)
{
	int32 rows = 0;
	if (_HasTopRow())
		rows++;
	if (fHasMinLimitLabel || fHasMaxLimitLabel)
		rows++;

	if (_width != NULL)
		*_width = std::max(Frame().Width(), _MinimumWidth());
	if (_height != NULL)
		*_height = 12 + kBarThickness + rows * (_TextHeight() + 4);
}


// #pragma mark - Private


float
BSlider::_TextHeight() const
{
	font_height height;
	GetFontHeight(&height);
	// Each part is rounded up by itself to whole pixels: 11.2 and 3.1 give 12 + 4 = 16, not 15.
	return ceilf(height.ascent) + ceilf(height.descent);
}


bool
BSlider::_HasTopRow() const
{
	return Label() != NULL;
}


float
BSlider::_MinPosition() const
{
	return BarFrame().left + 1;
}


float
BSlider::_MaxPosition() const
{
	return BarFrame().right - 1;
}


float
BSlider::_MinimumWidth() const
{
	BFont font;
	GetFont(&font);

	float width = kMinimumWidth;
	if (Label() != NULL)
		width = std::max(width, font.StringWidth(Label()));

	const float minWidth = fHasMinLimitLabel
		? font.StringWidth(fMinLimitLabel.c_str()) : 0;
	const float maxWidth = fHasMaxLimitLabel
		? font.StringWidth(fMaxLimitLabel.c_str()) : 0;
	// Both limit labels share one row, so their widths add up: 40 and 30 need 40 + 8 + 30 = 78.
	if (fHasMinLimitLabel || fHasMaxLimitLabel)
		width = std::max(width, minWidth + kLimitLabelGap + maxWidth);
	return width;
}


// Expects a value within the limits, as ValueForPoint() returns. Moves that stay on the same value
// end at the first test, so they send no modification message.
bool
BSlider::_StepTo(int32 value)
{
	if (value == Value())
		return false;

	SetValue(value);
	// Without a modification message there is nobody to tell until the
	// button comes up.
	if (fModificationMessage != NULL)
		InvokeNotify(fModificationMessage.get(), B_CONTROL_MODIFIED);
	return true;
}
