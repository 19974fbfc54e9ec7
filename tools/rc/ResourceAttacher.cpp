// SPDX-License-Identifier: MIT
/*
 * An executable is read and written whole: it is rewritten through a
 * temporary file, so its bytes up to the end of its ELF data are needed.
 */
#include "ResourceAttacher.h"

#include <ResourceFile.h>
#include <ResourceFormat.h>

#include "FileIO.h"


namespace BPrivate {


status_t
attach_resources(const std::string& path, const ByteVector& block,
	uint64* blockOffset, std::string& error)
{
	ByteVector bytes;
	status_t status = read_whole_file(path, bytes, error);
	if (status != B_OK)
		return status;
	if (!is_elf(bytes.data(), bytes.size())) {
		error = path + ": not an ELF file";
		return B_BAD_VALUE;
	}
	ElfLayout layout;
	status = read_elf_layout(bytes.data(), bytes.size(), layout, error);
	if (status != B_OK) {
		error = path + ": " + error;
		return status;
	}
	if (layout.bigEndian) {
		// Our block is little-endian; a big-endian system would not read it.
		error = path + ": big-endian ELF files are not supported";
		return B_BAD_VALUE;
	}

	uint64 offset = round_up(layout.dataEnd, kElfResourceAlignment);
	bytes.resize(layout.dataEnd);
	bytes.resize(offset, 0);
	bytes.insert(bytes.end(), block.begin(), block.end());
	status = write_file_atomically(path, bytes, 0755, true, error);
	if (status == B_OK && blockOffset != NULL)
		*blockOffset = offset;
	return status;
}


status_t
write_resource_file(const std::string& path, const ByteVector& block,
	std::string& error)
{
	ByteVector bytes(kResourceFileMagic, kResourceFileMagic
		+ kResourceFileHeaderSize);
	bytes.insert(bytes.end(), block.begin(), block.end());
	return write_file_atomically(path, bytes, 0644, false, error);
}


}	// namespace BPrivate
