// SPDX-License-Identifier: MIT
#include "TypeCode.h"

#include <ctype.h>
#include <stdio.h>


namespace BPrivate {


// Prints a code from its highest byte down, so 0x41424344 gives 'ABCD'; one quote, backslash or
// unprintable byte turns the whole code into hex, as in 0x00000001.
std::string
type_code_string(uint32 code)
{
	char text[16];
	bool printable = true;
	for (int32 shift = 24; shift >= 0; shift -= 8) {
		int c = (int)((code >> shift) & 0xFF);
		if (!isprint(c) || c == '\'' || c == '\\')
			printable = false;
	}
	if (printable) {
		snprintf(text, sizeof(text), "'%c%c%c%c'", (char)(code >> 24),
			(char)(code >> 16), (char)(code >> 8), (char)code);
	} else
		snprintf(text, sizeof(text), "0x%08x", (unsigned)code);
	return text;
}


}	// namespace BPrivate
