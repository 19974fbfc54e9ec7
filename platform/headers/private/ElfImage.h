// SPDX-License-Identifier: MIT
/*
 * Where the ELF data of a file ends, worked out from its headers alone: the
 * resource block goes after that point, whatever else follows in the file.
 */
#ifndef _ELF_IMAGE_H
#define _ELF_IMAGE_H


#include <string>

#include <SupportDefs.h>


class BPositionIO;


namespace BPrivate {


struct ElfLayout {
	bool			is64 = false;
	bool			bigEndian = false;
	// The end of the headers, tables, segments and sections that are stored.
	uint64			dataEnd = 0;
	// The largest p_align of the program headers that are not PT_NULL.
	uint64			maxSegmentAlign = 0;
};


bool is_elf(const uint8* bytes, size_t size);

/*!	Fails with kBadData and a message for headers the platform's reader
	would refuse: an unknown class or version, entries too small, or any
	table, segment or section reaching past the end of the file.
	Only the ELF header and the two header tables are read from \a file,
	whose first \a size bytes count.
*/
status_t read_elf_layout(BPositionIO& file, uint64 size, ElfLayout& layout,
	std::string& error);
status_t read_elf_layout(const uint8* bytes, size_t size, ElfLayout& layout,
	std::string& error);


}	// namespace BPrivate


#endif	// _ELF_IMAGE_H
