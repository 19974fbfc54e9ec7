// SPDX-License-Identifier: MIT
/*
 * Every getter is one GetStat() away; every setter goes to the host through
 * the path the subclass names, so that a node changes itself and an entry
 * that is a symbolic link changes the link, as on the platform.
 */


#include <Statable.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Node.h>
#include <Volume.h>

#include <ErrnoTranslation.h>


// Implements file attributes on top of two calls that subclasses answer: GetStat() for reading and
// _StatPath() for writing. A getter takes a fresh stat each time, so nothing is cached between
// calls. A setter asks for a path and a followLink flag, then passes both to the host call, whose
// errno becomes a status. Getters with an output pointer refuse NULL and leave the target
// unchanged when GetStat() fails.
BStatable::~BStatable()
{
}


// A failed GetStat() also gives false, so false does not prove that the node exists with another
// type. The two tests below work the same way.
bool
BStatable::IsFile() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISREG(st.st_mode);
}


bool
BStatable::IsDirectory() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISDIR(st.st_mode);
}


bool
BStatable::IsSymLink() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISLNK(st.st_mode);
}


// Device and inode number are taken from the same stat, so the pair belongs to one node.
status_t
BStatable::GetNodeRef(node_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;

	struct stat st;
	status_t status = GetStat(&st);
	if (status != B_OK)
		return status;
	ref->device = st.st_dev;
	ref->node = st.st_ino;
	return B_OK;
}


status_t
BStatable::GetOwner(uid_t* owner) const
{
	if (owner == NULL)
		return B_BAD_VALUE;

	struct stat st;
	status_t status = GetStat(&st);
	if (status == B_OK)
		*owner = st.st_uid;
	return status;
}


status_t
BStatable::SetOwner(uid_t owner)
{
	std::string path;
	bool followLink;
	status_t status = _StatPath(path, followLink);
	if (status != B_OK)
		return status;

	// A group of -1 tells the host to leave the group alone. With followLink false, a symbolic
	// link itself is changed and not its target.
	if (fchownat(AT_FDCWD, path.c_str(), owner, (gid_t)-1,
			followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
		return BPrivate::status_from_errno();
	return B_OK;
}


status_t
BStatable::GetGroup(gid_t* group) const
{
	if (group == NULL)
		return B_BAD_VALUE;

	struct stat st;
	status_t status = GetStat(&st);
	if (status == B_OK)
		*group = st.st_gid;
	return status;
}


status_t
BStatable::SetGroup(gid_t group)
{
	std::string path;
	bool followLink;
	status_t status = _StatPath(path, followLink);
	if (status != B_OK)
		return status;

	// Here the owner is the -1 that stays unchanged.
	if (fchownat(AT_FDCWD, path.c_str(), (uid_t)-1, group,
			followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
		return BPrivate::status_from_errno();
	return B_OK;
}


status_t
BStatable::GetPermissions(mode_t* permissions) const
{
	if (permissions == NULL)
		return B_BAD_VALUE;

	struct stat st;
	status_t status = GetStat(&st);
	// The file type bits are removed: a regular file's mode 0100644 is reported as 0644.
	if (status == B_OK)
		*permissions = st.st_mode & ~S_IFMT;
	return status;
}


// Type bits in the argument are masked off, so a whole st_mode can be passed in.
status_t
BStatable::SetPermissions(mode_t permissions)
{
	std::string path;
	bool followLink;
	status_t status = _StatPath(path, followLink);
	if (status != B_OK)
		return status;

	// The host keeps no permissions of a symbolic link itself: it says so
	// with ENOTSUP, which is B_UNSUPPORTED here.
	if (fchmodat(AT_FDCWD, path.c_str(), permissions & ~S_IFMT,
			followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
		return BPrivate::status_from_errno();
	return B_OK;
}


status_t
BStatable::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;

	struct stat st;
	status_t status = GetStat(&st);
	if (status == B_OK)
		*size = st.st_size;
	return status;
}


status_t
BStatable::GetModificationTime(time_t* mtime) const
{
	if (mtime == NULL)
		return B_BAD_VALUE;

	struct stat st;
	status_t status = GetStat(&st);
	if (status == B_OK)
		*mtime = st.st_mtime;
	return status;
}


// One of the two times, the other left as it is.
static status_t
set_time(const std::string& path, bool followLink, bool modification,
	time_t time)
{
	// utimensat() takes the access time first and the modification time second. UTIME_OMIT keeps
	// an entry as it is, so no stat is needed to preserve the other time.
	struct timespec times[2];
	times[0].tv_nsec = UTIME_OMIT;
	times[1].tv_nsec = UTIME_OMIT;
	struct timespec& changed = times[modification ? 1 : 0];
	changed.tv_sec = time;
	// This replaces the omit mark, without which the new time would be ignored; it also sets the
	// time to a whole second.
	changed.tv_nsec = 0;

	if (utimensat(AT_FDCWD, path.c_str(), times,
			followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
		return BPrivate::status_from_errno();
	return B_OK;
}


status_t
BStatable::SetModificationTime(time_t mtime)
{
	std::string path;
	bool followLink;
	status_t status = _StatPath(path, followLink);
	if (status != B_OK)
		return status;
	return set_time(path, followLink, true, mtime);
}


// A NULL pointer is still reported as B_BAD_VALUE; otherwise *ctime stays unwritten.
status_t
BStatable::GetCreationTime(time_t* ctime) const
{
	if (ctime == NULL)
		return B_BAD_VALUE;
	return B_UNSUPPORTED;
}


status_t
BStatable::SetCreationTime(time_t)
{
	return B_UNSUPPORTED;
}


status_t
BStatable::GetAccessTime(time_t* atime) const
{
	if (atime == NULL)
		return B_BAD_VALUE;

	struct stat st;
	status_t status = GetStat(&st);
	if (status == B_OK)
		*atime = st.st_atime;
	return status;
}


status_t
BStatable::SetAccessTime(time_t atime)
{
	std::string path;
	bool followLink;
	status_t status = _StatPath(path, followLink);
	if (status != B_OK)
		return status;
	return set_time(path, followLink, false, atime);
}


// If the stat succeeds, the result is that of BVolume::SetTo(), which gives B_ENTRY_NOT_FOUND and
// an unset device when the device number is not among the mounts.
status_t
BStatable::GetVolume(BVolume* volume) const
{
	if (volume == NULL)
		return B_BAD_VALUE;

	struct stat st;
	status_t status = GetStat(&st);
	if (status != B_OK)
		return status;
	return volume->SetTo(st.st_dev);
}
