// SPDX-License-Identifier: MIT
/*
 * Reads by offset for the resource reader. A short read means the file
 * ended before its size said it would (it shrank while being read), which
 * the reader treats as damaged data, never as a partial success.
 */
#ifndef _READ_AT_H
#define _READ_AT_H


#include <DataIO.h>

#include <ByteIO.h>
#include <ErrorsPrivate.h>


namespace BPrivate {


inline status_t
read_at(BPositionIO& file, uint64 offset, void* buffer, size_t length)
{
	uint8* bytes = (uint8*)buffer;
	size_t done = 0;
	while (done < length) {
		ssize_t got = file.ReadAt((off_t)(offset + done), bytes + done,
			length - done);
		if (got < 0)
			return (status_t)got;
		if (got == 0)
			return kBadData;
		done += (size_t)got;
	}
	return B_OK;
}


inline status_t
read_at(BPositionIO& file, uint64 offset, size_t length, ByteVector& bytes)
{
	bytes.resize(length);
	return read_at(file, offset, bytes.data(), length);
}


}	// namespace BPrivate


#endif	// _READ_AT_H
