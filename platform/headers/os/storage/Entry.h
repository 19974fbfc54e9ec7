// SPDX-License-Identifier: MIT
/*
 * A named place in the file system; the entry need not exist, but the
 * directory it lies in must.
 */
#ifndef _ENTRY_H
#define _ENTRY_H


#include <sys/types.h>

#include <string>

#include <Statable.h>
#include <StorageDefs.h>


class BDirectory;
class BPath;


// An entry, named by its directory (device and inode number) and its own
// name in there. The name is the ref's own copy.
struct entry_ref {
								entry_ref();
								entry_ref(dev_t device, ino_t directory,
									const char* name);
								entry_ref(const entry_ref& other);
								~entry_ref();

			status_t			set_name(const char* name);

			bool				operator==(const entry_ref& other) const;
			bool				operator!=(const entry_ref& other) const;
			entry_ref&			operator=(const entry_ref& other);

			dev_t				device;
			ino_t				directory;
			char*				name;
};


class BEntry : public BStatable {
public:
								BEntry();
								BEntry(const char* path, bool traverse = false);
								BEntry(const BDirectory* dir, const char* path,
									bool traverse = false);
								BEntry(const BEntry& other);
	virtual						~BEntry();

			status_t			InitCheck() const;
			bool				Exists() const;

	// The entry itself: a symbolic link is not followed.
	virtual	status_t			GetStat(struct stat* st) const;

	// With traverse true, a symbolic link is followed to the entry it
	// points at; a dangling link fails with B_ENTRY_NOT_FOUND.
			status_t			SetTo(const char* path, bool traverse = false);
			status_t			SetTo(const BDirectory* dir, const char* path,
									bool traverse = false);
			void				Unset();

			status_t			GetPath(BPath* path) const;
			status_t			GetParent(BEntry* entry) const;
			status_t			GetName(char* buffer) const;

			status_t			Remove();

			BEntry&				operator=(const BEntry& other);
			bool				operator==(const BEntry& other) const;
			bool				operator!=(const BEntry& other) const;

private:
	virtual	status_t			_StatPath(std::string& path,
									bool& followLink) const;

			std::string			fPath;
			status_t			fStatus;
};


#endif	// _ENTRY_H
