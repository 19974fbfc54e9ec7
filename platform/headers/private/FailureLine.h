// SPDX-License-Identifier: MIT
/*
 * The one line the kits print when something the user must know about
 * fails: at most 100 characters, and only printable ones, whatever the
 * environment or a host library put into it. Inline, so that the display
 * modules, which link nothing of the kits, print theirs the same way.
 */
#ifndef _FAILURE_LINE_H
#define _FAILURE_LINE_H


#include <stdio.h>

#include <string>


namespace BPrivate {


// Lines hold at most this many characters, without the newline.
const size_t kMaxFailureLine = 100;


// Control characters (a newline in a setting, an escape in a library's
// message) shown as '?', so that the text stays on its line.
inline std::string
PrintableText(std::string text)
{
	for (char& c : text) {
		if ((unsigned char)c < ' ' || c == 0x7f)
			c = '?';
	}
	return text;
}


// text cut to at most limit bytes, never inside a UTF-8 character (a
// window title's, a file name's), which would leave a broken one at the
// end of the line.
inline std::string
CutText(const std::string& text, size_t limit)
{
	if (text.size() <= limit)
		return text;
	size_t end = limit;
	// Back to the first byte of the character the cut falls in.
	while (end > 0 && ((unsigned char)text[end] & 0xc0) == 0x80)
		end--;
	return text.substr(0, end);
}


// Prints line to standard error, made printable and cut to its limit.
inline void
PrintFailureLine(const std::string& line)
{
	fprintf(stderr, "%s\n", PrintableText(CutText(line, kMaxFailureLine)).c_str());
}


}	// namespace BPrivate


#endif	// _FAILURE_LINE_H
