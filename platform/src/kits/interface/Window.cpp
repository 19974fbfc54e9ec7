// SPDX-License-Identifier: MIT
/*
 * BWindow: geometry, showing, the top view, input routing, keyboard
 * navigation and drawing.
 */
#include <Window.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include <Application.h>
#include <Message.h>
#include <Messenger.h>
#include <Screen.h>
#include <View.h>

#include <Accessibility.h>
#include <DriverQueries.h>
#include <Framebuffer.h>
#include <LooperPrivate.h>
#include <WindowPrivate.h>

#include "Desktop.h"


using BPrivate::Accessibility;
using BPrivate::Desktop;
using BPrivate::LooperPrivate;


namespace {


// Asks the window's own thread to redraw what became invalid.
const uint32 kMsgUpdate = '_UPD';

// Pixels of a framebuffer side beyond which a size is a mistake, not a
// window.
const float kMaxFramebufferSide = 16384.0f;


void
LookAndFeelFor(window_type type, window_look* look, window_feel* feel)
{
	*feel = B_NORMAL_WINDOW_FEEL;
	switch (type) {
		case B_MODAL_WINDOW:
			*look = B_MODAL_WINDOW_LOOK;
			*feel = B_MODAL_APP_WINDOW_FEEL;
			break;
		case B_DOCUMENT_WINDOW:
			*look = B_DOCUMENT_WINDOW_LOOK;
			break;
		case B_BORDERED_WINDOW:
			*look = B_BORDERED_WINDOW_LOOK;
			break;
		case B_FLOATING_WINDOW:
			*look = B_FLOATING_WINDOW_LOOK;
			*feel = B_FLOATING_APP_WINDOW_FEEL;
			break;
		case B_TITLED_WINDOW:
		case B_UNTYPED_WINDOW:
		default:
			*look = B_TITLED_WINDOW_LOOK;
			break;
	}
}


// Views in the order Tab visits them: depth first, a parent before its
// children.
void
CollectViews(BView* view, std::vector<BView*>& views)
{
	for (int32 i = 0; BView* child = view->ChildAt(i); i++) {
		views.push_back(child);
		CollectViews(child, views);
	}
}


}	// namespace


BWindow::BWindow(BRect frame, const char* title, window_type type,
	uint32 flags, uint32 workspace)
	:
	BLooper(title, B_DISPLAY_PRIORITY)
{
	window_look look;
	window_feel feel;
	LookAndFeelFor(type, &look, &feel);
	_Init(frame, title, look, feel, flags, workspace);
}


BWindow::BWindow(BRect frame, const char* title, window_look look,
	window_feel feel, uint32 flags, uint32 workspace)
	:
	BLooper(title, B_DISPLAY_PRIORITY)
{
	_Init(frame, title, look, feel, flags, workspace);
}


void
BWindow::_Init(BRect frame, const char* title, window_look look,
	window_feel feel, uint32 flags, uint32 workspace)
{
	fFrame = BRect(roundf(frame.left), roundf(frame.top), roundf(frame.right),
		roundf(frame.bottom));
	fWidth = fFrame.Width();
	fHeight = fFrame.Height();
	if (!(fWidth >= 0.0f && fWidth < kMaxFramebufferSide))
		fWidth = 0.0f;
	if (!(fHeight >= 0.0f && fHeight < kMaxFramebufferSide))
		fHeight = 0.0f;
	fFrame.right = fFrame.left + fWidth;
	fFrame.bottom = fFrame.top + fHeight;
	fTitle = title != NULL ? title : "";
	fLook = look;
	fFeel = feel;
	fFlags = flags;
	fWorkspaces = workspace;
	fShowLevel = 1;
	fActive = false;
	fRunning = false;
	fHostWindow = BPrivate::kNoHostWindow;
	fTopView = NULL;
	fFocus = NULL;
	fMouseCapture = NULL;
	fLastMouseView = NULL;
	fUpdatePending = false;
	fDrawing = false;
	fFramebuffer.reset(new BPrivate::Framebuffer);
	_ResizeFramebuffer();

	fTopView = new BView(Bounds(), "top view", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	fTopView->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	fTopView->_Attach(this);

	fHostWindow = Desktop::Default().AddWindow(this, fFrame);
	LooperPrivate::RegisterWindow(this, this);
	// The window draws when it has handled what is queued, so that what its
	// handlers post (a control's invocation, and what that sets off) goes
	// first, as on the platform, where the update comes from the display
	// behind those messages.
	LooperPrivate::SetIdleHook(this, [](BLooper* looper) {
		static_cast<BWindow*>(looper)->_Update();
	});
	LooperPrivate::SetThreadName(this, ("w>" + fTitle).c_str());
}


BWindow::~BWindow()
{
	LooperPrivate::UnregisterWindow(this);
	Desktop::Default().RemoveWindow(this);
	// After the desktop: a query posted from now on finds no running window.
	BPrivate::DriverQueries::Default().WindowRemoved(this);
	Accessibility::Default().WindowRemoved(fHostWindow);

	// The views leave the window while it still is one, so that their
	// hooks see a whole window; then they go with the top view.
	if (fTopView != NULL) {
		fTopView->_CallDetachedHooks();
		fTopView->_CallAllDetachedHooks();
		fTopView->_Detach();
		delete fTopView;
		fTopView = NULL;
	}
}


void
BWindow::Quit()
{
	if (fShowLevel <= 0) {
		fShowLevel = 1;
		Desktop::Default().WindowChanged(this, fFrame, false);
		Desktop::Default().Backend().ShowWindow(fHostWindow, false);
	}
	BLooper::Quit();
}


// #pragma mark - The view tree


void
BWindow::AddChild(BView* child, BView* before)
{
	fTopView->AddChild(child, before);
}


bool
BWindow::RemoveChild(BView* child)
{
	return fTopView->RemoveChild(child);
}


int32
BWindow::CountChildren() const
{
	return fTopView->CountChildren();
}


BView*
BWindow::ChildAt(int32 index) const
{
	return fTopView->ChildAt(index);
}


BView*
BWindow::FindView(const char* name) const
{
	return fTopView->FindView(name);
}


BView*
BWindow::FindView(BPoint point) const
{
	return _ViewAt(fTopView, point);
}


BView*
BWindow::CurrentFocus() const
{
	return fFocus;
}


void
BWindow::_SetFocus(BView* view)
{
	fFocus = view;
	SetPreferredHandler(view);
}


void
BWindow::_ViewDetached(BView* view)
{
	if (fFocus == view)
		_SetFocus(NULL);
	if (fMouseCapture == view)
		fMouseCapture = NULL;
	if (fLastMouseView == view)
		fLastMouseView = NULL;
}


BView*
BWindow::_ViewAt(BView* view, BPoint whereInWindow) const
{
	if (view == NULL || view->fHideCount > 0)
		return NULL;
	BRect frame = view->Bounds().OffsetByCopy(view->_WindowOffset());
	if (!frame.Contains(whereInWindow))
		return NULL;
	// Later children lie on top of earlier ones.
	for (int32 i = view->CountChildren() - 1; i >= 0; i--) {
		if (BView* hit = _ViewAt(view->ChildAt(i), whereInWindow))
			return hit;
	}
	return view;
}


// #pragma mark - Messages


thread_id
BWindow::Run()
{
	// Everything the window thread may read is set before it exists.
	fRunning = true;
	Desktop::Default().WindowStarted(this);
	return BLooper::Run();
}


void
BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message == NULL)
		return;

	// Whatever becomes invalid while this message is handled is drawn
	// after it (the idle hook), with no message of its own; only what
	// drawing itself invalidates needs one.
	const bool updateQueued = fUpdatePending && message->what != kMsgUpdate;
	fUpdatePending = true;

	switch (message->what) {
		case BPrivate::kMsgDriverQuery:
			// Whatever was invalid is drawn first, so that a query (or a
			// sync) sees the window as it will be presented.
			_Update();
			BPrivate::DriverQueries::Default().HandleQuery(this, message);
			break;

		case kMsgUpdate:
			break;

		case BPrivate::kMsgAccessibleScene:
			if (Accessibility::IsOn())
				Accessibility::Default().Publish(this);
			break;

		case B_MOUSE_DOWN:
		case B_MOUSE_UP:
		case B_MOUSE_MOVED:
			_HandleMouse(message);
			break;

		case B_KEY_DOWN:
			if (!_HandleShortcut(message))
				_HandleKey(message);
			break;

		case B_KEY_UP:
			_HandleKey(message);
			break;

		case BPrivate::kMsgActivateWindow:
		{
			// From a start that gave way, maybe with its startup id.
			const char* startupID = NULL;
			message->FindString(BPrivate::kStartupIDField, &startupID);
			if (!IsHidden())
				Desktop::Default().WindowActivated(this, startupID);
			break;
		}

		case B_WINDOW_ACTIVATED:
		{
			bool active = true;
			message->FindBool("active", &active);
			if (active == fActive)
				break;
			fActive = active;
			WindowActivated(active);
			std::vector<BView*> views;
			CollectViews(fTopView, views);
			for (BView* view : views) {
				if (view->Window() == this)
					view->WindowActivated(active);
			}
			// Being active shows in no pixel when nothing has the focus, so
			// a tool learns of it here rather than from a present.
			if (Accessibility::IsOn())
				Accessibility::Default().Publish(this);
			break;
		}

		case B_WINDOW_MOVED:
		{
			BPoint where;
			if (message->FindPoint("where", &where) != B_OK)
				break;
			if (where != fFrame.LeftTop()) {
				// The user moved it on the host, or this is the news of a
				// MoveTo() made before the last one. The desktop knows
				// where the window is either way; only the window's own
				// frame follows the news, as on the platform.
				fFrame = BRect(where.x, where.y, where.x + fWidth,
					where.y + fHeight);
			}
			FrameMoved(where);
			break;
		}

		case B_WINDOW_RESIZED:
		{
			float width = fWidth;
			float height = fHeight;
			message->FindFloat("width", &width);
			message->FindFloat("height", &height);
			FrameResized(width, height);
			break;
		}

		default:
			BLooper::DispatchMessage(message, handler);
			break;
	}

	// The handler may have quit the window, which may be gone by now.
	if (LooperPrivate::IsQuitting(this))
		return;
	fUpdatePending = updateQueued;
	// Drawn by the idle hook, once what the handler posted on the way has
	// been handled too.
}


void
BWindow::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}


bool
BWindow::_HandleShortcut(BMessage* message)
{
	int32 modifiers = 0;
	message->FindInt32("modifiers", &modifiers);
	if ((modifiers & B_COMMAND_KEY) == 0)
		return false;

	const char* bytes = NULL;
	if (message->FindString("bytes", &bytes) != B_OK || bytes == NULL)
		return false;

	if ((bytes[0] == 'w' || bytes[0] == 'W') && bytes[1] == '\0') {
		if ((fFlags & B_NOT_CLOSABLE) != 0)
			return false;
		PostMessage(B_QUIT_REQUESTED);
		return true;
	}
	if ((bytes[0] == 'q' || bytes[0] == 'Q') && bytes[1] == '\0') {
		BMessage quit(B_QUIT_REQUESTED);
		quit.AddBool("shortcut", true);
		be_app_messenger.SendMessage(&quit);
		return true;
	}
	return false;
}


void
BWindow::_HandleKey(BMessage* message)
{
	const char* bytes = NULL;
	if (message->FindString("bytes", &bytes) != B_OK || bytes == NULL)
		bytes = "";
	int32 length = (int32)strlen(bytes);

	BView* target = fFocus;
	if (message->what == B_KEY_DOWN) {
		if (target != NULL)
			target->KeyDown(bytes, length);
		else if (bytes[0] == B_TAB) {
			// Without a focus view, Tab starts from the top.
			int32 modifiers = 0;
			message->FindInt32("modifiers", &modifiers);
			if ((modifiers & B_COMMAND_KEY) == 0) {
				_Navigate(NULL, (modifiers & B_SHIFT_KEY) != 0,
					(modifiers & B_CONTROL_KEY) != 0);
			}
		}
	} else if (target != NULL)
		target->KeyUp(bytes, length);
}


void
BWindow::_HandleMouse(BMessage* message)
{
	BPoint where;
	if (message->FindPoint("where", &where) != B_OK)
		return;
	int32 buttons = 0;
	message->FindInt32("buttons", &buttons);

	BView* under = _ViewAt(fTopView, where);
	BView* target = fMouseCapture != NULL ? fMouseCapture : under;

	if (message->what == B_MOUSE_MOVED && fMouseCapture == NULL
		&& fLastMouseView != under) {
		BView* left = fLastMouseView;
		fLastMouseView = under;
		if (left != NULL) {
			BPoint local = where - left->_WindowOffset();
			message->ReplacePoint("where", local);
			left->MouseMoved(local, B_EXITED_VIEW, NULL);
		}
		if (under != NULL && under->Window() == this) {
			BPoint local = where - under->_WindowOffset();
			message->ReplacePoint("where", local);
			under->MouseMoved(local, B_ENTERED_VIEW, NULL);
		}
		return;
	}

	if (target == NULL)
		return;

	BPoint local = where - target->_WindowOffset();
	// Hooks that look at the message see the point in their own terms.
	message->ReplacePoint("where", local);

	switch (message->what) {
		case B_MOUSE_DOWN:
			target->MouseDown(local);
			break;

		case B_MOUSE_UP:
			if (buttons == 0 && fMouseCapture == target) {
				// Released before the hook, which may delete the view.
				fMouseCapture = NULL;
				target->fEventMask = 0;
			}
			target->MouseUp(local);
			break;

		case B_MOUSE_MOVED:
		{
			// While a view holds the pointer, the others hear nothing; the
			// view under the pointer learns it was entered once released.
			uint32 transit = target->Bounds().Contains(local)
				? B_INSIDE_VIEW : B_OUTSIDE_VIEW;
			target->MouseMoved(local, transit, NULL);
			break;
		}
	}
}


// #pragma mark - Keyboard navigation


void
BWindow::_Navigate(BView* from, bool backwards, bool jump)
{
	std::vector<BView*> views;
	CollectViews(fTopView, views);
	if (views.empty())
		return;

	auto canFocus = [this](BView* view) {
		return (view->Flags() & B_NAVIGABLE) != 0
			&& !view->_IsHiddenUpTo(fTopView);
	};
	auto groupOf = [this](BView* view) {
		for (; view != NULL && view != fTopView; view = view->fParent) {
			if ((view->Flags() & B_NAVIGABLE_JUMP) != 0)
				return view;
		}
		return fTopView;
	};

	int32 count = (int32)views.size();
	int32 start = -1;
	for (int32 i = 0; i < count; i++) {
		if (views[i] == from)
			start = i;
	}

	if (!jump) {
		// From nowhere, forward begins at the first view and backward at
		// the last.
		int32 index = start;
		if (index < 0)
			index = backwards ? count : -1;
		for (int32 step = 1; step <= count; step++) {
			int32 next = ((index + (backwards ? -step : step)) % count
				+ count) % count;
			if (views[next] != from && canFocus(views[next])) {
				views[next]->MakeFocus(true);
				return;
			}
		}
		return;
	}

	// Groups: the window itself for the views outside any group, then
	// every B_NAVIGABLE_JUMP view, in Tab order.
	std::vector<BView*> groups;
	groups.push_back(fTopView);
	for (BView* view : views) {
		if ((view->Flags() & B_NAVIGABLE_JUMP) != 0
			&& !view->_IsHiddenUpTo(fTopView)) {
			groups.push_back(view);
		}
	}

	BView* current = from != NULL ? groupOf(from) : NULL;
	int32 groupCount = (int32)groups.size();
	int32 currentIndex = -1;
	for (int32 i = 0; i < groupCount; i++) {
		if (groups[i] == current)
			currentIndex = i;
	}
	if (currentIndex < 0)
		currentIndex = backwards ? 0 : groupCount - 1;

	for (int32 step = 1; step <= groupCount; step++) {
		int32 next = ((currentIndex + (backwards ? -step : step)) % groupCount
			+ groupCount) % groupCount;
		BView* group = groups[next];
		for (BView* view : views) {
			if (groupOf(view) != group && view != group)
				continue;
			if (canFocus(view)) {
				if (view != from)
					view->MakeFocus(true);
				return;
			}
		}
	}
}


// #pragma mark - Hooks


void
BWindow::FrameMoved(BPoint /*newPosition*/)
{
}


void
BWindow::FrameResized(float /*newWidth*/, float /*newHeight*/)
{
}


void
BWindow::WindowActivated(bool /*active*/)
{
}


bool
BWindow::QuitRequested()
{
	return BLooper::QuitRequested();
}


// #pragma mark - Geometry


BRect
BWindow::Frame() const
{
	return fFrame;
}


BRect
BWindow::Bounds() const
{
	return BRect(0, 0, fWidth, fHeight);
}


void
BWindow::MoveBy(float dx, float dy)
{
	MoveTo(fFrame.left + dx, fFrame.top + dy);
}


void
BWindow::MoveTo(BPoint where)
{
	MoveTo(where.x, where.y);
}


void
BWindow::MoveTo(float x, float y)
{
	// A position that is not a number is kept as it is: whoever asks for
	// the frame then gets an answer that fails every comparison, which is
	// how callers detect it.
	x = roundf(x);
	y = roundf(y);
	if (x == fFrame.left && y == fFrame.top)
		return;

	fFrame = BRect(x, y, x + fWidth, y + fHeight);
	_FrameChanged();
	// A host window stays where it was rather than being handed a position
	// no window system can take.
	if (isfinite(x) && isfinite(y))
		Desktop::Default().MoveHostWindow(fHostWindow, fFrame.LeftTop());

	BMessage moved(B_WINDOW_MOVED);
	moved.AddPoint("where", fFrame.LeftTop());
	moved.AddInt64("when", system_time());
	PostMessage(&moved);
}


void
BWindow::ResizeBy(float dx, float dy)
{
	ResizeTo(fWidth + dx, fHeight + dy);
}


void
BWindow::ResizeTo(float width, float height)
{
	if (!isfinite(width) || !isfinite(height))
		return;
	width = std::min(std::max(0.0f, roundf(width)), kMaxFramebufferSide - 1);
	height = std::min(std::max(0.0f, roundf(height)), kMaxFramebufferSide - 1);
	if (width == fWidth && height == fHeight)
		return;

	fWidth = width;
	fHeight = height;
	fFrame.right = fFrame.left + width;
	fFrame.bottom = fFrame.top + height;
	_FrameChanged();
	Desktop::Default().ResizeHostWindow(fHostWindow, width, height);
	_ResizeFramebuffer();
	fTopView->_SetFrame(Bounds());
	_Invalidate(Bounds());

	BMessage resized(B_WINDOW_RESIZED);
	resized.AddFloat("width", width);
	resized.AddFloat("height", height);
	resized.AddInt64("when", system_time());
	PostMessage(&resized);
}


void
BWindow::CenterOnScreen()
{
	BRect screen = BScreen(this).Frame();
	MoveTo(screen.left + (screen.Width() - fWidth) / 2,
		screen.top + (screen.Height() - fHeight) / 2);
}


void
BWindow::_FrameChanged()
{
	Desktop::Default().WindowChanged(this, fFrame, !IsHidden());
}


void
BWindow::ConvertToScreen(BPoint* point) const
{
	if (point != NULL)
		*point += fFrame.LeftTop();
}


BPoint
BWindow::ConvertToScreen(BPoint point) const
{
	return point + fFrame.LeftTop();
}


void
BWindow::ConvertFromScreen(BPoint* point) const
{
	if (point != NULL)
		*point -= fFrame.LeftTop();
}


BPoint
BWindow::ConvertFromScreen(BPoint point) const
{
	return point - fFrame.LeftTop();
}


void
BWindow::ConvertToScreen(BRect* rect) const
{
	if (rect != NULL)
		rect->OffsetBy(fFrame.LeftTop());
}


BRect
BWindow::ConvertToScreen(BRect rect) const
{
	return rect.OffsetByCopy(fFrame.LeftTop());
}


void
BWindow::ConvertFromScreen(BRect* rect) const
{
	if (rect != NULL)
		rect->OffsetBy(-fFrame.left, -fFrame.top);
}


BRect
BWindow::ConvertFromScreen(BRect rect) const
{
	return rect.OffsetByCopy(-fFrame.left, -fFrame.top);
}


// #pragma mark - Showing and activation


void
BWindow::Show()
{
	fShowLevel--;
	if (fShowLevel == 0) {
		_FrameChanged();
		Desktop::Default().Backend().ShowWindow(fHostWindow, true);
		_Invalidate(Bounds());
	}

	// Activation is queued before the thread starts, so that nothing here
	// reads the window while its thread may already be changing it.
	if (fShowLevel == 0)
		Activate(true);

	if (!fRunning)
		Run();
}


void
BWindow::Hide()
{
	fShowLevel++;
	if (fShowLevel == 1) {
		_FrameChanged();
		Desktop::Default().Backend().ShowWindow(fHostWindow, false);
	}
}


bool
BWindow::IsHidden() const
{
	return fShowLevel > 0;
}


void
BWindow::Activate(bool active)
{
	if (!active || IsHidden())
		return;
	Desktop::Default().WindowActivated(this);
}


bool
BWindow::IsActive() const
{
	return fActive;
}


// #pragma mark - Identity


const char*
BWindow::Title() const
{
	return fTitle.c_str();
}


void
BWindow::SetTitle(const char* title)
{
	fTitle = title != NULL ? title : "";
	SetName(fTitle.c_str());
	Desktop::Default().Backend().SetWindowTitle(fHostWindow, fTitle.c_str());
	LooperPrivate::SetThreadName(this, ("w>" + fTitle).c_str());
}


window_type
BWindow::Type() const
{
	switch (fLook) {
		case B_MODAL_WINDOW_LOOK:
			return B_MODAL_WINDOW;
		case B_DOCUMENT_WINDOW_LOOK:
			return B_DOCUMENT_WINDOW;
		case B_BORDERED_WINDOW_LOOK:
			return B_BORDERED_WINDOW;
		case B_FLOATING_WINDOW_LOOK:
			return B_FLOATING_WINDOW;
		case B_TITLED_WINDOW_LOOK:
			return B_TITLED_WINDOW;
		default:
			return B_UNTYPED_WINDOW;
	}
}


window_look
BWindow::Look() const
{
	return fLook;
}


window_feel
BWindow::Feel() const
{
	return fFeel;
}


uint32
BWindow::Flags() const
{
	return fFlags;
}


status_t
BWindow::SetFlags(uint32 flags)
{
	fFlags = flags;
	return B_OK;
}


uint32
BWindow::Workspaces() const
{
	return fWorkspaces;
}


// #pragma mark - Drawing


void
BWindow::_ResizeFramebuffer()
{
	// In device pixels: a unit is a square of scale x scale of them. A
	// window too large for that keeps what fits.
	int32 scale = Desktop::Default().Scale();
	float width = fWidth + 1;
	float height = fHeight + 1;
	if (!(width >= 0) || width > kMaxFramebufferSide)
		width = 0;
	if (!(height >= 0) || height > kMaxFramebufferSide)
		height = 0;
	width = std::min(width * scale, kMaxFramebufferSide);
	height = std::min(height * scale, kMaxFramebufferSide);
	fFramebuffer->SetSize((int32)width, (int32)height,
		ui_color(B_PANEL_BACKGROUND_COLOR));
	fFramebuffer->SetScale(scale);
}


void
BWindow::_Invalidate(BRect rectInWindow)
{
	rectInWindow = rectInWindow & Bounds();
	if (!rectInWindow.IsValid())
		return;
	fUpdateRect = fUpdateRect.IsValid() ? fUpdateRect | rectInWindow
		: rectInWindow;
	if (fRunning && !fUpdatePending) {
		fUpdatePending = true;
		PostMessage(kMsgUpdate);
	}
}


void
BWindow::_Update()
{
	if (fUpdateRect.IsValid()) {
		BRect update = fUpdateRect & Bounds();
		fUpdateRect = BRect();
		if (update.IsValid())
			fTopView->_Draw(update);
	}

	if (!fFramebuffer->IsDirty() || IsHidden())
		return;
	// Described with the pixels, so that what a display draws of the
	// controls (a terminal) never lags behind what they drew.
	BPrivate::DisplayBackend& backend = Desktop::Default().Backend();
	BPrivate::WindowScene scene;
	if (backend.DrawsScenes())
		BPrivate::WindowPrivate::Describe(this, scene);
	backend.Present(fHostWindow, *fFramebuffer, fFramebuffer->DirtyRect(),
		scene);
	fFramebuffer->ClearDirty();
	// What a screen reader is told changes with what is shown, and no
	// sooner: it is told what the user sees.
	if (Accessibility::IsOn())
		Accessibility::Default().Publish(this);
}


void
BWindow::UpdateIfNeeded()
{
	_Update();
}


bool
BWindow::NeedsUpdate() const
{
	return fUpdateRect.IsValid();
}


void
BWindow::Flush() const
{
	const_cast<BWindow*>(this)->_Update();
}


void
BWindow::Sync() const
{
	const_cast<BWindow*>(this)->_Update();
}
