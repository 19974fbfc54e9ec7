// SPDX-License-Identifier: MIT
/*
 * PNG output of framebuffers, for screenshots of headless windows and for
 * looking at what a test drew.
 */


#include <PngWriter.h>

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <png.h>

#include <OS.h>

#include <Framebuffer.h>


namespace BPrivate {


namespace {


status_t
status_for_errno(int error)
{
	switch (error) {
		case ENOENT:
		case ENOTDIR:
			return B_ENTRY_NOT_FOUND;
		case EACCES:
		case EPERM:
		case EROFS:
			return B_PERMISSION_DENIED;
		case ENOSPC:
			return B_DEVICE_FULL;
		case ENOMEM:
			return B_NO_MEMORY;
		default:
			return B_IO_ERROR;
	}
}


// libpng reports errors by longjmp; keeping all of it in this one function
// means no C++ object lives across the jump.
bool
write_rows(FILE* file, int32 width, int32 height, const uint8* rgb)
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
	if (setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		return false;
	}

	png_init_io(png, file);
	png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB,
		PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
		PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	for (int32 y = 0; y < height; y++)
		png_write_row(png, (png_const_bytep)(rgb + (size_t)y * width * 3));
	png_write_end(png, NULL);
	png_destroy_write_struct(&png, &info);
	return true;
}


}	// namespace


status_t
WritePng(const Framebuffer& framebuffer, const char* path)
{
	return WritePng(framebuffer, framebuffer.Bounds(), path);
}


status_t
WritePng(const Framebuffer& framebuffer, BRect area, const char* path)
{
	if (path == NULL || path[0] == '\0' || !area.IsValid())
		return B_BAD_VALUE;

	BRect bounds = framebuffer.Bounds();
	if (!bounds.IsValid())
		return B_BAD_VALUE;
	// Clamped as floats first: a huge or infinite side must not overflow.
	int32 left = (int32)fmaxf(bounds.left, floorf(area.left));
	int32 top = (int32)fmaxf(bounds.top, floorf(area.top));
	int32 right = (int32)fminf(bounds.right, ceilf(area.right));
	int32 bottom = (int32)fminf(bounds.bottom, ceilf(area.bottom));
	if (left > right || top > bottom)
		return B_BAD_VALUE;

	int32 width = right - left + 1;
	int32 height = bottom - top + 1;
	std::vector<uint8> rgb((size_t)width * height * 3);
	uint8* out = rgb.data();
	for (int32 y = top; y <= bottom; y++) {
		for (int32 x = left; x <= right; x++) {
			rgb_color color = framebuffer.PixelAt(x, y);
			*out++ = color.red;
			*out++ = color.green;
			*out++ = color.blue;
		}
	}

	// One per process and thread: writers of the same file never share it.
	std::string temporary = std::string(path) + ".tmp"
		+ std::to_string(getpid()) + "-" + std::to_string(find_thread(NULL));
	FILE* file = fopen(temporary.c_str(), "wb");
	if (file == NULL)
		return status_for_errno(errno);

	bool written = write_rows(file, width, height, rgb.data());
	written = fflush(file) == 0 && written;
	int error = errno;
	if (fclose(file) != 0 && written) {
		written = false;
		error = errno;
	}
	if (!written) {
		unlink(temporary.c_str());
		return status_for_errno(error);
	}
	if (rename(temporary.c_str(), path) != 0) {
		error = errno;
		unlink(temporary.c_str());
		return status_for_errno(error);
	}
	return B_OK;
}


}	// namespace BPrivate
