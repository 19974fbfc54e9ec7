// SPDX-License-Identifier: MIT
/*
 * BView: the view tree, geometry, focus and drawing through the window's
 * painter.
 */
#include <View.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <atomic>

#include <Looper.h>
#include <Message.h>
#include <Window.h>

#include <ColorUtils.h>
#include <Framebuffer.h>
#include <Painter.h>
#include <ViewPrivate.h>

#include "Desktop.h"


namespace BPrivate {


// The part of a view's state that PushState() saves and PopState() brings back. A field added here
// is saved with the rest; one added to ViewState is not.
struct ViewDrawingState {
	rgb_color		high;
	rgb_color		low;
	float			penSize;
	BPoint			penLocation;
	drawing_mode	drawingMode;
	BFont			font;
};


struct ViewState : ViewDrawingState {
	// Saved states, the newest at the back. The elements are the base type, so a saved entry
	// carries no stack or line array of its own.
	std::vector<ViewDrawingState> stack;
	struct Line {
		BPoint		from;
		BPoint		to;
		rgb_color	color;
	};
	// Lines gathered by AddLine() between BeginLineArray() and EndLineArray(), each with its own
	// colour, and drawn together at the end.
	std::vector<Line> lines;
	bool			inLineArray = false;
	// How the view describes itself to a display; not part of the drawing
	// state, so PushState() leaves it alone.
	view_describer	describer = NULL;
	// Its number in the scenes (SceneItem::token).
	uint32			token = 0;
};


// The next view's scene token. Counted for the whole process rather than
// per window, so that a view moved to another window, or a new view where
// a deleted one was, is never taken for another.
static std::atomic<uint32> sNextToken(1);


}	// namespace BPrivate


using BPrivate::Framebuffer;
using BPrivate::Painter;


namespace {


// How far a side of a view moves when its parent's matching dimension
// grows by delta, by the rule of that side.
float
SideOffset(uint32 rule, uint32 farRule, float delta)
{
	// A side tied to the parent's far edge moves by the whole delta. A centred side moves by half,
	// cut to a whole number towards zero: 5 gives 2 and -5 gives -2, so frames stay on whole
	// coordinates.
	if (rule == farRule)
		return delta;
	if (rule == _VIEW_CENTER_)
		return (float)((int32)delta / 2);
	// With any other rule the side keeps its distance from the parent's left or top edge.
	return 0.0f;
}


}	// namespace


// The frame is floored to whole coordinates, so 10.7 becomes 10 and -0.5 becomes -1. A new view
// has no parent and no window, and its drawing calls paint nothing until it is attached.
// be_plain_font is dereferenced here, so it must be set before the first view is made.
BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
	:
	BHandler(name),
	fFrame(floorf(frame.left), floorf(frame.top), floorf(frame.right),
		floorf(frame.bottom)),
	fResizingMode(resizingMode),
	fFlags(flags),
	fHideCount(0),
	fParent(NULL),
	fWindow(NULL),
	fEventMask(0),
	fEventOptions(0),
	fViewColor(BPrivate::make_color(255, 255, 255)),
	fState(new BPrivate::ViewState)
{
	fState->high = BPrivate::make_color(0, 0, 0);
	fState->low = BPrivate::make_color(255, 255, 255);
	fState->penSize = 1.0f;
	fState->drawingMode = B_OP_COPY;
	fState->font = *be_plain_font;
	// Relaxed order is enough, because only the uniqueness of the number matters and no other data
	// is published through it. Counting starts at 1, which leaves 0 to mean no view in
	// FindByToken().
	fState->token = BPrivate::sNextToken.fetch_add(1, std::memory_order_relaxed);
}


BView::~BView()
{
	// Deleting a view that is still in a tree takes it out first, so the
	// tree never points at freed memory.
	if (fParent != NULL)
		fParent->RemoveChild(this);

	// A view owns its children and deletes them with itself. Each one is removed first, so that
	// its own destructor finds no parent and does not reach back into this list. If this view was
	// taken out of a parent above, the whole subtree is already detached and no detach hooks run a
	// second time.
	while (!fChildren.empty()) {
		BView* child = fChildren.back();
		RemoveChild(child);
		delete child;
	}
}


// #pragma mark - Hooks


void
BView::AttachedToWindow()
{
}


void
BView::AllAttached()
{
}


void
BView::DetachedFromWindow()
{
}


void
BView::AllDetached()
{
}


void
BView::Draw(BRect /*updateRect*/)
{
}


void
BView::DrawAfterChildren(BRect /*updateRect*/)
{
}


void
BView::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}


void
BView::MouseDown(BPoint /*where*/)
{
}


void
BView::MouseUp(BPoint /*where*/)
{
}


void
BView::MouseMoved(BPoint /*where*/, uint32 /*transit*/,
	const BMessage* /*dragMessage*/)
{
}


void
BView::KeyDown(const char* bytes, int32 numBytes)
{
	// Only Tab is handled here, as keyboard navigation; other keys are dropped. The length is
	// tested before bytes[0] is read.
	if (fWindow == NULL || bytes == NULL || numBytes < 1 || bytes[0] != B_TAB)
		return;

	// The modifiers stored in the message belong to the moment of the key press. The live keyboard
	// state is used only when there is no current message or it lacks the field.
	int32 modifiers = 0;
	BMessage* message = fWindow->CurrentMessage();
	if (message == NULL || message->FindInt32("modifiers", &modifiers) != B_OK)
		modifiers = (int32)::modifiers();

	// Command+Tab belongs to the desktop's window switcher.
	if ((modifiers & B_COMMAND_KEY) != 0)
		return;
	fWindow->_Navigate(this, (modifiers & B_SHIFT_KEY) != 0,
		(modifiers & B_CONTROL_KEY) != 0);
}


void
BView::KeyUp(const char* /*bytes*/, int32 /*numBytes*/)
{
}


void
BView::WindowActivated(bool /*active*/)
{
}


void
BView::FrameMoved(BPoint /*newPosition*/)
{
}


void
BView::FrameResized(float /*newWidth*/, float /*newHeight*/)
{
}


void
BView::Pulse()
{
}


// #pragma mark - The view tree


void
BView::AddChild(BView* child, BView* before)
{
	// A child that already has a parent or a window is refused without a word; it must be removed
	// from there first.
	if (child == NULL || child->fParent != NULL || child->fWindow != NULL)
		return;
	// A view cannot hold one of its own ancestors.
	for (BView* ancestor = this; ancestor != NULL;
			ancestor = ancestor->fParent) {
		// The walk starts at this view, so adding a view to itself is refused too. A cycle would
		// keep the walks along fParent, such as the one in _WindowOffset(), from ever ending.
		if (ancestor == child)
			return;
	}

	// If before is not a child of this view, find() returns the end and the new child is appended.
	auto position = std::find(fChildren.begin(), fChildren.end(), before);
	if (before == NULL)
		position = fChildren.end();
	fChildren.insert(position, child);
	child->fParent = this;

	if (fWindow != NULL) {
		// The whole subtree gets its window before any hook runs, so a hook can use Window() on
		// every view below it. Drawing is asked for last, once the hooks have set the views up.
		child->_Attach(fWindow);
		child->_CallAttachedHooks();
		child->_CallAllAttachedHooks();
		child->Invalidate();
	}
}


bool
BView::RemoveChild(BView* child)
{
	// Only a direct child can be removed. It is not deleted: the caller owns it again afterwards.
	if (child == NULL || child->fParent != this)
		return false;

	if (child->fWindow != NULL) {
		// This needs the child's window and parent, so it comes before _Detach(). The hooks do as
		// well: a view can still reach its window from DetachedFromWindow() and AllDetached().
		child->_InvalidateInParent(child->fFrame);
		child->_CallDetachedHooks();
		child->_CallAllDetachedHooks();
		child->_Detach();
	}

	// The position is looked up only now, because the hooks above may have changed the list and
	// made an earlier iterator invalid.
	auto position = std::find(fChildren.begin(), fChildren.end(), child);
	if (position != fChildren.end())
		fChildren.erase(position);
	child->fParent = NULL;
	return true;
}


bool
BView::RemoveSelf()
{
	if (fParent == NULL)
		return false;
	return fParent->RemoveChild(this);
}


int32
BView::CountChildren() const
{
	return (int32)fChildren.size();
}


BView*
BView::ChildAt(int32 index) const
{
	if (index < 0 || index >= (int32)fChildren.size())
		return NULL;
	return fChildren[index];
}


BView*
BView::NextSibling() const
{
	if (fParent == NULL)
		return NULL;
	const std::vector<BView*>& siblings = fParent->fChildren;
	auto position = std::find(siblings.begin(), siblings.end(), this);
	if (position == siblings.end() || position + 1 == siblings.end())
		return NULL;
	return *(position + 1);
}


BView*
BView::PreviousSibling() const
{
	if (fParent == NULL)
		return NULL;
	const std::vector<BView*>& siblings = fParent->fChildren;
	auto position = std::find(siblings.begin(), siblings.end(), this);
	if (position == siblings.end() || position == siblings.begin())
		return NULL;
	return *(position - 1);
}


// Code inside the class reads fParent directly instead, so the top view still counts in offsets
// and clipping.
BView*
BView::Parent() const
{
	// The window's own top view is nobody's business.
	if (fParent != NULL && fWindow != NULL && fParent == fWindow->fTopView)
		return NULL;
	return fParent;
}


BWindow*
BView::Window() const
{
	return fWindow;
}


// Searches depth first, starting with this view itself; of several views with the same name, the
// first in child order wins.
BView*
BView::FindView(const char* name) const
{
	if (name == NULL)
		return NULL;
	if (Name() != NULL && strcmp(Name(), name) == 0)
		return const_cast<BView*>(this);
	for (BView* child : fChildren) {
		if (BView* found = child->FindView(name))
			return found;
	}
	return NULL;
}


void
BView::_Attach(BWindow* window)
{
	// The view joins the window before its children do, so each child links to a parent that is
	// already a handler there. Following the next handlers leads up the view tree and ends at the
	// window.
	fWindow = window;
	window->AddHandler(this);
	SetNextHandler(fParent != NULL ? (BHandler*)fParent : (BHandler*)window);
	for (BView* child : fChildren)
		child->_Attach(window);
}


void
BView::_CallAttachedHooks()
{
	// A parent hears first, so that it can prepare what its children use.
	AttachedToWindow();
	// This goes by index and reads the size anew on each turn, since a hook may add or remove
	// children and that would break an iterator.
	for (size_t i = 0; i < fChildren.size(); i++)
		fChildren[i]->_CallAttachedHooks();
}


void
BView::_CallAllAttachedHooks()
{
	// Children come first here, the reverse of _CallAttachedHooks(): when a view's AllAttached()
	// runs, the views below it have had theirs.
	for (size_t i = 0; i < fChildren.size(); i++)
		fChildren[i]->_CallAllAttachedHooks();
	AllAttached();
}


void
BView::_CallDetachedHooks()
{
	// Runs from the top down, while _CallAllDetachedHooks() runs from the bottom up, the same
	// pairing as on attaching.
	DetachedFromWindow();
	for (size_t i = 0; i < fChildren.size(); i++)
		fChildren[i]->_CallDetachedHooks();
}


void
BView::_CallAllDetachedHooks()
{
	for (size_t i = 0; i < fChildren.size(); i++)
		fChildren[i]->_CallAllDetachedHooks();
	AllDetached();
}


void
BView::_Detach()
{
	// Children leave before their parent. fWindow is cleared near the end because the calls before
	// that still go through it.
	for (BView* child : fChildren)
		child->_Detach();
	if (fWindow == NULL)
		return;
	fWindow->_ViewDetached(this);
	fWindow->RemoveHandler(this);
	SetNextHandler(NULL);
	fWindow = NULL;
	// A mouse event mask does not follow the view into its next window.
	fEventMask = 0;
}


// #pragma mark - Geometry


BRect
BView::Bounds() const
{
	// The view's own coordinates start at (0, 0) wherever it sits in its parent. Width is right
	// minus left, so a frame from 10 to 109 has width 99 and covers 100 pixel columns.
	return BRect(0, 0, fFrame.Width(), fFrame.Height());
}


BRect
BView::Frame() const
{
	return fFrame;
}


void
BView::MoveBy(float dx, float dy)
{
	MoveTo(fFrame.left + dx, fFrame.top + dy);
}


void
BView::MoveTo(BPoint where)
{
	MoveTo(where.x, where.y);
}


void
BView::MoveTo(float x, float y)
{
	// A NaN never equals anything, so it would pass the equality test in _SetFrame() and then
	// spoil every offset summed from this frame.
	if (!isfinite(x) || !isfinite(y))
		return;
	_SetFrame(fFrame.OffsetToCopy(roundf(x), roundf(y)));
}


void
BView::ResizeBy(float dx, float dy)
{
	ResizeTo(fFrame.Width() + dx, fFrame.Height() + dy);
}


void
BView::ResizeTo(float width, float height)
{
	// Tested before the clamp below, which would turn a NaN into 0 and shrink the view instead of
	// leaving it as it is.
	if (!isfinite(width) || !isfinite(height))
		return;
	// A view cannot be narrower than a line; going below that would give
	// an invalid frame that no drawing or hit test could use.
	width = std::max(0.0f, roundf(width));
	height = std::max(0.0f, roundf(height));
	_SetFrame(BRect(fFrame.left, fFrame.top, fFrame.left + width,
		fFrame.top + height));
}


void
BView::GetPreferredSize(float* width, float* height)
{
	// Either pointer may be NULL. The answer here is the current size, so ResizeToPreferred()
	// changes nothing for a view that keeps this version.
	if (width != NULL)
		*width = fFrame.Width();
	if (height != NULL)
		*height = fFrame.Height();
}


void
BView::ResizeToPreferred()
{
	// These have no starting values, so an override of GetPreferredSize() must set both.
	float width;
	float height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}


void
BView::_SetFrame(BRect frame)
{
	// An unchanged frame causes no redraw and no hooks. This also stops the recursion at children
	// whose resizing mode leaves them where they are.
	if (frame == fFrame)
		return;

	BRect oldFrame = fFrame;
	// The new frame is stored before anything else, so the children and the hooks below already
	// see it.
	fFrame = frame;
	bool moved = oldFrame.LeftTop() != frame.LeftTop();
	bool resized = oldFrame.Width() != frame.Width()
		|| oldFrame.Height() != frame.Height();

	// Both places need drawing: the old one shows what was behind the view, and the new one shows
	// the view itself.
	_InvalidateInParent(oldFrame);
	_InvalidateInParent(frame);

	if (resized) {
		// Children get the change in size, not the new size, and each applies its own resizing
		// mode. They are placed before FrameResized() runs, so that hook finds them in their new
		// positions.
		float dx = frame.Width() - oldFrame.Width();
		float dy = frame.Height() - oldFrame.Height();
		for (size_t i = 0; i < fChildren.size(); i++)
			fChildren[i]->_ParentResizedBy(dx, dy);
	}

	// The hooks run only for a view in a window that asked for them with B_FRAME_EVENTS. One
	// change can call both.
	if (fWindow != NULL && (fFlags & B_FRAME_EVENTS) != 0) {
		if (moved)
			FrameMoved(fFrame.LeftTop());
		if (resized)
			FrameResized(fFrame.Width(), fFrame.Height());
	}
}


void
BView::_ParentResizedBy(float dx, float dy)
{
	// The mode packs one rule per side in four bits each: top from bit 12, left from bit 8, bottom
	// from bit 4 and right from bit 0. Take a view from 10 to 50 whose parent grows 10 wider. With
	// both sides tied right it moves to 20..60; with only the right side tied it stretches to
	// 10..60; with both centred it moves to 15..55.
	uint32 mode = fResizingMode;
	BRect frame = fFrame;
	frame.left += SideOffset((mode >> 8) & 0xf, _VIEW_RIGHT_, dx);
	frame.right += SideOffset(mode & 0xf, _VIEW_RIGHT_, dx);
	frame.top += SideOffset((mode >> 12) & 0xf, _VIEW_BOTTOM_, dy);
	frame.bottom += SideOffset((mode >> 4) & 0xf, _VIEW_BOTTOM_, dy);
	_SetFrame(frame);
}


BPoint
BView::_WindowOffset() const
{
	// Sums the frame corners from this view up to the root. A view at (5, 5) in a box at (10, 20),
	// in a top view at (0, 0), has its origin at (15, 25) in the window.
	BPoint offset;
	for (const BView* view = this; view != NULL; view = view->fParent)
		offset += view->fFrame.LeftTop();
	return offset;
}


BRect
BView::_VisibleRectInWindow() const
{
	// One walk up: each ancestor's place in the window is this view's less
	// the frames passed on the way.
	BPoint offset = _WindowOffset();
	// The bounds are cut by each ancestor in turn: a view spanning 80 to 180 in a parent that ends
	// at 120 keeps 80 to 120. Siblings and children lying on top are not taken off. When nothing
	// shows, the result is an invalid rectangle, which Invalidate() and _Draw() test for.
	BRect visible = Bounds().OffsetByCopy(offset);
	for (const BView* view = this; view->fParent != NULL; view = view->fParent) {
		offset -= view->fFrame.LeftTop();
		visible = visible & view->fParent->Bounds().OffsetByCopy(offset);
	}
	return visible;
}


void
BView::ConvertToScreen(BPoint* point) const
{
	if (point == NULL)
		return;
	*point += _WindowOffset();
	// Without a window, the result is relative to the root of the view's tree.
	if (fWindow != NULL)
		*point += fWindow->Frame().LeftTop();
}


BPoint
BView::ConvertToScreen(BPoint point) const
{
	ConvertToScreen(&point);
	return point;
}


void
BView::ConvertFromScreen(BPoint* point) const
{
	if (point == NULL)
		return;
	*point -= _WindowOffset();
	if (fWindow != NULL)
		*point -= fWindow->Frame().LeftTop();
}


BPoint
BView::ConvertFromScreen(BPoint point) const
{
	ConvertFromScreen(&point);
	return point;
}


void
BView::ConvertToScreen(BRect* rect) const
{
	// Only the corner is converted. Nothing scales between the two systems, so the size stays as
	// it is.
	if (rect != NULL)
		rect->OffsetTo(ConvertToScreen(rect->LeftTop()));
}


BRect
BView::ConvertToScreen(BRect rect) const
{
	ConvertToScreen(&rect);
	return rect;
}


void
BView::ConvertFromScreen(BRect* rect) const
{
	if (rect != NULL)
		rect->OffsetTo(ConvertFromScreen(rect->LeftTop()));
}


BRect
BView::ConvertFromScreen(BRect rect) const
{
	ConvertFromScreen(&rect);
	return rect;
}


void
BView::ConvertToParent(BPoint* point) const
{
	// This needs only the view's own frame, so it works without a window.
	if (point != NULL)
		*point += fFrame.LeftTop();
}


BPoint
BView::ConvertToParent(BPoint point) const
{
	ConvertToParent(&point);
	return point;
}


void
BView::ConvertFromParent(BPoint* point) const
{
	if (point != NULL)
		*point -= fFrame.LeftTop();
}


BPoint
BView::ConvertFromParent(BPoint point) const
{
	ConvertFromParent(&point);
	return point;
}


void
BView::ConvertToParent(BRect* rect) const
{
	if (rect != NULL)
		rect->OffsetBy(fFrame.LeftTop());
}


BRect
BView::ConvertToParent(BRect rect) const
{
	ConvertToParent(&rect);
	return rect;
}


void
BView::ConvertFromParent(BRect* rect) const
{
	if (rect != NULL)
		rect->OffsetBy(-fFrame.left, -fFrame.top);
}


BRect
BView::ConvertFromParent(BRect rect) const
{
	ConvertFromParent(&rect);
	return rect;
}


// #pragma mark - Flags, visibility, focus


void
BView::SetFlags(uint32 flags)
{
	fFlags = flags;
}


uint32
BView::Flags() const
{
	return fFlags;
}


void
BView::SetResizingMode(uint32 mode)
{
	fResizingMode = mode;
}


uint32
BView::ResizingMode() const
{
	return fResizingMode;
}


void
BView::Show()
{
	// Calls to Hide() and Show() nest, and only the last matching Show() redraws. The count may
	// drop below zero: after one Show() too many it is -1, and it then takes two Hide() calls to
	// hide the view.
	fHideCount--;
	if (fHideCount == 0)
		Invalidate();
}


void
BView::Hide()
{
	fHideCount++;
	// The parent's area is invalidated because Invalidate() on this view does nothing once the
	// count is above zero.
	if (fHideCount == 1)
		_InvalidateInParent(fFrame);
}


bool
BView::IsHidden() const
{
	return IsHidden(NULL);
}


bool
BView::IsHidden(const BView* lookingFrom) const
{
	// With lookingFrom given, the walk stops before that view, so neither its own hiding nor the
	// window's counts. With NULL, the whole chain and the window count.
	if (_IsHiddenUpTo(lookingFrom))
		return true;
	return lookingFrom == NULL && fWindow != NULL && fWindow->IsHidden();
}


bool
BView::_IsHiddenUpTo(const BView* ancestor) const
{
	for (const BView* view = this; view != NULL && view != ancestor;
			view = view->fParent) {
		if (view->fHideCount > 0)
			return true;
	}
	return false;
}


void
BView::MakeFocus(bool focus)
{
	if (fWindow == NULL)
		return;

	// Giving up focus works only for the view that holds it; MakeFocus(false) on another view
	// changes nothing.
	BView* current = fWindow->fFocus;
	if (focus) {
		if (current == this)
			return;
		// The old focus hears about its loss first, through its own hook.
		if (current != NULL)
			current->MakeFocus(false);
		fWindow->_SetFocus(this);
	} else if (current == this)
		fWindow->_SetFocus(NULL);
}


bool
BView::IsFocus() const
{
	return fWindow != NULL && fWindow->fFocus == this;
}


// #pragma mark - Mouse


status_t
BView::SetMouseEventMask(uint32 mask, uint32 options)
{
	// The view must be attached, because the capture is kept in the window. Asking for pointer
	// events takes the capture from whichever view had it, while a mask without them gives up only
	// this view's own.
	if (fWindow == NULL)
		return B_ERROR;
	fEventMask = mask;
	fEventOptions = options;
	if ((mask & B_POINTER_EVENTS) != 0)
		fWindow->fMouseCapture = this;
	else if (fWindow->fMouseCapture == this)
		fWindow->fMouseCapture = NULL;
	return B_OK;
}


void
BView::GetMouse(BPoint* location, uint32* buttons, bool /*checkMessageQueue*/)
{
	// A view without a window reports (0, 0) and no buttons.
	BPoint where;
	uint32 pressed = 0;
	if (fWindow != NULL) {
		// The pointer as the display knows it now, which may be ahead of
		// the messages still waiting in the queue; a tracking loop relies
		// on seeing the release.
		BPrivate::Desktop::Default().GetPointer(&where, &pressed);
		ConvertFromScreen(&where);
	}
	if (location != NULL)
		*location = where;
	if (buttons != NULL)
		*buttons = pressed;
}


// #pragma mark - Drawing state


void
BView::SetViewColor(rgb_color color)
{
	// Setting the same colour again costs no redraw. The high and low colours never cause one,
	// since they affect only later drawing.
	if (fViewColor == color)
		return;
	fViewColor = color;
	Invalidate();
}


void
BView::SetViewColor(uchar red, uchar green, uchar blue, uchar alpha)
{
	SetViewColor(BPrivate::make_color(red, green, blue, alpha));
}


rgb_color
BView::ViewColor() const
{
	return fViewColor;
}


void
BView::SetHighColor(rgb_color color)
{
	fState->high = color;
}


void
BView::SetHighColor(uchar red, uchar green, uchar blue, uchar alpha)
{
	SetHighColor(BPrivate::make_color(red, green, blue, alpha));
}


rgb_color
BView::HighColor() const
{
	return fState->high;
}


void
BView::SetLowColor(rgb_color color)
{
	fState->low = color;
}


void
BView::SetLowColor(uchar red, uchar green, uchar blue, uchar alpha)
{
	SetLowColor(BPrivate::make_color(red, green, blue, alpha));
}


rgb_color
BView::LowColor() const
{
	return fState->low;
}


void
BView::SetDrawingMode(drawing_mode mode)
{
	fState->drawingMode = mode;
}


drawing_mode
BView::DrawingMode() const
{
	return fState->drawingMode;
}


void
BView::SetPenSize(float size)
{
	// Zero is accepted; negative, infinite and NaN sizes leave the pen as it was.
	if (!isfinite(size) || size < 0.0f)
		return;
	fState->penSize = size;
}


float
BView::PenSize() const
{
	return fState->penSize;
}


void
BView::MovePenTo(BPoint point)
{
	fState->penLocation = point;
}


void
BView::MovePenTo(float x, float y)
{
	MovePenTo(BPoint(x, y));
}


void
BView::MovePenBy(float x, float y)
{
	fState->penLocation += BPoint(x, y);
}


BPoint
BView::PenLocation() const
{
	return fState->penLocation;
}


void
BView::SetFont(const BFont* font, uint32 mask)
{
	if (font == NULL)
		return;
	// A full mask copies the font whole. With a partial mask, only the named attributes are taken
	// over and the view's font keeps its others.
	if ((mask & B_FONT_ALL) == B_FONT_ALL) {
		fState->font = *font;
		return;
	}

	BFont& own = fState->font;
	if ((mask & B_FONT_FAMILY_AND_STYLE) != 0) {
		font_family family;
		font_style style;
		font->GetFamilyAndStyle(&family, &style);
		own.SetFamilyAndStyle(family, style);
	}
	if ((mask & B_FONT_SIZE) != 0)
		own.SetSize(font->Size());
	if ((mask & B_FONT_SHEAR) != 0)
		own.SetShear(font->Shear());
	if ((mask & B_FONT_ROTATION) != 0)
		own.SetRotation(font->Rotation());
	if ((mask & B_FONT_SPACING) != 0)
		own.SetSpacing(font->Spacing());
	if ((mask & B_FONT_ENCODING) != 0)
		own.SetEncoding(font->Encoding());
	if ((mask & B_FONT_FACE) != 0)
		own.SetFace(font->Face());
	if ((mask & B_FONT_FLAGS) != 0)
		own.SetFlags(font->Flags());
}


void
BView::GetFont(BFont* font) const
{
	if (font != NULL)
		*font = fState->font;
}


void
BView::SetFontSize(float size)
{
	fState->font.SetSize(size);
}


void
BView::GetFontHeight(font_height* height) const
{
	if (height != NULL)
		fState->font.GetHeight(height);
}


// Measured with the font in the drawing state, so it needs no window.
float
BView::StringWidth(const char* string) const
{
	return fState->font.StringWidth(string);
}


float
BView::StringWidth(const char* string, int32 length) const
{
	return fState->font.StringWidth(string, length);
}


void
BView::PushState()
{
	// The element type is the base struct, so this copies just the drawing state; the stack does
	// not get a copy of itself.
	fState->stack.push_back(*fState);
}


void
BView::PopState()
{
	// A PopState() without a matching PushState() is ignored.
	if (fState->stack.empty())
		return;
	// The cast limits the assignment to the base part. The stack, the line array, the describer
	// and the token stay as they are.
	static_cast<BPrivate::ViewDrawingState&>(*fState) = fState->stack.back();
	fState->stack.pop_back();
}


// #pragma mark - Drawing


bool
BView::_CanDraw() const
{
	// The drawing methods dereference the window and its framebuffer after this test without
	// checking again. A hidden window does not count here, only hidden views in the chain.
	return fWindow != NULL && fWindow->fFramebuffer != NULL
		&& !_IsHiddenUpTo(NULL);
}


void
BView::_SetUpPainter(Painter& painter, const pattern& p) const
{
	// Inside _Draw() the clip shrinks further, to the part being updated; outside it, the whole
	// visible part may be painted. The clip is in window coordinates, and the origin then lets
	// callers draw in the view's own.
	BRect clip = _VisibleRectInWindow();
	if (fWindow->fDrawing)
		clip = clip & fWindow->fDrawClip;
	painter.SetClipRect(clip);
	painter.SetOrigin(_WindowOffset());
	// Patterns other than the two solid ones are drawn solid in the high
	// colour; nothing the kit draws uses them.
	bool solidLow = memcmp(p.data, B_SOLID_LOW.data, sizeof(p.data)) == 0;
	// For B_SOLID_LOW, the low colour takes the place of the high one, which is how a view paints
	// in its low colour.
	painter.SetHighColor(solidLow ? fState->low : fState->high);
	painter.SetLowColor(fState->low);
	painter.SetPenSize(fState->penSize);
	// Blending is on for B_OP_ALPHA alone.
	painter.SetAlphaBlending(fState->drawingMode == B_OP_ALPHA);
}


void
BView::StrokeLine(BPoint to, pattern p)
{
	StrokeLine(fState->penLocation, to, p);
}


void
BView::StrokeLine(BPoint from, BPoint to, pattern p)
{
	// The pen moves even when nothing can be drawn. Each call that starts from the pen therefore
	// continues where the last line ended, and from is a copy that this change does not touch.
	fState->penLocation = to;
	if (!_CanDraw())
		return;
	Painter painter(*fWindow->fFramebuffer);
	_SetUpPainter(painter, p);
	painter.StrokeLine(from, to);
}


void
BView::StrokeRect(BRect rect, pattern p)
{
	if (!_CanDraw())
		return;
	Painter painter(*fWindow->fFramebuffer);
	_SetUpPainter(painter, p);
	painter.StrokeRect(rect);
}


void
BView::FillRect(BRect rect, pattern p)
{
	if (!_CanDraw())
		return;
	Painter painter(*fWindow->fFramebuffer);
	_SetUpPainter(painter, p);
	painter.FillRect(rect);
}


void
BView::StrokeEllipse(BRect rect, pattern p)
{
	if (!_CanDraw())
		return;
	Painter painter(*fWindow->fFramebuffer);
	_SetUpPainter(painter, p);
	painter.StrokeEllipse(rect);
}


void
BView::StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
	// The radii reach out to both sides: a centre of 50 with a radius of 10 spans 40 to 60.
	StrokeEllipse(BRect(center.x - xRadius, center.y - yRadius,
		center.x + xRadius, center.y + yRadius), p);
}


void
BView::FillEllipse(BRect rect, pattern p)
{
	if (!_CanDraw())
		return;
	Painter painter(*fWindow->fFramebuffer);
	_SetUpPainter(painter, p);
	painter.FillEllipse(rect);
}


void
BView::FillEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
	FillEllipse(BRect(center.x - xRadius, center.y - yRadius,
		center.x + xRadius, center.y + yRadius), p);
}


void
BView::DrawString(const char* string, escapement_delta* delta)
{
	DrawString(string, fState->penLocation, delta);
}


void
BView::DrawString(const char* string, BPoint location,
	escapement_delta* delta)
{
	// A NULL string becomes length 0, which the last overload turns away. The other overloads all
	// end there.
	DrawString(string, string != NULL ? (int32)strlen(string) : 0, location,
		delta);
}


void
BView::DrawString(const char* string, int32 length, escapement_delta* delta)
{
	DrawString(string, length, fState->penLocation, delta);
}


void
BView::DrawString(const char* string, int32 length, BPoint location,
	escapement_delta* /*delta*/)
{
	if (string == NULL || length <= 0)
		return;
	// The length is a limit in bytes, and a terminator before it ends the text: "abc" with a
	// length of 10 counts as 3.
	length = (int32)strnlen(string, length);
	// The pen moves on whether or not anything can be seen, so that code
	// measuring with the pen gets the same answer everywhere.
	fState->penLocation = location
		+ BPoint(fState->font.StringWidth(string, length), 0);
	if (!_CanDraw())
		return;
	Painter painter(*fWindow->fFramebuffer);
	_SetUpPainter(painter, B_SOLID_HIGH);
	// The text starts at location, since the pen has already moved to its end.
	painter.DrawString(string, length, location, fState->font);
}


void
BView::BeginLineArray(int32 count)
{
	// Lines left from an array that was never ended are dropped. The count is only a hint for
	// reserving memory: the list grows past it, and a count out of range merely skips the
	// reservation.
	fState->lines.clear();
	if (count > 0 && count < 65536)
		fState->lines.reserve(count);
	fState->inLineArray = true;
}


void
BView::AddLine(BPoint from, BPoint to, rgb_color color)
{
	// A line added outside an array is dropped.
	if (!fState->inLineArray)
		return;
	fState->lines.push_back({from, to, color});
}


void
BView::EndLineArray()
{
	fState->inLineArray = false;
	// Pen size, drawing mode and clip are those in force now, not those at the time of each
	// AddLine().
	if (_CanDraw()) {
		Painter painter(*fWindow->fFramebuffer);
		_SetUpPainter(painter, B_SOLID_HIGH);
		for (const BPrivate::ViewState::Line& line : fState->lines) {
			// This changes only the painter; the view's own high colour stays.
			painter.SetHighColor(line.color);
			painter.StrokeLine(line.from, line.to);
		}
	}
	// Cleared even if nothing could be drawn, so old lines do not turn up later.
	fState->lines.clear();
}


void
BView::Invalidate()
{
	Invalidate(Bounds());
}


void
BView::Invalidate(BRect rect)
{
	if (fWindow == NULL || _IsHiddenUpTo(NULL))
		return;
	// Moves the rectangle into window coordinates and cuts it to what shows. With the view's
	// origin at (15, 25), an area from (0, 0) to (9, 9) becomes (15, 25) to (24, 34).
	BRect inWindow = rect.OffsetByCopy(_WindowOffset())
		& _VisibleRectInWindow();
	if (inWindow.IsValid())
		fWindow->_Invalidate(inWindow);
}


void
BView::_InvalidateInParent(BRect frameInParent)
{
	// For changes that the view cannot report through itself, such as its old place after a move.
	// The frame is in the parent's coordinates, or in the window's when there is no parent.
	if (fWindow == NULL)
		return;
	if (fParent != NULL)
		fParent->Invalidate(frameInParent);
	else
		fWindow->_Invalidate(frameInParent);
}


void
BView::_Draw(BRect updateInWindow)
{
	// Only this view's own count is tested, as a hidden ancestor has already returned before
	// reaching its children. The window and its framebuffer are used unchecked below, so the
	// caller must make sure both exist.
	if (fHideCount > 0)
		return;
	const BRect ownVisible = _VisibleRectInWindow();
	BRect visible = ownVisible & updateInWindow;
	if (!visible.IsValid())
		return;

	BPoint offset = _WindowOffset();
	BRect local = visible.OffsetByCopy(-offset.x, -offset.y);

	// A child with a colour of its own paints all of its part over, and so
	// everything this view and the children before it would draw there.
	// When one covers all that is to be drawn here (a control redrawn in its
	// box), this view is not asked to draw, as on the platform, where a
	// parent's region leaves out its children.
	size_t firstChild = 0;
	bool covered = false;
	// Goes from the last child, which is drawn on top, down to the first. If the middle one of
	// three covers the area, drawing starts with it and goes on to the last, leaving out the first
	// child and this view. The test with i-- also ends properly for an empty list.
	for (size_t i = fChildren.size(); i-- > 0;) {
		const BView* child = fChildren[i];
		if (child->fHideCount > 0 || child->fViewColor == B_TRANSPARENT_COLOR)
			continue;
		BRect childVisible = child->fFrame.OffsetByCopy(offset) & ownVisible;
		if (childVisible.Contains(visible)) {
			firstChild = i;
			covered = true;
			break;
		}
	}

	// The background goes down before Draw(). The painter needs no origin here, as the rectangle
	// is already in window coordinates.
	if (!covered && fViewColor != B_TRANSPARENT_COLOR) {
		Painter painter(*fWindow->fFramebuffer);
		painter.SetClipRect(visible);
		painter.SetHighColor(fViewColor);
		painter.FillRect(visible);
	}

	// These fields belong to the window and are shared by nested calls. Each level saves and
	// restores them, so a parent finds its own clip again after its children have drawn.
	bool wasDrawing = fWindow->fDrawing;
	BRect oldClip = fWindow->fDrawClip;
	fWindow->fDrawing = true;
	fWindow->fDrawClip = visible;
	if (!covered && (fFlags & B_WILL_DRAW) != 0)
		Draw(local);

	// A child may remove views while it draws; go by index.
	for (size_t i = firstChild; i < fChildren.size(); i++)
		fChildren[i]->_Draw(updateInWindow);

	// Both flags are needed. This runs even when a child covers the area, because it draws on top
	// of the children.
	if ((fFlags & (B_WILL_DRAW | B_DRAW_ON_CHILDREN))
			== (B_WILL_DRAW | B_DRAW_ON_CHILDREN)) {
		fWindow->fDrawClip = visible;
		DrawAfterChildren(local);
	}
	fWindow->fDrawing = wasDrawing;
	fWindow->fDrawClip = oldClip;
}


void
BView::Flush() const
{
	if (fWindow != NULL)
		fWindow->Flush();
}


void
BView::Sync() const
{
	if (fWindow != NULL)
		fWindow->Sync();
}


// #pragma mark - ViewPrivate


namespace BPrivate {


void
ViewPrivate::SetDescriber(BView* view, view_describer describer)
{
	view->fState->describer = describer;
}


bool
ViewPrivate::Describe(const BView* view, SceneItem& item)
{
	// A view without a describer leaves the item untouched.
	if (view->fState->describer == NULL)
		return false;
	// The common fields are filled in before the describer runs, so it can read or replace them.
	// The frame is the view's full bounds in the window, not cut to the visible part.
	item.token = view->fState->token;
	item.frame = view->Bounds().OffsetByCopy(view->_WindowOffset());
	item.focused = view->IsFocus();
	item.focusable = (view->Flags() & B_NAVIGABLE) != 0;
	view->fState->describer(view, item);
	return true;
}


BView*
ViewPrivate::FindByToken(BView* view, uint32 token)
{
	// Tokens start at 1, so 0 matches no view.
	if (view == NULL || token == 0)
		return NULL;
	if (view->fState->token == token)
		return view;
	for (BView* child : view->fChildren) {
		if (BView* found = FindByToken(child, token))
			return found;
	}
	return NULL;
}


}	// namespace BPrivate
