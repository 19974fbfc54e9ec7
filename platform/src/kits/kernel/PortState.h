// SPDX-License-Identifier: MIT
/*
 * What a process knows about its private directory: found once (again
 * after a fork, since the child may become another user) and never
 * changed, so any thread may read it without a lock.
 */
#ifndef _KERNEL_PORT_STATE_H
#define _KERNEL_PORT_STATE_H


#include <SupportDefs.h>

#include <string>

#include "KeyedHash.h"


namespace BPrivate {


struct DirectoryState {
	uint32		generation = 0;
	status_t	status = B_NO_INIT;
	std::string	path;
	HashKey		key;
};


const DirectoryState& directory_state();

// The keyed hash of a text for one purpose; equal inputs for different
// purposes give unrelated hashes.
uint64 directory_hash(const DirectoryState& state, const char* purpose,
	const std::string& text);

// The tag of the current name space (port_namespace_tag()), without a
// copy; empty without a directory.
const std::string& current_tag();

// flock() on the directory's lock file; -1 when it cannot be had, or when
// another process holds it and wait is false.
int lock_directory(const std::string& directory, bool wait = true);


}	// namespace BPrivate


#endif	// _KERNEL_PORT_STATE_H
