// SPDX-License-Identifier: MIT
/*
 * An absolute path name in the file system. The entry it names need not
 * exist.
 */
#ifndef _PATH_H
#define _PATH_H


#include <string>

#include <Flattenable.h>
#include <StorageDefs.h>


class BDirectory;
class BEntry;

namespace BPrivate {
	struct PathAccess;
}


class BPath : public BFlattenable {
public:
								BPath();
								BPath(const char* path, const char* leaf = NULL,
									bool normalize = false);
								BPath(const BDirectory* dir,
									const char* leaf = NULL,
									bool normalize = false);
								BPath(const BEntry* entry);
								BPath(const BPath& other);
	virtual						~BPath();

			status_t			InitCheck() const;

	// A relative path is taken relative to the current directory. The path
	// is always tidied: "." and empty components go, and ".." takes away
	// the component before it. normalize is accepted for the platform's
	// sake; symbolic links are left as they are.
			status_t			SetTo(const char* path, const char* leaf = NULL,
									bool normalize = false);
			status_t			SetTo(const BDirectory* dir,
									const char* leaf = NULL,
									bool normalize = false);
			status_t			SetTo(const BEntry* entry);
			void				Unset();

	// Fails with B_BAD_VALUE, leaving the path as it was, on an unset path
	// or an absolute leaf.
			status_t			Append(const char* path, bool normalize = false);

	// NULL while the path is unset.
			const char*			Path() const;
			const char*			Leaf() const;

	// B_ENTRY_NOT_FOUND for "/", which has no parent.
			status_t			GetParent(BPath* path) const;

			bool				operator==(const BPath& other) const;
			bool				operator==(const char* path) const;
			bool				operator!=(const BPath& other) const;
			bool				operator!=(const char* path) const;
			BPath&				operator=(const BPath& other);
			BPath&				operator=(const char* path);

	// Flattened, a path is an entry_ref (B_REF_TYPE): the device and inode
	// number of its directory, which must exist, then its leaf name. The
	// host cannot find a directory by its inode number, so Unflatten()
	// checks the data and then answers B_UNSUPPORTED.
	virtual	bool				IsFixedSize() const;
	virtual	type_code			TypeCode() const;
	virtual	ssize_t				FlattenedSize() const;
	virtual	status_t			Flatten(void* buffer, ssize_t size) const;
	virtual	bool				AllowsTypeCode(type_code code) const;
	virtual	status_t			Unflatten(type_code code, const void* buffer,
									ssize_t size);

private:
	friend struct BPrivate::PathAccess;

			status_t			_SetTo(const char* base, const char* leaf);
	// The name the flattened form gives the path's entry.
			const char*			_RefName() const;

			std::string			fName;
			status_t			fStatus;
};


#endif	// _PATH_H
