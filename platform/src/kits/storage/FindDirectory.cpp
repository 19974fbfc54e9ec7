// SPDX-License-Identifier: MIT
#include <FindDirectory.h>

#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include <Directory.h>
#include <Path.h>
#include <UserDirectories.h>

#include "PathTools.h"


namespace {


// What a directory is found below. With LIBBE_ROOT set, these follow the
// platform's own tree under that root; otherwise they follow the host's
// conventions for per-user files (the XDG base directories).
enum base_directory {
	kHomeBase,
	kConfigBase,
	kDataBase,
	kCacheBase,
	kTempBase
};


struct directory_place {
	directory_which		which;
	base_directory		base;
	std::string_view	subPath;
};


const directory_place kPlaces[] = {
	{ B_USER_DIRECTORY,				kHomeBase,		"" },
	{ B_USER_CONFIG_DIRECTORY,		kConfigBase,	"" },
	{ B_USER_ADDONS_DIRECTORY,		kConfigBase,	"add-ons" },
	{ B_USER_BOOT_DIRECTORY,		kConfigBase,	"boot" },
	{ B_USER_FONTS_DIRECTORY,		kDataBase,		"fonts" },
	{ B_USER_LIB_DIRECTORY,			kConfigBase,	"lib" },
	{ B_USER_SETTINGS_DIRECTORY,	kConfigBase,	"settings" },
	{ B_USER_DESKBAR_DIRECTORY,		kConfigBase,	"be" },
	{ B_USER_PRINTERS_DIRECTORY,	kConfigBase,	"settings/printers" },
	{ B_USER_TRANSLATORS_DIRECTORY,	kConfigBase,	"add-ons/Translators" },
	{ B_USER_MEDIA_NODES_DIRECTORY,	kConfigBase,	"add-ons/media" },
	{ B_USER_SOUNDS_DIRECTORY,		kDataBase,		"sounds" },
	{ BPrivate::kUserDataDirectory,	kDataBase,		"" },
	{ BPrivate::kUserCacheDirectory,	kCacheBase,		"" },
	{ B_COMMON_TEMP_DIRECTORY,		kTempBase,		"" }
};

// Everything made on request is private to the user: settings and caches
// are nobody else's business.
const mode_t kCreateMode = 0700;


// The value of an environment variable when it is set to an absolute
// path; relative values are ignored, as the XDG rules ask.
const char*
absolute_variable(const char* name)
{
	const char* value = getenv(name);
	return value != NULL && value[0] == '/' ? value : NULL;
}


// HOME when it is an absolute path, else the password entry's home, kept
// in storage.
const char*
user_home(std::string& storage)
{
	const char* variable = absolute_variable("HOME");
	if (variable != NULL)
		return variable;

	long size = sysconf(_SC_GETPW_R_SIZE_MAX);
	std::vector<char> buffer(size > 0 ? size : 16384);
	struct passwd entry;
	struct passwd* result = NULL;
	if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) != 0
		|| result == NULL || result->pw_dir == NULL || result->pw_dir[0] != '/') {
		return NULL;
	}

	storage = result->pw_dir;
	return storage.c_str();
}


// The directory below the XDG variable, or below home when it is not set,
// in the platform's own folder; one tidy pass makes the whole path.
status_t
xdg_path(const char* variable, std::string_view fallback, std::string_view subPath,
	std::string& path)
{
	const char* value = absolute_variable(variable);
	if (value != NULL)
		return BPrivate::tidy_path_below(value, { "libbe", subPath }, path);

	std::string storage;
	const char* home = user_home(storage);
	if (home == NULL)
		return B_ENTRY_NOT_FOUND;
	return BPrivate::tidy_path_below(home, { fallback, "libbe", subPath }, path);
}


status_t
place_path(const directory_place& place, std::string& path)
{
	const char* root = getenv("LIBBE_ROOT");
	if (root != NULL && root[0] != '\0') {
		static const std::string_view kRootPaths[] = {
			"home",
			"home/config",
			"home/config/data",
			"home/config/cache",
			"tmp"
		};
		return BPrivate::tidy_path_below(root, { kRootPaths[place.base], place.subPath },
			path);
	}

	switch (place.base) {
		case kHomeBase:
		{
			std::string storage;
			const char* home = user_home(storage);
			if (home == NULL)
				return B_ENTRY_NOT_FOUND;
			return BPrivate::tidy_path_below(home, { place.subPath }, path);
		}
		case kConfigBase:
			return xdg_path("XDG_CONFIG_HOME", ".config", place.subPath, path);
		case kDataBase:
			return xdg_path("XDG_DATA_HOME", ".local/share", place.subPath, path);
		case kCacheBase:
			return xdg_path("XDG_CACHE_HOME", ".cache", place.subPath, path);
		case kTempBase:
		{
			const char* temp = absolute_variable("TMPDIR");
			return BPrivate::tidy_path_below(temp != NULL ? temp : "/tmp", { place.subPath },
				path);
		}
	}
	return B_BAD_VALUE;
}


// Found from the environment alone; the file system is asked only to make
// what is missing, when that is asked for.
status_t
directory_path(directory_which which, bool createIt, std::string& path)
{
	const directory_place* place = NULL;
	for (const directory_place& candidate : kPlaces) {
		if (candidate.which == which) {
			place = &candidate;
			break;
		}
	}
	if (place == NULL)
		return B_BAD_VALUE;

	status_t status = place_path(*place, path);
	if (status == B_OK && createIt)
		status = create_directory(path.c_str(), kCreateMode);
	return status;
}


}	// namespace


status_t
find_directory(directory_which which, dev_t, bool createIt, char* path, int32 length)
{
	if (path == NULL || length <= 0)
		return B_BAD_VALUE;

	std::string found;
	status_t status = directory_path(which, createIt, found);
	if (status != B_OK)
		return status;
	if (found.size() >= (size_t)length)
		return B_NAME_TOO_LONG;

	memcpy(path, found.c_str(), found.size() + 1);
	return B_OK;
}


status_t
find_directory(directory_which which, BPath* path, bool createIt, BVolume*)
{
	if (path == NULL)
		return B_BAD_VALUE;

	// A failed lookup leaves no earlier path behind for the caller to use
	// by mistake.
	std::string found;
	status_t status = directory_path(which, createIt, found);
	if (status != B_OK) {
		path->Unset();
		return status;
	}
	return BPrivate::PathAccess::SetTidy(*path, std::move(found));
}
