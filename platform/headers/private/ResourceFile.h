// SPDX-License-Identifier: MIT
/*
 * Files that carry resources: an ELF executable with the block after its
 * ELF data, a standalone x86 resource file ("RS\0\0" and the block), or a
 * PowerPC one (a PEF container of kind "resf").
 */
#ifndef _RESOURCE_FILE_H
#define _RESOURCE_FILE_H


#include <string>

#include <ElfImage.h>
#include <ResourceReader.h>


class BFile;
class BPositionIO;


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


/*!	Finds and parses the block of \a file, reading only its headers and
	the block, however large the file is. An ELF file with nothing after
	its data yields B_OK, no items and hasResources false; anything
	unreadable is an error with a message.
*/
status_t read_resources(BPositionIO& file, ResourceList& items,
	ResourceFileInfo& info, std::string& error);

//!	The same for a whole file's bytes in memory.
status_t read_resources(const uint8* bytes, size_t size, ResourceList& items,
	ResourceFileInfo& info, std::string& error);
status_t read_resources(const ByteVector& bytes, ResourceList& items,
	ResourceFileInfo& info, std::string& error);

/*!	Opens \a path for read_resources(): B_OK with \a file open on a regular
	file, else its status and what went wrong in a few words, such as "no
	such file or directory", for \a error.
*/
status_t open_resource_file(const char* path, BFile& file, std::string& error);

uint64 round_up(uint64 value, uint64 alignment);


}	// namespace BPrivate


#endif	// _RESOURCE_FILE_H
