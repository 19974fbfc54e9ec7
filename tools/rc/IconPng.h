// SPDX-License-Identifier: MIT
/*
 * An executable's B_CMAP8 icons as PNG files, for desktops that show PNG
 * icons: each index through the system colour map, the transparent index
 * as alpha 0, so the desktop shows the very pixels the window icon has.
 * Docks and software centres ask for larger icons than BeOS drew; those
 * are the same icons grown by a whole factor, each pixel a square of
 * factor x factor, so they stay as sharp as the originals.
 */
#ifndef _RC_ICON_PNG_H
#define _RC_ICON_PNG_H


#include <string>

#include <Mime.h>
#include <SupportDefs.h>


namespace BPrivate {


const int32 kMaxIconPngSize = 512;


/*!	Which icon a PNG of \a size x \a size pixels is made of, and by what
	factor it is grown: a multiple of 32 is the large icon ('ICON'), any
	other multiple of 16 the mini icon ('MICN'). B_BAD_VALUE for a size that
	is neither or lies outside 16 to kMaxIconPngSize.
*/
status_t icon_png_source(int32 size, icon_size* which, int32* factor);

/*!	Writes the executable's or resource file's (\a path) icon as an 8-bit
	RGBA PNG of \a size x \a size pixels to \a output, grown from the icon
	icon_png_source() names. On failure \a output is left as it was and
	\a error says why.
*/
status_t write_icon_png(const std::string& path, int32 size,
	const std::string& output, std::string& error);


}	// namespace BPrivate


#endif	// _RC_ICON_PNG_H
