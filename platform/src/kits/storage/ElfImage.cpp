// SPDX-License-Identifier: MIT
/*
 * Sections of type NOBITS take no room in the file and segments count by
 * their file size, so .bss never moves the end. The header tables are read
 * a window of entries at a time: a table may be as large as the file.
 */
#include <ElfImage.h>

#include <string.h>

#include <algorithm>

#include <ByteIO.h>
#include <ErrorsPrivate.h>

#include "MemoryReader.h"
#include "ReadAt.h"


namespace BPrivate {


namespace {


// Finds where the data of an ELF file ends, and the largest alignment among its segments. The
// header is checked first, because its class and byte order decide how every later field is read
// through FieldReader. The program and section header tables are then walked with TableReader, and
// each table, segment and section that counts must fit in the file before it may push the end
// further out. The result reaches layout.dataEnd only when all checks have passed; a failure
// leaves a message in error instead.
const uint32 kPtNull = 0;
const uint32 kShtNull = 0;
const uint32 kShtNoBits = 8;

const uint64 kHeaderSize32 = 52;
const uint64 kHeaderSize64 = 64;
const size_t kTableWindow = 64 * 1024;


// Decodes fields at byte offsets from a start it does not own, so the bytes must outlive the
// reader. Offsets are not checked here; callers first make sure that the header or entry is long
// enough.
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


// The entries of a header table that lies inside the file, in order.
class TableReader {
public:
	// The entry size must not be zero, as it divides the window size. With 56-byte entries a
	// window holds 65536 / 56 = 1170 of them; the minimum of one keeps progress possible for any
	// larger entry.
	TableReader(BPositionIO& file, uint64 offset, uint64 entrySize,
			uint64 count)
		:
		fFile(file),
		fOffset(offset),
		fEntrySize(entrySize),
		fCount(count),
		fPerWindow(std::max<uint64>(1, kTableWindow / entrySize)),
		fFirst(0),
		fLoaded(0)
	{
	}

	// The pointer handed out leads into the window, so it holds only until a call that loads
	// another one. The index must be below the count, or the subtraction below would wrap.
	status_t Entry(uint64 index, const uint8** entry)
	{
		if (index < fFirst || index >= fFirst + fLoaded) {
			fFirst = index;
			fLoaded = std::min(fPerWindow, fCount - index);
			status_t status = read_at(fFile, fOffset + index * fEntrySize,
				(size_t)(fLoaded * fEntrySize), fWindow);
			if (status != B_OK) {
				// fFirst has already moved, so without this a later call would take the old bytes
				// for the entries that failed to load.
				fLoaded = 0;
				return status;
			}
		}
		*entry = fWindow.data() + (index - fFirst) * fEntrySize;
		return B_OK;
	}

private:
	BPositionIO&	fFile;
	uint64			fOffset;
	uint64			fEntrySize;
	uint64			fCount;
	uint64			fPerWindow;
	uint64			fFirst;
	uint64			fLoaded;
	ByteVector		fWindow;
};


bool
fits(uint64 offset, uint64 length, uint64 size)
{
	// Subtracting instead of adding keeps huge values from wrapping around. For a size of 100,
	// offset 90 with length 10 fits and length 11 does not; offset 100 fits only with length 0.
	return offset <= size && length <= size - offset;
}


status_t
read_failed(std::string& error, status_t status)
{
	error = "cannot read the ELF headers";
	return status;
}


}	// namespace


bool
is_elf(const uint8* bytes, size_t size)
{
	// The literal is split because E is a hex digit and would otherwise become part of the \x7f
	// escape.
	return size >= 4 && memcmp(bytes, "\x7f" "ELF", 4) == 0;
}


status_t
read_elf_layout(const uint8* bytes, size_t size, ElfLayout& layout,
	std::string& error)
{
	MemoryReader file(bytes, size);
	return read_elf_layout(file, size, layout, error);
}


status_t
read_elf_layout(BPositionIO& file, uint64 size, ElfLayout& layout,
	std::string& error)
{
	layout = ElfLayout();
	// Zeroed, since a short file fills only part of it.
	uint8 bytes[kHeaderSize64] = {};
	const size_t headerBytes = (size_t)std::min<uint64>(size, sizeof(bytes));
	status_t status = read_at(file, 0, bytes, headerBytes);
	if (status != B_OK)
		return read_failed(error, status);

	if (!is_elf(bytes, headerBytes) || size < 16) {
		error = "not an ELF file";
		return kBadData;
	}
	if (bytes[4] != 1 && bytes[4] != 2) {
		error = "unknown ELF class " + std::to_string(bytes[4]);
		return kBadData;
	}
	if (bytes[5] != 1 && bytes[5] != 2) {
		error = "unknown ELF data encoding " + std::to_string(bytes[5]);
		return kBadData;
	}
	if (bytes[6] != 1) {
		error = "unknown ELF version " + std::to_string(bytes[6]);
		return kBadData;
	}
	layout.is64 = bytes[4] == 2;
	layout.bigEndian = bytes[5] == 2;
	const uint64 headerSize = layout.is64 ? kHeaderSize64 : kHeaderSize32;
	// The shorter limit had to do until the class was known; from here on all header fields lie
	// within the bytes read.
	if (size < headerSize) {
		error = "file too short for an ELF header";
		return kBadData;
	}

	FieldReader elf(bytes, layout.is64, layout.bigEndian);
	const uint64 phOffset = elf.Address(28, 32);
	const uint64 shOffset = elf.Address(32, 40);
	const uint64 ehSize = elf.Half(layout.is64 ? 52 : 40);
	const uint64 phEntrySize = elf.Half(layout.is64 ? 54 : 42);
	const uint64 phCount = elf.Half(layout.is64 ? 56 : 44);
	const uint64 shEntrySize = elf.Half(layout.is64 ? 58 : 46);
	const uint64 shCount = elf.Half(layout.is64 ? 60 : 48);

	// The header states its own size, which may exceed the standard one but not fall below it.
	if (ehSize < headerSize || ehSize > size) {
		error = "bad ELF header size " + std::to_string(ehSize);
		return kBadData;
	}
	uint64 end = ehSize;

	if (phOffset != 0 && phCount != 0) {
		if (phEntrySize < (layout.is64 ? 56u : 32u)) {
			error = "program header entries too small";
			return kBadData;
		}
		// Both factors come from 16-bit fields, so the product cannot overflow 64 bits.
		if (!fits(phOffset, phEntrySize * phCount, size)) {
			error = "program header table runs past the end of the file";
			return kBadData;
		}
		// A table counts as data too: three 56-byte entries at offset 64 move the end to at least
		// 232.
		end = std::max(end, phOffset + phEntrySize * phCount);
		TableReader table(file, phOffset, phEntrySize, phCount);
		for (uint64 i = 0; i < phCount; i++) {
			const uint8* entryBytes;
			status = table.Entry(i, &entryBytes);
			if (status != B_OK)
				return read_failed(error, status);
			FieldReader entry(entryBytes, layout.is64, layout.bigEndian);
			// The other fields of a null entry carry no meaning, so they must not fail the range
			// check.
			if (entry.Word(0) == kPtNull)
				continue;
			uint64 offset = entry.Address(4, 8);
			uint64 fileSize = entry.Address(16, 32);
			uint64 align = entry.Address(28, 48);
			if (!fits(offset, fileSize, size)) {
				error = "segment " + std::to_string(i)
					+ " runs past the end of the file";
				return kBadData;
			}
			end = std::max(end, offset + fileSize);
			layout.maxSegmentAlign = std::max(layout.maxSegmentAlign, align);
		}
	}

	if (shOffset != 0 && shCount != 0) {
		if (shEntrySize < (layout.is64 ? 64u : 40u)) {
			error = "section header entries too small";
			return kBadData;
		}
		if (!fits(shOffset, shEntrySize * shCount, size)) {
			error = "section header table runs past the end of the file";
			return kBadData;
		}
		end = std::max(end, shOffset + shEntrySize * shCount);
		TableReader table(file, shOffset, shEntrySize, shCount);
		for (uint64 i = 0; i < shCount; i++) {
			const uint8* entryBytes;
			status = table.Entry(i, &entryBytes);
			if (status != B_OK)
				return read_failed(error, status);
			FieldReader entry(entryBytes, layout.is64, layout.bigEndian);
			uint32 type = entry.Word(4);
			if (type == kShtNull || type == kShtNoBits)
				continue;
			uint64 offset = entry.Address(16, 24);
			uint64 sectionSize = entry.Address(20, 32);
			// Unlike a segment, which may start at offset 0 and cover the header, a section may
			// not begin inside it.
			if (offset < ehSize || !fits(offset, sectionSize, size)) {
				error = "section " + std::to_string(i)
					+ " lies outside the file";
				return kBadData;
			}
			end = std::max(end, offset + sectionSize);
		}
	}

	layout.dataEnd = end;
	return B_OK;
}


}	// namespace BPrivate
