// SPDX-License-Identifier: MIT
#include "MemoryReader.h"

#include <stdio.h>
#include <string.h>


namespace BPrivate {


// Serves reads out of a byte buffer that stays the caller's, so the buffer must outlive the
// reader. ReadAt works from the offset it is given and ignores fPosition, which only Seek moves.
MemoryReader::MemoryReader(const uint8* bytes, size_t size)
	:
	fBytes(bytes),
	fSize(bytes != NULL ? size : 0),
	fPosition(0)
{
}


ssize_t
MemoryReader::ReadAt(off_t position, void* buffer, size_t size)
{
	if (position < 0 || (buffer == NULL && size > 0))
		return B_BAD_VALUE;
	if ((uint64)position >= fSize)
		return 0;
	// With 10 bytes held, a read of 8 at position 6 gives 4.
	size_t count = fSize - (size_t)position;
	if (count > size)
		count = size;
	memcpy(buffer, fBytes + position, count);
	return (ssize_t)count;
}


ssize_t
MemoryReader::WriteAt(off_t, const void*, size_t)
{
	return B_NOT_ALLOWED;
}


off_t
MemoryReader::Seek(off_t position, uint32 seekMode)
{
	off_t base = 0;
	if (seekMode == SEEK_CUR)
		base = fPosition;
	else if (seekMode == SEEK_END)
		base = (off_t)fSize;
	else if (seekMode != SEEK_SET)
		return B_BAD_VALUE;
	// From a base of 10, -10 lands on 0 and -11 is refused.
	if (position < -base)
		return B_BAD_VALUE;
	fPosition = base + position;
	return fPosition;
}


off_t
MemoryReader::Position() const
{
	return fPosition;
}


status_t
MemoryReader::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;
	*size = (off_t)fSize;
	return B_OK;
}


}	// namespace BPrivate
