// SPDX-License-Identifier: MIT
/*
 * The kit's own access to a view's insides: the pixels it draws into, for
 * code that has to look at what a view shows.
 */
#ifndef _VIEW_PRIVATE_H
#define _VIEW_PRIVATE_H


#include <View.h>

#include <WindowPrivate.h>


namespace BPrivate {


class ViewPrivate {
public:
	// Whether the view can draw now: in a window with pixels, not hidden.
	static	bool				CanDraw(const BView* view)
									{ return view->_CanDraw(); }

	// The window's pixels; only valid while CanDraw() holds.
	static	Framebuffer&		FramebufferOf(const BView* view)
									{ return *WindowPrivate::FramebufferOf(
										view->fWindow); }
};


}	// namespace BPrivate


#endif	// _VIEW_PRIVATE_H
