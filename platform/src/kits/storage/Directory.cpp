// SPDX-License-Identifier: MIT
#include <Directory.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include <Entry.h>
#include <Path.h>

#include <ErrnoTranslation.h>

#include "PathTools.h"


namespace BPrivate {


struct DirectoryIteration {
	DirectoryIteration(DIR* dir) : dir(dir) {}
	~DirectoryIteration() { closedir(dir); }

	DIR*		dir;
};


}	// namespace BPrivate


using BPrivate::DirectoryIteration;


// The length of the record for entry in a buffer of dirents: the fixed part,
// the name and its NUL, rounded up so that the next record is aligned.
static size_t
dirent_record_length(const struct dirent* entry)
{
	size_t length = offsetof(struct dirent, d_name) + strlen(entry->d_name) + 1;
	const size_t alignment = alignof(struct dirent);
	return (length + alignment - 1) / alignment * alignment;
}


static bool
is_dot_or_dot_dot(const char* name)
{
	return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}


// #pragma mark -


// Only a handle to start names from: no read permission is needed, and
// the directory stays usable after its mode changes.
static const int kDirectoryOpenFlags = O_PATH | O_DIRECTORY;


BDirectory::BDirectory()
{
}


BDirectory::BDirectory(const char* path)
{
	// The constructor reports nothing, so what it opens shows only when the
	// directory is looked at: it is opened then. A file opened relative to
	// it before that goes by the joined path (BFile), which finds what
	// opening the directory at that moment would have. A relative path is
	// taken from the current directory as it is now.
	if (path != NULL && path[0] == '/')
		_OpenWhenNeeded(path, kDirectoryOpenFlags, B_DIRECTORY_NODE);
	else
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
	fIteration.reset();
	return _Open(AT_FDCWD, path, kDirectoryOpenFlags, B_DIRECTORY_NODE);
}


status_t
BDirectory::SetTo(const BEntry* entry)
{
	fIteration.reset();
	BPath path;
	status_t status = entry != NULL ? entry->GetPath(&path) : B_BAD_VALUE;
	if (status != B_OK)
		return _SetInitError(status);
	return SetTo(path.Path());
}


status_t
BDirectory::SetTo(const BDirectory* dir, const char* path)
{
	fIteration.reset();
	if (dir == NULL || dir->InitCheck() != B_OK)
		return _SetInitError(B_BAD_VALUE);
	return _Open(dir->_DirFD(), path, kDirectoryOpenFlags, B_DIRECTORY_NODE);
}


void
BDirectory::Unset()
{
	fIteration.reset();
	BNode::Unset();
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


status_t
BDirectory::GetNextEntry(BEntry* entry, bool traverse)
{
	if (entry == NULL)
		return B_BAD_VALUE;

	struct dirent* next;
	status_t status = _NextNamedEntry(&next);
	if (status == B_OK)
		status = entry->SetTo(this, next->d_name, traverse);
	if (status != B_OK)
		entry->Unset();
	return status;
}


status_t
BDirectory::GetNextRef(entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;

	struct stat st;
	status_t status = GetStat(&st);
	if (status != B_OK)
		return status;

	struct dirent* next;
	status = _NextNamedEntry(&next);
	if (status != B_OK)
		return status;

	status = ref->set_name(next->d_name);
	if (status != B_OK)
		return status;
	// An entry lies on its directory's device, even where another volume
	// is mounted on it.
	ref->device = st.st_dev;
	ref->directory = st.st_ino;
	return B_OK;
}


int32
BDirectory::GetNextDirents(struct dirent* buffer, size_t length, int32 count)
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	if (InitCheck() != B_OK)
		return B_NO_INIT;
	if (fIteration == NULL) {
		status_t status = Rewind();
		if (status != B_OK)
			return status;
	}

	DIR* dir = fIteration->dir;
	uint8* out = (uint8*)buffer;
	size_t used = 0;
	int32 stored = 0;
	while (stored < count) {
		long position = telldir(dir);
		errno = 0;
		struct dirent* entry = readdir(dir);
		if (entry == NULL) {
			if (errno != 0 && stored == 0)
				return BPrivate::status_from_errno();
			break;
		}

		size_t recordLength = dirent_record_length(entry);
		if (used + recordLength > length) {
			// Left for the next call, which may bring a bigger buffer.
			seekdir(dir, position);
			if (stored == 0)
				return B_NAME_TOO_LONG;
			break;
		}

		struct dirent* record = (struct dirent*)(out + used);
		memcpy(record, entry, offsetof(struct dirent, d_name));
		strcpy(record->d_name, entry->d_name);
		record->d_reclen = (unsigned short)recordLength;
		used += recordLength;
		stored++;
	}
	return stored;
}


status_t
BDirectory::Rewind()
{
	if (InitCheck() != B_OK)
		return B_NO_INIT;
	if (fIteration != NULL) {
		rewinddir(fIteration->dir);
		return B_OK;
	}

	// A descriptor that can be read, opened through the handle, so that it
	// is the same directory even if its name has changed since.
	int fd = openat(_DirFD(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return BPrivate::status_from_errno();
	DIR* dir = fdopendir(fd);
	if (dir == NULL) {
		status_t status = BPrivate::status_from_errno();
		close(fd);
		return status;
	}
	fIteration.reset(new(std::nothrow) DirectoryIteration(dir));
	if (fIteration == NULL) {
		closedir(dir);
		return B_NO_MEMORY;
	}
	return B_OK;
}


int32
BDirectory::CountEntries()
{
	status_t status = Rewind();
	if (status != B_OK)
		return status;

	int32 count = 0;
	struct dirent* entry;
	while ((status = _NextNamedEntry(&entry)) == B_OK)
		count++;

	Rewind();
	return status == B_ENTRY_NOT_FOUND ? count : status;
}


status_t
BDirectory::_NextNamedEntry(struct dirent** _entry)
{
	if (InitCheck() != B_OK)
		return B_NO_INIT;
	if (fIteration == NULL) {
		status_t status = Rewind();
		if (status != B_OK)
			return status;
	}

	while (true) {
		errno = 0;
		struct dirent* entry = readdir(fIteration->dir);
		if (entry == NULL)
			return errno != 0 ? BPrivate::status_from_errno() : B_ENTRY_NOT_FOUND;
		if (!is_dot_or_dot_dot(entry->d_name)) {
			*_entry = entry;
			return B_OK;
		}
	}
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
