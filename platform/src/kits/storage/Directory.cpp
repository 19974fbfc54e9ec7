// SPDX-License-Identifier: MIT
#include <Directory.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <Entry.h>
#include <Path.h>

#include <ErrnoTranslation.h>

#include "PathTools.h"


// Only a handle to start names from: no read permission is needed, and
// the directory stays usable after its mode changes.
static const int kDirectoryOpenFlags = O_PATH | O_DIRECTORY;


BDirectory::BDirectory()
{
}


BDirectory::BDirectory(const char* path)
{
	SetTo(path);
}


BDirectory::BDirectory(const BEntry* entry)
{
	SetTo(entry);
}


BDirectory::BDirectory(const BDirectory* dir, const char* path)
{
	SetTo(dir, path);
}


BDirectory::~BDirectory()
{
}


status_t
BDirectory::SetTo(const char* path)
{
	return _Open(AT_FDCWD, path, kDirectoryOpenFlags, B_DIRECTORY_NODE);
}


status_t
BDirectory::SetTo(const BEntry* entry)
{
	BPath path;
	status_t status = entry != NULL ? entry->GetPath(&path) : B_BAD_VALUE;
	if (status != B_OK)
		return _SetInitError(status);
	return SetTo(path.Path());
}


status_t
BDirectory::SetTo(const BDirectory* dir, const char* path)
{
	if (dir == NULL || dir->InitCheck() != B_OK)
		return _SetInitError(B_BAD_VALUE);
	return _Open(dir->_DirFD(), path, kDirectoryOpenFlags, B_DIRECTORY_NODE);
}


status_t
BDirectory::GetEntry(BEntry* entry) const
{
	if (entry == NULL)
		return B_BAD_VALUE;
	if (InitCheck() != B_OK) {
		entry->Unset();
		return B_NO_INIT;
	}

	std::string path;
	status_t status = BPrivate::descriptor_path(_DirFD(), path);
	if (status != B_OK) {
		entry->Unset();
		return status;
	}
	return entry->SetTo(path.c_str());
}


bool
BDirectory::Contains(const char* path, int32 nodeFlags) const
{
	if (path == NULL || path[0] == '\0' || InitCheck() != B_OK)
		return false;

	struct stat st;
	if (fstatat(_DirFD(), path, &st, AT_SYMLINK_NOFOLLOW) != 0)
		return false;

	int32 flavor;
	if (S_ISDIR(st.st_mode))
		flavor = B_DIRECTORY_NODE;
	else if (S_ISLNK(st.st_mode))
		flavor = B_SYMLINK_NODE;
	else
		flavor = B_FILE_NODE;
	return (flavor & nodeFlags) != 0;
}


status_t
BDirectory::CreateDirectory(const char* path, BDirectory* directory)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	if (InitCheck() != B_OK)
		return B_NO_INIT;

	if (mkdirat(_DirFD(), path, 0777) != 0)
		return BPrivate::status_from_errno();
	if (directory != NULL)
		return directory->SetTo(this, path);
	return B_OK;
}


int
BDirectory::_DirFD() const
{
	return InitCheck() == B_OK ? _FD() : -1;
}


// #pragma mark -


status_t
create_directory(const char* path, mode_t mode)
{
	std::string tidy;
	status_t status = BPrivate::tidy_path(path, NULL, tidy);
	if (status != B_OK)
		return status;

	// Each directory on the way, from the top down. Another process making
	// the same directory at the same time is no failure.
	size_t end = 0;
	do {
		end = tidy.find('/', end + 1);
		std::string part = tidy.substr(0, end);
		if (mkdir(part.c_str(), mode) == 0)
			continue;
		if (errno != EEXIST)
			return BPrivate::status_from_errno();

		struct stat st;
		if (stat(part.c_str(), &st) != 0)
			return BPrivate::status_from_errno();
		if (!S_ISDIR(st.st_mode))
			return B_NOT_A_DIRECTORY;
	} while (end != std::string::npos);

	return B_OK;
}
