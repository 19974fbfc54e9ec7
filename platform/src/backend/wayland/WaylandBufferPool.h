// SPDX-License-Identifier: MIT
/*
 * The shared-memory buffers of one window: each holds a whole frame, and
 * is the compositor's from the commit that shows it until the compositor
 * releases it. Frames are drawn into a free one; a window that draws one
 * frame per frame callback needs two, and a compositor that holds on to a
 * released frame a little longer gets a third.
 *
 * The display's thread only.
 */
#ifndef WAYLAND_BUFFER_POOL_H
#define WAYLAND_BUFFER_POOL_H


#include <memory>
#include <vector>

#include <SupportDefs.h>


struct wl_buffer;
struct wl_shm;


namespace BPrivate {


class WaylandBufferPool {
public:
	// Called when the compositor gives a buffer back, from inside the
	// connection's event handling.
	typedef void (*release_hook)(void* cookie);

								WaylandBufferPool(wl_shm* shm,
									release_hook released, void* cookie);
								~WaylandBufferPool();

	// A free buffer of width x height pixels (width of them a row) in the
	// wl_shm format, holding whatever it last held, so to be filled
	// whole. NULL when every buffer is still the compositor's (the release
	// hook says when one is free) or no memory can be had.
			uint32*				Next(int32 width, int32 height, uint32 format);
	// The buffer Next() returned, now the compositor's; NULL without one.
			wl_buffer*			Take();
	// Lets go of every buffer that is free.
			void				Trim();

private:
			struct Buffer {
				WaylandBufferPool*	owner = NULL;
				wl_buffer*		buffer = NULL;
				void*			data = NULL;
				size_t			size = 0;
				int32			width = 0;
				int32			height = 0;
				uint32			format = 0;
				bool			busy = false;
			};

								WaylandBufferPool(const WaylandBufferPool&) = delete;
			WaylandBufferPool&		operator=(const WaylandBufferPool&) = delete;

			Buffer*				_NewBuffer(int32 width, int32 height,
									uint32 format);
	static	void				_Destroy(Buffer& buffer);
	static	void				_Released(void* data, wl_buffer* buffer);

			wl_shm*				fShm;
			release_hook		fReleased;
			void*				fCookie;
			std::vector<std::unique_ptr<Buffer>> fBuffers;
			Buffer*				fCurrent;
};


}	// namespace BPrivate


#endif	// WAYLAND_BUFFER_POOL_H
