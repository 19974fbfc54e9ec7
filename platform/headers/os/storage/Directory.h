// SPDX-License-Identifier: MIT
/*
 * An open directory of the file system.
 */
#ifndef _DIRECTORY_H
#define _DIRECTORY_H


#include <Node.h>


class BEntry;


class BDirectory : public BNode {
public:
								BDirectory();
								BDirectory(const char* path);
								BDirectory(const BEntry* entry);
								BDirectory(const BDirectory* dir, const char* path);
	virtual						~BDirectory();

			status_t			SetTo(const char* path);
			status_t			SetTo(const BEntry* entry);
			status_t			SetTo(const BDirectory* dir, const char* path);

	// The entry of this directory itself.
			status_t			GetEntry(BEntry* entry) const;

	// Whether path, taken relative to this directory, names an entry of
	// one of the given flavours.
			bool				Contains(const char* path,
									int32 nodeFlags = B_ANY_NODE) const;

			status_t			CreateDirectory(const char* path,
									BDirectory* directory = NULL);

private:
	friend class BNode;
	friend class BFile;
	friend class BEntry;
	friend class BPath;

	// The descriptor that names relative to this directory start from;
	// -1 while the directory is not open.
			int					_DirFD() const;
};


// Makes path and every missing directory above it with the given mode.
// B_OK when path already is a directory.
status_t	create_directory(const char* path, mode_t mode);


#endif	// _DIRECTORY_H
