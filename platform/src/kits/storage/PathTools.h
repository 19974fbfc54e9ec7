// SPDX-License-Identifier: MIT
/*
 * Path handling shared by the storage kit's classes.
 */
#ifndef _PATH_TOOLS_H
#define _PATH_TOOLS_H


#include <initializer_list>
#include <string>
#include <string_view>

#include <Path.h>
#include <SupportDefs.h>


namespace BPrivate {


// Joins base and leaf (leaf may be NULL) into an absolute path: a relative
// base is taken from the current directory; "." and empty components are
// dropped and ".." removes the component before it, without looking at the
// file system. Fails with B_BAD_VALUE on an empty base or an absolute leaf,
// and with B_NAME_TOO_LONG on a component or a path beyond the limits.
status_t	tidy_path(const char* base, const char* leaf, std::string& result);
// The same for the kit's own names below base, relative paths that are tidy
// already (empty ones are left out): only base is looked through, the names
// are copied.
status_t	tidy_path_below(const char* base,
				std::initializer_list<std::string_view> names, std::string& result);

// For the kit's own paths that are tidy already (from tidy_path_below()),
// which a path takes over as they are.
struct PathAccess {
	static status_t SetTidy(BPath& path, std::string&& tidyPath)
	{
		path.fName = std::move(tidyPath);
		return path.fStatus = B_OK;
	}
};

// The absolute path of the node an open descriptor refers to.
status_t	descriptor_path(int fd, std::string& result);


}	// namespace BPrivate


#endif	// _PATH_TOOLS_H
