// SPDX-License-Identifier: MIT
#include <Entry.h>

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <Directory.h>
#include <Path.h>

#include <ErrnoTranslation.h>

#include "PathTools.h"


// Two ways to name a file system entry: entry_ref by device, directory node and a name it owns,
// BEntry by a path. Every BEntry::SetTo() that gets as far as a path ends in the variant taking a
// plain path, which tidies it, resolves a link if asked and requires the parent directory to
// exist. The other methods depend on fStatus being B_OK and go back to the file system by path
// each time, so they see the entry as it is at that moment. No descriptor is kept open.
entry_ref::entry_ref()
	:
	device((dev_t)-1),
	directory((ino_t)-1),
	name(NULL)
{
}


entry_ref::entry_ref(dev_t device, ino_t directory, const char* name)
	:
	device(device),
	directory(directory),
	name(NULL)
{
	// The name has to be NULL before this call, because set_name() frees the old one.
	set_name(name);
}


entry_ref::entry_ref(const entry_ref& other)
	:
	device(other.device),
	directory(other.directory),
	name(NULL)
{
	set_name(other.name);
}


entry_ref::~entry_ref()
{
	free(name);
}


status_t
entry_ref::set_name(const char* newName)
{
	// The copy is made before the old name is freed, so the old name survives a lack of memory and
	// may itself be passed in.
	char* copy = NULL;
	if (newName != NULL) {
		copy = strdup(newName);
		if (copy == NULL)
			return B_NO_MEMORY;
	}
	free(name);
	name = copy;
	return B_OK;
}


bool
entry_ref::operator==(const entry_ref& other) const
{
	if (device != other.device || directory != other.directory)
		return false;
	// strcmp() cannot take NULL; two refs without a name are equal if the rest matches.
	if (name == NULL || other.name == NULL)
		return name == other.name;
	return strcmp(name, other.name) == 0;
}


bool
entry_ref::operator!=(const entry_ref& other) const
{
	return !(*this == other);
}


entry_ref&
entry_ref::operator=(const entry_ref& other)
{
	if (this != &other) {
		device = other.device;
		directory = other.directory;
		set_name(other.name);
	}
	return *this;
}


// #pragma mark -


BEntry::BEntry()
	:
	fStatus(B_NO_INIT)
{
}


BEntry::BEntry(const char* path, bool traverse)
	:
	fStatus(B_NO_INIT)
{
	SetTo(path, traverse);
}


BEntry::BEntry(const BDirectory* dir, const char* path, bool traverse)
	:
	fStatus(B_NO_INIT)
{
	SetTo(dir, path, traverse);
}


BEntry::BEntry(const BEntry& other)
	:
	BStatable(),
	fPath(other.fPath),
	fStatus(other.fStatus)
{
}


BEntry::~BEntry()
{
}


status_t
BEntry::InitCheck() const
{
	return fStatus;
}


status_t
BEntry::SetTo(const char* path, bool traverse)
{
	// Clears the path up front, so each early return below leaves an error status and no stale
	// path.
	Unset();

	std::string tidy;
	status_t status = BPrivate::tidy_path(path, NULL, tidy);
	if (status != B_OK)
		return fStatus = status;

	struct stat st;
	// lstat() looks at the link itself. If nothing is there the path is kept as given, since an
	// entry may name a file yet to be created.
	if (traverse && lstat(tidy.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
		char target[PATH_MAX];
		// Resolves the whole chain of links, and fails when the final target does not exist.
		if (realpath(tidy.c_str(), target) == NULL)
			return fStatus = BPrivate::status_from_errno();
		tidy = target;
	}

	// The entry itself may be missing, but not the directory it lies in.
	if (tidy != "/") {
		// For "/a/b" the last slash is at 2, giving "/a"; for "/a" it is at 0, and the minimum of
		// 1 keeps the root's slash.
		std::string parent = tidy.substr(0, std::max<size_t>(tidy.rfind('/'), 1));
		if (stat(parent.c_str(), &st) != 0)
			return fStatus = BPrivate::status_from_errno();
		if (!S_ISDIR(st.st_mode))
			return fStatus = B_NOT_A_DIRECTORY;
	}

	fPath.swap(tidy);
	return fStatus = B_OK;
}


status_t
BEntry::SetTo(const BDirectory* dir, const char* path, bool traverse)
{
	if (dir == NULL || dir->InitCheck() != B_OK || path == NULL) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	// An absolute path overrides the directory, which must be valid even so.
	if (path[0] == '/')
		return SetTo(path, traverse);

	std::string dirPath;
	status_t status = BPrivate::descriptor_path(dir->_DirFD(), dirPath);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	dirPath += '/';
	dirPath += path;
	return SetTo(dirPath.c_str(), traverse);
}


void
BEntry::Unset()
{
	fPath.clear();
	fStatus = B_NO_INIT;
}


status_t
BEntry::_StatPath(std::string& path, bool& followLink) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	path = fPath;
	followLink = false;
	return B_OK;
}


bool
BEntry::Exists() const
{
	struct stat st;
	// A link counts as existing even when its target is gone.
	return fStatus == B_OK && lstat(fPath.c_str(), &st) == 0;
}


status_t
BEntry::GetStat(struct stat* st) const
{
	if (st == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (lstat(fPath.c_str(), st) != 0)
		return BPrivate::status_from_errno();
	return B_OK;
}


status_t
BEntry::GetPath(BPath* path) const
{
	if (path == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK) {
		path->Unset();
		return B_NO_INIT;
	}
	return path->SetTo(fPath.c_str());
}


status_t
BEntry::GetParent(BEntry* entry) const
{
	if (entry == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (fPath == "/")
		return B_ENTRY_NOT_FOUND;

	std::string parent = fPath.substr(0, std::max<size_t>(fPath.rfind('/'), 1));
	// The parent path is a separate string, so an entry may be passed to its own GetParent().
	return entry->SetTo(parent.c_str());
}


status_t
BEntry::GetName(char* buffer) const
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;

	// Components are shorter than B_FILE_NAME_LENGTH by construction.
	const char* leaf = fPath == "/" ? "/" : fPath.c_str() + fPath.rfind('/') + 1;
	// The caller's buffer must hold B_FILE_NAME_LENGTH bytes.
	snprintf(buffer, B_FILE_NAME_LENGTH, "%s", leaf);
	return B_OK;
}


status_t
BEntry::Remove()
{
	if (fStatus != B_OK)
		return B_NO_INIT;

	struct stat st;
	if (lstat(fPath.c_str(), &st) != 0)
		return BPrivate::status_from_errno();

	// A link to a directory is unlinked, not followed, and rmdir() refuses a directory that still
	// has entries. The object keeps its path afterwards.
	int result = S_ISDIR(st.st_mode) ? rmdir(fPath.c_str()) : unlink(fPath.c_str());
	return result != 0 ? BPrivate::status_from_errno() : B_OK;
}


BEntry&
BEntry::operator=(const BEntry& other)
{
	if (this != &other) {
		fPath = other.fPath;
		fStatus = other.fStatus;
	}
	return *this;
}


bool
BEntry::operator==(const BEntry& other) const
{
	// Two entries that are not set are equal, whatever their errors; one set and one not are
	// different.
	if (fStatus != B_OK || other.fStatus != B_OK)
		return fStatus != B_OK && other.fStatus != B_OK;
	return fPath == other.fPath;
}


bool
BEntry::operator!=(const BEntry& other) const
{
	return !(*this == other);
}
