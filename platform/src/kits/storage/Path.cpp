// SPDX-License-Identifier: MIT
#include <Path.h>

#include <string.h>
#include <sys/stat.h>

#include <Directory.h>
#include <Entry.h>
#include <TypeConstants.h>

#include <ErrnoTranslation.h>

#include "PathTools.h"


// A flattened entry_ref as the platform lays it out on x86: the device
// (int32) and the directory's inode number (int64), packed, then the name
// with its NUL.
static const size_t kRefDeviceOffset = 0;
// The int64 starts right after the 4-byte device and so may be unaligned; access it with memcpy,
// as Flatten does.
static const size_t kRefDirectoryOffset = 4;
static const size_t kRefNameOffset = 12;


BPath::BPath()
	:
	fStatus(B_NO_INIT)
{
}


// A constructor cannot return the error, so InitCheck() has to be asked for it.
BPath::BPath(const char* path, const char* leaf, bool normalize)
	:
	fStatus(B_NO_INIT)
{
	SetTo(path, leaf, normalize);
}


BPath::BPath(const BDirectory* dir, const char* leaf, bool normalize)
	:
	fStatus(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}


BPath::BPath(const BEntry* entry)
	:
	fStatus(B_NO_INIT)
{
	SetTo(entry);
}


BPath::BPath(const BPath& other)
	:
	fName(other.fName),
	fStatus(other.fStatus)
{
}


BPath::~BPath()
{
}


status_t
BPath::InitCheck() const
{
	return fStatus;
}


// The normalize flag changes nothing: tidy_path resolves "." and ".." as text in either case, and
// symbolic links are not followed.
status_t
BPath::SetTo(const char* path, const char* leaf, bool)
{
	return _SetTo(path, leaf);
}


status_t
BPath::SetTo(const BDirectory* dir, const char* leaf, bool)
{
	if (dir == NULL || dir->InitCheck() != B_OK) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}

	// Taken from the open descriptor, so a directory renamed since it was opened yields its
	// present path, and a removed one fails with B_ENTRY_NOT_FOUND.
	std::string dirPath;
	status_t status = BPrivate::descriptor_path(dir->_DirFD(), dirPath);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return _SetTo(dirPath.c_str(), leaf);
}


status_t
BPath::SetTo(const BEntry* entry)
{
	if (entry == NULL) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}

	status_t status = entry->GetPath(this);
	if (status != B_OK) {
		// Unset() resets the status to B_NO_INIT, so the real error must be stored after it.
		Unset();
		fStatus = status;
	}
	return status;
}


void
BPath::Unset()
{
	fName.clear();
	fStatus = B_NO_INIT;
}


// Works on a copy, so a failed append leaves the old path intact and valid. Appending "../c" to
// "/a/b" gives "/a/c"; a path with a leading slash is refused, and NULL changes nothing.
status_t
BPath::Append(const char* path, bool)
{
	if (fStatus != B_OK)
		return B_BAD_VALUE;
	if (path == NULL)
		return B_OK;

	std::string joined;
	status_t status = BPrivate::tidy_path(fName.c_str(), path, joined);
	if (status != B_OK)
		return status;

	fName.swap(joined);
	return B_OK;
}


const char*
BPath::Path() const
{
	return fStatus == B_OK ? fName.c_str() : NULL;
}


// Points into fName, so the result lasts only until the path changes. For "/a/b" the last slash is
// at 2 and the leaf starts at 3.
const char*
BPath::Leaf() const
{
	if (fStatus != B_OK)
		return NULL;

	// The leaf of "/" is the empty string, as there is no name after it.
	return fName.c_str() + fName.rfind('/') + 1;
}


status_t
BPath::GetParent(BPath* path) const
{
	if (path == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (fName == "/")
		return B_ENTRY_NOT_FOUND;

	size_t slash = fName.rfind('/');
	// "/a" has its only slash at 0 and gives "/", while "/a/b" gives "/a". The parent is complete
	// before the swap, so path may be this very object.
	std::string parent = slash == 0 ? std::string("/") : fName.substr(0, slash);
	path->fName.swap(parent);
	path->fStatus = B_OK;
	return B_OK;
}


bool
BPath::operator==(const BPath& other) const
{
	// Two paths that are not set compare equal even when their error codes differ.
	if (fStatus != B_OK || other.fStatus != B_OK)
		return fStatus != B_OK && other.fStatus != B_OK;
	return fName == other.fName;
}


bool
BPath::operator==(const char* path) const
{
	const char* own = Path();
	// With at least one side NULL, this holds only when both are.
	if (own == NULL || path == NULL)
		return own == path;
	return strcmp(own, path) == 0;
}


bool
BPath::operator!=(const BPath& other) const
{
	return !(*this == other);
}


bool
BPath::operator!=(const char* path) const
{
	return !(*this == path);
}


BPath&
BPath::operator=(const BPath& other)
{
	if (this != &other) {
		fName = other.fName;
		fStatus = other.fStatus;
	}
	return *this;
}


BPath&
BPath::operator=(const char* path)
{
	// NULL leaves B_NO_INIT here, whereas SetTo would report B_BAD_VALUE.
	if (path == NULL)
		Unset();
	else
		SetTo(path);
	return *this;
}


// The result is built apart from fName, so base and leaf may point into this object's own path. On
// failure the old path is dropped, unlike in Append.
status_t
BPath::_SetTo(const char* base, const char* leaf)
{
	std::string tidy;
	status_t status = BPrivate::tidy_path(base, leaf, tidy);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}

	fName.swap(tidy);
	return fStatus = B_OK;
}


// #pragma mark - BFlattenable


bool
BPath::IsFixedSize() const
{
	return false;
}


type_code
BPath::TypeCode() const
{
	return B_REF_TYPE;
}


// For "/a/bc" this is 12 + 2 + 1 = 15 bytes; for the root, stored as ".", it is 14.
ssize_t
BPath::FlattenedSize() const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	return kRefNameOffset + strlen(_RefName()) + 1;
}


status_t
BPath::Flatten(void* buffer, ssize_t size) const
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	// A negative size is the error code of an unset path.
	ssize_t needed = FlattenedSize();
	if (needed < 0)
		return (status_t)needed;
	if (size < needed)
		return B_BAD_VALUE;

	// The root is its own directory, named "." in it.
	size_t slash = fName.rfind('/');
	std::string directory = fName == "/" ? fName
		: slash == 0 ? std::string("/") : fName.substr(0, slash);
	struct stat st;
	// Only the parent directory has to exist; the entry itself is not looked at.
	if (stat(directory.c_str(), &st) != 0)
		return BPrivate::status_from_errno();
	if (!S_ISDIR(st.st_mode))
		return B_NOT_A_DIRECTORY;

	int32 device = (int32)st.st_dev;
	int64 inode = (int64)st.st_ino;
	const char* name = _RefName();
	uint8* out = (uint8*)buffer;
	memcpy(out + kRefDeviceOffset, &device, sizeof(device));
	memcpy(out + kRefDirectoryOffset, &inode, sizeof(inode));
	memcpy(out + kRefNameOffset, name, strlen(name) + 1);
	return B_OK;
}


bool
BPath::AllowsTypeCode(type_code code) const
{
	return code == B_REF_TYPE;
}


// Even a valid record ends in an error, with the previous path gone; the checks only decide which
// error it is.
status_t
BPath::Unflatten(type_code code, const void* buffer, ssize_t size)
{
	Unset();
	// The smallest record is 14 bytes: a one-character name and its NUL after the 12-byte head.
	if (!AllowsTypeCode(code) || buffer == NULL
		|| size < (ssize_t)kRefNameOffset + 2) {
		return fStatus = B_BAD_VALUE;
	}

	const char* name = (const char*)buffer + kRefNameOffset;
	size_t nameSpace = size - kRefNameOffset;
	// Bounded by the buffer, since the data may lack a NUL; nameLength then equals nameSpace and
	// the record is refused.
	size_t nameLength = strnlen(name, nameSpace);
	// No entry has a name that long, or with a '/' in it.
	if (nameLength == 0 || nameLength == nameSpace || nameLength >= B_FILE_NAME_LENGTH
		|| memchr(name, '/', nameLength) != NULL) {
		return fStatus = B_BAD_VALUE;
	}

	// Well-formed, but naming the directory needs a lookup by inode number,
	// which the host offers no process without special privileges.
	return fStatus = B_UNSUPPORTED;
}


// FlattenedSize and Flatten must both take the name from here, or the size reported would not
// match the bytes written.
const char*
BPath::_RefName() const
{
	const char* leaf = Leaf();
	return leaf == NULL || leaf[0] == '\0' ? "." : leaf;
}
