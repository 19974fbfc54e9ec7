// SPDX-License-Identifier: MIT
/*
 * The block is laid out as one R5-era writer would: the admin section filled
 * with the unused pattern and overwritten by the real fields, the data back
 * to back, then the info table with one type block per run of equal types.
 */
#include "ResourceWriter.h"

#include <string.h>

#include <ResourceFormat.h>


namespace BPrivate {


// Serializes a resource list into one little-endian block: header, index, unknown section, data
// and info table, in that order. The sizes of the first three follow from the item count, so the
// info table is built separately first and the total is known before the block is allocated. The
// pattern is laid down next and the real fields are written over it.
static void
append_separator(ByteVector& table)
{
	table.insert(table.end(), kInfoSeparatorSize, 0xFF);
}


status_t
build_resource_block(const ResourceList& items, ByteVector& block,
	std::string& error)
{
	// Cleared at once and filled only by the swap at the end, so no failure leaves a partial
	// block.
	block.clear();
	if (items.size() > kMaxResourceCount) {
		error = "too many resources (" + std::to_string(items.size())
			+ ", at most " + std::to_string(kMaxResourceCount) + ")";
		return B_BAD_VALUE;
	}

	const uint32 count = (uint32)items.size();
	const uint32 indexSize = index_section_size(count);
	const uint32 unknownOffset = kIndexSectionOffset + indexSize;
	const uint32 dataOffset = unknownOffset + kUnknownSectionSize;

	uint64 dataSize = 0;
	for (const ResourceItem& item : items) {
		// The stored length is 16 bits wide and includes the NUL, so 65534 bytes plus one just
		// fit.
		if (item.name.size() + 1 > 0xFFFF) {
			error = "resource name longer than 65534 bytes";
			return B_BAD_VALUE;
		}
		dataSize += item.data.size();
	}

	// Types, ids and names, with a separator after each run of one type.
	ByteVector table;
	for (uint32 i = 0; i < count; i++) {
		const ResourceItem& item = items[i];
		// Only neighbours are compared: types A, A, B give two blocks, but A, B, A give three.
		if (i == 0 || items[i - 1].type != item.type) {
			if (i != 0)
				append_separator(table);
			append_uint32_le(table, item.type);
		}
		append_uint32_le(table, (uint32)item.id);
		// Index numbers in the info table count from 1.
		append_uint32_le(table, i + 1);
		if (item.name.empty())
			append_uint16_le(table, 0);
		else {
			// A name "abc" is stored with length 4 and its NUL, an empty one as length 0 with no
			// bytes.
			append_uint16_le(table, (uint16)(item.name.size() + 1));
			table.insert(table.end(), item.name.begin(), item.name.end());
			table.push_back(0);
		}
	}
	append_separator(table);
	// Covers the table up to and including the last separator, so it must be taken before anything
	// more is appended.
	append_uint32_le(table, info_table_checksum(table.data(), table.size()));
	append_uint32_le(table, 0);

	// Computed in 64 bits so that an oversized total is caught below instead of wrapping.
	const uint64 tableOffset = dataOffset + dataSize;
	if (tableOffset + table.size() > 0xFFFFFFFFu) {
		error = "resources too large for 32-bit offsets";
		return B_BAD_VALUE;
	}

	ByteVector result(tableOffset + table.size(), 0);
	uint8* bytes = result.data();
	for (uint32 offset = 0; offset < dataOffset; offset += 4)
		write_uint32_le(bytes + offset, unused_pattern_word(offset));
	memset(bytes + kHeaderPaddingStart, 0,
		kResourcesHeaderSize - kHeaderPaddingStart);

	write_uint32_le(bytes + 0x00, kResourcesMagic);
	write_uint32_le(bytes + 0x04, count);
	write_uint32_le(bytes + 0x08, kIndexSectionOffset);
	write_uint32_le(bytes + 0x0C, kResourcesHeaderSize + indexSize);

	write_uint32_le(bytes + kIndexSectionOffset, kIndexSectionOffset);
	write_uint32_le(bytes + kIndexSizeField, indexSize);
	write_uint32_le(bytes + kUnknownOffsetField, unknownOffset);
	write_uint32_le(bytes + kUnknownSizeField, kUnknownSectionSize);
	write_uint32_le(bytes + kInfoTableOffsetField, (uint32)tableOffset);
	write_uint32_le(bytes + kInfoTableSizeField, (uint32)table.size());

	// Data is packed without padding: items of 10 and 5 bytes start at dataOffset and dataOffset +
	// 10, and the info table follows at dataOffset + 15.
	uint32 nextData = dataOffset;
	for (uint32 i = 0; i < count; i++) {
		const ByteVector& data = items[i].data;
		uint8* entry = bytes + kFirstIndexEntry + i * kIndexEntrySize;
		write_uint32_le(entry, nextData);
		write_uint32_le(entry + 4, (uint32)data.size());
		write_uint32_le(entry + 8, 0);
		if (!data.empty())
			memcpy(bytes + nextData, data.data(), data.size());
		nextData += (uint32)data.size();
	}
	memcpy(bytes + tableOffset, table.data(), table.size());

	block.swap(result);
	return B_OK;
}


}	// namespace BPrivate
