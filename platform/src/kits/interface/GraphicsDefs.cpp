// SPDX-License-Identifier: MIT
/*
 * The constant patterns, colours and ids of GraphicsDefs.h.
 */
#include <GraphicsDefs.h>


// Defines constants only: the patterns hold eight rows of one byte each, and B_MIXED_COLORS
// alternates 0xaa and 0x55 to form a checkerboard.
const pattern B_SOLID_HIGH = {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
const pattern B_MIXED_COLORS = {{0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}};
const pattern B_SOLID_LOW = {{0, 0, 0, 0, 0, 0, 0, 0}};

const rgb_color B_TRANSPARENT_COLOR = {0x77, 0x74, 0x77, 0x00};
const uint8 B_TRANSPARENT_MAGIC_CMAP8 = 0xff;
const uint16 B_TRANSPARENT_MAGIC_RGBA15 = 0x39ce;
// The bytes of the previous constant swapped, so the two must change together.
const uint16 B_TRANSPARENT_MAGIC_RGBA15_BIG = 0xce39;
const uint32 B_TRANSPARENT_MAGIC_RGBA32 = 0x00777477;
const uint32 B_TRANSPARENT_MAGIC_RGBA32_BIG = 0x77747700;

const screen_id B_MAIN_SCREEN_ID = {0};
