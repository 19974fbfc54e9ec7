// SPDX-License-Identifier: MIT
/*
 * The user's directory tree as the kits see it: directories the platform has
 * no name for, and its set-up for the kits that start a program.
 */
#ifndef _USER_DIRECTORIES_H
#define _USER_DIRECTORIES_H


#include <FindDirectory.h>
#include <SupportDefs.h>


namespace BPrivate {


// The user's own data and cache directories, which find_directory() takes
// beside the platform's names. The numbers follow the platform's last user
// directory, so they never stand for one of its own.
const directory_which kUserDataDirectory = (directory_which)(B_USER_SOUNDS_DIRECTORY + 1);
const directory_which kUserCacheDirectory = (directory_which)(B_USER_SOUNDS_DIRECTORY + 2);


// Makes the user's settings directory, and the directories above it, when
// they are missing, as they would be on an installed system. Programs look
// up that directory without asking for it to be created.
status_t ensure_user_directories();


}	// namespace BPrivate


#endif	// _USER_DIRECTORIES_H
