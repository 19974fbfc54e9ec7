// SPDX-License-Identifier: MIT
/*
 * What the environment asks of the sdl display before anything is asked of
 * a window system: which of SDL's video drivers it may try (SDL_VIDEODRIVER
 * may narrow them to x11 or wayland, and refuses any other unless
 * LIBBE_SDL_ANY_DRIVER=1, for tests), and whether DISPLAY or
 * WAYLAND_DISPLAY names anything for them. Built into the interface kit as
 * the display's check, so that a process that has no graphical display
 * never loads the module, and into the module for its choice (SdlDriver.h).
 */
#ifndef SDL_ENVIRONMENT_H
#define SDL_ENVIRONMENT_H


#include <string>

#include <SupportDefs.h>


namespace BPrivate {


struct SdlDriverRequest {
	// B_OK; B_NO_INIT when neither DISPLAY nor WAYLAND_DISPLAY names a
	// display that SDL_VIDEODRIVER leaves open; B_BAD_VALUE when
	// SDL_VIDEODRIVER names a driver that is no window system.
	status_t			status = B_NO_INIT;
	// Whether to try X11 (DISPLAY is set) and Wayland (WAYLAND_DISPLAY).
	bool				x11 = false;
	bool				wayland = false;
	// Another driver SDL is to take as it is (tests only), else empty.
	std::string			otherDriver;
};


SdlDriverRequest	RequestedSdlDriver();

// The display's check (platform/src/backend/Backends.cmake): the status of
// RequestedSdlDriver().
status_t			check_sdl_display();


}	// namespace BPrivate


#endif	// SDL_ENVIRONMENT_H
