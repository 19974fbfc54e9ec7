// SPDX-License-Identifier: MIT
/*
 * The running executable's own icon, for the host windows the kit opens:
 * its large B_CMAP8 icon (else the mini one) turned into 0xAARRGGBB pixels
 * through the system colour map.
 */
#ifndef _APP_ICON_H
#define _APP_ICON_H


#include <vector>

#include <DisplayBackend.h>
#include <SupportDefs.h>


namespace BPrivate {


struct AppIcon {
	int32				size = 0;		// 32 or 16; 0: no icon
	std::vector<uint32>	pixels;			// size x size, rows top to bottom
};


//!	Turns \a length B_CMAP8 bytes into as many 0xAARRGGBB pixels: index
//!	B_TRANSPARENT_MAGIC_CMAP8 becomes alpha 0, every other index its colour
//!	at alpha 255.
void cmap8_to_argb(const uint8* bits, size_t length, uint32* pixels);

//!	Reads the icon of the executable at \a path. B_OK with \a icon set,
//!	else an error and an empty \a icon: no file, no resources, no icon of
//!	either size, or one of the wrong length.
status_t read_app_icon(const char* path, AppIcon& icon);

//!	The running executable's icon, read on the first call and kept for the
//!	life of the process.
const AppIcon& running_app_icon();

//!	Gives the host window the running executable's icon. Without an icon
//!	the window gets none.
void apply_app_icon(DisplayBackend& backend, host_window_id window);


}	// namespace BPrivate


#endif	// _APP_ICON_H
