// SPDX-License-Identifier: MIT
/*
 * Every offset of the block is checked against the bytes that are really
 * there before it is used; a fault gives a message naming the offset. The
 * block is read in three pieces: its admin section (header and index), its
 * info table, and the data of each resource that has an info.
 */
#include <ResourceReader.h>

#include <stdio.h>
#include <string.h>

#include <new>

#include <ErrorsPrivate.h>
#include <ResourceFormat.h>

#include "MemoryReader.h"
#include "ReadAt.h"


namespace BPrivate {


namespace {


// Turns a resource block into a list of items, in either byte order. parse_resource_block() resets
// the results and calls parse_block(), which checks the header and index, collects an Entry for
// each index slot, lets the info table fill in type, id and name, and at last reads the data. The
// infos refer to entries by their index position, so the index has to be read first. Failures pass
// through fail() or fail_read(), which set the message and return the status.
std::string
hex(uint64 value)
{
	char buffer[24];
	snprintf(buffer, sizeof(buffer), "0x%llx", (unsigned long long)value);
	return buffer;
}


status_t
fail(std::string& error, const std::string& message)
{
	error = message;
	return kBadData;
}


// A file that reads short has shrunk since its size was taken.
status_t
fail_read(std::string& error, status_t status, uint64 offset)
{
	error = "cannot read the resources at block offset " + hex(offset);
	return status;
}


// One index slot. The offset counts from the start of the block; the last three fields are valid
// only once an info has set named.
struct Entry {
	uint32	offset;
	uint32	size;
	bool	named = false;
	int32	id = 0;
	type_code type = 0;
	std::string name;
};


status_t
parse_block(BPositionIO& file, uint64 blockOffset, uint64 available,
	ResourceList& items, ResourceBlockInfo& info, std::string& error)
{
	if (available < kResourcesHeaderSize)
		return fail(error, "file too short for a resources header");

	uint8 header[kResourcesHeaderSize];
	status_t status = read_at(file, blockOffset, header, sizeof(header));
	if (status != B_OK)
		return fail_read(error, status, 0);
	// The magic is read as little-endian, so finding it swapped means that the other words of the
	// block are big-endian.
	uint32 magic = read_uint32(header, false);
	if (magic == kResourcesMagic)
		info.bigEndian = false;
	else if (magic == kResourcesMagicSwapped)
		info.bigEndian = true;
	else
		return fail(error, "bad resources header magic " + hex(magic));
	const bool be = info.bigEndian;

	info.headerCount = read_uint32(header + 0x04, be);
	// Checked before the count is used to size the index section and the read of the admin
	// section.
	if (info.headerCount > kMaxResourceCount) {
		return fail(error, "resource count " + std::to_string(info.headerCount)
			+ " too large");
	}
	const uint32 indexSize = index_section_size(info.headerCount);
	const uint32 unknownOffset = kIndexSectionOffset + indexSize;
	if (read_uint32(header + 0x08, be) != kIndexSectionOffset) {
		return fail(error, "bad index section offset "
			+ hex(read_uint32(header + 0x08, be)));
	}
	if (read_uint32(header + 0x0C, be) != kResourcesHeaderSize + indexSize) {
		return fail(error, "bad admin section size "
			+ hex(read_uint32(header + 0x0C, be)));
	}
	// The unknown section must be present, but it is not read: admin ends where that section
	// begins.
	if (available < (uint64)unknownOffset + kUnknownSectionSize)
		return fail(error, "file too short for the index section");

	ByteVector admin;
	status = read_at(file, blockOffset, unknownOffset, admin);
	if (status != B_OK)
		return fail_read(error, status, 0);
	// Does no bounds check of its own; offset + 4 must not exceed unknownOffset.
	auto word = [&admin, be](uint64 offset) {
		return read_uint32(admin.data() + offset, be);
	};
	if (word(kIndexSectionOffset) != kIndexSectionOffset)
		return fail(error, "bad index section offset in the index header");
	if (word(kIndexSizeField) != indexSize)
		return fail(error, "bad index section size " + hex(word(kIndexSizeField)));
	if (word(kUnknownOffsetField) != unknownOffset)
		return fail(error, "bad unknown section offset");
	if (word(kUnknownSizeField) != kUnknownSectionSize)
		return fail(error, "bad unknown section size");

	info.infoTableOffset = word(kInfoTableOffsetField);
	info.infoTableSize = word(kInfoTableSizeField);
	// Added in 64 bits, because two 32-bit fields can wrap: 0xFFFFFFF0 + 0x20 would give 0x10 and
	// pass the check.
	const uint64 tableEnd = (uint64)info.infoTableOffset + info.infoTableSize;
	if (tableEnd > available) {
		return fail(error, "info table (" + hex(info.infoTableOffset) + ", "
			+ std::to_string(info.infoTableSize) + " bytes) runs past the end"
			" of the file");
	}
	info.extent = tableEnd;

	std::vector<Entry> entries;
	// The slots are walked to the end of the index section, not just to headerCount, so entries
	// beyond the stated count are found too. The unused pattern ends the list early.
	for (uint32 i = 0;; i++) {
		uint64 slot = kFirstIndexEntry + (uint64)i * kIndexEntrySize;
		if (slot + kIndexEntrySize > unknownOffset)
			break;
		if (word(slot) == unused_pattern_word(slot)
			&& word(slot + 4) == unused_pattern_word(slot + 4)
			&& word(slot + 8) == unused_pattern_word(slot + 8)) {
			break;
		}
		Entry entry;
		entry.offset = word(slot);
		entry.size = word(slot + 4);
		uint64 end = (uint64)entry.offset + entry.size;
		if (end > available) {
			// Within the stated count a slot that runs past the file is damage. Beyond the count
			// it is taken as the end of the list.
			if (i < info.headerCount) {
				return fail(error, "resource " + std::to_string(i + 1)
					+ " (" + hex(entry.offset) + ", " + std::to_string(entry.size)
					+ " bytes) runs past the end of the file");
			}
			break;
		}
		// The extent grows to the furthest end of the info table or an entry, counted from the
		// start of the block.
		if (end > info.extent)
			info.extent = end;
		entries.push_back(entry);
	}
	info.entryCount = (uint32)entries.size();

	uint32 size = info.infoTableSize;
	if (size < 8)
		return fail(error, "info table shorter than 8 bytes");
	ByteVector tableBytes;
	status = read_at(file, blockOffset + info.infoTableOffset, size, tableBytes);
	if (status != B_OK)
		return fail_read(error, status, info.infoTableOffset);
	const uint8* table = tableBytes.data();
	// A zero last word marks a table end, which holds the checksum. It is cut off size, so the
	// checksum and the walk below cover only the infos.
	if (read_uint32(table + size - 4, be) == 0) {
		info.hasTableEnd = true;
		size -= kInfoTableEndSize;
		info.checksum = read_uint32(table + size, be);
		uint32 computed = info_table_checksum(table, size);
		if (computed != info.checksum) {
			return fail(error, "info table checksum " + hex(info.checksum)
				+ " does not match the computed " + hex(computed));
		}
	}

	// Callers first make sure that kInfoSeparatorSize bytes are left at offset.
	auto isSeparator = [table](uint32 offset) {
		for (uint32 i = 0; i < kInfoSeparatorSize; i++) {
			if (table[offset + i] != 0xFF)
				return false;
		}
		return true;
	};

	// The smallest type block: a type, one info without a name, a separator.
	const uint32 kMinTypeBlock = 4 + 10 + kInfoSeparatorSize;
	uint32 offset = 0;
	bool anyBlock = false;
	// Each step checks the bytes left before it moves offset, so offset never passes size and the
	// unsigned difference cannot wrap.
	while (size - offset >= kMinTypeBlock) {
		anyBlock = true;
		type_code type = read_uint32(table + offset, be);
		offset += 4;
		for (;;) {
			// The fixed part of an info takes 10 bytes: id (4), index (4) and name size (2).
			if (size - offset < 10)
				return fail(error, "truncated info at table offset " + hex(offset));
			int32 id = (int32)read_uint32(table + offset, be);
			uint32 index = read_uint32(table + offset + 4, be);
			uint16 nameSize = read_uint16(table + offset + 8, be);
			offset += 10;
			if (nameSize > size - offset) {
				return fail(error, "name of the info at table offset "
					+ hex(offset - 10) + " runs past the table");
			}
			// Names are C strings wherever they are used, so a name ends at
			// its first NUL, whatever size the info gives it.
			const char* nameStart = (const char*)table + offset;
			std::string name(nameStart, strnlen(nameStart, nameSize));
			offset += nameSize;

			// Indices count from 1, so index 1 is entries[0]. An info whose index is 0 or past the
			// list is skipped, though its bytes are still walked.
			if (index >= 1 && index <= entries.size()) {
				Entry& entry = entries[index - 1];
				// A second info would silently replace the type, id and name of the first, so it
				// is refused.
				if (entry.named) {
					return fail(error, "two infos for resource index "
						+ std::to_string(index));
				}
				entry.named = true;
				entry.type = type;
				entry.id = id;
				entry.name = name;
			}

			if (size - offset < kInfoSeparatorSize) {
				return fail(error, "truncated info table at table offset "
					+ hex(offset));
			}
			// Without a separator here, the next bytes are another info of the same type.
			if (isSeparator(offset)) {
				offset += kInfoSeparatorSize;
				break;
			}
		}
	}
	// An empty table is a lone separator before its end.
	if (!anyBlock && size - offset == kInfoSeparatorSize && isSeparator(offset))
		offset += kInfoSeparatorSize;
	if (offset != size) {
		return fail(error, std::to_string(size - offset)
			+ " bytes left over at the end of the info table");
	}

	// Items keep the order of the index, not of the info table; entries without an info are left
	// out and their data is not read.
	for (const Entry& entry : entries) {
		if (!entry.named)
			continue;
		ResourceItem item;
		item.type = entry.type;
		item.id = entry.id;
		item.name = entry.name;
		status = read_at(file, blockOffset + entry.offset, entry.size, item.data);
		if (status != B_OK)
			return fail_read(error, status, entry.offset);
		items.push_back(std::move(item));
	}
	return B_OK;
}


}	// namespace


status_t
parse_resource_block(const uint8* block, size_t available, ResourceList& items,
	ResourceBlockInfo& info, std::string& error)
{
	MemoryReader file(block, available);
	return parse_resource_block(file, 0, available, items, info, error);
}


// On failure items is empty, while info keeps whatever was read before the fault.
status_t
parse_resource_block(BPositionIO& file, uint64 blockOffset, uint64 available,
	ResourceList& items, ResourceBlockInfo& info, std::string& error)
{
	items.clear();
	info = ResourceBlockInfo();
	status_t status;
	// Sizes come from the file, so a large one can make a vector or string throw; here that
	// becomes a status.
	try {
		status = parse_block(file, blockOffset, available, items, info, error);
	} catch (const std::bad_alloc&) {
		error = "not enough memory for the resources";
		status = B_NO_MEMORY;
	}
	if (status != B_OK)
		items.clear();
	return status;
}


}	// namespace BPrivate
