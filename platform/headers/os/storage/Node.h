// SPDX-License-Identifier: MIT
/*
 * An open node of the file system: a file, a directory or a link. The
 * node owns its descriptor and closes it when it is unset or destroyed.
 */
#ifndef _NODE_H
#define _NODE_H


#include <sys/types.h>

#include <memory>

#include <Statable.h>
#include <StorageDefs.h>


class BDirectory;
class BEntry;

namespace BPrivate {
	struct DeferredOpen;
}


// A node, named by its device and its inode number there.
struct node_ref {
								node_ref();
								node_ref(const node_ref& other);

			bool				operator==(const node_ref& other) const;
			bool				operator!=(const node_ref& other) const;
			node_ref&			operator=(const node_ref& other);

			dev_t				device;
			ino_t				node;
};


class BNode : public BStatable {
public:
								BNode();
								BNode(const char* path);
								BNode(const BEntry* entry);
								BNode(const BDirectory* dir, const char* path);
	virtual						~BNode();

			status_t			InitCheck() const;

			status_t			SetTo(const char* path);
			status_t			SetTo(const BEntry* entry);
			status_t			SetTo(const BDirectory* dir, const char* path);
			void				Unset();

	virtual	status_t			GetStat(struct stat* st) const;

protected:
	// Opens path relative to the directory descriptor dirFD (AT_FDCWD for
	// the current directory) with the host's open flags; the node flavours
	// it accepts are told by flavors. Closes what was open before.
			status_t			_Open(int dirFD, const char* path, int openFlags,
									uint32 flavors);
	// Takes an absolute path to open as _Open() would, but only when the
	// node is first needed: by InitCheck() or anything else that looks at
	// it. Closes what was open before.
			void				_OpenWhenNeeded(const char* path, int openFlags,
									uint32 flavors);
	// The path given to _OpenWhenNeeded() and its length while nothing has
	// needed the node yet; NULL once it has been opened (or failed to), and
	// for every node opened at once.
			const char*			_PathNotOpenedYet(size_t* length) const;
			int					_FD() const
									{ _OpenIfNeeded(); return fFD; }
	// Closes what is open and records error as the result of InitCheck().
			status_t			_SetInitError(status_t error);

private:
								BNode(const BNode&);
			BNode&				operator=(const BNode&);

	virtual	status_t			_StatPath(std::string& path,
									bool& followLink) const;

			void				_OpenIfNeeded() const
									{ if (fDeferred != nullptr) _OpenDeferred(); }
			void				_OpenDeferred() const;

	// Set while an open is deferred, and kept until the node is set anew
	// (the open happens once, whichever thread needs the node first).
			std::unique_ptr<BPrivate::DeferredOpen> fDeferred;
	// Written by a deferred open, which a const call may trigger.
	mutable	int					fFD;
	mutable	status_t			fStatus;
};


#endif	// _NODE_H
