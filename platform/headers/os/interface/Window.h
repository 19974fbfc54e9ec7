// SPDX-License-Identifier: MIT
/*
 * A window: a looper with a thread of its own that owns a tree of views,
 * draws them into its pixels and hands them the user's input.
 */
#ifndef _WINDOW_H
#define _WINDOW_H


#include <memory>
#include <string>

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Rect.h>


class BView;

namespace BPrivate {
	class Desktop;
	class Framebuffer;
	class WindowPrivate;
}


enum window_type {
	B_UNTYPED_WINDOW	= 0,
	B_TITLED_WINDOW		= 1,
	B_MODAL_WINDOW		= 3,
	B_DOCUMENT_WINDOW	= 11,
	B_BORDERED_WINDOW	= 20,
	B_FLOATING_WINDOW	= 21
};


enum window_look {
	B_BORDERED_WINDOW_LOOK	= 20,
	B_NO_BORDER_WINDOW_LOOK	= 19,
	B_TITLED_WINDOW_LOOK	= 1,
	B_DOCUMENT_WINDOW_LOOK	= 11,
	B_MODAL_WINDOW_LOOK		= 3,
	B_FLOATING_WINDOW_LOOK	= 7
};


enum window_feel {
	B_NORMAL_WINDOW_FEEL			= 0,
	B_MODAL_SUBSET_WINDOW_FEEL		= 2,
	B_MODAL_APP_WINDOW_FEEL			= 1,
	B_MODAL_ALL_WINDOW_FEEL			= 3,
	B_FLOATING_SUBSET_WINDOW_FEEL	= 5,
	B_FLOATING_APP_WINDOW_FEEL		= 4,
	B_FLOATING_ALL_WINDOW_FEEL		= 6
};


// Window flags. B_NOT_RESIZABLE and friends restrict the user only; code
// may still move and resize any window.
enum {
	B_NOT_MOVABLE				= 0x00000001,
	B_NOT_CLOSABLE				= 0x00000020,
	B_NOT_ZOOMABLE				= 0x00000040,
	B_NOT_MINIMIZABLE			= 0x00004000,
	B_NOT_RESIZABLE				= 0x00000002,
	B_NOT_H_RESIZABLE			= 0x00000004,
	B_NOT_V_RESIZABLE			= 0x00000008,
	B_AVOID_FRONT				= 0x00000080,
	B_AVOID_FOCUS				= 0x00002000,
	B_WILL_ACCEPT_FIRST_CLICK	= 0x00000010,
	B_OUTLINE_RESIZE			= 0x00001000,
	B_NO_WORKSPACE_ACTIVATION	= 0x00000100,
	B_NOT_ANCHORED_ON_ACTIVATE	= 0x00020000,
	B_ASYNCHRONOUS_CONTROLS		= 0x00080000,
	B_QUIT_ON_WINDOW_CLOSE		= 0x00100000
};


#define B_CURRENT_WORKSPACE	0
#define B_ALL_WORKSPACES	0xffffffff


class BWindow : public BLooper {
public:
								BWindow(BRect frame, const char* title,
									window_type type, uint32 flags,
									uint32 workspace = B_CURRENT_WORKSPACE);
								BWindow(BRect frame, const char* title,
									window_look look, window_feel feel,
									uint32 flags,
									uint32 workspace = B_CURRENT_WORKSPACE);
	virtual						~BWindow();

	virtual	void				Quit();
			void				Close() { Quit(); }

	// The view tree, through the window's top view
			void				AddChild(BView* child, BView* before = NULL);
			bool				RemoveChild(BView* child);
			int32				CountChildren() const;
			BView*				ChildAt(int32 index) const;
			BView*				FindView(const char* name) const;
			BView*				FindView(BPoint point) const;
			BView*				CurrentFocus() const;

	// Hooks
	virtual	void				DispatchMessage(BMessage* message,
									BHandler* handler);
	virtual	void				MessageReceived(BMessage* message);
	virtual	void				FrameMoved(BPoint newPosition);
	virtual	void				FrameResized(float newWidth, float newHeight);
	virtual	void				WindowActivated(bool active);
	virtual	bool				QuitRequested();
	virtual	thread_id			Run();

	// Geometry: the content area, without border and tab
			BRect				Frame() const;
			BRect				Bounds() const;
			void				MoveBy(float dx, float dy);
			void				MoveTo(BPoint where);
			void				MoveTo(float x, float y);
			void				ResizeBy(float dx, float dy);
			void				ResizeTo(float width, float height);
			void				CenterOnScreen();

			void				ConvertToScreen(BPoint* point) const;
			BPoint				ConvertToScreen(BPoint point) const;
			void				ConvertFromScreen(BPoint* point) const;
			BPoint				ConvertFromScreen(BPoint point) const;
			void				ConvertToScreen(BRect* rect) const;
			BRect				ConvertToScreen(BRect rect) const;
			void				ConvertFromScreen(BRect* rect) const;
			BRect				ConvertFromScreen(BRect rect) const;

	// Showing and activation
	virtual	void				Show();
	virtual	void				Hide();
			bool				IsHidden() const;
			void				Activate(bool active = true);
			bool				IsActive() const;

	// Identity
			const char*			Title() const;
			void				SetTitle(const char* title);
			window_type			Type() const;
			window_look			Look() const;
			window_feel			Feel() const;
			uint32				Flags() const;
			status_t			SetFlags(uint32 flags);
			uint32				Workspaces() const;

	// Drawing
			void				UpdateIfNeeded();
			bool				NeedsUpdate() const;
			void				Flush() const;
			void				Sync() const;

private:
	friend class BView;
	friend class BPrivate::Desktop;
	friend class BPrivate::WindowPrivate;

								BWindow(const BWindow&) = delete;
			BWindow&			operator=(const BWindow&) = delete;

			void				_Init(BRect frame, const char* title,
									window_look look, window_feel feel,
									uint32 flags, uint32 workspace);
			void				_SetFocus(BView* view);
			void				_Invalidate(BRect rectInWindow);
			void				_Update();
			void				_ResizeFramebuffer();
			void				_HandleMouse(BMessage* message);
			void				_HandleKey(BMessage* message);
			bool				_HandleShortcut(BMessage* message);
			void				_Navigate(BView* from, bool backwards,
									bool jump);
			void				_ViewDetached(BView* view);
			void				_FrameChanged();
			BView*				_ViewAt(BView* view, BPoint whereInWindow)
									const;

			BRect				fFrame;
			// The size apart from the frame, so that a position that is not
			// a number does not take the size down with it.
			float				fWidth;
			float				fHeight;
			std::string			fTitle;
			window_look			fLook;
			window_feel			fFeel;
			uint32				fFlags;
			uint32				fWorkspaces;
			int32				fShowLevel;
			bool				fActive;
			bool				fRunning;
			int32				fHostWindow;
			BView*				fTopView;
			BView*				fFocus;
			BView*				fMouseCapture;
			BView*				fLastMouseView;
			BRect				fUpdateRect;
			bool				fUpdatePending;
			// While the views draw: the part of the window being redrawn.
			bool				fDrawing;
			BRect				fDrawClip;
			std::unique_ptr<BPrivate::Framebuffer> fFramebuffer;
};


#endif	// _WINDOW_H
