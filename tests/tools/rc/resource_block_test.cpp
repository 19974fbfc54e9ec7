// SPDX-License-Identifier: MIT
/*
 * The panel's seven resources, byte for byte: the layout of the block, the
 * contents of each resource, and the signature the application really uses.
 */
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include <ElfImage.h>
#include <ResourceFile.h>
#include <ResourceFormat.h>
#include <ResourceReader.h>

#include "RcTestSupport.h"
#include "RdefCompiler.h"
#include "ResourceWriter.h"


using namespace BPrivate;


namespace {


// Builds the block for the panel's resources and checks it at fixed offsets: header, index, info
// table and contents, then reads it back through the parser. The fixture rebuilds list and block
// for each test, so no test sees another's changes. The offsets follow from the sizes and names of
// the resources, so changing one shifts those after it and alters the checksum. Tests outside the
// fixture cover lists of other lengths and the block inside the built executable. This signature
// is expected both in the block and in the application's sources.
const char* const kSignature = "application/x-vnd.Vorlix-TavrelSettings";


class PanelBlockTest : public ::testing::Test {
protected:
	// A fatal failure here keeps the test body from running, so the tests can rely on a built
	// block.
	void SetUp() override
	{
		fItems = panel_resources();
		std::string error;
		ASSERT_EQ(build_resource_block(fItems, fBlock, error), B_OK) << error;
	}

	// The offset counts from the start of the block and is not checked against its size, so the
	// four bytes must lie inside it.
	uint32 Word(uint32 offset) const
		{ return read_uint32(fBlock.data() + offset, false); }

	ResourceList	fItems;
	ByteVector		fBlock;
};


TEST_F(PanelBlockTest, HeaderAndIndexMatchTheLayout)
{
	// The info table at 0xFB5 (4021) plus its 253 bytes gives 4274. The check is fatal because the
	// reads below need a block of this length.
	ASSERT_EQ(fBlock.size(), 4274u);
	EXPECT_EQ(Word(0x00), 0x444F1000u);
	EXPECT_EQ(Word(0x04), 7u);
	EXPECT_EQ(Word(0x08), 0x44u);
	// The sections follow each other directly: 0x44 + 0x600 = 0x644, and 0x644 + 0x168 = 0x7AC,
	// where the first resource's data starts.
	EXPECT_EQ(Word(0x0C), 0x644u);
	EXPECT_EQ(Word(0x44), 0x44u);
	EXPECT_EQ(Word(0x48), 0x600u);
	EXPECT_EQ(Word(0x50), 0x644u);
	EXPECT_EQ(Word(0x54), 0x168u);
	EXPECT_EQ(Word(0xBC), 0xFB5u);
	EXPECT_EQ(Word(0xC0), 253u);

	struct Expected {
		type_code	type;
		int32		id;
		const char*	name;
		uint32		offset;
		uint32		size;
	};
	// Each offset is the previous one plus its size, with no alignment between resources: 0xF80 +
	// 35 = 0xFA3, an odd address, and 0xFA3 + 18 = 0xFB5, where the info table begins.
	const Expected kExpected[] = {
		{ 'APPF', 1, "BEOS:APP_FLAGS", 0x7AC, 4 },
		{ 'APPV', 1, "BEOS:APP_VERSION", 0x7B0, 680 },
		{ 'ICON', 101, "BEOS:L:STD_ICON", 0xA58, 1024 },
		{ 'MICN', 101, "BEOS:M:STD_ICON", 0xE58, 256 },
		{ 'MIMS', 1, "BEOS:APP_SIG", 0xF58, 40 },
		{ 'MIMS', 2, "BEOS:TYPE", 0xF80, 35 },
		{ 'MSGG', 1, "BEOS:FILE_TYPES", 0xFA3, 18 },
	};
	ASSERT_EQ(fItems.size(), std::size(kExpected));
	for (size_t i = 0; i < fItems.size(); i++) {
		SCOPED_TRACE(kExpected[i].name);
		EXPECT_EQ(fItems[i].type, kExpected[i].type);
		EXPECT_EQ(fItems[i].id, kExpected[i].id);
		EXPECT_EQ(fItems[i].name, kExpected[i].name);
		// An entry is 12 bytes: offset, size and a zero word. The third one therefore starts at
		// 0xC8 + 24 = 0xE0.
		uint32 entry = 0xC8 + 12 * i;
		EXPECT_EQ(Word(entry), kExpected[i].offset);
		EXPECT_EQ(Word(entry + 4), kExpected[i].size);
		EXPECT_EQ(Word(entry + 8), 0u);
	}
}


TEST_F(PanelBlockTest, UnusedWordsCarryThePatternAndPaddingIsZero)
{
	// Every word before the data that is not a field of the format.
	for (uint32 offset = 0; offset < 0x7AC; offset += 4) {
		bool field = offset < 0x10 || offset == 0x44 || offset == 0x48
			|| offset == 0x50 || offset == 0x54 || offset == 0xBC
			|| offset == 0xC0 || (offset >= 0xC8 && offset < 0xC8 + 7 * 12);
		if (field)
			continue;
		// Words from 0x10 up to 0x44 are zero padding; from 0x44 on, unused words hold a value
		// that depends on their offset.
		uint32 expected = offset < 0x44 ? 0 : unused_pattern_word(offset);
		EXPECT_EQ(Word(offset), expected) << "at block offset " << offset;
	}
	// The slot after the last entry is the end marker readers stop at.
	EXPECT_EQ(Word(0xC8 + 7 * 12), 0x00000000u);
	// The loop took its expected words from unused_pattern_word(); these literals pin three of
	// them independently of that function.
	EXPECT_EQ(Word(0xC8 + 7 * 12 + 4), 0xFFFFFFFFu);
	EXPECT_EQ(Word(0xC8 + 7 * 12 + 8), 0x000003E9u);
}


TEST_F(PanelBlockTest, InfoTableMatchesTheLayout)
{
	const uint8* table = fBlock.data() + 0xFB5;
	struct Expected {
		uint32		typeOffset;
		type_code	type;
		uint32		separator;
	};
	// A type block is the type, its infos and eight 0xFF bytes. For 'APPF' that is 4 bytes of
	// type, 10 of id, index and name size, and 15 of name with NUL, so the separator is at 29 and
	// the next type at 37.
	const Expected kBlocks[] = {
		{ 0, 'APPF', 29 }, { 37, 'APPV', 68 }, { 76, 'ICON', 106 },
		{ 114, 'MICN', 144 }, { 152, 'MIMS', 199 }, { 207, 'MSGG', 237 },
	};
	for (const Expected& expected : kBlocks) {
		EXPECT_EQ(read_uint32(table + expected.typeOffset, false), expected.type);
		for (uint32 i = 0; i < 8; i++)
			EXPECT_EQ(table[expected.separator + i], 0xFF);
	}
	// MIMS holds two infos: (1, index 5, "BEOS:APP_SIG") and (2, index 6).
	EXPECT_EQ(read_uint32(table + 156, false), 1u);
	EXPECT_EQ(read_uint32(table + 160, false), 5u);
	// The name size counts the NUL: 12 characters make 13, and 166 + 13 = 179 is where the second
	// info starts.
	EXPECT_EQ(read_uint16(table + 164, false), 13u);
	EXPECT_EQ(memcmp(table + 166, "BEOS:APP_SIG", 13), 0);
	EXPECT_EQ(read_uint32(table + 179, false), 2u);
	EXPECT_EQ(read_uint32(table + 183, false), 6u);

	// The last separator ends at 237 + 8 = 245. The checksum covers the bytes before that point
	// and not itself; with the zero word after it the table comes to 253 bytes.
	const uint8 kChecksum[] = { 0xEE, 0x9A, 0xE6, 0x39, 0, 0, 0, 0 };
	EXPECT_EQ(memcmp(table + 245, kChecksum, sizeof(kChecksum)), 0);
	EXPECT_EQ(info_table_checksum(table, 245), 0x39E69AEEu);
}


TEST_F(PanelBlockTest, ResourceContentsAreExact)
{
	EXPECT_EQ(fItems[0].data, ByteVector(4, 0));

	ByteVector version(680, 0);
	const uint32 kNumbers[] = { 1, 0, 0, 5, 0 };
	for (int i = 0; i < 5; i++)
		write_uint32_le(version.data() + 4 * i, kNumbers[i]);
	// Copies 14 characters without a NUL; the zero-filled vector supplies it.
	memcpy(version.data() + 20, "Tavrel Preflet", 14);
	EXPECT_EQ(fItems[1].data, version);

	for (int i = 2; i <= 3; i++) {
		size_t transparent = 0;
		for (uint8 pixel : fItems[i].data)
			transparent += pixel == 255;
		// A picture, not a blank: a real share of drawn pixels.
		EXPECT_GT(transparent, fItems[i].data.size() / 4);
		// For the 1024-byte icon, the count of 255s must lie above 256 and below 960.
		EXPECT_LT(transparent, fItems[i].data.size() * 15 / 16);
	}

	std::string signature(kSignature);
	ByteVector signatureBytes(signature.begin(), signature.end());
	signatureBytes.push_back(0);
	EXPECT_EQ(fItems[4].data, signatureBytes);
	EXPECT_EQ(fItems[4].data.size(), 40u);

	std::string type = "application/x-vnd.Be-elfexecutable";
	ByteVector typeBytes(type.begin(), type.end());
	typeBytes.push_back(0);
	EXPECT_EQ(fItems[5].data, typeBytes);

	const uint8 kMessage[18] = { 0x31, 0x42, 0x4F, 0x46, 0x01, 0x00, 0x00, 0x12,
		0x12, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0x01, 0x00 };
	EXPECT_EQ(fItems[6].data, ByteVector(kMessage, kMessage + 18));
}


TEST_F(PanelBlockTest, SignatureIsTheOneTheApplicationPasses)
{
	// Every signature literal in the application's sources must be this
	// one, and there is at least one: the one BApplication is given.
	std::regex literal("\"(application/x-vnd\\.Vorlix[^\"]*)\"");
	int found = 0;
	for (const auto& entry : std::filesystem::directory_iterator(
			source_path("app"))) {
		std::string file = entry.path().string();
		if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
			continue;
		std::ifstream stream(file);
		ASSERT_TRUE(stream) << file;
		std::stringstream text;
		text << stream.rdbuf();
		// The regex iterators point into this string, so it has to be a named variable that
		// outlives the loop.
		std::string source = text.str();
		for (std::sregex_iterator match(source.begin(), source.end(), literal), end;
				match != end; ++match) {
			EXPECT_EQ((*match)[1].str(), kSignature) << "in " << file;
			found++;
		}
	}
	// Without this count the test would pass when no source holds a matching literal.
	EXPECT_GT(found, 0);
}


TEST_F(PanelBlockTest, ReadsBackAsWritten)
{
	ResourceList items;
	ResourceBlockInfo info;
	std::string error;
	ASSERT_EQ(parse_resource_block(fBlock.data(), fBlock.size(), items, info,
		error), B_OK) << error;
	EXPECT_EQ(items, fItems);
	EXPECT_TRUE(info.hasTableEnd);
	EXPECT_EQ(info.checksum, 0x39E69AEEu);
	EXPECT_EQ(info.extent, 4274u);
}


// Entries start at 0xC8 and a 0x600-byte section ends at 0x644, which leaves 1404 bytes or 117
// entries of 12. So 117 fills the section exactly and 118 is the first count that needs a larger
// one.
TEST(ResourceBlockTest, EmptyAndLargeListsStayReadable)
{
	// No resources, and more than fit a 0x600-byte index section.
	for (size_t count : { (size_t)0, (size_t)1, (size_t)117, (size_t)118,
			(size_t)300 }) {
		SCOPED_TRACE(count);
		ResourceList items(count);
		for (size_t i = 0; i < count; i++) {
			// The mix covers equal types that are not adjacent, empty names and empty data. Item
			// 9, for example, is 'AAAA', named "n9", with two bytes of value 9.
			items[i].type = i % 3 == 0 ? 'AAAA' : 'BBBB';
			items[i].id = (int32)i;
			items[i].name = i % 2 == 0 ? "" : "n" + std::to_string(i);
			items[i].data.assign(i % 7, (uint8)i);
		}
		ByteVector block;
		std::string error;
		ASSERT_EQ(build_resource_block(items, block, error), B_OK) << error;
		ResourceList back;
		ResourceBlockInfo info;
		ASSERT_EQ(parse_resource_block(block.data(), block.size(), back, info,
			error), B_OK) << error;
		EXPECT_EQ(back, items);
		EXPECT_EQ(read_uint32(block.data() + 0x48, false),
			index_section_size((uint32)count));
	}
}


}	// namespace


TEST(PanelExecutableTest, TheBuildPutTheBlockAtTheNextPageAfterTheElfData)
{
	ByteVector block;
	std::string error;
	ASSERT_EQ(build_resource_block(panel_resources(), block, error), B_OK);
	ByteVector file = read_bytes(RC_PANEL_EXECUTABLE);
	ElfLayout layout;
	ASSERT_EQ(read_elf_layout(file.data(), file.size(), layout, error), B_OK)
		<< error;
	uint64 start = round_up(layout.dataEnd, 4096);
	// Also proves that nothing follows the block, and keeps the comparisons below inside the file.
	ASSERT_EQ(file.size(), start + block.size());
	for (uint64 i = layout.dataEnd; i < start; i++)
		ASSERT_EQ(file[i], 0) << "gap byte " << i;
	EXPECT_TRUE(std::equal(block.begin(), block.end(), file.begin() + start));
}
