// SPDX-License-Identifier: MIT
/*
 * The kit's own access to a window's insides.
 */
#ifndef _WINDOW_PRIVATE_H
#define _WINDOW_PRIVATE_H


#include <Window.h>

#include <Framebuffer.h>
#include <WindowScene.h>


namespace BPrivate {


class WindowPrivate {
public:
	// The pixels the window's views draw into; NULL before the window has
	// any.
	static	Framebuffer*		FramebufferOf(const BWindow* window)
									{ return window->fFramebuffer.get(); }

	// The host window the desktop opened for it.
	static	int32				HostWindowOf(const BWindow* window)
									{ return window->fHostWindow; }

	// The window for a display: its title and state, and every shown view
	// that describes itself (ViewPrivate::SetDescriber), parents first. The
	// caller holds the window's lock.
	static	void				Describe(const BWindow* window,
									WindowScene& scene);
};


}	// namespace BPrivate


#endif	// _WINDOW_PRIVATE_H
