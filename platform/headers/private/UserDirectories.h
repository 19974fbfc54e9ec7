// SPDX-License-Identifier: MIT
/*
 * Set-up of the user's directory tree, for the kits that start a program.
 */
#ifndef _USER_DIRECTORIES_H
#define _USER_DIRECTORIES_H


#include <SupportDefs.h>


namespace BPrivate {


// Makes the user's settings directory, and the directories above it, when
// they are missing, as they would be on an installed system. Programs look
// up that directory without asking for it to be created.
status_t ensure_user_directories();


}	// namespace BPrivate


#endif	// _USER_DIRECTORIES_H
