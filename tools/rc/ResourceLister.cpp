// SPDX-License-Identifier: MIT
/*
 * Decoding is best effort and never trusts a size: a resource of a known
 * type but an unexpected length is shown as such instead of being read.
 */
#include "ResourceLister.h"

#include <stdarg.h>
#include <stdio.h>

#include <TypeConstants.h>

#include <ResourceFormat.h>

#include "TypeCode.h"


namespace BPrivate {


namespace {


// Turns parsed resources into the text of a listing. list_resources() writes the summary and one
// row per item, and with decode set calls describe_resource(), which picks a describer by type
// code. Each describer checks the length of its data before reading fields and returns finished
// lines, indented to stand under the row. No state is kept between calls; the byte order of the
// block is passed down where numbers depend on it.
const char* const kIndent = "        ";


// Declared apart from the definition to carry the attribute, which lets the compiler check
// arguments against the pattern.
std::string
format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));


// Output beyond 511 characters is cut off without notice. Text whose length depends on the file,
// such as names and version strings, is therefore appended by the callers and not passed through
// here.
std::string
format(const char* pattern, ...)
{
	char buffer[512];
	va_list args;
	va_start(args, pattern);
	vsnprintf(buffer, sizeof(buffer), pattern, args);
	va_end(args);
	return buffer;
}


// Makes bytes printable on one line: 41 22 0A becomes "A\"\x0a" with the outer quotes included.
// Bytes from 0x7F up are escaped one by one, so UTF-8 text shows as hex.
std::string
quoted(const uint8* bytes, size_t size)
{
	std::string text = "\"";
	for (size_t i = 0; i < size; i++) {
		uint8 c = bytes[i];
		if (c == '"' || c == '\\')
			text += std::string("\\") + (char)c;
		else if (c >= 0x20 && c < 0x7F)
			text += (char)c;
		else
			text += format("\\x%02x", c);
	}
	return text + "\"";
}


// Text of a fixed-size field: up to its first NUL.
std::string
field_text(const uint8* bytes, size_t size)
{
	size_t length = 0;
	// The size test comes first, so a field without a NUL is taken whole and nothing behind it is
	// read.
	while (length < size && bytes[length] != 0)
		length++;
	return quoted(bytes, length);
}


std::string
describe_string(const ByteVector& data)
{
	if (data.empty() || data.back() != 0)
		return std::string(kIndent) + "string without a terminating NUL: "
			+ quoted(data.data(), data.size()) + "\n";
	// The final NUL is left out; a NUL further in shows as \x00.
	return std::string(kIndent) + "= " + quoted(data.data(), data.size() - 1)
		+ "\n";
}


std::string
describe_flags(const ByteVector& data, bool bigEndian)
{
	if (data.size() != 4)
		return std::string(kIndent) + "launch flags of a wrong size\n";
	uint32 flags = read_uint32(data.data(), bigEndian);
	static const char* const kModes[] = { "B_SINGLE_LAUNCH", "B_MULTIPLE_LAUNCH",
		"B_EXCLUSIVE_LAUNCH", "launch mode 3" };
	// The low two bits select one of four modes, so the index cannot leave the table. For example,
	// 0x16 has mode 2, bit 0x4 and the remainder 0x10, which gives "B_EXCLUSIVE_LAUNCH |
	// B_BACKGROUND_APP | 0x10".
	std::string names = kModes[flags & 0x3];
	if (flags & 0x4)
		names += " | B_BACKGROUND_APP";
	if (flags & 0x8)
		names += " | B_ARGV_ONLY";
	if (flags & ~0xFu)
		names += format(" | 0x%x", flags & ~0xFu);
	return format("%sflags 0x%08x: %s\n", kIndent, flags, names.c_str());
}


// Reads 340 bytes from record, which the caller must have checked: five 32-bit numbers (20 bytes),
// a 64-byte short text and a 256-byte long text.
std::string
describe_version_record(const uint8* record, bool bigEndian, const char* kind)
{
	static const char* const kVarieties[] = { "development", "alpha", "beta",
		"gamma", "golden master", "final" };
	uint32 numbers[5];
	for (int32 i = 0; i < 5; i++)
		numbers[i] = read_uint32(record + 4 * i, bigEndian);
	// The fourth number comes from the file and is tested before it serves as an index.
	std::string variety = numbers[3] < 6 ? kVarieties[numbers[3]]
		: format("variety %u", numbers[3]);
	return format("%s%s version %u.%u.%u %s/%u, short ", kIndent, kind,
			numbers[0], numbers[1], numbers[2], variety.c_str(), numbers[4])
		+ field_text(record + 20, 64) + ", long " + field_text(record + 84, 256)
		+ "\n";
}


std::string
describe_version(const ByteVector& data, bool bigEndian)
{
	if (data.size() != 340 && data.size() != 680)
		return std::string(kIndent) + "version of a wrong size\n";
	std::string text = describe_version_record(data.data(), bigEndian, "app");
	// A size of 680 means two records back to back, the second starting at 340.
	if (data.size() == 680)
		text += describe_version_record(data.data() + 340, bigEndian, "system");
	return text;
}


// Walks a flattened message: a header, then field entries up to a zero flags byte. Bounds are
// tested before each group of reads, and a message that breaks off yields a single line in place
// of a partial list.
std::string
describe_message(const ByteVector& data)
{
	const uint8* bytes = data.data();
	const size_t size = data.size();
	if (size < 17 || read_uint32(bytes, false) != 'FOB1')
		return std::string(kIndent) + "not a flattened R5 message\n";
	uint32 what = read_uint32(bytes + 12, false);
	uint8 flags = bytes[16];
	// The fixed part is 17 bytes, and two flag bits add 4 and 16, so the header is 17, 21, 33 or
	// 37 bytes long. It must fit into size before the checksum runs over it.
	size_t header = 17 + ((flags & 0x02) ? 4 : 0) + ((flags & 0x04) ? 16 : 0);
	if (read_uint32(bytes + 8, false) != size || header > size)
		return std::string(kIndent) + "R5 message with a wrong size\n";
	// The sum starts behind the magic and the checksum itself. A mismatch is only noted in the
	// summary, and the fields are still listed.
	bool checksumOk = info_table_checksum(bytes + 8, header - 8)
		== read_uint32(bytes + 4, false);

	std::string fields;
	int32 fieldCount = 0;
	size_t offset = header;
	for (;;) {
		if (offset >= size)
			return std::string(kIndent) + "R5 message with truncated fields\n";
		uint8 fieldFlags = bytes[offset++];
		if (fieldFlags == 0)
			break;
		bool mini = (fieldFlags & 0x02) != 0;
		bool single = (fieldFlags & 0x08) != 0;
		// Counts the type, the optional item count, the data size and the name length byte. With
		// flags 0x0A that is 4 + 0 + 1 + 1 = 6 bytes, with 0x01 it is 4 + 4 + 4 + 1 = 13.
		size_t needed = 4 + (single ? 0 : (mini ? 1 : 4)) + (mini ? 1 : 4) + 1;
		if (size - offset < needed)
			return std::string(kIndent) + "R5 message with truncated fields\n";
		uint32 type = read_uint32(bytes + offset, false);
		offset += 4;
		uint32 count = 1;
		if (!single) {
			count = mini ? bytes[offset] : read_uint32(bytes + offset, false);
			offset += mini ? 1 : 4;
		}
		uint32 dataSize = mini ? bytes[offset] : read_uint32(bytes + offset, false);
		offset += mini ? 1 : 4;
		uint8 nameLength = bytes[offset++];
		if (size - offset < (size_t)nameLength + dataSize)
			return std::string(kIndent) + "R5 message with truncated fields\n";
		fields += format("%s  field ", kIndent) + quoted(bytes + offset, nameLength)
			+ " " + type_code_string(type) + format(", %u item(s)\n", count);
		offset += nameLength + dataSize;
		fieldCount++;
	}
	// Built last because the field count is known only after the walk, although this line is
	// printed above the fields.
	return format("%sR5 message, what %s, %d field(s)%s\n", kIndent,
			type_code_string(what).c_str(), fieldCount,
			checksumOk ? "" : ", bad header checksum")
		+ fields;
}


char
preview_character(uint8 index)
{
	if (index == 255)
		return ' ';
	if (index == 63)
		return 'o';
	if (index < 32) {
		// The first 32 entries are greys from black upwards.
		if (index < 8)
			return '#';
		if (index < 16)
			return '%';
		if (index < 24)
			return '+';
		return '-';
	}
	return '*';
}


std::string
describe_icon(const ByteVector& data, int32 width)
{
	// Guarantees that data[y * width + x] stays in range: 1024 bytes for width 32, 256 for width
	// 16.
	if (data.size() != (size_t)(width * width))
		return std::string(kIndent) + "icon of a wrong size\n";
	int32 transparent = 0;
	for (uint8 pixel : data)
		transparent += pixel == 255 ? 1 : 0;
	std::string text = format("%s%dx%d B_CMAP8, %d transparent pixels\n", kIndent,
		(int)width, (int)width, (int)transparent);
	for (int32 y = 0; y < width; y++) {
		text += std::string(kIndent) + "|";
		for (int32 x = 0; x < width; x++)
			text += preview_character(data[y * width + x]);
		text += "|\n";
	}
	return text;
}


std::string
describe_bytes(const ByteVector& data)
{
	std::string text = kIndent;
	size_t shown = std::min<size_t>(data.size(), 16);
	for (size_t i = 0; i < shown; i++)
		text += format("%02x ", data[i]);
	if (shown < data.size())
		text += "...";
	return text + "\n";
}


}	// namespace


std::string
describe_resource(const ResourceItem& item, bool bigEndian)
{
	switch (item.type) {
		case 'MIMS':
		case B_STRING_TYPE:
			return describe_string(item.data);
		case 'APPF':
			return describe_flags(item.data, bigEndian);
		case 'APPV':
			return describe_version(item.data, bigEndian);
		case B_MESSAGE_TYPE:
			return describe_message(item.data);
		case B_LARGE_ICON_TYPE:
			return describe_icon(item.data, 32);
		case B_MINI_ICON_TYPE:
			return describe_icon(item.data, 16);
		default:
			// An empty resource of an unknown type adds no line at all.
			return item.data.empty() ? std::string() : describe_bytes(item.data);
	}
}


std::string
list_resources(const std::string& fileName, const ResourceList& items,
	const ResourceFileInfo& info, bool decode)
{
	std::string text = fileName + ": ";
	switch (info.container) {
		case B_RESOURCE_CONTAINER_ELF:
			text += format("ELF%d executable, ELF data end 0x%llx",
				info.elf.is64 ? 64 : 32, (unsigned long long)info.elf.dataEnd);
			break;
		case B_RESOURCE_CONTAINER_RSRC:
			text += "resource file";
			break;
		case B_RESOURCE_CONTAINER_PEF:
			text += "PowerPC resource file";
			break;
	}
	// Returns before the block's fields are used, since they were not filled in for such a file.
	if (!info.hasResources)
		return text + ", no resources\n";

	const ResourceBlockInfo& block = info.block;
	text += format(", resources at 0x%llx, %s, %llu bytes\n",
		(unsigned long long)info.blockOffset,
		block.bigEndian ? "big-endian" : "little-endian",
		(unsigned long long)block.extent);
	text += format("%u resources, info table at 0x%x (%u bytes), ",
		(unsigned)items.size(), (unsigned)block.infoTableOffset,
		(unsigned)block.infoTableSize);
	text += block.hasTableEnd ? format("checksum 0x%08X\n", (unsigned)block.checksum)
		: std::string("no checksum\n");
	if (block.headerCount != block.entryCount) {
		text += format("note: the header counts %u resources, the index holds %u\n",
			(unsigned)block.headerCount, (unsigned)block.entryCount);
	}

	text += "type          id      size  name\n";
	for (const ResourceItem& item : items) {
		// Ten columns hold the longer form of a type code, 0x and eight digits.
		text += format("%-10s %5d %9u  ", type_code_string(item.type).c_str(),
			(int)item.id, (unsigned)item.data.size());
		text += quoted((const uint8*)item.name.data(), item.name.size()) + "\n";
		if (decode)
			text += describe_resource(item, block.bigEndian);
	}
	return text;
}


}	// namespace BPrivate
