// SPDX-License-Identifier: MIT
/*
 * The pixels of an SDL window on Wayland. SDL 2.26 has no software window
 * surface there (only a GL one, which would load Mesa to copy pixels), so
 * the backend attaches shared-memory buffers of its own to the wl_surface
 * SDL made; SDL keeps the role, the configuration and the input.
 *
 * The buffers are in device pixels, scale of them across for each of the
 * compositor's logical pixels (wl_surface's buffer scale), so that a
 * window's size in them is its logical size times the scale.
 *
 * Its objects live on an event queue of their own, so that dispatching it
 * never runs SDL's listeners; SDL's event pump reads the connection for
 * both. Display thread only.
 */
#ifndef WAYLAND_BUFFERS_H
#define WAYLAND_BUFFERS_H


#include <memory>
#include <vector>

#include <SDL.h>

#include <SupportDefs.h>


struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_surface;


namespace BPrivate {


class WaylandBuffers {
public:
	// NULL when window is not on Wayland or the buffers cannot be had.
	static	std::unique_ptr<WaylandBuffers> Create(SDL_Window* window,
									int32 scale);
								~WaylandBuffers();

	// A buffer of width x height pixels (XRGB8888, width pixels a row) to
	// be filled completely, as its earlier contents are not known; NULL
	// when none can be had.
			uint32*				Begin(int32 width, int32 height);
	// Shows the buffer Begin() returned at the scale; damage is what
	// changed since the last one, in the buffer's pixels.
			void				Commit(const SDL_Rect& damage);

private:
			struct Buffer {
				wl_buffer*		buffer = NULL;
				void*			data = NULL;
				size_t			size = 0;
				int32			width = 0;
				int32			height = 0;
				bool			busy = false;
			};

								WaylandBuffers() = default;
			Buffer*				_NewBuffer(int32 width, int32 height);
			void				_Destroy(Buffer& buffer);

			wl_display*			fDisplay = NULL;
			wl_surface*			fSurface = NULL;
			wl_event_queue*		fQueue = NULL;
			wl_shm*				fShm = NULL;
			int32				fScale = 1;
			std::vector<std::unique_ptr<Buffer>> fBuffers;
			Buffer*				fCurrent = NULL;
};


}	// namespace BPrivate


#endif	// WAYLAND_BUFFERS_H
