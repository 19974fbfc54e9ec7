// SPDX-License-Identifier: MIT
#include <Path.h>

#include <limits.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include <Directory.h>


namespace {


struct PathCase {
	const char*	path;
	const char*	leaf;
	status_t	status;
	const char*	expected;
	const char*	expectedLeaf;
};


const PathCase kPathCases[] = {
	{ "/boot/home", NULL, B_OK, "/boot/home", "home" },
	{ "/boot/home/", "config//settings/", B_OK, "/boot/home/config/settings", "settings" },
	{ "//a/./b/../c", NULL, B_OK, "/a/c", "c" },
	{ "/a/b", "../../..", B_OK, "/", "" },
	{ "/", NULL, B_OK, "/", "" },
	{ "/a", "/absolute", B_BAD_VALUE, NULL, NULL },
	{ "", NULL, B_BAD_VALUE, NULL, NULL },
	{ NULL, "leaf", B_BAD_VALUE, NULL, NULL },
};


}	// namespace


TEST(Path, SetToTidiesOrFailsWithoutAPath)
{
	for (const PathCase& test : kPathCases) {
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
	std::string longLeaf(B_FILE_NAME_LENGTH, 'x');
	EXPECT_EQ(BPath("/a", longLeaf.c_str()).InitCheck(), B_NAME_TOO_LONG);

	std::string longPath;
	while (longPath.size() < B_PATH_NAME_LENGTH)
		longPath += "/abcdefgh";
	EXPECT_EQ(BPath(longPath.c_str()).InitCheck(), B_NAME_TOO_LONG);
}


TEST(Path, AppendNeedsAnInitializedPath)
{
	BPath unset;
	EXPECT_EQ(unset.Append("settings"), B_BAD_VALUE);
	EXPECT_EQ(unset.Path(), nullptr);

	BPath path("/boot/home");
	EXPECT_EQ(path.Append("config/settings"), B_OK);
	EXPECT_STREQ(path.Path(), "/boot/home/config/settings");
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
	EXPECT_EQ(BPath("/").GetParent(&parent), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BPath().GetParent(&parent), B_NO_INIT);
}


TEST(Path, SetToADirectoryUsesItsPath)
{
	BDirectory tmp("/tmp");
	ASSERT_EQ(tmp.InitCheck(), B_OK);
	char resolved[PATH_MAX];
	ASSERT_NE(realpath("/tmp", resolved), nullptr);

	BPath path(&tmp, "leaf");
	EXPECT_EQ(std::string(path.Path()), std::string(resolved) + "/leaf");

	BDirectory unset;
	EXPECT_EQ(BPath(&unset, "leaf").InitCheck(), B_BAD_VALUE);
}
