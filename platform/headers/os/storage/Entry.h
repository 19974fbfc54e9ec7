// SPDX-License-Identifier: MIT
/*
 * A named place in the file system; the entry need not exist, but the
 * directory it lies in must.
 */
#ifndef _ENTRY_H
#define _ENTRY_H


#include <string>

#include <StorageDefs.h>


class BDirectory;
class BPath;


class BEntry {
public:
								BEntry();
								BEntry(const char* path, bool traverse = false);
								BEntry(const BDirectory* dir, const char* path,
									bool traverse = false);
								BEntry(const BEntry& other);
								~BEntry();

			status_t			InitCheck() const;

	// With traverse true, a symbolic link is followed to the entry it
	// points at; a dangling link fails with B_ENTRY_NOT_FOUND.
			status_t			SetTo(const char* path, bool traverse = false);
			status_t			SetTo(const BDirectory* dir, const char* path,
									bool traverse = false);
			void				Unset();

			bool				Exists() const;
			bool				IsFile() const;
			bool				IsDirectory() const;
			bool				IsSymLink() const;

			status_t			GetPath(BPath* path) const;
			status_t			GetParent(BEntry* entry) const;
			status_t			GetName(char* buffer) const;

			status_t			Remove();

			BEntry&				operator=(const BEntry& other);
			bool				operator==(const BEntry& other) const;
			bool				operator!=(const BEntry& other) const;

private:
			std::string			fPath;
			status_t			fStatus;
};


#endif	// _ENTRY_H
