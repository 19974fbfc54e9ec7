// SPDX-License-Identifier: MIT
#include <Node.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <new>
#include <string>

#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include <ErrnoTranslation.h>


namespace BPrivate {


// Made for each directory a save looks up, so it is one allocation of a
// size the allocator keeps at hand; a longer path is opened at once.
struct DeferredOpen {
	static const size_t kPathSize = 960;

	DeferredOpen(size_t pathLength, int openFlags, uint32 flavors)
		:
		pathLength(pathLength),
		openFlags(openFlags),
		flavors(flavors)
	{
	}

	const size_t		pathLength;
	const int			openFlags;
	const uint32		flavors;
	std::once_flag		once;
	std::atomic<bool>	opened { false };
	char				path[kPathSize];
};


}	// namespace BPrivate


using BPrivate::DeferredOpen;


// Opens path relative to dirFD with the host's open flags and checks the
// node's kind against flavors; *_fd is set on B_OK only.
static status_t
open_node(int dirFD, const char* path, int openFlags, uint32 flavors, int* _fd)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;

	// Non-blocking while opening, so that a FIFO or a device standing where
	// a file is expected cannot stall the caller.
	int fd;
	do {
		fd = openat(dirFD, path, openFlags | O_CLOEXEC | O_NONBLOCK, 0666);
	} while (fd < 0 && errno == EINTR);
	if (fd < 0)
		return BPrivate::status_from_errno();

	// The host checks the kind itself where it can: O_DIRECTORY refuses
	// anything else, and opening a directory for writing fails with EISDIR
	// (B_IS_A_DIRECTORY). Only handles and files opened for reading need a
	// look, which also says whether blocking I/O must come back: a regular
	// file ignores the flag. A file opened for writing keeps it until its
	// first transfer that would block (BFile clears it then), so that a
	// save makes no calls beyond open, write and close.
	if ((openFlags & O_DIRECTORY) != 0 || (openFlags & O_ACCMODE) != O_RDONLY) {
		*_fd = fd;
		return B_OK;
	}

	status_t status = B_OK;
	struct stat st;
	if (fstat(fd, &st) != 0)
		status = BPrivate::status_from_errno();
	else if (S_ISDIR(st.st_mode) && (flavors & B_DIRECTORY_NODE) == 0)
		status = B_IS_A_DIRECTORY;
	else if (!S_ISDIR(st.st_mode) && flavors == B_DIRECTORY_NODE)
		status = B_NOT_A_DIRECTORY;
	else if (!S_ISREG(st.st_mode) && (openFlags & O_PATH) == 0) {
		int statusFlags = fcntl(fd, F_GETFL);
		if (statusFlags < 0 || fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK) != 0)
			status = BPrivate::status_from_errno();
	}

	if (status != B_OK) {
		close(fd);
		return status;
	}
	*_fd = fd;
	return B_OK;
}


// #pragma mark -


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
	_OpenIfNeeded();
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
	fDeferred.reset();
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
	if (InitCheck() != B_OK)
		return B_NO_INIT;
	if (fstat(fFD, st) != 0)
		return BPrivate::status_from_errno();
	return B_OK;
}


status_t
BNode::_StatPath(std::string& path, bool& followLink) const
{
	if (InitCheck() != B_OK)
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
	int fd;
	status_t status = open_node(dirFD, path, openFlags, flavors, &fd);
	if (status != B_OK)
		return _SetInitError(status);

	fFD = fd;
	return fStatus = B_OK;
}


void
BNode::_OpenWhenNeeded(const char* path, int openFlags, uint32 flavors)
{
	Unset();
	if (path == NULL || path[0] != '/') {
		_SetInitError(B_BAD_VALUE);
		return;
	}

	size_t length = strlen(path);
	if (length < DeferredOpen::kPathSize)
		fDeferred.reset(new(std::nothrow) DeferredOpen(length, openFlags, flavors));
	if (fDeferred == NULL) {
		_Open(AT_FDCWD, path, openFlags, flavors);
		return;
	}
	memcpy(fDeferred->path, path, length + 1);
}


const char*
BNode::_PathNotOpenedYet(size_t* length) const
{
	if (fDeferred == NULL || fDeferred->opened.load(std::memory_order_acquire))
		return NULL;
	*length = fDeferred->pathLength;
	return fDeferred->path;
}


void
BNode::_OpenDeferred() const
{
	DeferredOpen* deferred = fDeferred.get();
	if (deferred->opened.load(std::memory_order_acquire))
		return;

	std::call_once(deferred->once, [this, deferred] {
		int fd;
		status_t status = open_node(AT_FDCWD, deferred->path,
			deferred->openFlags, deferred->flavors, &fd);
		fFD = status == B_OK ? fd : -1;
		fStatus = status;
		deferred->opened.store(true, std::memory_order_release);
	});
}
