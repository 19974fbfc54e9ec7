// SPDX-License-Identifier: MIT
#include <File.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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


namespace {


// A file opened relative to a directory, in a scratch tree holding the
// directory "dir" with the file "dir/file" ("hello") and the directory
// "dir/sub", the file "plain" and the link "link" to "dir".
struct RelativeCase {
	const char*	name;
	const char*	directory;
		// below the scratch directory
	const char*	leaf;
		// "@" stands for the scratch directory, to make an absolute leaf
	uint32		mode;
	status_t	status;
	status_t	directoryStatus;
	const char*	created;
		// a file that is there afterwards, below the scratch directory
};


const RelativeCase kRelativeCases[] = {
	{ "existing", "dir", "file", B_READ_ONLY, B_OK, B_OK, "dir/file" },
	{ "missing", "dir", "none", B_READ_ONLY, B_ENTRY_NOT_FOUND, B_OK, NULL },
	{ "created", "dir", "new", B_WRITE_ONLY | B_CREATE_FILE, B_OK, B_OK, "dir/new" },
	{ "exclusive", "dir", "file", B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS,
		B_FILE_EXISTS, B_OK, NULL },
	{ "a directory to read", "dir", "sub", B_READ_ONLY, B_IS_A_DIRECTORY, B_OK, NULL },
	{ "a directory to write", "dir", "sub", B_WRITE_ONLY | B_CREATE_FILE,
		B_IS_A_DIRECTORY, B_OK, NULL },
	{ "dots", "dir", "sub/../sub/./new", B_WRITE_ONLY | B_CREATE_FILE, B_OK, B_OK,
		"dir/sub/new" },
	{ "above", "dir/sub", "../../new", B_WRITE_ONLY | B_CREATE_FILE, B_OK, B_OK, "new" },
	{ "through a link", "link", "new", B_WRITE_ONLY | B_CREATE_FILE, B_OK, B_OK,
		"dir/new" },
	{ "absolute leaf", "dir", "@/plain", B_READ_ONLY, B_OK, B_OK, "plain" },
	{ "empty leaf", "dir", "", B_READ_ONLY, B_BAD_VALUE, B_OK, NULL },
	{ "no directory", "none", "new", B_WRITE_ONLY | B_CREATE_FILE, B_BAD_VALUE,
		B_ENTRY_NOT_FOUND, NULL },
	{ "no directory, absolute leaf", "none", "@/plain", B_READ_ONLY, B_BAD_VALUE,
		B_ENTRY_NOT_FOUND, NULL },
	{ "a file as directory", "plain", "new", B_WRITE_ONLY | B_CREATE_FILE, B_BAD_VALUE,
		B_NOT_A_DIRECTORY, NULL },
	{ "bad mode", "dir", "file", 3, B_BAD_VALUE, B_OK, NULL },
};


void
make_relative_tree(const ScratchDirectory& scratch)
{
	const std::string top = scratch.Path();
	ASSERT_EQ(mkdir((top + "/dir").c_str(), 0700), 0);
	ASSERT_EQ(mkdir((top + "/dir/sub").c_str(), 0700), 0);
	write_contents(top + "/dir/file", "hello");
	write_contents(top + "/plain", "plain");
	ASSERT_EQ(symlink((top + "/dir").c_str(), (top + "/link").c_str()), 0);
}


}	// namespace


// A directory made from an absolute path is opened only when something
// needs it; a file opened relative to it before then goes by the joined
// path. Either way, every result is the one opening the directory first
// gives.
TEST(File, OpensRelativeToADirectoryWhetherOrNotItWasLookedAt)
{
	for (bool lookFirst : { true, false }) {
		for (const RelativeCase& test : kRelativeCases) {
			SCOPED_TRACE(std::string(test.name) + (lookFirst ? ", looked at" : ""));
			ScratchDirectory scratch;
			make_relative_tree(scratch);
			std::string leaf = test.leaf[0] == '@'
				? scratch.Path() + (test.leaf + 1) : test.leaf;

			BDirectory dir((scratch.Path() + "/" + test.directory).c_str());
			if (lookFirst) {
				EXPECT_EQ(dir.InitCheck(), test.directoryStatus);
			}
			BFile file(&dir, leaf.c_str(), test.mode);
			EXPECT_EQ(file.InitCheck(), test.status);
			EXPECT_EQ(dir.InitCheck(), test.directoryStatus);
			if (test.created != NULL) {
				EXPECT_TRUE(contents(scratch.Path() + "/" + test.created).has_value());
			}
			EXPECT_FALSE(contents(scratch.Path() + "/none").has_value());
		}
	}
}


TEST(File, NeedsNoDirectoryDescriptorUntilTheDirectoryIsLookedAt)
{
	ScratchDirectory scratch;
	const std::string path = scratch.Path() + "/dir";
	const std::string moved = scratch.Path() + "/moved";
	ASSERT_EQ(mkdir(path.c_str(), 0700), 0);

	int before = open_descriptors();
	BDirectory dir(path.c_str());
	EXPECT_EQ(open_descriptors(), before);
	{
		BFile file(&dir, "first", B_WRITE_ONLY | B_CREATE_FILE);
		EXPECT_EQ(file.InitCheck(), B_OK);
		EXPECT_EQ(open_descriptors(), before + 1);
	}
	EXPECT_EQ(open_descriptors(), before);

	// Once looked at, it is the directory it was then, wherever it goes.
	EXPECT_EQ(dir.InitCheck(), B_OK);
	EXPECT_EQ(open_descriptors(), before + 1);
	ASSERT_EQ(rename(path.c_str(), moved.c_str()), 0);
	ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
	EXPECT_EQ(BFile(&dir, "second", B_WRITE_ONLY | B_CREATE_FILE).InitCheck(), B_OK);
	EXPECT_TRUE(contents(moved + "/second").has_value());
	EXPECT_FALSE(contents(path + "/second").has_value());
	EXPECT_TRUE(dir.Contains("first"));

	// Before that, it is whatever the path names when it is first needed.
	BDirectory unseen(path.c_str());
	ASSERT_EQ(rmdir(path.c_str()), 0);
	ASSERT_EQ(rename(moved.c_str(), path.c_str()), 0);
	EXPECT_TRUE(unseen.Contains("second"));
}


// A FIFO opened for writing is not looked at when it opens; its first write
// that cannot be made at once still has to wait and write it all, as on a
// file opened blocking.
TEST(File, WritesToAFifoInFull)
{
	ScratchDirectory scratch;
	std::string fifo = scratch.Path() + "/fifo";
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	ASSERT_GE(reader, 0);
	ASSERT_EQ(fcntl(reader, F_SETFL, 0), 0);

	// Far more than the pipe holds, so that the write has to wait for the
	// reader at least once.
	const size_t kSize = 4 << 20;
	std::vector<char> data(kSize);
	for (size_t i = 0; i < kSize; i++)
		data[i] = (char)(i * 7 + i / 4096);

	auto writer = std::make_unique<BFile>(fifo.c_str(), B_WRITE_ONLY);
	ASSERT_EQ(writer->InitCheck(), B_OK);
	std::vector<char> received;
	std::thread draining([&] {
		char buffer[65536];
		ssize_t count;
		while ((count = read(reader, buffer, sizeof(buffer))) > 0)
			received.insert(received.end(), buffer, buffer + count);
	});
	EXPECT_EQ(writer->Write(data.data(), kSize), (ssize_t)kSize);
	writer.reset();
	draining.join();
	close(reader);
	EXPECT_TRUE(received == data);
}
