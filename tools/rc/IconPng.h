// SPDX-License-Identifier: MIT
/*
 * An executable's B_CMAP8 icons as PNG files, for desktops that show PNG
 * icons: each index through the system colour map, the transparent index
 * as alpha 0, so the desktop shows the very pixels the window icon has.
 */
#ifndef _RC_ICON_PNG_H
#define _RC_ICON_PNG_H


#include <string>

#include <Mime.h>
#include <SupportDefs.h>


namespace BPrivate {


/*!	Writes the icon of size \a which (B_LARGE_ICON: 'ICON', B_MINI_ICON:
	'MICN') of the executable or resource file \a path to \a output, as an
	8-bit RGBA PNG. On failure \a output is left as it was and \a error
	says why.
*/
status_t write_icon_png(const std::string& path, icon_size which,
	const std::string& output, std::string& error);


}	// namespace BPrivate


#endif	// _RC_ICON_PNG_H
