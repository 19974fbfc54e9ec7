// SPDX-License-Identifier: MIT
/*
 * An open directory of the file system, and the list of its entries. One
 * made from an absolute path is opened when first needed (InitCheck() or
 * anything else that looks at it); a file opened relative to it before
 * that is found by the joined path in one lookup.
 */
#ifndef _DIRECTORY_H
#define _DIRECTORY_H


#include <memory>

#include <EntryList.h>
#include <Node.h>


class BEntry;

namespace BPrivate {
	struct DirectoryIteration;
}


class BDirectory : public BNode, public BEntryList {
public:
								BDirectory();
								BDirectory(const char* path);
								BDirectory(const BEntry* entry);
								BDirectory(const BDirectory* dir, const char* path);
	virtual						~BDirectory();

			status_t			SetTo(const char* path);
			status_t			SetTo(const BEntry* entry);
			status_t			SetTo(const BDirectory* dir, const char* path);
			void				Unset();

	// The entry of this directory itself.
			status_t			GetEntry(BEntry* entry) const;

	// Whether path, taken relative to this directory, names an entry of
	// one of the given flavours.
			bool				Contains(const char* path,
									int32 nodeFlags = B_ANY_NODE) const;

			status_t			CreateDirectory(const char* path,
									BDirectory* directory);

	// The entries in the host's order. GetNextEntry() and GetNextRef()
	// leave out "." and "..", GetNextDirents() does not; CountEntries()
	// counts without them and rewinds.
	virtual	status_t			GetNextEntry(BEntry* entry,
									bool traverse = false);
	virtual	status_t			GetNextRef(entry_ref* ref);
	virtual	int32				GetNextDirents(struct dirent* buffer,
									size_t length, int32 count = INT_MAX);
	virtual	status_t			Rewind();
	virtual	int32				CountEntries();

private:
	friend class BNode;
	friend class BFile;
	friend class BEntry;
	friend class BPath;

	// The descriptor that names relative to this directory start from;
	// -1 while the directory is not open.
			int					_DirFD() const;
	// The next entry but "." and ".."; B_ENTRY_NOT_FOUND past the last.
			status_t			_NextNamedEntry(struct dirent** entry);

	// The reading position, made on first use: the node itself is only a
	// handle, which cannot be read.
			std::unique_ptr<BPrivate::DirectoryIteration> fIteration;
};


// Makes path and every missing directory above it with the given mode.
// B_OK when path already is a directory.
status_t	create_directory(const char* path, mode_t mode);


#endif	// _DIRECTORY_H
