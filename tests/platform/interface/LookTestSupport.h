// SPDX-License-Identifier: MIT
/*
 * Small helpers shared by the font, painter and look tests: colours that
 * print readably in failures, and pixel queries on a framebuffer.
 */
#ifndef LOOK_TEST_SUPPORT_H
#define LOOK_TEST_SUPPORT_H


#include <algorithm>
#include <ostream>

#include <GraphicsDefs.h>
#include <Rect.h>

#include <ColorUtils.h>
#include <Framebuffer.h>


inline std::ostream&
operator<<(std::ostream& stream, const rgb_color& color)
{
	return stream << "rgb(" << (int)color.red << ", " << (int)color.green
		<< ", " << (int)color.blue << ", " << (int)color.alpha << ")";
}


inline std::ostream&
operator<<(std::ostream& stream, const BRect& rect)
{
	return stream << "BRect(" << rect.left << ", " << rect.top << ", "
		<< rect.right << ", " << rect.bottom << ")";
}


namespace LookTest {


inline rgb_color
Gray(uint8 value)
{
	return BPrivate::make_color(value, value, value);
}


// Pixels in the framebuffer that differ from the given colour, and the
// rectangle they span (invalid if there are none).
inline int32
CountOther(const BPrivate::Framebuffer& framebuffer, rgb_color background,
	BRect* _extent = NULL)
{
	int32 count = 0;
	BRect extent;
	for (int32 y = 0; y < framebuffer.Height(); y++) {
		for (int32 x = 0; x < framebuffer.Width(); x++) {
			if (framebuffer.PixelAt(x, y) == background)
				continue;
			if (count++ == 0)
				extent = BRect(x, y, x, y);
			else {
				extent.left = std::min(extent.left, (float)x);
				extent.top = std::min(extent.top, (float)y);
				extent.right = std::max(extent.right, (float)x);
				extent.bottom = std::max(extent.bottom, (float)y);
			}
		}
	}
	if (_extent != NULL)
		*_extent = extent;
	return count;
}


}	// namespace LookTest


#endif	// LOOK_TEST_SUPPORT_H
