// SPDX-License-Identifier: MIT
/*
 * A list of file system entries that is read one after the other; a
 * directory is one. All the ways of reading share one position.
 */
#ifndef _ENTRY_LIST_H
#define _ENTRY_LIST_H


#include <limits.h>

#include <SupportDefs.h>


struct dirent;
struct entry_ref;
class BEntry;


class BEntryList {
public:
								BEntryList();
	virtual						~BEntryList();

	// B_ENTRY_NOT_FOUND past the last entry.
	virtual	status_t			GetNextEntry(BEntry* entry,
									bool traverse = false) = 0;
	virtual	status_t			GetNextRef(entry_ref* ref) = 0;
	// The number of entries stored in buffer, 0 past the last one.
	virtual	int32				GetNextDirents(struct dirent* buffer,
									size_t length, int32 count = INT_MAX) = 0;

	virtual	status_t			Rewind() = 0;
	virtual	int32				CountEntries() = 0;
};


#endif	// _ENTRY_LIST_H
