// SPDX-License-Identifier: MIT
/*
 * Names shared by the classes that describe files by their type: the two
 * sizes of icons, and what an application may be asked to do with a file.
 */
#ifndef _MIME_H
#define _MIME_H


enum icon_size {
	B_LARGE_ICON	= 32,
	B_MINI_ICON		= 16
};


enum app_verb {
	B_OPEN
};


#endif	// _MIME_H
