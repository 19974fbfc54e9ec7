// SPDX-License-Identifier: MIT
#include <Node.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include <ErrnoTranslation.h>


node_ref::node_ref()
	:
	device((dev_t)-1),
	node((ino_t)-1)
{
}


node_ref::node_ref(const node_ref& other)
	:
	device(other.device),
	node(other.node)
{
}


bool
node_ref::operator==(const node_ref& other) const
{
	return device == other.device && node == other.node;
}


bool
node_ref::operator!=(const node_ref& other) const
{
	return !(*this == other);
}


node_ref&
node_ref::operator=(const node_ref& other)
{
	device = other.device;
	node = other.node;
	return *this;
}


// #pragma mark -


BNode::BNode()
	:
	fFD(-1),
	fStatus(B_NO_INIT)
{
}


BNode::BNode(const char* path)
	:
	fFD(-1),
	fStatus(B_NO_INIT)
{
	SetTo(path);
}


BNode::BNode(const BEntry* entry)
	:
	fFD(-1),
	fStatus(B_NO_INIT)
{
	SetTo(entry);
}


BNode::BNode(const BDirectory* dir, const char* path)
	:
	fFD(-1),
	fStatus(B_NO_INIT)
{
	SetTo(dir, path);
}


BNode::~BNode()
{
	Unset();
}


status_t
BNode::InitCheck() const
{
	return fStatus;
}


status_t
BNode::SetTo(const char* path)
{
	return _Open(AT_FDCWD, path, O_PATH, B_ANY_NODE);
}


status_t
BNode::SetTo(const BEntry* entry)
{
	BPath path;
	status_t status = entry != NULL ? entry->GetPath(&path) : B_BAD_VALUE;
	if (status != B_OK)
		return _SetInitError(status);
	return SetTo(path.Path());
}


status_t
BNode::SetTo(const BDirectory* dir, const char* path)
{
	if (dir == NULL || dir->InitCheck() != B_OK)
		return _SetInitError(B_BAD_VALUE);
	return _Open(dir->_DirFD(), path, O_PATH, B_ANY_NODE);
}


void
BNode::Unset()
{
	if (fFD >= 0)
		close(fFD);
	fFD = -1;
	fStatus = B_NO_INIT;
}


status_t
BNode::GetStat(struct stat* st) const
{
	if (st == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (fstat(fFD, st) != 0)
		return BPrivate::status_from_errno();
	return B_OK;
}


status_t
BNode::_StatPath(std::string& path, bool& followLink) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;

	// The descriptor's own link in /proc reaches the node whatever became
	// of its name, and works for the handle-only descriptors of
	// directories, which the f* calls refuse.
	char link[64];
	snprintf(link, sizeof(link), "/proc/self/fd/%d", fFD);
	path = link;
	followLink = true;
	return B_OK;
}


status_t
BNode::_SetInitError(status_t error)
{
	Unset();
	return fStatus = error;
}


status_t
BNode::_Open(int dirFD, const char* path, int openFlags, uint32 flavors)
{
	Unset();
	if (path == NULL || path[0] == '\0')
		return _SetInitError(B_BAD_VALUE);

	// Non-blocking while opening, so that a FIFO or a device standing where
	// a file is expected cannot stall the caller; cleared again below.
	int fd;
	do {
		fd = openat(dirFD, path, openFlags | O_CLOEXEC | O_NONBLOCK, 0666);
	} while (fd < 0 && errno == EINTR);
	if (fd < 0)
		return _SetInitError(BPrivate::status_from_errno());

	// O_DIRECTORY already made sure of the kind. Otherwise the kind decides,
	// and only a node that is no regular file needs blocking I/O back: for
	// regular files the flag changes nothing, which spares two calls on the
	// path of every settings save.
	status_t status = B_OK;
	if ((openFlags & O_DIRECTORY) == 0) {
		struct stat st;
		if (fstat(fd, &st) != 0)
			status = BPrivate::status_from_errno();
		else if (S_ISDIR(st.st_mode) && (flavors & B_DIRECTORY_NODE) == 0)
			status = B_IS_A_DIRECTORY;
		else if (!S_ISDIR(st.st_mode) && flavors == B_DIRECTORY_NODE)
			status = B_NOT_A_DIRECTORY;
		else if (!S_ISREG(st.st_mode) && (openFlags & O_PATH) == 0) {
			int statusFlags = fcntl(fd, F_GETFL);
			if (statusFlags < 0
				|| fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) {
				status = BPrivate::status_from_errno();
			}
		}
	}

	if (status != B_OK) {
		close(fd);
		return _SetInitError(status);
	}

	fFD = fd;
	return fStatus = B_OK;
}
