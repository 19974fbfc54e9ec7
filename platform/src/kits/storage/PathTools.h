// SPDX-License-Identifier: MIT
/*
 * Path handling shared by the storage kit's classes.
 */
#ifndef _PATH_TOOLS_H
#define _PATH_TOOLS_H


#include <string>

#include <SupportDefs.h>


namespace BPrivate {


// Joins base and leaf (leaf may be NULL) into an absolute path: a relative
// base is taken from the current directory; "." and empty components are
// dropped and ".." removes the component before it, without looking at the
// file system. Fails with B_BAD_VALUE on an empty base or an absolute leaf,
// and with B_NAME_TOO_LONG on a component or a path beyond the limits.
status_t	tidy_path(const char* base, const char* leaf, std::string& result);

// The absolute path of the node an open descriptor refers to.
status_t	descriptor_path(int fd, std::string& result);


}	// namespace BPrivate


#endif	// _PATH_TOOLS_H
