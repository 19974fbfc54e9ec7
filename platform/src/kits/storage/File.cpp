// SPDX-License-Identifier: MIT
#include <File.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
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


// Clears O_NONBLOCK; false when it was not set (or cannot be cleared).
static bool
make_blocking(int fd)
{
	int statusFlags = fcntl(fd, F_GETFL);
	return statusFlags >= 0 && (statusFlags & O_NONBLOCK) != 0
		&& fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK) == 0;
}


// A file opened for writing may still be non-blocking from its opening: a
// regular file ignores the flag, so it is not cleared at once (see BNode).
// A FIFO or a device there shows it by a transfer that would block, or a
// write that stops short; it then becomes blocking for good and the
// transfer goes on as a blocking one would have. call(done) moves what is
// left after the first done bytes; whole: a write, complete only when all
// size bytes are moved.
template<typename Transfer>
static ssize_t
transfer(int fd, size_t size, bool whole, Transfer call)
{
	size_t done = 0;
	while (true) {
		ssize_t result = call(done);
		int error = errno;
		if (result < 0 && error == EINTR)
			continue;
		if (result > 0)
			done += result;

		bool stalled = result < 0 ? error == EAGAIN : whole && result > 0 && done < size;
		if (stalled && make_blocking(fd))
			continue;
		if (result < 0 && done == 0)
			return BPrivate::status_from_errno(error);
		return done;
	}
}


// Joins a directory's path and a relative path into buffer; false when the
// result would not fit.
static bool
join_path(const char* directory, size_t directoryLength, const char* path, char* buffer,
	size_t size)
{
	size_t pathLength = strlen(path);
	if (directoryLength + 1 + pathLength >= size)
		return false;

	memcpy(buffer, directory, directoryLength);
	buffer[directoryLength] = '/';
	memcpy(buffer + directoryLength + 1, path, pathLength + 1);
	return true;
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
	if (dir == NULL)
		return _SetInitError(B_BAD_VALUE);

	// While nothing has looked at the directory, its path, looked up now
	// together with the file's name, is what opening the directory and
	// then the file in it would have found: one path walk instead of two
	// opens and a close, and no moment between them. On failure the
	// directory is opened after all, to tell a directory that is not there
	// from a file that is not, as always.
	size_t dirPathLength;
	const char* dirPath = dir->_PathNotOpenedYet(&dirPathLength);
	char joined[PATH_MAX];
	if (dirPath != NULL && path != NULL && path[0] != '\0' && path[0] != '/'
		&& join_path(dirPath, dirPathLength, path, joined, sizeof(joined))
		&& _SetTo(AT_FDCWD, joined, openMode) == B_OK) {
		return B_OK;
	}

	if (dir->InitCheck() != B_OK)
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

	int fd = _FD();
	return transfer(fd, size, false, [&](size_t) { return read(fd, buffer, size); });
}


ssize_t
BFile::Write(const void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (!valid_io(buffer, size))
		return B_BAD_VALUE;

	int fd = _FD();
	return transfer(fd, size, true, [&](size_t done) {
		return write(fd, (const uint8*)buffer + done, size - done);
	});
}


ssize_t
BFile::ReadAt(off_t position, void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (position < 0 || !valid_io(buffer, size))
		return B_BAD_VALUE;

	int fd = _FD();
	return transfer(fd, size, false, [&](size_t) {
		return pread(fd, buffer, size, position);
	});
}


ssize_t
BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (position < 0 || !valid_io(buffer, size))
		return B_BAD_VALUE;

	int fd = _FD();
	return transfer(fd, size, true, [&](size_t done) {
		return pwrite(fd, (const uint8*)buffer + done, size - done, position + done);
	});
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
