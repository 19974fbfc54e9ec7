// SPDX-License-Identifier: MIT
/*
 * The 256 colours of the B_CMAP8 system colour map on their own: all that
 * converting an icon needs, without building the full color_map's lookup
 * tables.
 */
#ifndef _SYSTEM_PALETTE_H
#define _SYSTEM_PALETTE_H


#include <GraphicsDefs.h>


namespace BPrivate {


// The palette, indexed by B_CMAP8 value; index 255 is the transparent
// magic colour (white, alpha 0). Built once, on first use.
const rgb_color*	system_palette();


}	// namespace BPrivate


#endif	// _SYSTEM_PALETTE_H
