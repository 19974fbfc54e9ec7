// SPDX-License-Identifier: MIT
#include <File.h>

#include <dirent.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <Directory.h>

#include "ScratchDirectory.h"


namespace {


std::optional<std::string>
contents(const std::string& path)
{
	std::ifstream stream(path, std::ios::binary);
	if (!stream)
		return std::nullopt;
	return std::string(std::istreambuf_iterator<char>(stream), {});
}


void
write_contents(const std::string& path, const std::string& data)
{
	std::ofstream(path, std::ios::binary) << data;
}


int
open_descriptors()
{
	int count = 0;
	DIR* dir = opendir("/proc/self/fd");
	while (dir != NULL && readdir(dir) != NULL)
		count++;
	if (dir != NULL)
		closedir(dir);
	return count;
}


struct ModeCase {
	const char*	name;
	uint32		mode;
	bool		exists;
	status_t	status;
	bool		readable;
	bool		writable;
	const char*	after;
		// the file after writing "XY" when writable; NULL: no file
};


const ModeCase kModeCases[] = {
	{ "read existing", B_READ_ONLY, true, B_OK, true, false, "hello" },
	{ "read missing", B_READ_ONLY, false, B_ENTRY_NOT_FOUND, false, false, NULL },
	{ "write in place", B_WRITE_ONLY, true, B_OK, false, true, "XYllo" },
	{ "write missing", B_WRITE_ONLY, false, B_ENTRY_NOT_FOUND, false, false, NULL },
	{ "create", B_WRITE_ONLY | B_CREATE_FILE, false, B_OK, false, true, "XY" },
	{ "create keeps", B_READ_WRITE | B_CREATE_FILE, true, B_OK, true, true, "XYllo" },
	{ "exclusive", B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS, true, B_FILE_EXISTS,
		false, false, "hello" },
	{ "erase", B_READ_WRITE | B_ERASE_FILE, true, B_OK, true, true, "XY" },
	{ "append", B_WRITE_ONLY | B_OPEN_AT_END, true, B_OK, false, true, "helloXY" },
	// Erasing what is only to be read would lose it for nothing.
	{ "read and erase", B_READ_ONLY | B_ERASE_FILE, true, B_BAD_VALUE, false, false, "hello" },
	{ "no such access", 3, true, B_BAD_VALUE, false, false, "hello" },
};


}	// namespace


TEST(File, OpenModesActAsNamed)
{
	ScratchDirectory scratch;
	std::string path = scratch.Path() + "/file";
	for (const ModeCase& test : kModeCases) {
		SCOPED_TRACE(test.name);
		unlink(path.c_str());
		if (test.exists)
			write_contents(path, "hello");
		{
			BFile file(path.c_str(), test.mode);
			EXPECT_EQ(file.InitCheck(), test.status);
			EXPECT_EQ(file.IsReadable(), test.readable);
			EXPECT_EQ(file.IsWritable(), test.writable);
			if (test.writable)
				EXPECT_EQ(file.Write("XY", 2), 2);
			else
				EXPECT_LT(file.Write("XY", 2), 0);
		}
		std::optional<std::string> after = contents(path);
		if (test.after == NULL)
			EXPECT_FALSE(after.has_value());
		else
			EXPECT_EQ(after.value_or("(missing)"), test.after);
	}
}


TEST(File, OwnsItsDescriptor)
{
	ScratchDirectory scratch;
	std::string path = scratch.Path() + "/file";
	write_contents(path, "data");

	int before = open_descriptors();
	auto file = std::make_unique<BFile>(path.c_str(), B_READ_ONLY);
	ASSERT_EQ(file->InitCheck(), B_OK);
	EXPECT_EQ(open_descriptors(), before + 1);

	// Opening another file in the same object lets go of the first one.
	EXPECT_EQ(file->SetTo(path.c_str(), B_READ_WRITE), B_OK);
	EXPECT_EQ(open_descriptors(), before + 1);

	file->Unset();
	EXPECT_EQ(open_descriptors(), before);
	EXPECT_EQ(file->InitCheck(), B_NO_INIT);

	file->SetTo(path.c_str(), B_READ_ONLY);
	file.reset();
	EXPECT_EQ(open_descriptors(), before);
}


TEST(File, RefusesDirectoriesAndDoesNotWaitOnFifos)
{
	ScratchDirectory scratch;
	for (uint32 mode : { (uint32)B_READ_ONLY, (uint32)(B_WRITE_ONLY | B_CREATE_FILE) })
		EXPECT_EQ(BFile(scratch.Path().c_str(), mode).InitCheck(), B_IS_A_DIRECTORY);

	// A FIFO without a writer would block a plain open for reading forever;
	// the alarm ends the test instead of letting it hang.
	std::string fifo = scratch.Path() + "/fifo";
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	alarm(20);
	BFile reader(fifo.c_str(), B_READ_ONLY);
	EXPECT_EQ(reader.InitCheck(), B_OK);
	char byte;
	EXPECT_EQ(reader.Read(&byte, 1), 0);
	BFile writer(fifo.c_str(), B_WRITE_ONLY);
	EXPECT_EQ(writer.InitCheck(), B_OK);
	alarm(0);
}


TEST(File, MovesBytesAtThePositionOrAtAnOffset)
{
	ScratchDirectory scratch;
	std::string path = scratch.Path() + "/file";
	BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);

	EXPECT_EQ(file.Write("abcdef", 6), 6);
	EXPECT_EQ(file.Position(), 6);
	EXPECT_EQ(file.WriteAt(1, "XY", 2), 2);
	EXPECT_EQ(file.Position(), 6);

	char buffer[8] = {};
	EXPECT_EQ(file.ReadAt(0, buffer, sizeof(buffer)), 6);
	EXPECT_STREQ(buffer, "aXYdef");
	EXPECT_EQ(file.Seek(-2, SEEK_END), 4);
	EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 2);
	EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0);

	off_t size = 0;
	EXPECT_EQ(file.SetSize(3), B_OK);
	EXPECT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 3);

	EXPECT_EQ(file.Seek(-1, SEEK_SET), B_BAD_VALUE);
	EXPECT_EQ(file.Seek(0, 7), B_BAD_VALUE);
	EXPECT_EQ(file.Read(NULL, 1), B_BAD_VALUE);
	EXPECT_EQ(file.ReadAt(-1, buffer, 1), B_BAD_VALUE);

	BFile unset;
	EXPECT_EQ(unset.Read(buffer, 1), B_FILE_ERROR);
	EXPECT_EQ(unset.Write(buffer, 1), B_FILE_ERROR);
	EXPECT_EQ(unset.Position(), B_FILE_ERROR);
	EXPECT_EQ(unset.GetSize(&size), B_FILE_ERROR);
}


TEST(File, OpensRelativeToADirectory)
{
	ScratchDirectory scratch;
	BDirectory dir(scratch.Path().c_str());
	ASSERT_EQ(dir.InitCheck(), B_OK);

	BFile file(&dir, "leaf", B_WRITE_ONLY | B_CREATE_FILE);
	EXPECT_EQ(file.InitCheck(), B_OK);
	EXPECT_TRUE(contents(scratch.Path() + "/leaf").has_value());

	// A directory that did not open makes every file relative to it fail.
	BDirectory missing((scratch.Path() + "/missing").c_str());
	EXPECT_EQ(missing.InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BFile(&missing, "leaf", B_WRITE_ONLY | B_CREATE_FILE).InitCheck(),
		B_BAD_VALUE);
	EXPECT_EQ(BFile(NULL, "leaf", B_READ_ONLY).InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(BDirectory((scratch.Path() + "/leaf").c_str()).InitCheck(),
		B_NOT_A_DIRECTORY);
	EXPECT_FALSE(contents(scratch.Path() + "/missing/leaf").has_value());
}
