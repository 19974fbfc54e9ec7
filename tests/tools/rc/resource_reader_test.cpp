// SPDX-License-Identifier: MIT
/*
 * The reader against files Be's own tools wrote, against the quirks such
 * files have, and against corrupt input, which must be refused, not crash.
 */
#include <string.h>

#include <algorithm>

#include <gtest/gtest.h>

#include <ErrorsPrivate.h>
#include <ResourceFile.h>
#include <ResourceFormat.h>

#include "RcTestSupport.h"
#include "ResourceWriter.h"


using namespace BPrivate;


namespace {


// Feeds resource files and blocks to read_resources and parse_resource_block and checks the items,
// the block details and the errors they give back. Two fixture files are compared with expected
// listings in a parameterized test. The quirk tests start from a fresh block built from
// panel_resources, overwrite single header words or put a hand-made info table on it, and only
// then call Parse. The last test cuts three files at every shorter length and flips one bit in
// each of their bytes.
struct Listed {
	type_code	type;
	int32		id;
	size_t		size;
	const char*	name;
};


// What one fixture must parse to. The listing is in the order in which the reader returns the
// items, and shortInfo is the text found at byte 20 of the 'APPV' data.
struct RealFile {
	const char*			file;
	uint32				checksum;
	std::vector<Listed>	listing;
	const char*			signature;
	uint32				flags;
	const char*			shortInfo;
};


class RealFileTest : public ::testing::TestWithParam<RealFile> {
};


TEST_P(RealFileTest, ListsWhatBesToolsWrote)
{
	const RealFile& expected = GetParam();
	ByteVector bytes = read_bytes(fixture_path(std::string("beos/") + expected.file));
	ResourceList items;
	ResourceFileInfo info;
	std::string error;
	ASSERT_EQ(read_resources(bytes, items, info, error), B_OK) << error;
	EXPECT_EQ(info.container, B_RESOURCE_CONTAINER_RSRC);
	EXPECT_EQ(info.blockOffset, 4u);
	EXPECT_TRUE(info.block.hasTableEnd);
	EXPECT_EQ(info.block.checksum, expected.checksum);

	// The loop below indexes the listing by item position, so a differing count has to end the
	// test here.
	ASSERT_EQ(items.size(), expected.listing.size());
	for (size_t i = 0; i < items.size(); i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(items[i].type, expected.listing[i].type);
		EXPECT_EQ(items[i].id, expected.listing[i].id);
		EXPECT_EQ(items[i].data.size(), expected.listing[i].size);
		EXPECT_EQ(items[i].name, expected.listing[i].name);
		const ByteVector& data = items[i].data;
		switch (items[i].type) {
			case 'MIMS':
				EXPECT_STREQ((const char*)data.data(), expected.signature);
				EXPECT_EQ(data.back(), 0);
				break;
			case 'APPF':
				EXPECT_EQ(read_uint32(data.data(), false), expected.flags);
				break;
			case 'APPV':
			{
				// Five 32-bit words open the version data, so the short text starts at byte 5 * 4
				// = 20.
				const uint32 kNumbers[] = { 1, 0, 0, 0, 1 };
				for (int n = 0; n < 5; n++)
					EXPECT_EQ(read_uint32(data.data() + 4 * n, false), kNumbers[n]);
				EXPECT_STREQ((const char*)data.data() + 20, expected.shortInfo);
				break;
			}
		}
	}
}


INSTANTIATE_TEST_SUITE_P(BeSampleCode, RealFileTest, ::testing::Values(
	RealFile{ "Thesaurus.rsrc", 0xAECC288D, {
			{ 'ICON', 101, 1024, "BEOS:L:STD_ICON" },
			{ 'MICN', 101, 256, "BEOS:M:STD_ICON" },
			{ 'MIMS', 1, 31, "BEOS:APP_SIG" },
			{ 'APPV', 1, 680, "BEOS:APP_VERSION" },
			{ 'APPF', 1, 4, "BEOS:APP_FLAGS" } },
		"application/x-vnd.Be.Thesaurus", 1, "Thesaurus" },
	RealFile{ "codycam.rsrc", 0xC3E11634, {
			{ 'MSGG', 1, 18, "BEOS:FILE_TYPES" },
			{ 'ICON', 101, 1024, "BEOS:L:STD_ICON" },
			{ 'MICN', 101, 256, "BEOS:M:STD_ICON" },
			{ 'MIMS', 1, 29, "BEOS:APP_SIG" },
			{ 'APPV', 1, 680, "BEOS:APP_VERSION" },
			{ 'APPF', 1, 4, "BEOS:APP_FLAGS" } },
		"application/x-vnd.Be.CodyCam", 0, "1.0d1" }
));


// An info table to put on a block: infos in the order given, one type
// block per run of equal types.
struct Info {
	type_code	type;
	int32		id;
	uint32		index;
	std::string	name;
};


// Lays out each info as id, index, name size and name, with the type written once ahead of its
// run. Types are compared with the previous info only, so the same type in two separate places
// gets two type blocks.
ByteVector
info_table(const std::vector<Info>& infos, bool withEnd)
{
	ByteVector table;
	for (size_t i = 0; i < infos.size(); i++) {
		if (i == 0 || infos[i - 1].type != infos[i].type) {
			if (i != 0)
				table.insert(table.end(), 8, 0xFF);
			append_uint32_le(table, infos[i].type);
		}
		append_uint32_le(table, (uint32)infos[i].id);
		append_uint32_le(table, infos[i].index);
		// The stored size counts the closing NUL pushed below: "BEOS:APP_SIG" has 12 characters
		// and is stored as 13.
		append_uint16_le(table, (uint16)(infos[i].name.size() + 1));
		table.insert(table.end(), infos[i].name.begin(), infos[i].name.end());
		table.push_back(0);
	}
	table.insert(table.end(), 8, 0xFF);
	if (withEnd) {
		// The checksum covers everything up to and including the last eight 0xFF bytes, so it is
		// taken before the end itself is appended.
		append_uint32_le(table, info_table_checksum(table.data(), table.size()));
		append_uint32_le(table, 0);
	}
	return table;
}


class QuirkTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fItems = panel_resources();
		std::string error;
		ASSERT_EQ(build_resource_block(fItems, fBlock, error), B_OK) << error;
	}

	void SetWord(uint32 offset, uint32 value)
		{ write_uint32_le(fBlock.data() + offset, value); }

	// Moves the info table to the end of the block.
	void ReplaceTable(const ByteVector& table)
	{
		// The table will start where the block ends now, so the offset has to be stored before the
		// insert. The old table stays in the block, but the header no longer points to it.
		SetWord(0xBC, (uint32)fBlock.size());
		SetWord(0xC0, (uint32)table.size());
		fBlock.insert(fBlock.end(), table.begin(), table.end());
	}

	std::vector<Info> Infos() const
	{
		std::vector<Info> infos;
		for (size_t i = 0; i < fItems.size(); i++) {
			// Indexes in an info count from 1, hence i + 1.
			infos.push_back({ fItems[i].type, fItems[i].id, (uint32)i + 1,
				fItems[i].name });
		}
		return infos;
	}

	status_t Parse()
	{
		return parse_resource_block(fBlock.data(), fBlock.size(), fParsed, fInfo,
			fError);
	}

	ResourceList		fItems;
	ByteVector			fBlock;
	ResourceList		fParsed;
	ResourceBlockInfo	fInfo;
	std::string			fError;
};


TEST_F(QuirkTest, HeaderCountSmallerThanTheEntries)
{
	SetWord(0x04, 3);
	ASSERT_EQ(Parse(), B_OK) << fError;
	EXPECT_EQ(fParsed, fItems);
	EXPECT_EQ(fInfo.headerCount, 3u);
	EXPECT_EQ(fInfo.entryCount, 7u);

	// Past the count an entry out of range ends the index instead of failing.
	SetWord(0xC8 + 12 * 4 + 4, 0x7FFFFFFF);
	// The patched word is the size in the fifth 12-byte index entry, at 0xC8 + 48 + 4. The header
	// still counts 3, so the fourth entry is kept and the fifth ends the list.
	ASSERT_EQ(Parse(), B_OK) << fError;
	EXPECT_EQ(fParsed, ResourceList(fItems.begin(), fItems.begin() + 4));
}


TEST_F(QuirkTest, InfosInAnyOrderAndEntriesWithoutInfo)
{
	std::vector<Info> infos = Infos();
	std::reverse(infos.begin(), infos.end());
	// In the reversed list of seven, position 2 is the fifth resource, which is why element 4 is
	// missing from the expected items. The others must come back in index order, not in the order
	// of the table.
	infos.erase(infos.begin() + 2);
	// An info naming an index that does not exist is skipped.
	infos.push_back({ 'GONE', 1, 99, "nowhere" });
	ReplaceTable(info_table(infos, true));
	ASSERT_EQ(Parse(), B_OK) << fError;
	ResourceList expected = fItems;
	expected.erase(expected.begin() + 4);
	EXPECT_EQ(fParsed, expected);
}


TEST_F(QuirkTest, TableWithoutItsEnd)
{
	// Only the checksum and the zero word after it are left out; the size in the header shrinks
	// with them, so the table is still whole as far as the header says.
	ReplaceTable(info_table(Infos(), false));
	ASSERT_EQ(Parse(), B_OK) << fError;
	EXPECT_FALSE(fInfo.hasTableEnd);
	EXPECT_EQ(fParsed, fItems);
}


// Found by the resources fuzz target: names are C strings wherever they are
// used, so one ends at its first NUL, whatever size its info gives it.
TEST_F(QuirkTest, ANameEndsAtItsFirstNul)
{
	std::vector<Info> infos = Infos();
	// The explicit length keeps the bytes after the NUL; without it the literal would add nothing.
	// The info's size then counts them too, while the parsed name must still equal the original.
	infos[0].name += std::string("\0rest", 5);
	ReplaceTable(info_table(infos, true));
	ASSERT_EQ(Parse(), B_OK) << fError;
	EXPECT_EQ(fParsed, fItems);
}


TEST_F(QuirkTest, CorruptBlocksAreRefusedWithAReason)
{
	struct Case {
		const char*	label;
		uint32		offset;
		uint32		value;
		const char*	message;
	};
	// Each row overwrites one 32-bit word. The entry size row hits the first entry, which lies
	// within the header's count, so here a bad size is an error and does not just end the index.
	const Case kCases[] = {
		{ "magic", 0x00, 0x12345678, "bad resources header magic" },
		{ "count", 0x04, 10001, "too large" },
		{ "index offset", 0x08, 0x48, "bad index section offset" },
		{ "admin size", 0x0C, 0x640, "bad admin section size" },
		{ "index size", 0x48, 0xC00, "bad index section size" },
		{ "unknown size", 0x54, 0x160, "bad unknown section size" },
		{ "table size", 0xC0, 5000, "runs past the end" },
		{ "table tiny", 0xC0, 4, "shorter than 8 bytes" },
		{ "entry size", 0xC8 + 4, 0x10000, "resource 1" },
		{ "checksum", 0xFB5 + 245, 0x39E69AEF, "checksum" },
	};
	ByteVector original = fBlock;
	for (const Case& bad : kCases) {
		SCOPED_TRACE(bad.label);
		// Both loops start each case from the intact block, so that only one fault is present and
		// the message can be tied to it.
		fBlock = original;
		SetWord(bad.offset, bad.value);
		EXPECT_EQ(Parse(), kBadData);
		EXPECT_NE(fError.find(bad.message), std::string::npos) << fError;
	}

	struct TableCase {
		const char*		label;
		ByteVector		table;
		const char*		message;
	};
	std::vector<Info> twice = Infos();
	// The second info now names resource 1, which the first info has already taken.
	twice[1].index = 1;
	ByteVector leftover = info_table(Infos(), false);
	// Three bytes after the terminator are too few for the 8-byte end, so they cannot be read as
	// one.
	leftover.insert(leftover.end(), { 1, 2, 3 });
	ByteVector longName = info_table(Infos(), false);
	// This is the low byte of the first name's size, which becomes 240.
	longName[12] = 0xF0;
	// The first name (its size at 12, its bytes from 14) swallows the rest
	// of the table and one byte more.
	ByteVector justPast = info_table(Infos(), false);
	// A table of N bytes has N - 14 bytes from the name onwards, so this size is too big by
	// exactly one. It catches a bounds check that is off by one, which the much larger size above
	// would not.
	uint16 pastSize = (uint16)(justPast.size() - 14 + 1);
	justPast[12] = (uint8)pastSize;
	justPast[13] = (uint8)(pastSize >> 8);
	const TableCase kTables[] = {
		{ "same index twice", info_table(twice, true), "two infos" },
		{ "bytes left over", leftover, "left over" },
		{ "name past the table", longName, "runs past the table" },
		{ "name one byte past the table", justPast, "runs past the table" },
	};
	for (const TableCase& bad : kTables) {
		SCOPED_TRACE(bad.label);
		fBlock = original;
		ReplaceTable(bad.table);
		EXPECT_EQ(Parse(), kBadData);
		EXPECT_NE(fError.find(bad.message), std::string::npos) << fError;
	}
}


TEST(ResourceFuzzTest, TruncatedAndBitFlippedFilesNeverCrash)
{
	std::vector<ByteVector> files;
	files.push_back(read_bytes(fixture_path("beos/Thesaurus.rsrc")));
	files.push_back(read_bytes(fixture_path("beos/codycam.rsrc")));
	ByteVector block;
	std::string error;
	ASSERT_EQ(build_resource_block(panel_resources(), block, error), B_OK);
	ByteVector panel = { 'R', 'S', 0, 0 };
	panel.insert(panel.end(), block.begin(), block.end());
	files.push_back(panel);

	for (const ByteVector& file : files) {
		ResourceList items;
		ResourceFileInfo info;
		// The info table ends the file, so every shorter copy is incomplete.
		for (size_t length = 0; length < file.size(); length++) {
			// The size word in the header still counts the bytes cut off. A copy that lost just
			// the 8-byte end is therefore refused, unlike a table written without one.
			ByteVector cut(file.begin(), file.begin() + length);
			EXPECT_NE(read_resources(cut, items, info, error), B_OK) << length;
			EXPECT_FALSE(error.empty());
		}
		int refused = 0;
		for (size_t offset = 0; offset < file.size(); offset++) {
			ByteVector flipped = file;
			// The bit moves with the offset, so byte 10 has bit 2 flipped. A flip inside a
			// resource's data can still parse, which is why refusals are counted and not demanded
			// for every byte.
			flipped[offset] ^= (uint8)(1 << (offset % 8));
			if (read_resources(flipped, items, info, error) != B_OK)
				refused++;
		}
		// Flips in the header, index and info table are caught.
		EXPECT_GT(refused, 100);
	}
}


}	// namespace
