// SPDX-License-Identifier: MIT
/*
 * Files that carry resources: an ELF executable with the block after its
 * ELF data, a standalone x86 resource file ("RS\0\0" and the block), or a
 * PowerPC one (a PEF container of kind "resf").
 */
#ifndef _RC_RESOURCE_FILE_H
#define _RC_RESOURCE_FILE_H


#include <string>

#include "ElfImage.h"
#include "ResourceReader.h"


namespace BPrivate {


enum ResourceContainer {
	B_RESOURCE_CONTAINER_ELF,
	B_RESOURCE_CONTAINER_RSRC,
	B_RESOURCE_CONTAINER_PEF
};


struct ResourceFileInfo {
	ResourceContainer	container = B_RESOURCE_CONTAINER_RSRC;
	ElfLayout			elf;
	// False for an executable that simply has nothing after its ELF data.
	bool				hasResources = false;
	uint64				blockOffset = 0;
	ResourceBlockInfo	block;
};


status_t read_whole_file(const std::string& path, ByteVector& bytes,
	std::string& error);

/*!	Finds and parses the block. An ELF file with nothing after its data
	yields B_OK, no items and hasResources false; anything unreadable is an
	error with a message.
*/
status_t read_resources(const uint8* bytes, size_t size, ResourceList& items,
	ResourceFileInfo& info, std::string& error);
status_t read_resources(const ByteVector& bytes, ResourceList& items,
	ResourceFileInfo& info, std::string& error);

/*!	Replaces \a path by \a bytes through a temporary file in the same
	folder, so that a failure never leaves half a file behind. The mode is
	\a mode, or the old file's when it exists and \a keepMode is set.
*/
status_t write_file_atomically(const std::string& path, const ByteVector& bytes,
	mode_t mode, bool keepMode, std::string& error);

/*!	Puts \a block on the ELF file \a path at the next 4096-byte boundary
	after its ELF data, zero bytes in between. Anything that followed the
	ELF data before, such as an earlier block, is dropped.
*/
status_t attach_resources(const std::string& path, const ByteVector& block,
	uint64* blockOffset, std::string& error);

status_t write_resource_file(const std::string& path, const ByteVector& block,
	std::string& error);

uint64 round_up(uint64 value, uint64 alignment);


}	// namespace BPrivate


#endif	// _RC_RESOURCE_FILE_H
