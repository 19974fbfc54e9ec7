// SPDX-License-Identifier: MIT
/*
 * The desktop's pointer arrow over the kit's windows. A Wayland client
 * sets the pointer's image itself while the pointer is over its surfaces;
 * libwayland-cursor reads it from the user's cursor theme (XCURSOR_THEME,
 * XCURSOR_SIZE, as every toolkit does), drawn for the display's scale,
 * or takes its own when there is no theme. The theme is loaded when the
 * pointer first enters a window, not at start.
 *
 * The display's thread only.
 */
#ifndef WAYLAND_POINTER_CURSOR_H
#define WAYLAND_POINTER_CURSOR_H


#include <SupportDefs.h>


struct wl_compositor;
struct wl_cursor;
struct wl_cursor_theme;
struct wl_pointer;
struct wl_shm;
struct wl_surface;


namespace BPrivate {


// The size a cursor theme is loaded at, in logical pixels: XCURSOR_SIZE
// when it is a number from 8 to 256, else 24.
int32		wayland_cursor_size(const char* setting);


class WaylandCursor {
public:
								WaylandCursor(wl_compositor* compositor,
									uint32 compositorVersion, wl_shm* shm,
									int32 scale);
								~WaylandCursor();

	// Shows the arrow as the pointer enters a surface of ours, with that
	// enter's serial.
			void				Show(wl_pointer* pointer, uint32 serial);

private:
								WaylandCursor(const WaylandCursor&) = delete;
			WaylandCursor&		operator=(const WaylandCursor&) = delete;

			bool				_Load();

			wl_compositor*		fCompositor;
			uint32				fCompositorVersion;
			wl_shm*				fShm;
			int32				fScale;
			bool				fTried;
			wl_cursor_theme*	fTheme;
			wl_cursor*			fArrow;
			wl_surface*			fSurface;
};


}	// namespace BPrivate


#endif	// WAYLAND_POINTER_CURSOR_H
