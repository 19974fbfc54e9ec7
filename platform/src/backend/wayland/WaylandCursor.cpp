// SPDX-License-Identifier: MIT
/*
 * The pointer's arrow.
 */
#include "WaylandCursor.h"

#include <stdint.h>
#include <stdlib.h>

#include <wayland-client.h>
#include <wayland-cursor.h>

#include "WaylandScale.h"


namespace BPrivate {


namespace {


const int32 kDefaultCursorSize = 24;


}	// namespace


int32
wayland_cursor_size(const char* setting)
{
	if (setting == NULL || setting[0] == '\0')
		return kDefaultCursorSize;
	char* end = NULL;
	long size = strtol(setting, &end, 10);
	if (*end != '\0' || size < 8 || size > 256)
		return kDefaultCursorSize;
	return (int32)size;
}


WaylandCursor::WaylandCursor(wl_compositor* compositor,
	uint32 compositorVersion, wl_shm* shm, int32 scale)
	:
	fCompositor(compositor),
	fCompositorVersion(compositorVersion),
	fShm(shm),
	// A surface that cannot take a buffer scale shows the arrow at 1.
	fScale(compositorVersion >= kWaylandBufferScaleVersion ? scale : 1),
	fTried(false),
	fTheme(NULL),
	fArrow(NULL),
	fSurface(NULL)
{
}


WaylandCursor::~WaylandCursor()
{
	if (fSurface != NULL)
		wl_surface_destroy(fSurface);
	if (fTheme != NULL)
		wl_cursor_theme_destroy(fTheme);
}


bool
WaylandCursor::_Load()
{
	if (fTried)
		return fArrow != NULL;
	fTried = true;

	int32 size = wayland_cursor_size(getenv("XCURSOR_SIZE")) * fScale;
	// NULL: the theme the user set, else the default one, else the
	// library's own arrow.
	fTheme = wl_cursor_theme_load(getenv("XCURSOR_THEME"), size, fShm);
	if (fTheme == NULL)
		return false;
	for (const char* name : {"left_ptr", "default", "arrow"}) {
		fArrow = wl_cursor_theme_get_cursor(fTheme, name);
		if (fArrow != NULL && fArrow->image_count > 0)
			break;
		fArrow = NULL;
	}
	if (fArrow != NULL)
		fSurface = wl_compositor_create_surface(fCompositor);
	if (fSurface == NULL)
		fArrow = NULL;
	return fArrow != NULL;
}


void
WaylandCursor::Show(wl_pointer* pointer, uint32 serial)
{
	if (pointer == NULL || !_Load())
		return;
	wl_cursor_image* image = fArrow->images[0];
	wl_buffer* buffer = wl_cursor_image_get_buffer(image);
	if (buffer == NULL)
		return;
	// A theme without the size asked for gives the nearest it has, which a
	// buffer scale may not divide: such an arrow is shown as it is.
	int32 scale = image->width % fScale == 0 && image->height % fScale == 0
		? fScale : 1;
	if (fCompositorVersion >= kWaylandBufferScaleVersion)
		wl_surface_set_buffer_scale(fSurface, scale);
	wl_surface_attach(fSurface, buffer, 0, 0);
	wl_surface_damage(fSurface, 0, 0, INT32_MAX, INT32_MAX);
	wl_surface_commit(fSurface);
	// The hot spot in the surface's logical pixels.
	wl_pointer_set_cursor(pointer, serial, fSurface,
		(int32_t)(image->hotspot_x / scale), (int32_t)(image->hotspot_y / scale));
}


}	// namespace BPrivate
