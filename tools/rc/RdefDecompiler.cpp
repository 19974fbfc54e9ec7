// SPDX-License-Identifier: MIT
/*
 * Raw bytes are written 32 to a line, icons one pixel row to a line, so the
 * text diffs well and an icon can be read and edited in place.
 */
#include "RdefDecompiler.h"

#include <stdio.h>

#include <TypeConstants.h>

#include "RdefCompiler.h"
#include "TypeCode.h"


namespace BPrivate {


namespace {


std::string
rdef_string(const uint8* bytes, size_t size)
{
	std::string text = "\"";
	for (size_t i = 0; i < size; i++) {
		uint8 c = bytes[i];
		if (c == '"' || c == '\\') {
			text += '\\';
			text += (char)c;
		} else if (c == '\n')
			text += "\\n";
		else if (c == '\t')
			text += "\\t";
		else if (c >= 0x20 && c < 0x7F)
			text += (char)c;
		else {
			// Three octal digits can never swallow the character after them.
			char escape[8];
			snprintf(escape, sizeof(escape), "\\%03o", c);
			text += escape;
		}
	}
	return text + "\"";
}


// The last line is simply shorter when size is no multiple of perLine, and no bytes give no lines
// at all. perLine must not be 0, as the outer loop advances by it.
std::string
rdef_raw(const uint8* bytes, size_t size, size_t perLine, const char* indent)
{
	std::string text;
	for (size_t start = 0; start < size; start += perLine) {
		text += indent;
		text += "$\"";
		for (size_t i = start; i < size && i < start + perLine; i++) {
			char digits[4];
			snprintf(digits, sizeof(digits), "%02X", bytes[i]);
			text += digits;
		}
		text += "\"\n";
	}
	return text;
}


// A C string of the whole data: one NUL, at the end.
bool
is_plain_string(const ByteVector& data)
{
	// A lone NUL passes as the empty string, while data without any bytes does not, so the two
	// stay distinct in the text.
	if (data.empty() || data.back() != 0)
		return false;
	for (size_t i = 0; i + 1 < data.size(); i++) {
		if (data[i] == 0)
			return false;
	}
	return true;
}


// A fixed text field that a string literal reproduces exactly.
bool
is_text_field(const uint8* bytes, size_t size, std::string& text)
{
	size_t length = 0;
	while (length < size && bytes[length] != 0)
		length++;
	// Without a NUL inside the field there is no terminator, which a literal could not show.
	if (length == size)
		return false;
	// Bytes after the first NUL would be lost in a literal, so one nonzero byte there rejects the
	// field.
	for (size_t i = length; i < size; i++) {
		if (bytes[i] != 0)
			return false;
	}
	text = rdef_string(bytes, length);
	return true;
}


std::string
flags_expression(uint32 flags)
{
	// The low two bits select one mode, so all four values need an entry. For example, 0x15 gives
	// mode 1, bit 0x4 and a remainder of 0x10: "B_MULTIPLE_LAUNCH | B_BACKGROUND_APP | 0x10".
	static const char* const kModes[] = { "B_SINGLE_LAUNCH", "B_MULTIPLE_LAUNCH",
		"B_EXCLUSIVE_LAUNCH", "B_LAUNCH_MASK" };
	std::string text = kModes[flags & 0x3];
	if (flags & 0x4)
		text += " | B_BACKGROUND_APP";
	if (flags & 0x8)
		text += " | B_ARGV_ONLY";
	if (flags & ~0xFu) {
		char rest[16];
		snprintf(rest, sizeof(rest), " | 0x%x", flags & ~0xFu);
		text += rest;
	}
	return text;
}


bool
version_statement(const ByteVector& data, std::string& text)
{
	// 680 bytes are two blocks of 340, each five 4-byte numbers, a 64-byte text and a 256-byte
	// text. The statement describes the first block only, so the second has to be all zero.
	if (data.size() != 680)
		return false;
	for (size_t i = 340; i < 680; i++) {
		if (data[i] != 0)
			return false;
	}
	std::string shortInfo;
	std::string longInfo;
	if (!is_text_field(data.data() + 20, 64, shortInfo)
		|| !is_text_field(data.data() + 84, 256, longInfo)) {
		return false;
	}
	static const char* const kNames[] = { "major", "middle", "minor", "variety",
		"internal" };
	static const char* const kVarieties[] = { "B_APPV_DEVELOPMENT", "B_APPV_ALPHA",
		"B_APPV_BETA", "B_APPV_GAMMA", "B_APPV_GOLDEN_MASTER", "B_APPV_FINAL" };
	text = "resource app_version {\n";
	for (int32 i = 0; i < 5; i++) {
		uint32 value = read_uint32(data.data() + 4 * i, false);
		text += std::string("\t") + kNames[i] + " = ";
		// A variety of 5 becomes B_APPV_FINAL, but 9 has no name and is written as a number, which
		// also keeps the index inside the table.
		text += i == 3 && value < 6 ? std::string(kVarieties[value])
			: std::to_string(value);
		text += ",\n";
	}
	text += "\tshort_info = " + shortInfo + ",\n";
	text += "\tlong_info = " + longInfo + "\n};\n";
	return true;
}


bool
builtin_statement(const ResourceItem& item, std::string& text)
{
	const ByteVector& data = item.data;
	// The built-in statements mention neither ID nor name, so an item that differs in either must
	// fall through to the generic form or that difference would vanish. The size limits allow 1 to
	// 239 characters plus the NUL.
	if (item.type == 'MIMS' && item.id == 1 && item.name == "BEOS:APP_SIG"
		&& is_plain_string(data) && data.size() > 1 && data.size() < 241) {
		text = "resource app_signature " + rdef_string(data.data(), data.size() - 1)
			+ ";\n";
		return true;
	}
	if (item.type == 'APPF' && item.id == 1 && item.name == "BEOS:APP_FLAGS"
		&& data.size() == 4) {
		text = "resource app_flags "
			+ flags_expression(read_uint32(data.data(), false)) + ";\n";
		return true;
	}
	if (item.type == 'APPV' && item.id == 1 && item.name == "BEOS:APP_VERSION")
		return version_statement(data, text);
	if (item.type == B_LARGE_ICON_TYPE && item.id == 101
		&& item.name == "BEOS:L:STD_ICON" && data.size() == 1024) {
		text = "resource large_icon array {\n" + rdef_raw(data.data(), 1024, 32, "\t")
			+ "};\n";
		return true;
	}
	if (item.type == B_MINI_ICON_TYPE && item.id == 101
		&& item.name == "BEOS:M:STD_ICON" && data.size() == 256) {
		text = "resource mini_icon array {\n" + rdef_raw(data.data(), 256, 16, "\t")
			+ "};\n";
		return true;
	}
	// No fields are written out here, so only a byte-for-byte match with the empty message
	// qualifies.
	if (item.type == B_MESSAGE_TYPE && item.id == 1 && item.name == "BEOS:FILE_TYPES"
		&& data == empty_r5_message(0)) {
		text = "resource file_types message;\n";
		return true;
	}
	return false;
}


std::string
generic_statement(const ResourceItem& item)
{
	std::string text = "resource(" + std::to_string(item.id);
	if (!item.name.empty()) {
		text += ", " + rdef_string((const uint8*)item.name.data(), item.name.size());
	}
	std::string type = type_code_string(item.type);
	text += ") #" + type + " ";
	// The terminating NUL is left out of the literal; any other data, including none, goes into an
	// array.
	if (is_plain_string(item.data))
		return text + rdef_string(item.data.data(), item.data.size() - 1) + ";\n";
	text += "array {\n" + rdef_raw(item.data.data(), item.data.size(), 32, "\t");
	return text + "};\n";
}


}	// namespace


std::string
decompile_rdef(const std::string& fileName, const ResourceList& items)
{
	std::string text = "/*\n * Resources of " + fileName + ".\n */\n";
	for (const ResourceItem& item : items) {
		std::string statement;
		if (!builtin_statement(item, statement))
			statement = generic_statement(item);
		text += "\n" + statement;
	}
	return text;
}


}	// namespace BPrivate
