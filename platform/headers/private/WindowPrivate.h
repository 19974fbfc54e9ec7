// SPDX-License-Identifier: MIT
/*
 * The kit's own access to a window's insides.
 */
#ifndef _WINDOW_PRIVATE_H
#define _WINDOW_PRIVATE_H


#include <Window.h>

#include <Framebuffer.h>


namespace BPrivate {


class WindowPrivate {
public:
	// The pixels the window's views draw into; NULL before the window has
	// any.
	static	Framebuffer*		FramebufferOf(const BWindow* window)
									{ return window->fFramebuffer.get(); }
};


}	// namespace BPrivate


#endif	// _WINDOW_PRIVATE_H
