// SPDX-License-Identifier: MIT
/*
 * Which of SDL's video drivers the backend lets SDL start, decided before
 * SDL_Init(): only real window systems, x11 and wayland. SDL on its own
 * would fall back to its off-screen driver, a window nobody can see, when
 * neither answers. Each named display is asked first, cheaply, whether it
 * answers and can serve the panel, so that a leftover DISPLAY or
 * WAYLAND_DISPLAY counts as no display at all and a compositor SDL cannot
 * serve never reaches SDL.
 *
 * SDL_VIDEODRIVER may narrow the choice to x11 or wayland. Any other driver
 * is refused, unless LIBBE_SDL_ANY_DRIVER=1 (for tests, which use SDL's
 * dummy driver) lets SDL take it as it is.
 */
#ifndef SDL_DRIVER_H
#define SDL_DRIVER_H


#include <string>

#include <SupportDefs.h>


namespace BPrivate {


struct SdlDriverChoice {
	// B_OK, or why there is none:
	// B_NO_INIT          neither DISPLAY nor WAYLAND_DISPLAY names a display
	//                    that SDL_VIDEODRIVER leaves open
	// B_ENTRY_NOT_FOUND  a display is named, but nothing answers there
	// B_UNSUPPORTED      a compositor answers, but lacks what windows need
	//                    (a seat, shared memory, xdg-shell)
	// B_BAD_VALUE        SDL_VIDEODRIVER names a driver that is not a window
	//                    system
	status_t			status = B_NO_INIT;
	// The driver SDL is to start: "x11", "wayland", or (tests) any.
	std::string			driver;
	// Whether the display is known to answer, so that SDL can start while
	// the kit goes on.
	bool				answers = false;
	// X11: the desktop's Xft.dpi, 0 when it set none.
	double				xftDpi = 0.0;
	// Wayland: the largest scale of the compositor's outputs, 0 when the
	// driver is not Wayland.
	int32				outputScale = 0;
};


SdlDriverChoice		ChooseSdlDriver();


}	// namespace BPrivate


#endif	// SDL_DRIVER_H
