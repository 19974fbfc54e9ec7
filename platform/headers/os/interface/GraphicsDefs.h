// SPDX-License-Identifier: MIT
/*
 * Colours, patterns, drawing modes, pixel layouts and screen ids.
 */
#ifndef _GRAPHICS_DEFS_H
#define _GRAPHICS_DEFS_H


#include <SupportDefs.h>


typedef struct pattern {
	uint8		data[8];
} pattern;


extern const pattern B_SOLID_HIGH;
extern const pattern B_MIXED_COLORS;
extern const pattern B_SOLID_LOW;


typedef struct rgb_color {
	uint8		red;
	uint8		green;
	uint8		blue;
	uint8		alpha;
} rgb_color;


extern const rgb_color B_TRANSPARENT_COLOR;
extern const uint8 B_TRANSPARENT_MAGIC_CMAP8;
extern const uint16 B_TRANSPARENT_MAGIC_RGBA15;
extern const uint16 B_TRANSPARENT_MAGIC_RGBA15_BIG;
extern const uint32 B_TRANSPARENT_MAGIC_RGBA32;
extern const uint32 B_TRANSPARENT_MAGIC_RGBA32_BIG;

#define B_TRANSPARENT_32_BIT B_TRANSPARENT_COLOR


enum drawing_mode {
	B_OP_COPY,
	B_OP_OVER,
	B_OP_ERASE,
	B_OP_INVERT,
	B_OP_ADD,
	B_OP_SUBTRACT,
	B_OP_BLEND,
	B_OP_MIN,
	B_OP_MAX,
	B_OP_SELECT,
	B_OP_ALPHA
};


enum source_alpha {
	B_PIXEL_ALPHA = 0,
	B_CONSTANT_ALPHA
};


enum alpha_function {
	B_ALPHA_OVERLAY = 0,
	B_ALPHA_COMPOSITE
};


// Only the layouts the platform layer draws in; the values are the
// platform's own.
enum color_space {
	B_NO_COLOR_SPACE	= 0x0000,
	B_RGB32				= 0x0008,
	B_RGBA32			= 0x2008,
	B_RGB24				= 0x0003,
	B_RGB16				= 0x0005,
	B_RGB15				= 0x0010,
	B_RGBA15			= 0x2010,
	B_CMAP8				= 0x0004,
	B_GRAY8				= 0x0002,
	B_GRAY1				= 0x0001,
	B_RGB32_BIG			= 0x1008,
	B_RGBA32_BIG		= 0x3008
};


// The platform's B_CMAP8 colour map. index_map is keyed by 5-5-5 RGB
// (red in bits 10..14) and holds the closest opaque entry; inversion_map
// holds the closest entry to each entry's inverse.
typedef struct color_map {
	int32		id;
	rgb_color	color_list[256];
	uint8		inversion_map[256];
	uint8		index_map[32768];
} color_map;


typedef struct screen_id {
	int32		id;
} screen_id;


inline bool
operator==(const screen_id& a, const screen_id& b)
{
	return a.id == b.id;
}


inline bool
operator!=(const screen_id& a, const screen_id& b)
{
	return a.id != b.id;
}


extern const screen_id B_MAIN_SCREEN_ID;


#endif	// _GRAPHICS_DEFS_H
