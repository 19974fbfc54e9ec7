// SPDX-License-Identifier: MIT
#include <Path.h>

#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Directory.h>
#include <TypeConstants.h>

#include "ScratchDirectory.h"


namespace {


// Checks how BPath joins a path and an optional leaf into one absolute, tidied path, and what
// state a refused input leaves behind. A table drives the rules for the text, and separate tests
// cover the current directory, length limits, appending, parents and directories. The last two
// tests depend on one flattened layout: 4 bytes of device, 8 bytes of directory inode, then the
// NUL-terminated name from byte 12. The first of them reads that layout back by hand, the second
// feeds it to Unflatten().
struct PathCase {
	const char*	path;
	const char*	leaf;
	status_t	status;
	// NULL marks a refused input, after which both Path() and Leaf() must be NULL.
	const char*	expected;
	const char*	expectedLeaf;
};


// The expected results follow from the text alone, with the leaf joined before the dots are
// resolved. "/a/b" with "../../.." asks for one level above the root and stays at "/", whose leaf
// is empty rather than NULL. Names that only start with dots, such as "..c" or "...", are ordinary
// names.
const PathCase kPathCases[] = {
	{ "/boot/home", NULL, B_OK, "/boot/home", "home" },
	{ "/boot/home/", "config//settings/", B_OK, "/boot/home/config/settings", "settings" },
	{ "//a/./b/../c", NULL, B_OK, "/a/c", "c" },
	{ "/a/b", "../../..", B_OK, "/", "" },
	{ "/", NULL, B_OK, "/", "" },
	{ "/a/.b/..c/...", "d.", B_OK, "/a/.b/..c/.../d.", "d." },
	{ "/a", "b/./c/../d", B_OK, "/a/b/d", "d" },
	{ "/a/", "..", B_OK, "/", "" },
	{ "/a", "/absolute", B_BAD_VALUE, NULL, NULL },
	{ "", NULL, B_BAD_VALUE, NULL, NULL },
	{ NULL, "leaf", B_BAD_VALUE, NULL, NULL },
};


}	// namespace


TEST(Path, SetToTidiesOrFailsWithoutAPath)
{
	for (const PathCase& test : kPathCases) {
		// A std::string must not be built from NULL, so the trace spells it out.
		SCOPED_TRACE(std::string(test.path != NULL ? test.path : "(null)") + " + "
			+ (test.leaf != NULL ? test.leaf : "(null)"));
		BPath path(test.path, test.leaf);
		EXPECT_EQ(path.InitCheck(), test.status);
		if (test.expected == NULL) {
			EXPECT_EQ(path.Path(), nullptr);
			EXPECT_EQ(path.Leaf(), nullptr);
		} else {
			EXPECT_STREQ(path.Path(), test.expected);
			EXPECT_STREQ(path.Leaf(), test.expectedLeaf);
		}
	}
}


TEST(Path, RelativePathsStartAtTheCurrentDirectory)
{
	char current[PATH_MAX];
	ASSERT_NE(getcwd(current, sizeof(current)), nullptr);
	BPath path("some/file");
	EXPECT_EQ(std::string(path.Path()), std::string(current) + "/some/file");
}


TEST(Path, NamesBeyondTheLimitsAreRefused)
{
	// The limit counts the terminating NUL: this many characters are one too many, and the same
	// text without its first character just fits.
	std::string longLeaf(B_FILE_NAME_LENGTH, 'x');
	EXPECT_EQ(BPath("/a", longLeaf.c_str()).InitCheck(), B_NAME_TOO_LONG);
	EXPECT_EQ(BPath(("/a/" + longLeaf).c_str()).InitCheck(), B_NAME_TOO_LONG);
	EXPECT_EQ(BPath("/a", longLeaf.c_str() + 1).InitCheck(), B_OK);
	// A component that is too long fails even though the ".." after it would remove it.
	EXPECT_EQ(BPath(("/a/" + longLeaf + "/..").c_str()).InitCheck(), B_NAME_TOO_LONG);

	std::string longPath;
	// Each round adds 9 characters, so every component is short and only the total length can be
	// at fault.
	while (longPath.size() < B_PATH_NAME_LENGTH)
		longPath += "/abcdefgh";
	EXPECT_EQ(BPath(longPath.c_str()).InitCheck(), B_NAME_TOO_LONG);

	// Only the tidy path counts: a long way there is no fault.
	std::string back;
	// One "/.." for each 9-character component leads back to the root.
	for (size_t i = 0; i < longPath.size(); i += 9)
		back += "/..";
	EXPECT_STREQ(BPath((longPath + back + "/end").c_str()).Path(), "/end");
}


TEST(Path, AppendNeedsAnInitializedPath)
{
	BPath unset;
	EXPECT_EQ(unset.Append("settings"), B_BAD_VALUE);
	EXPECT_EQ(unset.Path(), nullptr);

	BPath path("/boot/home");
	EXPECT_EQ(path.Append("config/settings"), B_OK);
	EXPECT_STREQ(path.Path(), "/boot/home/config/settings");
	// Unlike a refused constructor call, a refused Append() keeps the path it had.
	EXPECT_EQ(path.Append("/etc"), B_BAD_VALUE);
	EXPECT_STREQ(path.Path(), "/boot/home/config/settings");
}


TEST(Path, GetParentStopsAtTheRoot)
{
	BPath parent;
	EXPECT_EQ(BPath("/a/b").GetParent(&parent), B_OK);
	EXPECT_STREQ(parent.Path(), "/a");
	EXPECT_EQ(BPath("/a").GetParent(&parent), B_OK);
	EXPECT_STREQ(parent.Path(), "/");
	// Having no parent and having no path are different errors.
	EXPECT_EQ(BPath("/").GetParent(&parent), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BPath().GetParent(&parent), B_NO_INIT);
}


TEST(Path, SetToADirectoryUsesItsPath)
{
	BDirectory tmp("/tmp");
	ASSERT_EQ(tmp.InitCheck(), B_OK);
	char resolved[PATH_MAX];
	// /tmp can itself be a symbolic link, so the comparison needs its resolved path.
	ASSERT_NE(realpath("/tmp", resolved), nullptr);

	BPath path(&tmp, "leaf");
	EXPECT_EQ(std::string(path.Path()), std::string(resolved) + "/leaf");

	BDirectory unset;
	EXPECT_EQ(BPath(&unset, "leaf").InitCheck(), B_BAD_VALUE);
}


TEST(Path, FlattensToTheEntryRefOfItsDirectoryAndLeaf)
{
	ScratchDirectory scratch;
	struct Case {
		std::string	path;
		std::string	directory;
		const char*	name;
	};
	// The leaf need not exist. The root has no leaf of its own and is flattened as "." inside "/",
	// which takes 12 + 1 + 1 = 14 bytes.
	const Case kCases[] = {
		{ scratch.Path() + "/missing-leaf", scratch.Path(), "missing-leaf" },
		{ "/", "/", "." },
	};

	for (const Case& testCase : kCases) {
		SCOPED_TRACE(testCase.path);
		BPath path(testCase.path.c_str());
		const BFlattenable& flattenable = path;
		EXPECT_FALSE(flattenable.IsFixedSize());
		EXPECT_EQ(flattenable.TypeCode(), B_REF_TYPE);
		EXPECT_TRUE(flattenable.AllowsTypeCode(B_REF_TYPE));
		EXPECT_FALSE(flattenable.AllowsTypeCode(B_STRING_TYPE));

		const ssize_t size = flattenable.FlattenedSize();
		// Must stop the test on failure: a negative error code would become a huge vector size
		// below.
		ASSERT_EQ(size, (ssize_t)(12 + strlen(testCase.name) + 1));
		std::vector<uint8> bytes(size);
		EXPECT_EQ(flattenable.Flatten(bytes.data(), size - 1), B_BAD_VALUE);
		ASSERT_EQ(flattenable.Flatten(bytes.data(), size), B_OK);

		struct stat st;
		ASSERT_EQ(stat(testCase.directory.c_str(), &st), 0);
		int32 device;
		int64 directory;
		// Copied out because the 8-byte inode starts at offset 4, where a direct int64 access
		// could be misaligned.
		memcpy(&device, bytes.data(), sizeof(device));
		memcpy(&directory, bytes.data() + 4, sizeof(directory));
		EXPECT_EQ(device, (int32)st.st_dev);
		EXPECT_EQ(directory, (int64)st.st_ino);
		EXPECT_STREQ((const char*)bytes.data() + 12, testCase.name);
	}

	// The directory of a flattened path must exist.
	BPath orphan((scratch.Path() + "/missing/leaf").c_str());
	uint8 buffer[64];
	EXPECT_EQ(orphan.Flatten(buffer, sizeof(buffer)), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BPath().FlattenedSize(), B_NO_INIT);
}


TEST(Path, UnflattenChecksTheDataAndCannotFindDirectoriesByInode)
{
	ScratchDirectory scratch;
	BPath source((scratch.Path() + "/leaf").c_str());
	uint8 bytes[64];
	// Only the leaf is stored, not the scratch path, so 12 + 4 + 1 = 17 bytes are used however
	// long that path is.
	ASSERT_EQ(source.Flatten(bytes, sizeof(bytes)), B_OK);
	const ssize_t size = source.FlattenedSize();

	struct Case {
		type_code	code;
		ssize_t		size;
		status_t	status;
	};
	// Size 12 is a header without any name. Even complete data ends in B_UNSUPPORTED, since it
	// names its directory by inode and not by path.
	const Case kCases[] = {
		{ B_STRING_TYPE, size, B_BAD_VALUE },
		{ B_REF_TYPE, 12, B_BAD_VALUE },
		// The name's NUL cut off.
		{ B_REF_TYPE, size - 1, B_BAD_VALUE },
		{ B_REF_TYPE, size, B_UNSUPPORTED },
	};
	for (const Case& testCase : kCases) {
		// Starts out valid, so that a NULL path afterwards shows the failure cleared it.
		BPath path("/somewhere");
		EXPECT_EQ(path.Unflatten(testCase.code, bytes, testCase.size),
			testCase.status);
		// The result is the path's state, as after a failed SetTo().
		EXPECT_EQ(path.InitCheck(), testCase.status);
		EXPECT_EQ(path.Path(), nullptr);
	}
	BPath path;
	EXPECT_EQ(path.Unflatten(B_REF_TYPE, NULL, size), B_BAD_VALUE);

	// A name is at most what a file name can be.
	for (size_t length : { B_FILE_NAME_LENGTH - 1, B_FILE_NAME_LENGTH }) {
		// The device and inode can stay zero, as the name's length alone decides between the two
		// results.
		std::vector<uint8> ref(12, 0);
		ref.insert(ref.end(), length, 'n');
		ref.push_back('\0');
		EXPECT_EQ(path.Unflatten(B_REF_TYPE, ref.data(), ref.size()),
			length < B_FILE_NAME_LENGTH ? (status_t)B_UNSUPPORTED : (status_t)B_BAD_VALUE)
			<< length;
	}
}
