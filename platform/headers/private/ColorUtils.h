// SPDX-License-Identifier: MIT
/*
 * Making and comparing colours in one expression. The platform's rgb_color
 * is a plain struct with neither; the comparisons are global so that they
 * are found for rgb_color wherever this header is included.
 */
#ifndef _COLOR_UTILS_H
#define _COLOR_UTILS_H


#include <GraphicsDefs.h>


inline bool
operator==(const rgb_color& a, const rgb_color& b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue
		&& a.alpha == b.alpha;
}


inline bool
operator!=(const rgb_color& a, const rgb_color& b)
{
	return !(a == b);
}


namespace BPrivate {


inline rgb_color
make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
{
	rgb_color color = {red, green, blue, alpha};
	return color;
}


}	// namespace BPrivate


#endif	// _COLOR_UTILS_H
