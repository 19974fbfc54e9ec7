// SPDX-License-Identifier: MIT
/*
 * Reading and writing fixed-size integers at byte offsets, in either byte
 * order. The resource format mixes both: the block follows the file's own
 * order, its checksum reads the bytes as big-endian groups.
 */
#ifndef _BYTE_IO_H
#define _BYTE_IO_H


#include <SupportDefs.h>

#include <vector>


namespace BPrivate {


typedef std::vector<uint8> ByteVector;


inline uint32
read_uint32(const uint8* bytes, bool bigEndian)
{
	if (bigEndian) {
		return (uint32)bytes[0] << 24 | (uint32)bytes[1] << 16
			| (uint32)bytes[2] << 8 | bytes[3];
	}
	return (uint32)bytes[3] << 24 | (uint32)bytes[2] << 16
		| (uint32)bytes[1] << 8 | bytes[0];
}


inline uint16
read_uint16(const uint8* bytes, bool bigEndian)
{
	if (bigEndian)
		return (uint16)(bytes[0] << 8 | bytes[1]);
	return (uint16)(bytes[1] << 8 | bytes[0]);
}


inline uint64
read_uint64(const uint8* bytes, bool bigEndian)
{
	uint64 high = read_uint32(bytes + (bigEndian ? 0 : 4), bigEndian);
	uint64 low = read_uint32(bytes + (bigEndian ? 4 : 0), bigEndian);
	return high << 32 | low;
}


inline void
write_uint32_le(uint8* bytes, uint32 value)
{
	bytes[0] = (uint8)value;
	bytes[1] = (uint8)(value >> 8);
	bytes[2] = (uint8)(value >> 16);
	bytes[3] = (uint8)(value >> 24);
}


inline void
append_uint32_le(ByteVector& bytes, uint32 value)
{
	uint8 word[4];
	write_uint32_le(word, value);
	bytes.insert(bytes.end(), word, word + 4);
}


inline void
append_uint16_le(ByteVector& bytes, uint16 value)
{
	bytes.push_back((uint8)value);
	bytes.push_back((uint8)(value >> 8));
}


}	// namespace BPrivate


#endif	// _BYTE_IO_H
