// SPDX-License-Identifier: MIT
#include <Entry.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <Directory.h>
#include <Path.h>

#include "ScratchDirectory.h"


// An entry can be set up as long as the directory it lies in exists; the leaf itself may be
// absent.
TEST(Entry, MayBeMissingButNotItsDirectory)
{
	ScratchDirectory scratch;
	std::string path = scratch.Path() + "/file";

	BEntry entry(path.c_str());
	EXPECT_EQ(entry.InitCheck(), B_OK);
	EXPECT_FALSE(entry.Exists());

	// The same BEntry stays in use while the file appears and later goes, so Exists() and IsFile()
	// have to report the present state, not what the constructor found.
	std::ofstream(path) << "x";
	EXPECT_TRUE(entry.Exists());
	EXPECT_TRUE(entry.IsFile());
	EXPECT_FALSE(entry.IsDirectory());

	BPath entryPath;
	EXPECT_EQ(entry.GetPath(&entryPath), B_OK);
	EXPECT_EQ(entryPath, path.c_str());
	char name[B_FILE_NAME_LENGTH];
	EXPECT_EQ(entry.GetName(name), B_OK);
	EXPECT_STREQ(name, "file");

	EXPECT_EQ(entry.Remove(), B_OK);
	EXPECT_FALSE(entry.Exists());

	EXPECT_EQ(BEntry((scratch.Path() + "/missing/file").c_str()).InitCheck(),
		B_ENTRY_NOT_FOUND);
	// entryPath still holds the path from the GetPath() call above, so the NULL checked next shows
	// that a failed call clears its output.
	EXPECT_EQ(BEntry().GetPath(&entryPath), B_NO_INIT);
	EXPECT_EQ(entryPath.Path(), nullptr);
}


TEST(Entry, TraversesLinksOnlyWhenAsked)
{
	ScratchDirectory scratch;
	std::string target = scratch.Path() + "/target";
	std::string link = scratch.Path() + "/link";
	std::string dangling = scratch.Path() + "/dangling";
	std::ofstream(target) << "x";
	ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
	// Even the directory of the target is missing, so following this link fails, while the link
	// itself still counts as existing.
	ASSERT_EQ(symlink((scratch.Path() + "/missing/x").c_str(), dangling.c_str()), 0);

	BEntry asIs(link.c_str());
	EXPECT_TRUE(asIs.IsSymLink());
	BEntry followed(link.c_str(), true);
	EXPECT_TRUE(followed.IsFile());
	BPath path(&followed);
	EXPECT_EQ(path, target.c_str());

	EXPECT_TRUE(BEntry(dangling.c_str()).Exists());
	EXPECT_EQ(BEntry(dangling.c_str(), true).InitCheck(), B_ENTRY_NOT_FOUND);

	BDirectory dir(scratch.Path().c_str());
	BEntry relative(&dir, "target");
	// Both name "target" in the scratch directory, one by directory and leaf, the other through
	// the link.
	EXPECT_EQ(relative, followed);
	BEntry dirEntry;
	EXPECT_EQ(dir.GetEntry(&dirEntry), B_OK);
	BEntry parent;
	EXPECT_EQ(relative.GetParent(&parent), B_OK);
	EXPECT_EQ(parent, dirEntry);
}
