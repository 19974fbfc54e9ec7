// SPDX-License-Identifier: MIT
/*
 * The scale of a Wayland display, and the screen it reports.
 *
 * The kit draws at one whole scale for the whole process, decided before
 * its first window exists, so before any surface has entered an output:
 * the largest output scale the compositor states. A window's size on
 * screen is the compositor's business in its logical pixels whatever the
 * scale of its buffer; drawn for the largest, it is sharp on that output,
 * and the compositor only scales it down on the others, where a smaller
 * scale would be blown up blurred on the largest.
 *
 * A compositor that scales by fractions (wp_fractional_scale_v1, 1.25 or
 * 1.5 say) states the whole scale above on its outputs (mutter and kwin
 * do): the buffer is drawn at that whole scale, and the compositor is given
 * the window's size in logical pixels through a viewport (wp_viewporter),
 * as the fractional-scale protocol asks, so it only ever scales the buffer
 * down. Never a buffer blown up, never a blurred one.
 */
#ifndef WAYLAND_SCALE_H
#define WAYLAND_SCALE_H


#include <vector>

#include <Rect.h>

#include "WaylandConnection.h"


namespace BPrivate {


// wl_surface's buffer scale came with wl_compositor's version 3.
const uint32 kWaylandBufferScaleVersion = 3;

// The kit's scale: setting (LIBBE_SCALE, 0 when unset), else the largest
// of the outputs' scales, within kMinDisplayScale to kMaxDisplayScale. A
// compositor whose surfaces cannot take a buffer scale, and that offers no
// viewports, gets 1.
int32		wayland_display_scale(const std::vector<WaylandOutput>& outputs,
				uint32 compositorVersion, bool hasViewporter, int32 setting);

// The main screen in device pixels at scale: the first output's size in
// the compositor's logical pixels (its mode, turned by its transform,
// divided by its scale) times scale. fallback when there is no output,
// or none that stated its mode.
BRect		wayland_screen_frame(const std::vector<WaylandOutput>& outputs,
				int32 scale, BRect fallback);

}	// namespace BPrivate


#endif	// WAYLAND_SCALE_H
