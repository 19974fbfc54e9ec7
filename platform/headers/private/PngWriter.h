// SPDX-License-Identifier: MIT
/*
 * Writes a framebuffer, or a part of it, to a PNG file (8-bit RGB, no
 * alpha: windows are opaque).
 */
#ifndef _PNG_WRITER_H
#define _PNG_WRITER_H


#include <Rect.h>


namespace BPrivate {


class Framebuffer;


// B_BAD_VALUE for a NULL path or an empty area, B_ERROR-class codes from
// the file system when the file cannot be written. The file is written to
// a temporary name first, so a reader never sees half an image.
status_t	WritePng(const Framebuffer& framebuffer, const char* path);
status_t	WritePng(const Framebuffer& framebuffer, BRect area,
				const char* path);


}	// namespace BPrivate


#endif	// _PNG_WRITER_H
