// SPDX-License-Identifier: MIT
/*
 * What entries and nodes share: the stat record of the thing they stand
 * for, and the getters and setters built on it. Every answer is fresh from
 * the file system; nothing is cached.
 */
#ifndef _STATABLE_H
#define _STATABLE_H


#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include <SupportDefs.h>


struct node_ref;
class BVolume;


class BStatable {
public:
	virtual						~BStatable();

	virtual	status_t			GetStat(struct stat* st) const = 0;

			bool				IsFile() const;
			bool				IsDirectory() const;
			bool				IsSymLink() const;

			status_t			GetNodeRef(node_ref* ref) const;

			status_t			GetOwner(uid_t* owner) const;
			status_t			SetOwner(uid_t owner);
			status_t			GetGroup(gid_t* group) const;
			status_t			SetGroup(gid_t group);
			status_t			GetPermissions(mode_t* permissions) const;
			status_t			SetPermissions(mode_t permissions);

			status_t			GetSize(off_t* size) const;

	// Seconds since 1970. The host keeps no creation time that can be
	// set, nor one that stat reports: both creation time calls answer
	// B_UNSUPPORTED.
			status_t			GetModificationTime(time_t* mtime) const;
			status_t			SetModificationTime(time_t mtime);
			status_t			GetCreationTime(time_t* ctime) const;
			status_t			SetCreationTime(time_t ctime);
			status_t			GetAccessTime(time_t* atime) const;
			status_t			SetAccessTime(time_t atime);

			status_t			GetVolume(BVolume* volume) const;

private:
	// The host path the setters change the node through, and whether a
	// symbolic link there is to be followed.
	virtual	status_t			_StatPath(std::string& path,
									bool& followLink) const = 0;
};


#endif	// _STATABLE_H
