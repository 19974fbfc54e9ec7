// SPDX-License-Identifier: MIT
/*
 * A 64-bit executable is looked at in two places: right after its ELF data
 * rounded to 8 bytes (where newer readers expect it) and at the next 4096
 * boundary (where our writer and the older rule put it). 32-bit files follow
 * their largest segment alignment, as every reader since R5 does.
 */
#include <ResourceFile.h>

#include <string.h>

#include <algorithm>

#include <File.h>

#include <ErrorsPrivate.h>
#include <ResourceFormat.h>

#include "MemoryReader.h"
#include "ReadAt.h"


namespace BPrivate {


namespace {


// Finds where the resource block of a file starts and lets parse_resource_block() read it. The
// overloads for bytes in memory wrap them in a MemoryReader, so they share the BPositionIO
// version. That one tells the container from the first bytes, lists the offsets the block may
// start at and takes the first that holds a resources magic. open_resource_file() is a separate
// step that yields an open regular file or a message.
const uint64 kMinElf32Alignment = 32;
const uint64 kMaxElf32Alignment = 10 * 1024 * 1024;


bool
has_magic_at(BPositionIO& file, uint64 size, uint64 offset)
{
	uint8 bytes[4];
	// Comparing size - offset only after offset > size is ruled out keeps the unsigned subtraction
	// from wrapping. A failed read counts as no magic here.
	if (offset > size || size - offset < 4
		|| read_at(file, offset, bytes, sizeof(bytes)) != B_OK) {
		return false;
	}
	// Read in one fixed byte order, so a block of the other order shows up as the swapped magic.
	uint32 magic = read_uint32(bytes, false);
	return magic == kResourcesMagic || magic == kResourcesMagicSwapped;
}


const char*
open_failure(status_t status)
{
	switch (status) {
		case B_ENTRY_NOT_FOUND:
			return "no such file or directory";
		case B_PERMISSION_DENIED:
			return "permission denied";
		case B_IS_A_DIRECTORY:
			return "a directory, not a file";
		case B_NOT_A_DIRECTORY:
			return "a part of the path is not a directory";
		case B_NAME_TOO_LONG:
			return "file name too long";
		case B_LINK_LIMIT:
			return "too many levels of symbolic links";
		case B_NO_MORE_FDS:
			return "too many open files";
		case B_NO_MEMORY:
			return "out of memory";
		default:
			return "cannot be opened";
	}
}


}	// namespace


status_t
open_resource_file(const char* path, BFile& file, std::string& error)
{
	status_t status = file.SetTo(path, B_READ_ONLY);
	if (status != B_OK) {
		error = open_failure(status);
		return status;
	}
	if (!file.IsFile()) {
		file.Unset();
		error = "not a regular file";
		return B_BAD_VALUE;
	}
	return B_OK;
}


// The alignment must not be 0. It need not be a power of two: 0x1234 becomes 0x1238 for 8 and
// 0x2000 for 4096, and a multiple stays as it is.
uint64
round_up(uint64 value, uint64 alignment)
{
	return (value + alignment - 1) / alignment * alignment;
}


status_t
read_resources(const ByteVector& bytes, ResourceList& items,
	ResourceFileInfo& info, std::string& error)
{
	return read_resources(bytes.data(), bytes.size(), items, info, error);
}


status_t
read_resources(const uint8* bytes, size_t size, ResourceList& items,
	ResourceFileInfo& info, std::string& error)
{
	MemoryReader file(bytes, size);
	return read_resources(file, items, info, error);
}


status_t
read_resources(BPositionIO& file, ResourceList& items, ResourceFileInfo& info,
	std::string& error)
{
	items.clear();
	info = ResourceFileInfo();
	off_t fileSize = 0;
	status_t status = file.GetSize(&fileSize);
	if (status != B_OK || fileSize < 0) {
		error = "cannot tell the size of the file";
		return status != B_OK ? status : B_BAD_VALUE;
	}
	const uint64 size = (uint64)fileSize;

	uint8 magic[8] = {};
	// A file shorter than 8 bytes is read only as far as it goes; the rest of magic stays zero, so
	// the comparisons below never see unset bytes.
	status = read_at(file, 0, magic, (size_t)std::min<uint64>(size,
		sizeof(magic)));
	if (status != B_OK) {
		error = "cannot read the start of the file";
		return status;
	}

	std::vector<uint64> candidates;
	if (is_elf(magic, (size_t)std::min<uint64>(size, sizeof(magic)))) {
		info.container = B_RESOURCE_CONTAINER_ELF;
		status = read_elf_layout(file, size, info.elf, error);
		if (status != B_OK)
			return status;
		uint64 end = info.elf.dataEnd;
		if (info.elf.is64)
			candidates.push_back(round_up(end, 8));
		else {
			// The lower bound also keeps a file with a segment alignment of 0 from dividing by
			// zero in round_up().
			uint64 align = std::max(info.elf.maxSegmentAlign, kMinElf32Alignment);
			if (align > kMaxElf32Alignment) {
				error = "segment alignment too large";
				return kBadData;
			}
			candidates.push_back(round_up(end, align));
		}
		candidates.push_back(round_up(end, kElfResourceAlignment));
		// Nothing follows the ELF data, which is no error: the result is B_OK with an empty list
		// and hasResources still false.
		if (candidates[0] >= size)
			return B_OK;
	} else if (size >= kResourceFileHeaderSize
		&& memcmp(magic, kResourceFileMagic, 4) == 0) {
		info.container = B_RESOURCE_CONTAINER_RSRC;
		candidates.push_back(kResourceFileHeaderSize);
	} else if (size >= 8 && memcmp(magic, "Joy!resf", 8) == 0) {
		info.container = B_RESOURCE_CONTAINER_PEF;
		candidates.push_back(kPefResourceOffset);
	} else {
		error = "neither an ELF file nor a resource file";
		return kBadData;
	}

	// If no candidate holds a magic, the first is parsed all the same, so that the parser names
	// the fault.
	uint64 offset = candidates[0];
	for (uint64 candidate : candidates) {
		if (has_magic_at(file, size, candidate)) {
			offset = candidate;
			break;
		}
	}
	// Only the fixed PEF offset can still lie past the end here; without this check size - offset
	// would wrap.
	if (offset > size) {
		error = "file too short for its resources";
		return kBadData;
	}
	info.blockOffset = offset;
	status = parse_resource_block(file, offset, size - offset, items,
		info.block, error);
	if (status != B_OK)
		return status;
	info.hasResources = true;
	return B_OK;
}


}	// namespace BPrivate
