// SPDX-License-Identifier: MIT
/*
 * A view: a rectangle of a window that draws itself and takes the
 * window's mouse and keyboard input. Views form a tree under the window;
 * a view's frame is in its parent's coordinates, its bounds in its own.
 */
#ifndef _VIEW_H
#define _VIEW_H


#include <memory>
#include <vector>

#include <Font.h>
#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Rect.h>


class BMessage;
class BWindow;

namespace BPrivate {
	class Painter;
	class ViewPrivate;
	struct ViewState;
}


// Flags of a view.
enum {
	B_FULL_UPDATE_ON_RESIZE	= 0x80000000UL,
	_B_RESERVED1_			= 0x40000000UL,
	B_WILL_DRAW				= 0x20000000UL,
	B_PULSE_NEEDED			= 0x10000000UL,
	B_NAVIGABLE_JUMP		= 0x08000000UL,
	B_FRAME_EVENTS			= 0x04000000UL,
	B_NAVIGABLE				= 0x02000000UL,
	B_SUBPIXEL_PRECISE		= 0x01000000UL,
	B_DRAW_ON_CHILDREN		= 0x00800000UL,
	B_INPUT_METHOD_AWARE	= 0x00400000UL
};


// Resizing modes: four rules, one per side (top, left, bottom, right from
// the high nibble down), each naming the parent side the view's side keeps
// its distance to.
#define _rule_(top, left, bottom, right) \
	(((top) << 12) | ((left) << 8) | ((bottom) << 4) | (right))

// Each value fits in one nibble of _rule_(). A zero nibble leaves a side open, so that a
// horizontal and a vertical constant can be joined with a bitwise or.
enum {
	_VIEW_TOP_		= 1,
	_VIEW_LEFT_		= 2,
	_VIEW_BOTTOM_	= 3,
	_VIEW_RIGHT_	= 4,
	_VIEW_CENTER_	= 5
};

#define B_FOLLOW_NONE			0
// Works out to 0x1234: top 1, left 2, bottom 3, right 4. Each side follows its own parent side, so
// the view grows with the parent.
#define B_FOLLOW_ALL_SIDES		_rule_(_VIEW_TOP_, _VIEW_LEFT_, _VIEW_BOTTOM_, _VIEW_RIGHT_)
#define B_FOLLOW_ALL			B_FOLLOW_ALL_SIDES
// Both sides keep their distance to the parent's left, so the width stays fixed. This is 0x0202;
// joined with B_FOLLOW_TOP, 0x1010, it gives 0x1212.
#define B_FOLLOW_LEFT			_rule_(0, _VIEW_LEFT_, 0, _VIEW_LEFT_)
#define B_FOLLOW_RIGHT			_rule_(0, _VIEW_RIGHT_, 0, _VIEW_RIGHT_)
// Not the same as B_FOLLOW_LEFT | B_FOLLOW_RIGHT: 0x0202 | 0x0404 is 0x0606, and 6 names no rule.
// This constant is 0x0204.
#define B_FOLLOW_LEFT_RIGHT		_rule_(0, _VIEW_LEFT_, 0, _VIEW_RIGHT_)
#define B_FOLLOW_H_CENTER		_rule_(0, _VIEW_CENTER_, 0, _VIEW_CENTER_)
#define B_FOLLOW_TOP			_rule_(_VIEW_TOP_, 0, _VIEW_TOP_, 0)
#define B_FOLLOW_BOTTOM			_rule_(_VIEW_BOTTOM_, 0, _VIEW_BOTTOM_, 0)
// Needed for the same reason as its horizontal counterpart: 0x1010 | 0x3030 is 0x3030, plain
// B_FOLLOW_BOTTOM, while this is 0x1030.
#define B_FOLLOW_TOP_BOTTOM		_rule_(_VIEW_TOP_, 0, _VIEW_BOTTOM_, 0)
#define B_FOLLOW_V_CENTER		_rule_(_VIEW_CENTER_, 0, _VIEW_CENTER_, 0)


// The transit argument of MouseMoved().
enum {
	// Consecutive codes, not bits: compare with ==. B_ENTERED_VIEW is 0 and would fail a plain
	// truth test.
	B_ENTERED_VIEW = 0,
	B_INSIDE_VIEW,
	B_EXITED_VIEW,
	B_OUTSIDE_VIEW
};


// Which properties SetFont() takes over from the font it is given.
enum {
	B_FONT_FAMILY_AND_STYLE	= 0x00000001,
	B_FONT_SIZE				= 0x00000002,
	B_FONT_SHEAR			= 0x00000004,
	B_FONT_ROTATION			= 0x00000008,
	B_FONT_SPACING			= 0x00000010,
	B_FONT_ENCODING			= 0x00000020,
	B_FONT_FACE				= 0x00000040,
	B_FONT_FLAGS			= 0x00000080,
	// The eight bits above together. A narrower mask such as B_FONT_SIZE leaves the view's other
	// font properties as they were.
	B_FONT_ALL				= 0x000000FF
};

// SetMouseEventMask(): which events to take while the pointer is elsewhere.
enum {
	B_POINTER_EVENTS	= 0x00000001,
	B_KEYBOARD_EVENTS	= 0x00000002
};

enum {
	// Options for the second argument of SetMouseEventMask(). Their numbers overlap the event
	// bits, 1 being both B_LOCK_WINDOW_FOCUS and B_POINTER_EVENTS, so the compiler will not notice
	// swapped arguments.
	B_LOCK_WINDOW_FOCUS		= 0x00000001,
	B_SUSPEND_VIEW_FOCUS	= 0x00000002,
	B_NO_POINTER_HISTORY	= 0x00000004
};


class BView : public BHandler {
public:
								BView(BRect frame, const char* name,
									uint32 resizingMode, uint32 flags);
	// Has to be defined where BPrivate::ViewState is a complete type, because destroying fState
	// deletes one and this header only declares it.
	virtual						~BView();

	// Hooks
	virtual	void				AttachedToWindow();
	virtual	void				AllAttached();
	virtual	void				DetachedFromWindow();
	virtual	void				AllDetached();
	virtual	void				Draw(BRect updateRect);
	// Called only for views with B_DRAW_ON_CHILDREN; what it draws lands on top of the children.
	virtual	void				DrawAfterChildren(BRect updateRect);
	virtual	void				MessageReceived(BMessage* message);
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseUp(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragMessage);
	virtual	void				KeyDown(const char* bytes, int32 numBytes);
	virtual	void				KeyUp(const char* bytes, int32 numBytes);
	virtual	void				WindowActivated(bool active);
	virtual	void				FrameMoved(BPoint newPosition);
	virtual	void				FrameResized(float newWidth, float newHeight);
	// Needs B_PULSE_NEEDED in the flags, just as the frame hooks need B_FRAME_EVENTS.
	virtual	void				Pulse();

	// The view tree
			void				AddChild(BView* child, BView* before = NULL);
			bool				RemoveChild(BView* child);
			bool				RemoveSelf();
			int32				CountChildren() const;
			BView*				ChildAt(int32 index) const;
			BView*				NextSibling() const;
			BView*				PreviousSibling() const;
			BView*				Parent() const;
			BWindow*			Window() const;
			BView*				FindView(const char* name) const;

	// Geometry
			BRect				Bounds() const;
			BRect				Frame() const;
			void				MoveBy(float dx, float dy);
			void				MoveTo(BPoint where);
			void				MoveTo(float x, float y);
			void				ResizeBy(float dx, float dy);
			// Sizes are meant as in BRect::Width(), so ResizeTo(99, 49) makes a view of 100 by 50
			// pixels.
			void				ResizeTo(float width, float height);
	virtual	void				GetPreferredSize(float* width, float* height);
	virtual	void				ResizeToPreferred();

			// The pointer forms of these conversions write the result back through the argument;
			// the value forms return it and leave the caller's copy alone.
			void				ConvertToScreen(BPoint* point) const;
			BPoint				ConvertToScreen(BPoint point) const;
			void				ConvertFromScreen(BPoint* point) const;
			BPoint				ConvertFromScreen(BPoint point) const;
			void				ConvertToScreen(BRect* rect) const;
			BRect				ConvertToScreen(BRect rect) const;
			void				ConvertFromScreen(BRect* rect) const;
			BRect				ConvertFromScreen(BRect rect) const;
			void				ConvertToParent(BPoint* point) const;
			BPoint				ConvertToParent(BPoint point) const;
			void				ConvertFromParent(BPoint* point) const;
			BPoint				ConvertFromParent(BPoint point) const;
			void				ConvertToParent(BRect* rect) const;
			BRect				ConvertToParent(BRect rect) const;
			void				ConvertFromParent(BRect* rect) const;
			BRect				ConvertFromParent(BRect rect) const;

	// Flags and modes
	virtual	void				SetFlags(uint32 flags);
			// SetFlags() takes the whole word, so start from this to change one bit: Flags() |
			// B_NAVIGABLE sets it, Flags() & ~B_NAVIGABLE clears it.
			uint32				Flags() const;
	virtual	void				SetResizingMode(uint32 mode);
			uint32				ResizingMode() const;

	// Visibility and focus
	virtual	void				Show();
	virtual	void				Hide();
			bool				IsHidden() const;
			bool				IsHidden(const BView* lookingFrom) const;
	virtual	void				MakeFocus(bool focus = true);
			bool				IsFocus() const;

	// Mouse
			status_t			SetMouseEventMask(uint32 mask,
									uint32 options = 0);
			void				GetMouse(BPoint* location, uint32* buttons,
									bool checkMessageQueue = true);

	// Drawing state
	virtual	void				SetViewColor(rgb_color color);
			// Not virtual, unlike the rgb_color form. A subclass that overrides that form hides
			// this one by C++ name lookup unless it adds a using declaration; the high and low
			// colour pairs behave alike.
			void				SetViewColor(uchar red, uchar green,
									uchar blue, uchar alpha = 255);
			rgb_color			ViewColor() const;
	virtual	void				SetHighColor(rgb_color color);
			void				SetHighColor(uchar red, uchar green,
									uchar blue, uchar alpha = 255);
			rgb_color			HighColor() const;
	virtual	void				SetLowColor(rgb_color color);
			void				SetLowColor(uchar red, uchar green,
									uchar blue, uchar alpha = 255);
			rgb_color			LowColor() const;
	virtual	void				SetDrawingMode(drawing_mode mode);
			drawing_mode		DrawingMode() const;
	virtual	void				SetPenSize(float size);
			float				PenSize() const;
			void				MovePenTo(BPoint point);
			void				MovePenTo(float x, float y);
			void				MovePenBy(float x, float y);
			BPoint				PenLocation() const;
	virtual	void				SetFont(const BFont* font,
									uint32 mask = B_FONT_ALL);
			void				GetFont(BFont* font) const;
			void				SetFontSize(float size);
			void				GetFontHeight(font_height* height) const;
			float				StringWidth(const char* string) const;
			float				StringWidth(const char* string,
									int32 length) const;
			// Pair each call with a PopState(), which brings back the drawing state saved here.
			void				PushState();
			void				PopState();

	// Drawing; outside Draw() too, while the window is locked
			void				StrokeLine(BPoint to,
									pattern p = B_SOLID_HIGH);
			void				StrokeLine(BPoint from, BPoint to,
									pattern p = B_SOLID_HIGH);
			void				StrokeRect(BRect rect,
									pattern p = B_SOLID_HIGH);
			void				FillRect(BRect rect, pattern p = B_SOLID_HIGH);
			void				StrokeEllipse(BRect rect,
									pattern p = B_SOLID_HIGH);
			// The radii reach out from the centre: centre (10, 10) with radii 5 and 3 spans the
			// rectangle (5, 7, 15, 13).
			void				StrokeEllipse(BPoint center, float xRadius,
									float yRadius, pattern p = B_SOLID_HIGH);
			void				FillEllipse(BRect rect,
									pattern p = B_SOLID_HIGH);
			void				FillEllipse(BPoint center, float xRadius,
									float yRadius, pattern p = B_SOLID_HIGH);
			void				DrawString(const char* string,
									escapement_delta* delta = NULL);
			void				DrawString(const char* string,
									BPoint location,
									escapement_delta* delta = NULL);
			void				DrawString(const char* string, int32 length,
									escapement_delta* delta = NULL);
			void				DrawString(const char* string, int32 length,
									BPoint location,
									escapement_delta* delta = NULL);
			// Opens a batch: AddLine() calls follow, then EndLineArray(). Every line brings its
			// own colour, so the high colour need not change between them.
			void				BeginLineArray(int32 count);
			void				AddLine(BPoint from, BPoint to,
									rgb_color color);
			void				EndLineArray();

			void				Invalidate();
			void				Invalidate(BRect rect);
			void				Flush() const;
			void				Sync() const;

private:
	friend class BWindow;
	friend class BPrivate::ViewPrivate;

								// A copy would hold the same child and parent pointers as the
								// original, leaving two views claiming one place in the tree.
								BView(const BView&) = delete;
			BView&				operator=(const BView&) = delete;

			void				_Attach(BWindow* window);
			void				_CallAttachedHooks();
			// A pass of its own, apart from _CallAttachedHooks(), because AllAttached() promises
			// that the views below have already had their AttachedToWindow().
			void				_CallAllAttachedHooks();
			void				_Detach();
			void				_CallDetachedHooks();
			void				_CallAllDetachedHooks();
			// Takes the change in the parent's size, not the new size. If the parent widens by 10,
			// a side following its left stays and one following its right moves by 10.
			void				_ParentResizedBy(float dx, float dy);
			void				_SetFrame(BRect frame);
			void				_InvalidateInParent(BRect frameInParent);
			// Frames nest, so a view at (10, 20) inside one at (5, 5) lies at (15, 25) in the
			// outer coordinates.
			BPoint				_WindowOffset() const;
			BRect				_VisibleRectInWindow() const;
			bool				_CanDraw() const;
			void				_SetUpPainter(BPrivate::Painter& painter,
									const pattern& p) const;
			bool				_IsHiddenUpTo(const BView* ancestor) const;
			// Takes window coordinates, whereas the Draw() hook expects its rectangle in the
			// view's own.
			void				_Draw(BRect updateInWindow);

			BRect				fFrame;
			uint32				fResizingMode;
			uint32				fFlags;
			// A count rather than a flag, so that calls nest: after two Hide() calls, one Show()
			// still leaves the view hidden.
			int32				fHideCount;
			BView*				fParent;
			BWindow*			fWindow;
			// Plain pointers: erasing an entry takes the child out of the list but does not delete
			// it.
			std::vector<BView*>	fChildren;
			uint32				fEventMask;
			uint32				fEventOptions;
			// Kept outside fState, and so not part of what PushState() saves.
			rgb_color			fViewColor;
			// The drawing state and the stack PushState() keeps.
			std::unique_ptr<BPrivate::ViewState> fState;
};


#endif	// _VIEW_H
