// SPDX-License-Identifier: MIT
/*
 * The colours come from the interface kit's own conversion, the one that
 * gives host windows their icon, so the desktop's icon and the window's
 * cannot drift apart.
 */
#include "IconPng.h"

#include <vector>

#include <png.h>

#include <AppFile.h>
#include <AppIcon.h>
#include <ByteIO.h>

#include "FileIO.h"


namespace BPrivate {


namespace {


// Receives the encoded stream from libpng piece by piece; the io pointer is the ByteVector that
// encode_rgba() registers, so the pieces end up there in file order.
void
append_bytes(png_structp png, png_bytep data, png_size_t length)
{
	ByteVector* bytes = static_cast<ByteVector*>(png_get_io_ptr(png));
	bytes->insert(bytes->end(), data, data + length);
}


// Nothing is buffered outside the vector. A NULL flush callback would make libpng fall back to its
// default, which treats the io pointer as a FILE*.
void
flush_nothing(png_structp)
{
}


// libpng reports errors by longjmp; no C++ object lives in this function,
// so none is skipped by the jump.
bool
encode_rgba(const uint8* rgba, int32 size, ByteVector* bytes)
{
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL,
		NULL, NULL);
	if (png == NULL)
		return false;
	png_infop info = png_create_info_struct(png);
	if (info == NULL) {
		png_destroy_write_struct(&png, NULL);
		return false;
	}
	// An error in any png call below returns here with a nonzero value. Both pointers were set
	// before this point and don't change afterwards, so they are still valid to destroy.
	if (setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		return false;
	}

	png_set_write_fn(png, bytes, append_bytes, flush_nothing);
	png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB_ALPHA,
		PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
		PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	for (int32 y = 0; y < size; y++)
		png_write_row(png, (png_const_bytep)(rgba + (size_t)y * size * 4));
	png_write_end(png, NULL);
	png_destroy_write_struct(&png, &info);
	return true;
}


}	// namespace


status_t
icon_png_source(int32 size, icon_size* which, int32* factor)
{
	// 48 passes and gives the mini icon with factor 3, 64 the large one with factor 2; 40 is
	// refused. Both outputs stay unset on failure.
	if (size < B_MINI_ICON || size > kMaxIconPngSize || size % B_MINI_ICON != 0)
		return B_BAD_VALUE;
	*which = size % B_LARGE_ICON == 0 ? B_LARGE_ICON : B_MINI_ICON;
	*factor = size / *which;
	return B_OK;
}


status_t
write_icon_png(const std::string& path, int32 size, const std::string& output,
	std::string& error)
{
	icon_size which;
	int32 factor;
	if (icon_png_source(size, &which, &factor) != B_OK) {
		error = "an icon PNG is a multiple of 16 pixels wide, from 16 to "
			+ std::to_string(kMaxIconPngSize) + ", not " + std::to_string(size);
		return B_BAD_VALUE;
	}
	AppFile file(path.c_str());
	if (file.InitCheck() != B_OK) {
		error = path + ": " + file.Failure();
		return file.InitCheck();
	}
	const uint8* bits = file.IconBits(which);
	if (bits == NULL) {
		error = path + ": no " + std::to_string((int)which) + "x"
			+ std::to_string((int)which)
			+ (which == B_LARGE_ICON ? " icon ('ICON')" : " icon ('MICN')");
		return B_NAME_NOT_FOUND;
	}

	std::vector<uint32> argb((size_t)which * which);
	cmap8_to_argb(bits, argb.size(), argb.data());
	std::vector<uint8> rgba((size_t)size * size * 4);
	for (int32 y = 0; y < size; y++) {
		for (int32 x = 0; x < size; x++) {
			// Integer division repeats source pixels: at size 64 the factor is 2, so x 5, y 3
			// reads index 1 * 32 + 2 = 34. As size is factor * which, the index stays inside the
			// icon.
			uint32 color = argb[(size_t)(y / factor) * which + x / factor];
			uint8* pixel = &rgba[((size_t)y * size + x) * 4];
			// PNG wants the bytes as R, G, B, A. Shifting takes them from the value, whatever the
			// host's byte order: 0xFF336699 becomes 33 66 99 FF.
			pixel[0] = (uint8)(color >> 16);
			pixel[1] = (uint8)(color >> 8);
			pixel[2] = (uint8)color;
			pixel[3] = (uint8)(color >> 24);
		}
	}

	ByteVector png;
	// The PNG is completed in memory first, so an encoding error comes before the output is
	// touched.
	if (!encode_rgba(rgba.data(), size, &png)) {
		error = "cannot encode the icon as PNG";
		return B_NO_MEMORY;
	}
	return write_file_atomically(output, png, 0644, false, error);
}


}	// namespace BPrivate
