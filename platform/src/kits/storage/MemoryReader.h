// SPDX-License-Identifier: MIT
/*
 * Bytes in memory as a file that can only be read, so that the resource
 * reader takes one path whether its input is a file or a buffer.
 */
#ifndef _MEMORY_READER_H
#define _MEMORY_READER_H


#include <DataIO.h>


namespace BPrivate {


class MemoryReader : public BPositionIO {
public:
								MemoryReader(const uint8* bytes, size_t size);

	virtual	ssize_t				ReadAt(off_t position, void* buffer, size_t size);
	// Refused with B_NOT_ALLOWED: the bytes belong to the caller.
	virtual	ssize_t				WriteAt(off_t position, const void* buffer,
									size_t size);
	virtual	off_t				Seek(off_t position, uint32 seekMode);
	virtual	off_t				Position() const;
	virtual	status_t			GetSize(off_t* size) const;

private:
			const uint8*		fBytes;
			size_t				fSize;
			off_t				fPosition;
};


}	// namespace BPrivate


#endif	// _MEMORY_READER_H
