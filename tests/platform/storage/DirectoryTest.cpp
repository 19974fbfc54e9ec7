// SPDX-License-Identifier: MIT
#include <Directory.h>

#include <dirent.h>
#include <stddef.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <Entry.h>
#include <EntryList.h>
#include <Path.h>

#include "ScratchDirectory.h"


namespace {


// A directory holding two files, a directory and a link to one of the
// files: four entries besides "." and "..".
std::string
make_tree(const ScratchDirectory& scratch)
{
	std::string top = scratch.Path() + "/top";
	EXPECT_EQ(mkdir(top.c_str(), 0700), 0);
	std::ofstream(top + "/alpha") << "a";
	std::ofstream(top + "/beta") << "b";
	EXPECT_EQ(mkdir((top + "/gamma").c_str(), 0700), 0);
	EXPECT_EQ(symlink((top + "/alpha").c_str(), (top + "/delta").c_str()), 0);
	return top;
}


const std::set<std::string> kNames = { "alpha", "beta", "gamma", "delta" };


}	// namespace


TEST(Directory, ListsItsEntriesOnceEachAsAnEntryList)
{
	ScratchDirectory scratch;
	std::string top = make_tree(scratch);
	BDirectory directory(top.c_str());
	BEntryList& list = directory;

	std::set<std::string> names;
	BEntry entry;
	status_t status;
	while ((status = list.GetNextEntry(&entry)) == B_OK) {
		char name[B_FILE_NAME_LENGTH];
		ASSERT_EQ(entry.GetName(name), B_OK);
		EXPECT_TRUE(names.insert(name).second) << name << " came twice";
		BEntry parent;
		EXPECT_EQ(entry.GetParent(&parent), B_OK);
		BEntry self;
		EXPECT_EQ(directory.GetEntry(&self), B_OK);
		EXPECT_EQ(parent, self);
		if (strcmp(name, "delta") == 0) {
			EXPECT_TRUE(entry.IsSymLink());
		}
	}
	EXPECT_EQ(status, B_ENTRY_NOT_FOUND);
	EXPECT_EQ(entry.InitCheck(), B_NO_INIT);
	EXPECT_EQ(names, kNames);

	// Counting starts over and leaves the list at its start again.
	EXPECT_EQ(list.CountEntries(), 4);
	names.clear();
	while (list.GetNextEntry(&entry, true) == B_OK) {
		char name[B_FILE_NAME_LENGTH];
		entry.GetName(name);
		names.insert(name);
		EXPECT_FALSE(entry.IsSymLink());
	}
	// Traversed, the link is the file it points at.
	EXPECT_EQ(names, std::set<std::string>({ "alpha", "beta", "gamma" }));

	EXPECT_EQ(list.Rewind(), B_OK);
	EXPECT_EQ(list.GetNextEntry(&entry), B_OK);
}


TEST(Directory, RefsNameTheDirectoryTheyLieIn)
{
	ScratchDirectory scratch;
	std::string top = make_tree(scratch);
	struct stat st;
	ASSERT_EQ(stat(top.c_str(), &st), 0);

	BDirectory directory(top.c_str());
	std::set<std::string> names;
	entry_ref ref;
	while (directory.GetNextRef(&ref) == B_OK) {
		EXPECT_EQ(ref.device, st.st_dev);
		EXPECT_EQ(ref.directory, st.st_ino);
		ASSERT_NE(ref.name, nullptr);
		names.insert(ref.name);
	}
	EXPECT_EQ(names, kNames);

	entry_ref copy(ref);
	EXPECT_EQ(copy, ref);
	EXPECT_EQ(copy.set_name("other"), B_OK);
	EXPECT_NE(copy, ref);
}


TEST(Directory, DirentsComeWithDotsAndNoneIsLostToAShortBuffer)
{
	ScratchDirectory scratch;
	std::string top = make_tree(scratch);
	BDirectory directory(top.c_str());

	// Too small for any record: an error, and the entry stays for later.
	alignas(struct dirent) char tiny[offsetof(struct dirent, d_name) + 1];
	EXPECT_EQ(directory.GetNextDirents((struct dirent*)tiny, sizeof(tiny)),
		B_NAME_TOO_LONG);

	// Room for two or three short records at a time, so that most calls
	// stop at one that does not fit: each still comes exactly once.
	alignas(struct dirent) char buffer[72];
	std::multiset<std::string> names;
	int32 count;
	while ((count = directory.GetNextDirents((struct dirent*)buffer,
			sizeof(buffer))) > 0) {
		size_t offset = 0;
		for (int32 i = 0; i < count; i++) {
			const struct dirent* record = (const struct dirent*)(buffer + offset);
			names.insert(record->d_name);
			ASSERT_GT(record->d_reclen, 0);
			offset += record->d_reclen;
			EXPECT_LE(offset, sizeof(buffer));
		}
	}
	EXPECT_EQ(count, 0);
	EXPECT_EQ(names, std::multiset<std::string>(
		{ ".", "..", "alpha", "beta", "gamma", "delta" }));
}


TEST(Directory, ANewTargetStartsANewList)
{
	ScratchDirectory scratch;
	std::string top = make_tree(scratch);
	BDirectory directory(top.c_str());
	BEntry entry;
	ASSERT_EQ(directory.GetNextEntry(&entry), B_OK);

	ASSERT_EQ(directory.SetTo((top + "/gamma").c_str()), B_OK);
	EXPECT_EQ(directory.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(directory.CountEntries(), 0);

	directory.Unset();
	EXPECT_EQ(directory.GetNextEntry(&entry), B_NO_INIT);
	EXPECT_EQ(directory.CountEntries(), B_NO_INIT);
	EXPECT_EQ(directory.Rewind(), B_NO_INIT);
}
