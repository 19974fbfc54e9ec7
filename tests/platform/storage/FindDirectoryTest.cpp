// SPDX-License-Identifier: MIT
#include <FindDirectory.h>

#include <pwd.h>
#include <stdio.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Path.h>
#include <UserDirectories.h>

#include "ScratchDirectory.h"


namespace {


namespace fs = std::filesystem;


// Sets or clears an environment variable for one test, then puts it back.
class EnvironmentOverride {
public:
	// A NULL value clears the variable instead of setting it. Overrides of the same variable may
	// be nested: each one remembers what it found, and leaving the scopes in reverse order
	// restores the values step by step.
	EnvironmentOverride(const char* name, const char* value)
		:
		fName(name)
	{
		const char* previous = getenv(name);
		// The string has to be copied before the variable changes, because setenv() may invalidate
		// the pointer that getenv() returned.
		if (previous != NULL)
			fPrevious = previous;
		if (value != NULL)
			setenv(name, value, 1);
		else
			unsetenv(name);
	}

	~EnvironmentOverride()
	{
		if (fPrevious)
			setenv(fName.c_str(), fPrevious->c_str(), 1);
		else
			unsetenv(fName.c_str());
	}

private:
	std::string					fName;
	// Empty when the variable was not set at all, which differs from being set to an empty string;
	// the destructor then unsets it again.
	std::optional<std::string>	fPrevious;
};


// One directory constant with the path expected for it under each of three environments.
struct Place {
	directory_which	which;
	const char*		underRoot;
		// below $LIBBE_ROOT
	const char*		underHome;
		// below $HOME, no XDG variable set
	const char*		underXDG;
		// with XDG_CONFIG_HOME=/x/config, XDG_DATA_HOME=/x/data,
		// XDG_CACHE_HOME=/x/cache and TMPDIR=/x/tmp
};


// The NULL in underHome marks the one place that does not lie below the home directory. The empty
// underXDG of B_USER_DIRECTORY is not compared, since the XDG variables do not move the home
// directory itself.
const Place kPlaces[] = {
	{ B_USER_DIRECTORY, "/home", "", "" },
	{ B_USER_CONFIG_DIRECTORY, "/home/config", "/.config/libbe", "/x/config/libbe" },
	{ B_USER_SETTINGS_DIRECTORY, "/home/config/settings", "/.config/libbe/settings",
		"/x/config/libbe/settings" },
	{ B_USER_ADDONS_DIRECTORY, "/home/config/add-ons", "/.config/libbe/add-ons",
		"/x/config/libbe/add-ons" },
	{ BPrivate::kUserDataDirectory, "/home/config/data", "/.local/share/libbe",
		"/x/data/libbe" },
	{ B_USER_FONTS_DIRECTORY, "/home/config/data/fonts", "/.local/share/libbe/fonts",
		"/x/data/libbe/fonts" },
	{ BPrivate::kUserCacheDirectory, "/home/config/cache", "/.cache/libbe",
		"/x/cache/libbe" },
	{ B_COMMON_TEMP_DIRECTORY, "/tmp", NULL, "/x/tmp" },
};


// A failure is recorded without ending the test, and gives an empty string: Path() can be NULL
// then, and a std::string must not be built from NULL.
std::string
lookup(directory_which which, bool createIt = false)
{
	BPath path;
	status_t status = find_directory(which, &path, createIt);
	EXPECT_EQ(status, B_OK) << "directory " << which;
	return status == B_OK ? path.Path() : "";
}


bool
is_empty_directory(const std::string& path)
{
	// The order matters, as fs::is_empty() throws for a path that does not exist.
	return fs::is_directory(path) && fs::is_empty(path);
}


}	// namespace


TEST(FindDirectory, FollowsThePlatformTreeBelowLibbeRoot)
{
	// This test sets no variable itself; it relies on the scratch object to make its directory the
	// root for the lookups while it lives.
	ScratchDirectory scratch;
	for (const Place& place : kPlaces)
		EXPECT_EQ(lookup(place.which), scratch.Path() + place.underRoot);

	// Looking up never creates anything.
	EXPECT_TRUE(is_empty_directory(scratch.Path()));
}


TEST(FindDirectory, FollowsXdgWithoutLibbeRoot)
{
	ScratchDirectory scratch;
	std::string home = scratch.Path() + "/h";
	// Declared after the scratch object, so that it is undone before that object is destroyed.
	EnvironmentOverride root("LIBBE_ROOT", NULL);
	EnvironmentOverride homeVariable("HOME", home.c_str());
	EnvironmentOverride temp("TMPDIR", NULL);
	{
		EnvironmentOverride config("XDG_CONFIG_HOME", NULL);
		EnvironmentOverride data("XDG_DATA_HOME", NULL);
		// A relative value counts as not set, so the cache directory is still expected at
		// "/.cache/libbe" below the home directory.
		EnvironmentOverride cache("XDG_CACHE_HOME", "relative/is/ignored");
		for (const Place& place : kPlaces) {
			// With TMPDIR cleared, the place without a path below home falls back to "/tmp".
			std::string expected = place.underHome != NULL
				? home + place.underHome : "/tmp";
			EXPECT_EQ(lookup(place.which), expected);
		}
	}
	{
		EnvironmentOverride config("XDG_CONFIG_HOME", "/x/config");
		EnvironmentOverride data("XDG_DATA_HOME", "/x/data");
		EnvironmentOverride cache("XDG_CACHE_HOME", "/x/cache");
		EnvironmentOverride xdgTemp("TMPDIR", "/x/tmp");
		for (const Place& place : kPlaces) {
			std::string expected = place.which == B_USER_DIRECTORY
				? home : place.underXDG;
			EXPECT_EQ(lookup(place.which), expected);
		}
	}
	// Not even the home directory "h" was made, although nearly all the lookups went through it.
	EXPECT_TRUE(is_empty_directory(scratch.Path()));
}


// The variables are taken as the user wrote them; the paths handed out are
// tidy all the same.
TEST(FindDirectory, TidiesWhatTheVariablesSay)
{
	ScratchDirectory scratch;
	char current[PATH_MAX];
	ASSERT_NE(getcwd(current, sizeof(current)), nullptr);
	const std::string root = scratch.Path();
	// Tidying works on the text alone: "//./x/.." shrinks to nothing although no "x" exists. In
	// "/x/.config/../..y" the ".." removes ".config", but "..y" is an ordinary name and stays,
	// giving "/x/..y". A relative LIBBE_ROOT is completed with the current directory, unlike a
	// relative XDG variable, which is ignored.
	const struct {
		const char*	variable;
		std::string	value;
		std::string	settings;
	} kCases[] = {
		{ "LIBBE_ROOT", root + "/", root + "/home/config/settings" },
		{ "LIBBE_ROOT", "/" + root + "//./x/..", root + "/home/config/settings" },
		{ "LIBBE_ROOT", "/", "/home/config/settings" },
		{ "LIBBE_ROOT", "relative/.", std::string(current) + "/relative/home/config/settings" },
		{ "HOME", root + "/h/", root + "/h/.config/libbe/settings" },
		{ "HOME", "/", "/.config/libbe/settings" },
		{ "XDG_CONFIG_HOME", "/x//config/.", "/x/config/libbe/settings" },
		{ "XDG_CONFIG_HOME", "/x/.config/../..y", "/x/..y/libbe/settings" },
	};
	for (const auto& test : kCases) {
		SCOPED_TRACE(std::string(test.variable) + "=" + test.value);
		bool underRoot = strcmp(test.variable, "LIBBE_ROOT") == 0;
		EnvironmentOverride libbeRoot("LIBBE_ROOT", underRoot ? test.value.c_str() : NULL);
		// When HOME is not the variable being tested it points somewhere no case expects, so a
		// lookup that wrongly fell back to it would fail the comparison. The overrides last for
		// one pass of the loop, so no case sees the values of another.
		EnvironmentOverride home("HOME", strcmp(test.variable, "HOME") == 0
			? test.value.c_str() : "/elsewhere");
		EnvironmentOverride config("XDG_CONFIG_HOME",
			strcmp(test.variable, "XDG_CONFIG_HOME") == 0 ? test.value.c_str() : NULL);
		EXPECT_EQ(lookup(B_USER_SETTINGS_DIRECTORY), test.settings);
	}
}


TEST(FindDirectory, FallsBackToThePasswordEntryWithoutHome)
{
	EnvironmentOverride root("LIBBE_ROOT", NULL);
	EnvironmentOverride home("HOME", NULL);
	// Cleared too, since the settings path would otherwise follow it and not the home directory
	// from the password entry.
	EnvironmentOverride config("XDG_CONFIG_HOME", NULL);

	struct passwd* entry = getpwuid(getuid());
	ASSERT_NE(entry, nullptr);
	EXPECT_EQ(lookup(B_USER_DIRECTORY), entry->pw_dir);
	EXPECT_EQ(lookup(B_USER_SETTINGS_DIRECTORY),
		std::string(entry->pw_dir) + "/.config/libbe/settings");
}


TEST(FindDirectory, CreatesPrivateDirectoriesOnlyWhenAsked)
{
	ScratchDirectory scratch;
	std::string settings = lookup(B_USER_SETTINGS_DIRECTORY, true);
	ASSERT_EQ(settings, scratch.SettingsDirectory());

	// Each missing level on the way has to be made with the private mode, not just the last one.
	for (const std::string& made : { scratch.HomeDirectory(),
			scratch.HomeDirectory() + "/config", settings }) {
		struct stat st;
		ASSERT_EQ(stat(made.c_str(), &st), 0) << made;
		EXPECT_TRUE(S_ISDIR(st.st_mode));
		// The mask leaves only the permission bits, as st_mode also holds the file type.
		EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
	}

	// Asking again for what exists is fine.
	EXPECT_EQ(lookup(B_USER_SETTINGS_DIRECTORY, true), settings);
}


TEST(FindDirectory, EnsureUserDirectoriesMakesTheSettingsDirectory)
{
	ScratchDirectory scratch;
	EXPECT_EQ(BPrivate::ensure_user_directories(), B_OK);
	EXPECT_TRUE(fs::is_directory(scratch.SettingsDirectory()));
}


TEST(FindDirectory, ReportsWhatCannotBeFoundOrMade)
{
	ScratchDirectory scratch;

	// A file standing where a directory has to be made.
	fs::create_directories(scratch.HomeDirectory());
	FILE* file = fopen((scratch.HomeDirectory() + "/config").c_str(), "w");
	ASSERT_NE(file, nullptr);
	fclose(file);
	// Starts out with a valid path, so that the checks after the call show that a failure unsets
	// it rather than leaving the old value.
	BPath path("/stale");
	EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, true), B_NOT_A_DIRECTORY);
	EXPECT_EQ(path.InitCheck(), B_NO_INIT);
	EXPECT_EQ(path.Path(), nullptr);

	// A directory this host has no place for.
	path.SetTo("/stale");
	// Here createIt is left at its default, so the error comes from the lookup itself and not from
	// making a directory.
	EXPECT_EQ(find_directory(B_TRASH_DIRECTORY, &path), B_BAD_VALUE);
	EXPECT_EQ(path.Path(), nullptr);
	EXPECT_EQ(find_directory(B_USER_DIRECTORY, NULL), B_BAD_VALUE);

	// The C form: the buffer has to hold the path and its terminator.
	std::string expected = scratch.HomeDirectory();
	// Exactly the path plus its terminator. Passing size() - 1 leaves room for the characters but
	// not for the terminator and has to fail; the full size has to succeed, which pins the limit
	// from both sides.
	std::vector<char> buffer(expected.size() + 1);
	EXPECT_EQ(find_directory(B_USER_DIRECTORY, 0, false, buffer.data(), buffer.size() - 1),
		B_NAME_TOO_LONG);
	EXPECT_EQ(find_directory(B_USER_DIRECTORY, 0, false, buffer.data(), buffer.size()),
		B_OK);
	EXPECT_EQ(std::string(buffer.data()), expected);
	EXPECT_EQ(find_directory(B_USER_DIRECTORY, 0, false, NULL, 100), B_BAD_VALUE);
}
