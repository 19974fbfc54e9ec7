// SPDX-License-Identifier: MIT
#include <File.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include <ErrnoTranslation.h>


static const uint32 kAccessModeMask = 0x0003;


// The host's open flags for one of the platform's open modes, or -1 for a
// mode that makes no sense.
static int
host_open_flags(uint32 openMode)
{
	int flags;
	switch (openMode & kAccessModeMask) {
		case B_READ_ONLY:
			// Erasing a file that is opened only for reading would lose its
			// data for nothing (the host would truncate anyway).
			if ((openMode & B_ERASE_FILE) != 0)
				return -1;
			flags = O_RDONLY;
			break;
		case B_WRITE_ONLY:
			flags = O_WRONLY;
			break;
		case B_READ_WRITE:
			flags = O_RDWR;
			break;
		default:
			return -1;
	}

	if ((openMode & B_CREATE_FILE) != 0)
		flags |= O_CREAT;
	if ((openMode & B_FAIL_IF_EXISTS) != 0)
		flags |= O_EXCL;
	if ((openMode & B_ERASE_FILE) != 0)
		flags |= O_TRUNC;
	if ((openMode & B_OPEN_AT_END) != 0)
		flags |= O_APPEND;
	return flags;
}


static bool
valid_io(const void* buffer, size_t size)
{
	return (buffer != NULL || size == 0) && size <= (size_t)SSIZE_MAX;
}


// #pragma mark -


BFile::BFile()
	:
	fMode(0)
{
}


BFile::BFile(const char* path, uint32 openMode)
	:
	fMode(0)
{
	SetTo(path, openMode);
}


BFile::BFile(const BEntry* entry, uint32 openMode)
	:
	fMode(0)
{
	SetTo(entry, openMode);
}


BFile::BFile(const BDirectory* dir, const char* path, uint32 openMode)
	:
	fMode(0)
{
	SetTo(dir, path, openMode);
}


BFile::~BFile()
{
}


status_t
BFile::SetTo(const char* path, uint32 openMode)
{
	return _SetTo(AT_FDCWD, path, openMode);
}


status_t
BFile::SetTo(const BEntry* entry, uint32 openMode)
{
	BPath path;
	status_t status = entry != NULL ? entry->GetPath(&path) : B_BAD_VALUE;
	if (status != B_OK)
		return _SetInitError(status);
	return _SetTo(AT_FDCWD, path.Path(), openMode);
}


status_t
BFile::SetTo(const BDirectory* dir, const char* path, uint32 openMode)
{
	if (dir == NULL || dir->InitCheck() != B_OK)
		return _SetInitError(B_BAD_VALUE);
	return _SetTo(dir->_DirFD(), path, openMode);
}


bool
BFile::IsReadable() const
{
	uint32 access = fMode & kAccessModeMask;
	return InitCheck() == B_OK && (access == B_READ_ONLY || access == B_READ_WRITE);
}


bool
BFile::IsWritable() const
{
	uint32 access = fMode & kAccessModeMask;
	return InitCheck() == B_OK && (access == B_WRITE_ONLY || access == B_READ_WRITE);
}


ssize_t
BFile::Read(void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (!valid_io(buffer, size))
		return B_BAD_VALUE;

	ssize_t result;
	do {
		result = read(_FD(), buffer, size);
	} while (result < 0 && errno == EINTR);
	return result < 0 ? BPrivate::status_from_errno() : result;
}


ssize_t
BFile::Write(const void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (!valid_io(buffer, size))
		return B_BAD_VALUE;

	ssize_t result;
	do {
		result = write(_FD(), buffer, size);
	} while (result < 0 && errno == EINTR);
	return result < 0 ? BPrivate::status_from_errno() : result;
}


ssize_t
BFile::ReadAt(off_t position, void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (position < 0 || !valid_io(buffer, size))
		return B_BAD_VALUE;

	ssize_t result;
	do {
		result = pread(_FD(), buffer, size, position);
	} while (result < 0 && errno == EINTR);
	return result < 0 ? BPrivate::status_from_errno() : result;
}


ssize_t
BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (position < 0 || !valid_io(buffer, size))
		return B_BAD_VALUE;

	ssize_t result;
	do {
		result = pwrite(_FD(), buffer, size, position);
	} while (result < 0 && errno == EINTR);
	return result < 0 ? BPrivate::status_from_errno() : result;
}


off_t
BFile::Seek(off_t position, uint32 seekMode)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (seekMode != SEEK_SET && seekMode != SEEK_CUR && seekMode != SEEK_END)
		return B_BAD_VALUE;

	off_t result = lseek(_FD(), position, (int)seekMode);
	return result < 0 ? BPrivate::status_from_errno() : result;
}


off_t
BFile::Position() const
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;

	off_t result = lseek(_FD(), 0, SEEK_CUR);
	return result < 0 ? BPrivate::status_from_errno() : result;
}


status_t
BFile::SetSize(off_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (size < 0)
		return B_BAD_VALUE;

	int result;
	do {
		result = ftruncate(_FD(), size);
	} while (result != 0 && errno == EINTR);
	return result != 0 ? BPrivate::status_from_errno() : B_OK;
}


status_t
BFile::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;

	struct stat st;
	status_t status = GetStat(&st);
	if (status != B_OK)
		return status == B_NO_INIT ? B_FILE_ERROR : status;

	*size = st.st_size;
	return B_OK;
}


status_t
BFile::_SetTo(int dirFD, const char* path, uint32 openMode)
{
	int flags = host_open_flags(openMode);
	if (flags < 0)
		return _SetInitError(B_BAD_VALUE);

	status_t status = _Open(dirFD, path, flags, B_FILE_NODE | B_SYMLINK_NODE);
	if (status == B_OK)
		fMode = openMode;
	return status;
}
