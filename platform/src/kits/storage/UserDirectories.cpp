// SPDX-License-Identifier: MIT
#include <UserDirectories.h>

#include <FindDirectory.h>
#include <Path.h>


namespace BPrivate {


// Creates the user settings directory if it is missing, and returns find_directory()'s status.
status_t
ensure_user_directories()
{
	BPath path;
	return find_directory(B_USER_SETTINGS_DIRECTORY, &path, true);
}


}	// namespace BPrivate
