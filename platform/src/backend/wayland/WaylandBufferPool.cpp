// SPDX-License-Identifier: MIT
/*
 * Shared-memory buffers.
 */
#include "WaylandBufferPool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>


namespace BPrivate {


namespace {


// Lends out shared-memory frames in a cycle: Next() picks or makes a free buffer and keeps it in
// fCurrent, Take() marks it busy and yields its wl_buffer, and _Released() clears the mark once
// the compositor is done. The busy flag decides what may be drawn into or dropped. This limit
// counts busy buffers of old sizes too.
const size_t kMaxBuffers = 3;


}	// namespace


WaylandBufferPool::WaylandBufferPool(wl_shm* shm, release_hook released,
	void* cookie)
	:
	fShm(shm),
	fReleased(released),
	fCookie(cookie),
	fCurrent(NULL)
{
}


WaylandBufferPool::~WaylandBufferPool()
{
	for (std::unique_ptr<Buffer>& buffer : fBuffers)
		_Destroy(*buffer);
}


uint32*
WaylandBufferPool::Next(int32 width, int32 height, uint32 format)
{
	// The earlier pick may be erased below. If it was never taken it is still free, so it can be
	// found again.
	fCurrent = NULL;
	if (width <= 0 || height <= 0)
		return NULL;

	// Free buffers of another size or format are no use any more.
	for (auto it = fBuffers.begin(); it != fBuffers.end();) {
		Buffer& buffer = **it;
		if (!buffer.busy && (buffer.width != width || buffer.height != height
				|| buffer.format != format)) {
			_Destroy(buffer);
			it = fBuffers.erase(it);
			continue;
		}
		if (!buffer.busy && fCurrent == NULL)
			fCurrent = &buffer;
		++it;
	}
	if (fCurrent == NULL && fBuffers.size() < kMaxBuffers)
		fCurrent = _NewBuffer(width, height, format);
	return fCurrent != NULL ? (uint32*)fCurrent->data : NULL;
}


wl_buffer*
WaylandBufferPool::Take()
{
	if (fCurrent == NULL)
		return NULL;
	fCurrent->busy = true;
	wl_buffer* buffer = fCurrent->buffer;
	fCurrent = NULL;
	return buffer;
}


void
WaylandBufferPool::Trim()
{
	// The pick is a free buffer, so the loop below destroys it.
	fCurrent = NULL;
	for (auto it = fBuffers.begin(); it != fBuffers.end();) {
		if ((*it)->busy) {
			++it;
			continue;
		}
		_Destroy(**it);
		it = fBuffers.erase(it);
	}
}


WaylandBufferPool::Buffer*
WaylandBufferPool::_NewBuffer(int32 width, int32 height, uint32 format)
{
	static const wl_buffer_listener kListener = {_Released};

	// At the limit the size is 16384 * 16384 * 4 = 1073741824 bytes, which still fits the int32_t
	// the pool request takes.
	if (width > 16384 || height > 16384)
		return NULL;
	std::unique_ptr<Buffer> buffer(new Buffer);
	buffer->owner = this;
	buffer->width = width;
	buffer->height = height;
	buffer->format = format;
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
	buffer->buffer = pool != NULL ? wl_shm_pool_create_buffer(pool, 0, width,
		height, width * 4, format) : NULL;
	if (pool != NULL)
		wl_shm_pool_destroy(pool);
	// The mapping and the compositor's own descriptor keep the memory alive without this one.
	close(fd);
	if (buffer->buffer == NULL) {
		_Destroy(*buffer);
		return NULL;
	}
	// The listener keeps this raw pointer. It stays valid as fBuffers grows, because the vector
	// moves the unique_ptrs and not the Buffers.
	wl_buffer_add_listener(buffer->buffer, &kListener, buffer.get());

	fBuffers.push_back(std::move(buffer));
	return fBuffers.back().get();
}


void
WaylandBufferPool::_Destroy(Buffer& buffer)
{
	// One the compositor still holds may go too, as long as nobody writes
	// to its pixels any more: what the surface shows stays.
	if (buffer.buffer != NULL)
		wl_buffer_destroy(buffer.buffer);
	if (buffer.data != NULL)
		munmap(buffer.data, buffer.size);
	buffer.buffer = NULL;
	buffer.data = NULL;
}


void
WaylandBufferPool::_Released(void* data, wl_buffer* /*buffer*/)
{
	Buffer* buffer = (Buffer*)data;
	// Cleared before the hook runs, so that a Next() called from there finds this buffer free.
	buffer->busy = false;
	if (buffer->owner->fReleased != NULL)
		buffer->owner->fReleased(buffer->owner->fCookie);
}


}	// namespace BPrivate
