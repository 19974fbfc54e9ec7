// SPDX-License-Identifier: MIT
/*
 * The one place where the host's errno values become the platform's status
 * codes. Every kit reports host failures through it, so a given errno means
 * the same status_t everywhere.
 */
#ifndef _ERRNO_TRANSLATION_H
#define _ERRNO_TRANSLATION_H


#include <SupportDefs.h>


namespace BPrivate {


// Meant for the errno of a call that failed. An errno of 0 therefore gives
// B_ERROR, never B_OK: a failure must not turn into success on the way. An
// errno without a counterpart gives B_ERROR.
status_t status_from_errno(int error);

// The same for the current value of errno.
status_t status_from_errno();


}	// namespace BPrivate


#endif	// _ERRNO_TRANSLATION_H
