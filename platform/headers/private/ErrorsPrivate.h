// SPDX-License-Identifier: MIT
/*
 * Status codes of the kits' own, for failures the platform has no name for.
 */
#ifndef _ERRORS_PRIVATE_H
#define _ERRORS_PRIVATE_H


#include <SupportDefs.h>


namespace BPrivate {


// Bytes from outside (a file, a resource, a message field, a reply) that
// are not what they claim to be. The value is the first general code after
// the platform's last, so no caller can take it for one of the platform's
// own.
const status_t kBadData = B_NOT_ALLOWED + 1;


}	// namespace BPrivate


#endif	// _ERRORS_PRIVATE_H
