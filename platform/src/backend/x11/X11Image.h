// SPDX-License-Identifier: MIT
/*
 * How a window's pixels reach the X server: through a shared-memory
 * segment (MIT-SHM), which the server reads in place, where it offers the
 * extension and can attach the segment; else inside PutImage requests,
 * each no larger than the server takes. Either way only the rectangle that
 * changed goes over.
 *
 * A segment is the window's whole picture. While the server still reads
 * it after a put, it must not change: the image is busy until the server's
 * completion event comes, and a put asked for meanwhile waits for it.
 *
 * The display's thread only.
 */
#ifndef X11_IMAGE_H
#define X11_IMAGE_H


#include <vector>

#include <xcb/xcb.h>
#include <xcb/shm.h>

#include <SupportDefs.h>

#include "PixelStaging.h"


namespace BPrivate {


struct X11ImageFormat {
	uint8		depth = 24;
	// The server's pixels are 32 bits, in the other byte order than ours.
	bool		swapBytes = false;
	// The largest request the server takes, in bytes.
	uint32		maxRequestBytes = 262140;
	// Whether the server offers MIT-SHM.
	bool		shm = false;
};


class X11Image {
public:
								X11Image(xcb_connection_t* connection,
									const X11ImageFormat& format);
								~X11Image();

	// Whether a put still waits for the server to be done with the last.
			bool				Busy() const { return fBusy; }
	// Puts rect of pixels (a picture width x height) into drawable at the
	// same place; false when Busy().
			bool				Put(xcb_drawable_t drawable,
									xcb_gcontext_t context,
									const StagedPixels& pixels,
									PixelRect rect);
	// The server is done with the segment; true when it was this image's.
			bool				Completed(xcb_shm_seg_t segment);
	// The server cannot attach the segment: from now on, PutImage.
			void				ForgetSharedMemory();
			bool				UsesSharedMemory() const
									{ return fSegment != 0; }
			xcb_shm_seg_t		Segment() const { return fSegment; }

private:
								X11Image(const X11Image&) = delete;
			X11Image&			operator=(const X11Image&) = delete;

			bool				_Attach(int32 width, int32 height);
			void				_Detach();
			void				_CopyRows(uint32* target, int32 targetStride,
									const StagedPixels& pixels,
									PixelRect rect);

			xcb_connection_t*	fConnection;
			X11ImageFormat		fFormat;
			xcb_shm_seg_t		fSegment;
			uint32*				fShared;
			int32				fWidth;
			int32				fHeight;
			bool				fBusy;
			// PutImage's rows, as the request carries them.
			std::vector<uint32>	fRows;
};


}	// namespace BPrivate


#endif	// X11_IMAGE_H
