// SPDX-License-Identifier: MIT
/*
 * Whether the compositor WAYLAND_DISPLAY names answers and offers what a
 * window of ours needs: a compositor, shared-memory buffers, xdg-shell and
 * a seat. Asked with libwayland-client directly, in a registry round
 * trip, before SDL ever sees the compositor: SDL 2.26 crashes inside
 * SDL_Init() on a compositor without a seat.
 *
 * On the way it learns how many device pixels the compositor's outputs
 * give each of its logical pixels (wl_output's scale), which is the
 * backend's scale on Wayland. With several outputs the largest counts:
 * the kit draws at one scale for the whole process, decided before its
 * first window exists, so before any surface has entered an output. A
 * window's size on screen is the compositor's business in its logical
 * pixels whatever the scale of its buffer; drawn for the largest, it is
 * sharp on that output, and the compositor only scales it down on the
 * others, where a smaller scale would be blown up blurred on the largest.
 */
#ifndef WAYLAND_PROBE_H
#define WAYLAND_PROBE_H


#include <SupportDefs.h>


namespace BPrivate {


// B_OK; B_ENTRY_NOT_FOUND when nothing answers there (or not within a
// second); B_UNSUPPORTED when the compositor lacks one of them, or this
// build has no Wayland support. With B_OK, *outputScale (when given) is
// the largest scale of the compositor's outputs as it states it, not
// limited to the kit's range; 1 when it states none (no output, only
// outputs older than version 2), or when its surfaces cannot take a
// buffer scale (wl_compositor before version 3).
status_t	ProbeWaylandCompositor(int32* outputScale = NULL);


}	// namespace BPrivate


#endif	// WAYLAND_PROBE_H
