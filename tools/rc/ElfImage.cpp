// SPDX-License-Identifier: MIT
/*
 * Sections of type NOBITS take no room in the file and segments count by
 * their file size, so .bss never moves the end.
 */
#include "ElfImage.h"

#include <string.h>

#include <algorithm>

#include "ByteIO.h"


namespace BPrivate {


namespace {


const uint32 kPtNull = 0;
const uint32 kShtNull = 0;
const uint32 kShtNoBits = 8;


// Reads header fields in the file's own byte order and word size. It knows no file size and checks
// no bounds, so read_elf_layout has to prove that a range lies inside the file before it reads
// from there.
class FieldReader {
public:
	FieldReader(const uint8* bytes, bool is64, bool bigEndian)
		:
		fBytes(bytes),
		fIs64(is64),
		fBigEndian(bigEndian)
	{
	}

	uint16 Half(uint64 offset) const
		{ return read_uint16(fBytes + offset, fBigEndian); }
	uint32 Word(uint64 offset) const
		{ return read_uint32(fBytes + offset, fBigEndian); }
	// A field that is 4 bytes in 32-bit files and 8 in 64-bit ones.
	uint64 Address(uint64 offset32, uint64 offset64) const
	{
		if (fIs64)
			return read_uint64(fBytes + offset64, fBigEndian);
		return Word(offset32);
	}

private:
	const uint8*	fBytes;
	bool			fIs64;
	bool			fBigEndian;
};


// Subtracting instead of adding keeps a huge offset from wrapping around: 0xfffffffffffffff0 plus
// 0x20 would come out as 0x10 and seem to fit. With a size of 100, offset 90 and length 10 fit,
// length 11 does not.
bool
fits(uint64 offset, uint64 length, uint64 size)
{
	return offset <= size && length <= size - offset;
}


}	// namespace


bool
is_elf(const uint8* bytes, size_t size)
{
	// The literal is split because E is a hex digit and would otherwise be read as part of the
	// \x7f escape.
	return size >= 4 && memcmp(bytes, "\x7f" "ELF", 4) == 0;
}


// Checks the header, then walks the program and section headers and raises one running end to the
// furthest byte any of them claims in the file. The layout is reset first, and dataEnd is stored
// only on success.
status_t
read_elf_layout(const uint8* bytes, size_t size, ElfLayout& layout,
	std::string& error)
{
	layout = ElfLayout();
	if (!is_elf(bytes, size) || size < 16) {
		error = "not an ELF file";
		return B_BAD_DATA;
	}
	if (bytes[4] != 1 && bytes[4] != 2) {
		error = "unknown ELF class " + std::to_string(bytes[4]);
		return B_BAD_DATA;
	}
	if (bytes[5] != 1 && bytes[5] != 2) {
		error = "unknown ELF data encoding " + std::to_string(bytes[5]);
		return B_BAD_DATA;
	}
	if (bytes[6] != 1) {
		error = "unknown ELF version " + std::to_string(bytes[6]);
		return B_BAD_DATA;
	}
	layout.is64 = bytes[4] == 2;
	layout.bigEndian = bytes[5] == 2;
	const uint64 headerSize = layout.is64 ? 64 : 52;
	// The full header must be there before FieldReader touches it; until now only the first 16
	// bytes were known to exist.
	if (size < headerSize) {
		error = "file too short for an ELF header";
		return B_BAD_DATA;
	}

	FieldReader elf(bytes, layout.is64, layout.bigEndian);
	const uint64 phOffset = elf.Address(28, 32);
	const uint64 shOffset = elf.Address(32, 40);
	const uint64 ehSize = elf.Half(layout.is64 ? 52 : 40);
	const uint64 phEntrySize = elf.Half(layout.is64 ? 54 : 42);
	const uint64 phCount = elf.Half(layout.is64 ? 56 : 44);
	const uint64 shEntrySize = elf.Half(layout.is64 ? 58 : 46);
	const uint64 shCount = elf.Half(layout.is64 ? 60 : 48);

	if (ehSize < headerSize || ehSize > size) {
		error = "bad ELF header size " + std::to_string(ehSize);
		return B_BAD_DATA;
	}
	uint64 end = ehSize;

	// A zero offset or a zero count means that the file has no such table, which is not an error.
	if (phOffset != 0 && phCount != 0) {
		if (phEntrySize < (layout.is64 ? 56u : 32u)) {
			error = "program header entries too small";
			return B_BAD_DATA;
		}
		// Both factors are 16-bit fields, so their product stays below 2^32 and cannot overflow.
		// Entries larger than the known layout are accepted, and the loop steps by the stated
		// size.
		if (!fits(phOffset, phEntrySize * phCount, size)) {
			error = "program header table runs past the end of the file";
			return B_BAD_DATA;
		}
		end = std::max(end, phOffset + phEntrySize * phCount);
		for (uint64 i = 0; i < phCount; i++) {
			uint64 entry = phOffset + i * phEntrySize;
			if (elf.Word(entry) == kPtNull)
				continue;
			uint64 offset = elf.Address(entry + 4, entry + 8);
			uint64 fileSize = elf.Address(entry + 16, entry + 32);
			uint64 align = elf.Address(entry + 28, entry + 48);
			if (!fits(offset, fileSize, size)) {
				error = "segment " + std::to_string(i)
					+ " runs past the end of the file";
				return B_BAD_DATA;
			}
			// With a header of 64 bytes and two 56-byte entries right behind it the end is 176; a
			// segment at 0x1000 with 0x200 bytes in the file then moves it to 0x1200.
			end = std::max(end, offset + fileSize);
			layout.maxSegmentAlign = std::max(layout.maxSegmentAlign, align);
		}
	}

	if (shOffset != 0 && shCount != 0) {
		if (shEntrySize < (layout.is64 ? 64u : 40u)) {
			error = "section header entries too small";
			return B_BAD_DATA;
		}
		if (!fits(shOffset, shEntrySize * shCount, size)) {
			error = "section header table runs past the end of the file";
			return B_BAD_DATA;
		}
		end = std::max(end, shOffset + shEntrySize * shCount);
		for (uint64 i = 0; i < shCount; i++) {
			uint64 entry = shOffset + i * shEntrySize;
			uint32 type = elf.Word(entry + 4);
			// These types are skipped before the range check, since their offset and size claim no
			// bytes of the file.
			if (type == kShtNull || type == kShtNoBits)
				continue;
			uint64 offset = elf.Address(entry + 16, entry + 24);
			uint64 sectionSize = elf.Address(entry + 20, entry + 32);
			// Unlike a segment, which may start at offset 0 and cover the header, a section must
			// begin behind the header.
			if (offset < ehSize || !fits(offset, sectionSize, size)) {
				error = "section " + std::to_string(i)
					+ " lies outside the file";
				return B_BAD_DATA;
			}
			end = std::max(end, offset + sectionSize);
		}
	}

	layout.dataEnd = end;
	return B_OK;
}


}	// namespace BPrivate
