// SPDX-License-Identifier: MIT
/*
 * Whether the compositor WAYLAND_DISPLAY names answers and offers what a
 * window of ours needs: a compositor, shared-memory buffers, xdg-shell and
 * a seat. Asked with libwayland-client directly, in one registry round
 * trip, before SDL ever sees the compositor: SDL 2.26 crashes inside
 * SDL_Init() on a compositor without a seat.
 */
#ifndef WAYLAND_PROBE_H
#define WAYLAND_PROBE_H


#include <SupportDefs.h>


namespace BPrivate {


// B_OK; B_ENTRY_NOT_FOUND when nothing answers there (or not within a
// second); B_UNSUPPORTED when the compositor lacks one of them, or this
// build has no Wayland support.
status_t	ProbeWaylandCompositor();


}	// namespace BPrivate


#endif	// WAYLAND_PROBE_H
