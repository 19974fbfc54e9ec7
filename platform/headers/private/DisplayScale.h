// SPDX-License-Identifier: MIT
/*
 * How many device pixels one unit of the platform's coordinates covers on
 * a display, and the conversions between the two.
 *
 * The kit lays out, places and hit-tests in units, as at scale 1; only the
 * pixels it draws and the geometry it hands a display backend are device
 * pixels. The factor is a whole number, so that every unit is a square of
 * scale x scale device pixels and the look's one-pixel lines stay crisp.
 */
#ifndef _DISPLAY_SCALE_H
#define _DISPLAY_SCALE_H


#include <Point.h>
#include <Rect.h>


namespace BPrivate {


const int32 kMinDisplayScale = 1;
const int32 kMaxDisplayScale = 3;


// What LIBBE_SCALE asks for: 1, 2 or 3, or 0 when it is unset or empty.
// Anything else is ignored after one line on stderr, and gives 0 too.
int32		display_scale_setting();

// The factor a desktop means by the resolution it publishes (X11's
// Xft.dpi): dpi / 96, rounded to the nearest whole number with halves
// going up, and kept within 1 to 3. 1 for a resolution that is not a
// positive number.
int32		display_scale_for_dpi(double dpi);

// Parses a resolution as the X resource database holds it ("192",
// "144.0"); 0 when the text is not a plain positive number, the largest
// double when its digits go past a double's range.
double		parse_display_dpi(const char* text);

// A corner or a point in units to device pixels.
BPoint		scale_to_device(BPoint point, int32 scale);
// A frame in units to the device pixels it covers: a unit's square of
// pixels for each unit, inclusive as frames are, so (0, 0, 9, 9) at
// scale 2 is (0, 0, 19, 19). Fractional corners (a window the user moved
// to an odd device pixel) land on the nearest pixel.
BRect		scale_to_device(BRect frame, int32 scale);
// A coordinate width (299 for 300 units) to the device pixels' coordinate
// width (599 for 600 pixels at scale 2).
float		scale_to_device(float coordinateWidth, int32 scale);
// A screen in device pixels to the units it holds whole: 1024 x 768 at
// scale 2 is (0, 0, 511, 383), at scale 3 (0, 0, 340, 255).
BRect		screen_from_device(BRect screen, int32 scale);


}	// namespace BPrivate


#endif	// _DISPLAY_SCALE_H
