// SPDX-License-Identifier: MIT
/*
 * Where the block goes on an ELF file, that attaching replaces an earlier
 * block, and that the program still runs with its resources on.
 */
#include <string.h>
#include <sys/stat.h>

#include <algorithm>

#include <gtest/gtest.h>

#include <ResourceFile.h>

#include "RcTestSupport.h"
#include "ResourceAttacher.h"
#include "ResourceWriter.h"


using namespace BPrivate;


namespace {


void
put64(ByteVector& bytes, size_t offset, uint64 value)
{
	for (int i = 0; i < 8; i++)
		bytes[offset + i] = (uint8)(value >> (8 * i));
}


void
put32(ByteVector& bytes, size_t offset, uint32 value)
{
	write_uint32_le(bytes.data() + offset, value);
}


void
put16(ByteVector& bytes, size_t offset, uint16 value)
{
	bytes[offset] = (uint8)value;
	bytes[offset + 1] = (uint8)(value >> 8);
}


// A 64-bit ELF file whose data ends at \a end: the header and, last, a
// section header table of one null entry.
ByteVector
make_elf64(uint64 end)
{
	ByteVector bytes(end, 0x5A);
	std::fill_n(bytes.begin(), 64, 0);
	memcpy(bytes.data(), "\x7f" "ELF\x02\x01\x01", 7);
	put16(bytes, 16, 2);
	put16(bytes, 18, 62);
	put32(bytes, 20, 1);
	put64(bytes, 40, end - 64);
	put16(bytes, 52, 64);
	put16(bytes, 58, 64);
	put16(bytes, 60, 1);
	std::fill_n(bytes.end() - 64, 64, 0);
	return bytes;
}


// A 32-bit ELF file with one loadable segment covering all of its data.
ByteVector
make_elf32(uint32 end, uint32 align)
{
	ByteVector bytes(end, 0x5A);
	std::fill_n(bytes.begin(), 84, 0);
	memcpy(bytes.data(), "\x7f" "ELF\x01\x01\x01", 7);
	put16(bytes, 16, 2);
	put16(bytes, 18, 3);
	put32(bytes, 20, 1);
	put32(bytes, 28, 52);
	put16(bytes, 40, 52);
	put16(bytes, 42, 32);
	put16(bytes, 44, 1);
	put32(bytes, 52, 1);
	put32(bytes, 52 + 16, end);
	put32(bytes, 52 + 28, align);
	return bytes;
}


class AttachTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		std::string error;
		ASSERT_EQ(build_resource_block(panel_resources(), fBlock, error), B_OK);
		fPath = fDir.Path("program");
	}

	// Attaches, checks the file byte for byte, and returns the block offset.
	uint64 AttachAndCheck(const ByteVector& elf, uint64 end)
	{
		uint64 offset = 0;
		std::string error;
		EXPECT_EQ(attach_resources(fPath, fBlock, &offset, error), B_OK) << error;
		ByteVector after = read_bytes(fPath);
		EXPECT_EQ(offset, round_up(end, 4096));
		EXPECT_EQ(after.size(), offset + fBlock.size());
		if (after.size() != offset + fBlock.size())
			return offset;
		EXPECT_TRUE(std::equal(elf.begin(), elf.begin() + end, after.begin()));
		for (uint64 i = end; i < offset; i++)
			EXPECT_EQ(after[i], 0) << "gap byte " << i;
		EXPECT_TRUE(std::equal(fBlock.begin(), fBlock.end(), after.begin() + offset));

		ResourceList items;
		ResourceFileInfo info;
		EXPECT_EQ(read_resources(after, items, info, error), B_OK) << error;
		EXPECT_EQ(info.blockOffset, offset);
		EXPECT_EQ(items, panel_resources());
		return offset;
	}

	ScratchDir	fDir;
	std::string	fPath;
	ByteVector	fBlock;
};


TEST_F(AttachTest, BlockStartsAtTheNextPageAfterTheElfData)
{
	struct Case {
		uint64	end;
		uint64	offset;
	};
	// Unaligned, exactly on a boundary (no gap), one byte past one.
	const Case kCases[] = { { 5000, 8192 }, { 8192, 8192 }, { 8193, 12288 } };
	for (bool is64 : { true, false }) {
		for (const Case& placement : kCases) {
			SCOPED_TRACE(std::to_string(is64 ? 64 : 32) + "-bit, end "
				+ std::to_string(placement.end));
			ByteVector elf = is64 ? make_elf64(placement.end)
				: make_elf32((uint32)placement.end, 4096);
			write_bytes(fPath, elf);
			EXPECT_EQ(AttachAndCheck(elf, placement.end), placement.offset);
		}
	}
}


TEST_F(AttachTest, AttachingAgainReplacesTheOldBlock)
{
	ByteVector elf = make_elf64(5000);
	// Whatever follows the ELF data, as long as it goes, is not measured.
	ByteVector withTail = elf;
	withTail.insert(withTail.end(), 3000, 0xEE);
	write_bytes(fPath, withTail);
	AttachAndCheck(elf, 5000);
	ByteVector once = read_bytes(fPath);
	AttachAndCheck(elf, 5000);
	EXPECT_EQ(read_bytes(fPath), once);
}


TEST_F(AttachTest, ElfReadersRulesFindTheBlock)
{
	std::string error;
	ResourceList items;
	ResourceFileInfo info;

	// 32-bit: the largest segment alignment decides, at least 32 bytes.
	for (uint32 align : { 1u, 4096u, 0x10000u }) {
		SCOPED_TRACE(align);
		ByteVector elf = make_elf32(5001, align);
		uint64 offset = round_up(5001, std::max(align, 32u));
		elf.resize(offset, 0);
		elf.insert(elf.end(), fBlock.begin(), fBlock.end());
		ASSERT_EQ(read_resources(elf, items, info, error), B_OK) << error;
		EXPECT_FALSE(info.elf.is64);
		EXPECT_EQ(info.blockOffset, offset);
		EXPECT_EQ(items.size(), 7u);
	}

	// 64-bit: right after the data rounded to 8, as newer readers put it.
	ByteVector elf = make_elf64(5001);
	elf.resize(5008, 0);
	elf.insert(elf.end(), fBlock.begin(), fBlock.end());
	ASSERT_EQ(read_resources(elf, items, info, error), B_OK) << error;
	EXPECT_EQ(info.blockOffset, 5008u);

	// Nothing after the data: no resources, and that is not an error.
	ASSERT_EQ(read_resources(make_elf64(5000), items, info, error), B_OK);
	EXPECT_FALSE(info.hasResources);
	EXPECT_TRUE(items.empty());
}


TEST_F(AttachTest, RefusesWhatItCannotAttachToAndLeavesItAlone)
{
	ByteVector notElf(100, 'x');
	ByteVector badSections = make_elf64(5000);
	put64(badSections, 40, 1 << 20);
	ByteVector bigEndian = make_elf64(5000);
	bigEndian[5] = 2;
	// Cut short: its one segment runs past the end of what is left.
	ByteVector truncated = make_elf32(5000, 4096);
	truncated.resize(3000);
	for (const ByteVector& bytes : { notElf, badSections, bigEndian, truncated }) {
		write_bytes(fPath, bytes);
		std::string error;
		EXPECT_NE(attach_resources(fPath, fBlock, NULL, error), B_OK);
		EXPECT_FALSE(error.empty());
		EXPECT_EQ(read_bytes(fPath), bytes);
	}
}


TEST_F(AttachTest, TheProgramStillRuns)
{
	// The build attached the test application's resources already.
	ByteVector built = read_bytes(RC_TEST_APP);
	ResourceList items;
	ResourceFileInfo info;
	std::string error;
	ASSERT_EQ(read_resources(built, items, info, error), B_OK) << error;
	ASSERT_TRUE(info.hasResources);
	EXPECT_EQ(info.blockOffset, round_up(info.elf.dataEnd, 4096));
	EXPECT_EQ(items.size(), 6u);

	CommandResult ran = run_command({ RC_TEST_APP, "a", "b" });
	EXPECT_EQ(ran.exitStatus, 0) << ran.output;
	EXPECT_EQ(ran.output, "rc_test_app ran with 2 argument(s)\n");

	// And once more with the panel's resources in place of its own.
	write_bytes(fPath, built, 0755);
	uint64 offset;
	ASSERT_EQ(attach_resources(fPath, fBlock, &offset, error), B_OK) << error;
	EXPECT_EQ(offset, info.blockOffset);
	struct stat st;
	ASSERT_EQ(stat(fPath.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0755u);
	ran = run_command({ fPath, "x" });
	EXPECT_EQ(ran.exitStatus, 3) << ran.output;
	EXPECT_EQ(ran.output, "rc_test_app ran with 1 argument(s)\n");
}


}	// namespace
