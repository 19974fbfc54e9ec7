// SPDX-License-Identifier: MIT
/*
 * The display's scale: the setting, the desktop's resolution, and the
 * conversions between units and device pixels.
 */
#include <DisplayScale.h>

#include <ctype.h>
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>


namespace BPrivate {


namespace {


// What desktops mean by scale 1: 96 dots per inch.
const double kUnscaledDpi = 96.0;


}	// namespace


int32
display_scale_setting()
{
	const char* text = getenv("LIBBE_SCALE");
	if (text == NULL || text[0] == '\0')
		return 0;
	if (text[0] >= '0' + kMinDisplayScale && text[0] <= '0' + kMaxDisplayScale
		&& text[1] == '\0') {
		return text[0] - '0';
	}
	fprintf(stderr, "libbe: LIBBE_SCALE=\"%.16s\" is not 1, 2 or 3; using the "
		"display's own scale\n", text);
	return 0;
}


int32
display_scale_for_dpi(double dpi)
{
	if (!(dpi > 0.0) || !isfinite(dpi))
		return kMinDisplayScale;
	// Halves up: 144 dpi (1.5) is 2, 240 dpi (2.5) is 3.
	double scale = floor(dpi / kUnscaledDpi + 0.5);
	if (scale < kMinDisplayScale)
		return kMinDisplayScale;
	if (scale > kMaxDisplayScale)
		return kMaxDisplayScale;
	return (int32)scale;
}


double
parse_display_dpi(const char* text)
{
	if (text == NULL)
		return 0.0;
	while (isspace((unsigned char)*text))
		text++;
	// strtod() would also take "inf", "nan" and hexadecimal numbers, none
	// of which a desktop writes.
	if (!isdigit((unsigned char)text[0])
		&& !(text[0] == '.' && isdigit((unsigned char)text[1]))) {
		return 0.0;
	}
	for (const char* c = text; *c != '\0' && !isspace((unsigned char)*c); c++) {
		if (!isdigit((unsigned char)*c) && *c != '.')
			return 0.0;
	}
	char* end = NULL;
	double dpi = strtod(text, &end);
	while (isspace((unsigned char)*end))
		end++;
	if (*end != '\0' || !(dpi > 0.0))
		return 0.0;
	// Digits past a double's range are still a plain number, a large one.
	if (!isfinite(dpi))
		return DBL_MAX;
	return dpi;
}


// #pragma mark - Conversions


BPoint
scale_to_device(BPoint point, int32 scale)
{
	if (scale == 1)
		return point;
	return BPoint(roundf(point.x * scale), roundf(point.y * scale));
}


BRect
scale_to_device(BRect frame, int32 scale)
{
	if (scale == 1)
		return frame;
	return BRect(roundf(frame.left * scale), roundf(frame.top * scale),
		roundf((frame.right + 1) * scale) - 1,
		roundf((frame.bottom + 1) * scale) - 1);
}


float
scale_to_device(float coordinateWidth, int32 scale)
{
	if (scale == 1)
		return coordinateWidth;
	return (coordinateWidth + 1) * scale - 1;
}


BRect
screen_from_device(BRect screen, int32 scale)
{
	if (scale == 1 || !screen.IsValid())
		return screen;
	float left = screen.left / scale;
	float top = screen.top / scale;
	return BRect(left, top,
		left + floorf((screen.Width() + 1) / scale) - 1,
		top + floorf((screen.Height() + 1) / scale) - 1);
}


}	// namespace BPrivate
