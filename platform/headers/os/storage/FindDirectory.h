// SPDX-License-Identifier: MIT
/*
 * Where the platform's well-known directories are.
 */
#ifndef _FIND_DIRECTORY_H
#define _FIND_DIRECTORY_H


#include <sys/types.h>

#include <SupportDefs.h>


class BPath;
class BVolume;


// The platform's numbering; only some of its directories have a place on
// this host (find_directory answers B_BAD_VALUE for the others).
typedef enum {
	B_DESKTOP_DIRECTORY				= 0,
	B_TRASH_DIRECTORY				= 1,

	B_BEOS_DIRECTORY				= 1000,
	B_COMMON_TEMP_DIRECTORY			= 2014,

	B_USER_DIRECTORY				= 3000,
	B_USER_CONFIG_DIRECTORY			= 3001,
	B_USER_ADDONS_DIRECTORY			= 3002,
	B_USER_BOOT_DIRECTORY			= 3003,
	B_USER_FONTS_DIRECTORY			= 3004,
	B_USER_LIB_DIRECTORY			= 3005,
	B_USER_SETTINGS_DIRECTORY		= 3006,
	B_USER_DESKBAR_DIRECTORY		= 3007,
	B_USER_PRINTERS_DIRECTORY		= 3008,
	B_USER_TRANSLATORS_DIRECTORY	= 3009,
	B_USER_MEDIA_NODES_DIRECTORY	= 3010,
	B_USER_SOUNDS_DIRECTORY			= 3011
} directory_which;


// With createIt false nothing is created: the path is given whether the
// directory exists or not. With createIt true every missing directory on
// the way is made. The volume is accepted and ignored: every directory
// here lies on the one volume the host has.
status_t	find_directory(directory_which which, dev_t volume, bool createIt,
				char* path, int32 length);
status_t	find_directory(directory_which which, BPath* path,
				bool createIt = false, BVolume* volume = NULL);


#endif	// _FIND_DIRECTORY_H
