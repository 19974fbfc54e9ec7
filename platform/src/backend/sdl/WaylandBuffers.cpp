// SPDX-License-Identifier: MIT
/*
 * Shared-memory buffers on SDL's Wayland surface.
 */
#include "WaylandBuffers.h"

#if defined(LIBBE_SDL_WAYLAND)
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include <SDL_syswm.h>
#include <wayland-client.h>
#endif


namespace BPrivate {


#if defined(LIBBE_SDL_WAYLAND)


namespace {


// One on screen, one on its way, and room for a compositor that holds on
// to a released frame a little longer.
const size_t kMaxBuffers = 4;


void
BindShm(void* data, wl_registry* registry, uint32_t name,
	const char* interface, uint32_t /*version*/)
{
	if (strcmp(interface, "wl_shm") == 0 && *(wl_shm**)data == NULL) {
		*(wl_shm**)data = (wl_shm*)wl_registry_bind(registry, name,
			&wl_shm_interface, 1);
	}
}


void
IgnoreRemoval(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/)
{
}


const wl_registry_listener kRegistryListener = {BindShm, IgnoreRemoval};
const wl_buffer_listener kBufferListener = {
	[](void* data, wl_buffer* buffer) {
		(void)buffer;
		((bool*)data)[0] = false;
	}
};


}	// namespace


std::unique_ptr<WaylandBuffers>
WaylandBuffers::Create(SDL_Window* window, int32 scale)
{
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (window == NULL || !SDL_GetWindowWMInfo(window, &info)
		|| info.subsystem != SDL_SYSWM_WAYLAND || info.info.wl.display == NULL
		|| info.info.wl.surface == NULL) {
		return NULL;
	}

	std::unique_ptr<WaylandBuffers> buffers(new WaylandBuffers);
	buffers->fDisplay = info.info.wl.display;
	buffers->fSurface = info.info.wl.surface;
	buffers->fScale = std::max<int32>(1, scale);
	buffers->fQueue = wl_display_create_queue(buffers->fDisplay);
	if (buffers->fQueue == NULL)
		return NULL;

	// A registry of our own, on our queue, for the one global SDL does not
	// hand out.
	wl_display* wrapper = (wl_display*)wl_proxy_create_wrapper(
		buffers->fDisplay);
	if (wrapper == NULL)
		return NULL;
	wl_proxy_set_queue((wl_proxy*)wrapper, buffers->fQueue);
	wl_registry* registry = wl_display_get_registry(wrapper);
	wl_proxy_wrapper_destroy(wrapper);
	wl_registry_add_listener(registry, &kRegistryListener, &buffers->fShm);
	wl_display_roundtrip_queue(buffers->fDisplay, buffers->fQueue);
	wl_registry_destroy(registry);
	if (buffers->fShm == NULL)
		return NULL;
	return buffers;
}


WaylandBuffers::~WaylandBuffers()
{
	for (std::unique_ptr<Buffer>& buffer : fBuffers)
		_Destroy(*buffer);
	if (fShm != NULL)
		wl_shm_destroy(fShm);
	if (fQueue != NULL)
		wl_event_queue_destroy(fQueue);
}


uint32*
WaylandBuffers::Begin(int32 width, int32 height)
{
	fCurrent = NULL;
	if (width <= 0 || height <= 0)
		return NULL;
	// Whatever the compositor has let go of since.
	wl_display_dispatch_queue_pending(fDisplay, fQueue);

	for (auto it = fBuffers.begin(); it != fBuffers.end();) {
		Buffer& buffer = **it;
		if (!buffer.busy && (buffer.width != width || buffer.height != height)) {
			_Destroy(buffer);
			it = fBuffers.erase(it);
			continue;
		}
		if (!buffer.busy && fCurrent == NULL)
			fCurrent = &buffer;
		++it;
	}
	if (fCurrent == NULL && fBuffers.size() >= kMaxBuffers) {
		// All still on screen or on their way: wait until the compositor
		// has seen the newest, which lets the others go.
		wl_display_roundtrip_queue(fDisplay, fQueue);
		for (std::unique_ptr<Buffer>& buffer : fBuffers) {
			if (!buffer->busy && buffer->width == width
				&& buffer->height == height) {
				fCurrent = buffer.get();
				break;
			}
		}
	}
	if (fCurrent == NULL && fBuffers.size() < kMaxBuffers)
		fCurrent = _NewBuffer(width, height);
	return fCurrent != NULL ? (uint32*)fCurrent->data : NULL;
}


void
WaylandBuffers::Commit(const SDL_Rect& damage)
{
	if (fCurrent == NULL)
		return;
	fCurrent->busy = true;
	uint32 version = wl_proxy_get_version((wl_proxy*)fSurface);
	// With every buffer: SDL sets its own (1) on the surface as it makes
	// it, and state set before a commit applies with it. A surface too
	// old for a scale (the probe then chose 1) shows the buffer at 1.
	if (version >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
		wl_surface_set_buffer_scale(fSurface, fScale);
	wl_surface_attach(fSurface, fCurrent->buffer, 0, 0);
	if (version >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
		wl_surface_damage_buffer(fSurface, damage.x, damage.y, damage.w,
			damage.h);
	} else {
		// In the surface's logical pixels, rounded out.
		int32 left = damage.x / fScale;
		int32 top = damage.y / fScale;
		wl_surface_damage(fSurface, left, top,
			(damage.x + damage.w + fScale - 1) / fScale - left,
			(damage.y + damage.h + fScale - 1) / fScale - top);
	}
	wl_surface_commit(fSurface);
	wl_display_flush(fDisplay);
	fCurrent = NULL;
}


WaylandBuffers::Buffer*
WaylandBuffers::_NewBuffer(int32 width, int32 height)
{
	std::unique_ptr<Buffer> buffer(new Buffer);
	buffer->width = width;
	buffer->height = height;
	buffer->size = (size_t)width * height * 4;

	int fd = memfd_create("libbe-window", MFD_CLOEXEC);
	if (fd < 0)
		return NULL;
	if (ftruncate(fd, (off_t)buffer->size) != 0) {
		close(fd);
		return NULL;
	}
	buffer->data = mmap(NULL, buffer->size, PROT_READ | PROT_WRITE, MAP_SHARED,
		fd, 0);
	if (buffer->data == MAP_FAILED) {
		buffer->data = NULL;
		close(fd);
		return NULL;
	}
	wl_shm_pool* pool = wl_shm_create_pool(fShm, fd, (int32_t)buffer->size);
	buffer->buffer = wl_shm_pool_create_buffer(pool, 0, width, height,
		width * 4, WL_SHM_FORMAT_XRGB8888);
	wl_shm_pool_destroy(pool);
	close(fd);
	if (buffer->buffer == NULL) {
		_Destroy(*buffer);
		return NULL;
	}
	wl_buffer_add_listener(buffer->buffer, &kBufferListener, &buffer->busy);

	fBuffers.push_back(std::move(buffer));
	return fBuffers.back().get();
}


void
WaylandBuffers::_Destroy(Buffer& buffer)
{
	if (buffer.buffer != NULL)
		wl_buffer_destroy(buffer.buffer);
	if (buffer.data != NULL)
		munmap(buffer.data, buffer.size);
	buffer.buffer = NULL;
	buffer.data = NULL;
}


#else	// LIBBE_SDL_WAYLAND


std::unique_ptr<WaylandBuffers>
WaylandBuffers::Create(SDL_Window* /*window*/, int32 /*scale*/)
{
	return NULL;
}


WaylandBuffers::~WaylandBuffers()
{
}


uint32*
WaylandBuffers::Begin(int32 /*width*/, int32 /*height*/)
{
	return NULL;
}


void
WaylandBuffers::Commit(const SDL_Rect& /*damage*/)
{
}


#endif	// LIBBE_SDL_WAYLAND


}	// namespace BPrivate
