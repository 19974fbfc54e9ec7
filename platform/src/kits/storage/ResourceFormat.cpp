// SPDX-License-Identifier: MIT
#include <ResourceFormat.h>

#include <ByteIO.h>


namespace BPrivate {


// Sums the bytes as big-endian 32-bit words modulo 2^32, taking one to three leftover bytes as a
// last number.
uint32
info_table_checksum(const uint8* bytes, size_t size)
{
	uint32 sum = 0;
	size_t offset = 0;
	for (; offset + 4 <= size; offset += 4)
		sum += read_uint32(bytes + offset, true);

	uint32 tail = 0;
	for (; offset < size; offset++)
		tail = tail << 8 | bytes[offset];
	return sum + tail;
}


}	// namespace BPrivate
