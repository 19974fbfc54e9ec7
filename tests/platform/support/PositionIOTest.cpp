// SPDX-License-Identifier: MIT
#include <DataIO.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>


namespace {


// Just the positioned calls: what BPositionIO builds on them is under test.
class StringIO : public BPositionIO {
public:
	// At or past the end this gives 0, otherwise at most what is left: 8 bytes asked for at
	// position 2 of 6 give 4.
	ssize_t ReadAt(off_t position, void* buffer, size_t size) override
	{
		if (position >= (off_t)fData.size())
			return 0;
		size = std::min(size, fData.size() - (size_t)position);
		memcpy(buffer, fData.data() + position, size);
		return size;
	}

	// A write that ends past the data grows it first, and a gap before the position is filled with
	// zeros.
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override
	{
		if (fData.size() < position + size)
			fData.resize(position + size);
		memcpy(&fData[position], buffer, size);
		return size;
	}

	off_t Seek(off_t position, uint32 seekMode) override
	{
		off_t base = seekMode == SEEK_SET ? 0
			: seekMode == SEEK_CUR ? fPosition : (off_t)fData.size();
		// A refused seek leaves the position as it was; seeking past the end is allowed.
		if (base + position < 0)
			return B_BAD_VALUE;
		return fPosition = base + position;
	}

	off_t Position() const override { return fPosition; }

	std::string	fData;
	off_t		fPosition = 0;
};


}	// namespace


TEST(PositionIO, ReadAndWriteMoveThePosition)
{
	StringIO io;
	EXPECT_EQ(io.Write("abcdef", 6), 6);
	EXPECT_EQ(io.Position(), 6);

	io.Seek(2, SEEK_SET);
	// The zeroed buffer supplies the NUL after the 4 bytes read.
	char buffer[8] = {};
	EXPECT_EQ(io.Read(buffer, sizeof(buffer)), 4);
	EXPECT_STREQ(buffer, "cdef");
	EXPECT_EQ(io.Position(), 6);
	EXPECT_EQ(io.Read(buffer, sizeof(buffer)), 0);
}


TEST(PositionIO, GetSizeLeavesThePositionAlone)
{
	StringIO io;
	io.Write("abcdef", 6);
	// Neither the start nor the end, so a position that GetSize() failed to restore would show.
	io.Seek(3, SEEK_SET);

	off_t size = -1;
	EXPECT_EQ(io.GetSize(&size), B_OK);
	EXPECT_EQ(size, 6);
	EXPECT_EQ(io.Position(), 3);
	EXPECT_EQ(io.GetSize(NULL), B_BAD_VALUE);
	// StringIO does not override SetSize(), so this is the base class's answer.
	EXPECT_EQ(io.SetSize(1), B_ERROR);
}
