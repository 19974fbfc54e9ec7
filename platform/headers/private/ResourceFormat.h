// SPDX-License-Identifier: MIT
/*
 * Fixed numbers of the x86 resource block: magic, region offsets and sizes,
 * and the three-word fill pattern that marks unused words.
 */
#ifndef _RESOURCE_FORMAT_H
#define _RESOURCE_FORMAT_H


#include <SupportDefs.h>


namespace BPrivate {


const uint32 kResourcesMagic = 0x444F1000;
const uint32 kResourcesMagicSwapped = 0x00104F44;
const uint32 kMaxResourceCount = 10000;

const uint32 kResourcesHeaderSize = 0x44;
const uint32 kIndexSectionOffset = 0x44;
const uint32 kIndexHeaderSize = 132;
const uint32 kIndexEntrySize = 12;
const uint32 kIndexSectionAlignment = 0x600;
const uint32 kUnknownSectionSize = 0x168;

// Offsets of the index header's fields, counted from the block start.
const uint32 kIndexSizeField = 0x48;
const uint32 kUnknownOffsetField = 0x50;
const uint32 kUnknownSizeField = 0x54;
const uint32 kInfoTableOffsetField = 0xBC;
const uint32 kInfoTableSizeField = 0xC0;
const uint32 kFirstIndexEntry = 0xC8;

// The header padding the writer zeroes rather than filling with the pattern.
const uint32 kHeaderPaddingStart = 0x10;

const uint32 kInfoSeparatorSize = 8;
const uint32 kInfoTableEndSize = 8;

// Standalone x86 resource files carry these four bytes before the block.
const uint8 kResourceFileMagic[4] = { 'R', 'S', 0, 0 };
const uint32 kResourceFileHeaderSize = 4;

// PowerPC resource files: a PEF container of kind "resf".
const uint32 kPefResourceOffset = 0x28;

// Our own placement of the block after the ELF data.
const uint64 kElfResourceAlignment = 4096;


inline uint32
unused_pattern_word(uint32 blockOffset)
{
	static const uint32 kPattern[3] = { 0xFFFFFFFF, 0x000003E9, 0x00000000 };
	return kPattern[(blockOffset / 4) % 3];
}


inline uint32
index_section_size(uint32 count)
{
	uint32 needed = kIndexHeaderSize + kIndexEntrySize * count;
	return (needed + kIndexSectionAlignment - 1) / kIndexSectionAlignment
		* kIndexSectionAlignment;
}


// The info table's checksum: big-endian 32-bit groups, a short tail read as
// a big-endian number of its own length, all added modulo 2^32.
uint32 info_table_checksum(const uint8* bytes, size_t size);


}	// namespace BPrivate


#endif	// _RESOURCE_FORMAT_H
