// SPDX-License-Identifier: MIT
#include <FindDirectory.h>

#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <Directory.h>
#include <Path.h>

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
	directory_which	which;
	base_directory	base;
	const char*		subPath;
};


const directory_place kPlaces[] = {
	{ B_USER_DIRECTORY,				kHomeBase,		NULL },
	{ B_USER_CONFIG_DIRECTORY,		kConfigBase,	NULL },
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
	{ B_USER_DATA_DIRECTORY,		kDataBase,		NULL },
	{ B_USER_CACHE_DIRECTORY,		kCacheBase,		NULL },
	{ B_SYSTEM_TEMP_DIRECTORY,		kTempBase,		NULL }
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


status_t
user_home(std::string& home)
{
	const char* variable = absolute_variable("HOME");
	if (variable != NULL) {
		home = variable;
		return B_OK;
	}

	long size = sysconf(_SC_GETPW_R_SIZE_MAX);
	std::vector<char> buffer(size > 0 ? size : 16384);
	struct passwd entry;
	struct passwd* result = NULL;
	if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) != 0
		|| result == NULL || result->pw_dir == NULL || result->pw_dir[0] != '/') {
		return B_ENTRY_NOT_FOUND;
	}

	home = result->pw_dir;
	return B_OK;
}


// The base directory below the XDG variable, or below home when it is
// not set, with the platform's own folder name added.
status_t
xdg_base(const char* variable, const char* fallback, std::string& base)
{
	const char* value = absolute_variable(variable);
	if (value != NULL) {
		base = value;
	} else {
		status_t status = user_home(base);
		if (status != B_OK)
			return status;
		base += '/';
		base += fallback;
	}
	base += "/libbe";
	return B_OK;
}


status_t
base_path(base_directory base, std::string& path)
{
	const char* root = getenv("LIBBE_ROOT");
	if (root != NULL && root[0] != '\0') {
		static const char* const kRootPaths[] = {
			"home",
			"home/config",
			"home/config/data",
			"home/config/cache",
			"tmp"
		};
		return BPrivate::tidy_path(root, kRootPaths[base], path);
	}

	switch (base) {
		case kHomeBase:
			return user_home(path);
		case kConfigBase:
			return xdg_base("XDG_CONFIG_HOME", ".config", path);
		case kDataBase:
			return xdg_base("XDG_DATA_HOME", ".local/share", path);
		case kCacheBase:
			return xdg_base("XDG_CACHE_HOME", ".cache", path);
		case kTempBase:
		{
			const char* temp = absolute_variable("TMPDIR");
			path = temp != NULL ? temp : "/tmp";
			return B_OK;
		}
	}
	return B_BAD_VALUE;
}


status_t
directory_path(directory_which which, bool createIt, std::string& path)
{
	const directory_place* place = NULL;
	for (const directory_place& candidate : kPlaces) {
		if (candidate.which == which)
			place = &candidate;
	}
	if (place == NULL)
		return B_BAD_VALUE;

	std::string base;
	status_t status = base_path(place->base, base);
	if (status == B_OK)
		status = BPrivate::tidy_path(base.c_str(), place->subPath, path);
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
	return path->SetTo(found.c_str());
}
