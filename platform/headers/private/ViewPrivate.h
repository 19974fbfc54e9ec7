/*
 * The kit's own access to a view's drawing: the controls hand whole
 * painters to the control look instead of drawing line by line.
 */
#ifndef _VIEW_PRIVATE_H
#define _VIEW_PRIVATE_H


#include <View.h>

#include <Painter.h>
#include <WindowPrivate.h>


namespace BPrivate {


class ViewPrivate {
public:
	// Whether the view can draw now: in a window with pixels, not hidden.
	static	bool				CanDraw(const BView* view)
									{ return view->_CanDraw(); }

	// Only valid while CanDraw() holds.
	static	Framebuffer&		FramebufferOf(const BView* view)
									{ return *WindowPrivate::FramebufferOf(
										view->fWindow); }

	// Set up exactly like the view's own drawing calls: origin at the
	// view's left-top, clipped to what is visible of it (and, inside
	// Draw(), to the area being updated), with its colours and pen.
	static	void				SetUpPainter(const BView* view,
									Painter& painter)
									{ view->_SetUpPainter(painter,
										B_SOLID_HIGH); }
};


}	// namespace BPrivate


#endif	// _VIEW_PRIVATE_H
