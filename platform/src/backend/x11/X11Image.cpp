// SPDX-License-Identifier: MIT
/*
 * Pixels to the X server.
 */
#include "X11Image.h"

#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>


namespace BPrivate {


namespace {


// The fixed part of a PutImage request.
const uint32 kPutImageHeader = 24;


}	// namespace


X11Image::X11Image(xcb_connection_t* connection, const X11ImageFormat& format)
	:
	fConnection(connection),
	fFormat(format),
	fSegment(0),
	fShared(NULL),
	fWidth(0),
	fHeight(0),
	fBusy(false)
{
}


X11Image::~X11Image()
{
	_Detach();
}


bool
X11Image::Put(xcb_drawable_t drawable, xcb_gcontext_t context,
	const StagedPixels& pixels, PixelRect rect)
{
	if (fBusy)
		return false;
	rect = rect.Intersection({0, 0, pixels.width, pixels.height});
	if (rect.IsEmpty() || pixels.bits == NULL)
		return true;

	if (fFormat.shm && (fSegment == 0 || fWidth != pixels.width
			|| fHeight != pixels.height)) {
		_Detach();
		if (!_Attach(pixels.width, pixels.height))
			fFormat.shm = false;
	}

	if (fSegment != 0) {
		_CopyRows(fShared + (size_t)rect.y * fWidth + rect.x, fWidth, pixels,
			rect);
		// The completion event says when the segment may change again.
		xcb_shm_put_image(fConnection, drawable, context, fWidth, fHeight,
			rect.x, rect.y, rect.width, rect.height, rect.x, rect.y,
			fFormat.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, fSegment, 0);
		fBusy = true;
		return true;
	}

	// Bands of whole rows, each in a request the server takes.
	uint32 rowBytes = (uint32)rect.width * 4;
	int32 rowsPerRequest = (int32)std::max<uint32>(1,
		(fFormat.maxRequestBytes - kPutImageHeader) / rowBytes);
	for (int32 y = rect.y; y < rect.y + rect.height; y += rowsPerRequest) {
		PixelRect band = {rect.x, y, rect.width,
			std::min(rowsPerRequest, rect.y + rect.height - y)};
		fRows.resize((size_t)band.width * band.height);
		_CopyRows(fRows.data(), band.width, pixels, band);
		xcb_put_image(fConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, context,
			band.width, band.height, band.x, band.y, 0, fFormat.depth,
			(uint32)fRows.size() * 4, (const uint8_t*)fRows.data());
	}
	return true;
}


bool
X11Image::Completed(xcb_shm_seg_t segment)
{
	if (fSegment == 0 || segment != fSegment)
		return false;
	fBusy = false;
	return true;
}


void
X11Image::ForgetSharedMemory()
{
	fFormat.shm = false;
	_Detach();
}


bool
X11Image::_Attach(int32 width, int32 height)
{
	size_t size = (size_t)width * height * 4;
	int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
	if (id < 0)
		return false;
	void* address = shmat(id, NULL, 0);
	if (address == (void*)-1) {
		shmctl(id, IPC_RMID, NULL);
		return false;
	}
	xcb_shm_seg_t segment = xcb_generate_id(fConnection);
	xcb_shm_attach(fConnection, segment, id, 0);
	// Marked for removal at once, so that it goes with the process however
	// that ends; Linux lets the server attach it still. A server that
	// cannot (another host, another IPC name space) answers with an
	// error, and the display goes over to PutImage.
	shmctl(id, IPC_RMID, NULL);
	fSegment = segment;
	fShared = (uint32*)address;
	fWidth = width;
	fHeight = height;
	fBusy = false;
	return true;
}


void
X11Image::_Detach()
{
	if (fSegment == 0)
		return;
	xcb_shm_detach(fConnection, fSegment);
	shmdt(fShared);
	fSegment = 0;
	fShared = NULL;
	fWidth = 0;
	fHeight = 0;
	fBusy = false;
}


void
X11Image::_CopyRows(uint32* target, int32 targetStride,
	const StagedPixels& pixels, PixelRect rect)
{
	for (int32 row = 0; row < rect.height; row++) {
		const uint32* source = pixels.bits + (size_t)(rect.y + row) * pixels.width
			+ rect.x;
		uint32* line = target + (size_t)row * targetStride;
		if (!fFormat.swapBytes) {
			memcpy(line, source, (size_t)rect.width * 4);
			continue;
		}
		for (int32 x = 0; x < rect.width; x++)
			line[x] = __builtin_bswap32(source[x]);
	}
}


}	// namespace BPrivate
