// SPDX-License-Identifier: MIT
/*
 * The kit's own access to a view's insides: the pixels it draws into, for
 * code that has to look at what a view shows, and the hook through which a
 * control describes itself to a display (WindowScene.h).
 */
#ifndef _VIEW_PRIVATE_H
#define _VIEW_PRIVATE_H


#include <View.h>

#include <WindowPrivate.h>
#include <WindowScene.h>


namespace BPrivate {


// Fills in what a view is and shows: kind, label, value, state and any
// geometry beyond the frame. item.frame (in window coordinates) and
// item.focused are set before it runs; other rects go the same way, the
// view's own rects offset by item.frame's left-top. Runs with the window
// locked.
typedef void (*view_describer)(const BView* view, SceneItem& item);


class ViewPrivate {
public:
	// Whether the view can draw now: in a window with pixels, not hidden.
	static	bool				CanDraw(const BView* view)
									{ return view->_CanDraw(); }

	// The window's pixels; only valid while CanDraw() holds.
	static	Framebuffer&		FramebufferOf(const BView* view)
									{ return *WindowPrivate::FramebufferOf(
										view->fWindow); }

	// Set by a control's constructor, so that the most derived class's
	// describer is the one that counts. A view without one (a plain view)
	// is not described.
	static	void				SetDescriber(BView* view,
									view_describer describer);
	// Sets the token, frame, focus and whether Tab reaches it, then runs
	// the view's describer; false, leaving item as it was, for a view that
	// is not described.
	static	bool				Describe(const BView* view, SceneItem& item);
	// The view whose scene token is token: view or one below it; NULL when
	// there is none. The caller holds the window's lock.
	static	BView*				FindByToken(BView* view, uint32 token);
};


}	// namespace BPrivate


#endif	// _VIEW_PRIVATE_H
