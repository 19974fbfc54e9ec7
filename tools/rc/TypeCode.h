// SPDX-License-Identifier: MIT
/*
 * Four-character codes as the tools print them in messages and listings.
 */
#ifndef _RC_TYPE_CODE_H
#define _RC_TYPE_CODE_H


#include <string>

#include <SupportDefs.h>


namespace BPrivate {


/*!	'ABCD' when every byte is printable ASCII, and a hex number otherwise,
	so that no code is ever shown ambiguously.
*/
std::string type_code_string(uint32 code);


}	// namespace BPrivate


#endif	// _RC_TYPE_CODE_H
