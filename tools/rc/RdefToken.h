// SPDX-License-Identifier: MIT
/*
 * The tokens of resource definition text, each with the place it came from
 * so that every error can point at a file, line and column.
 */
#ifndef _RC_RDEF_TOKEN_H
#define _RC_RDEF_TOKEN_H


#include <memory>
#include <string>

#include <SupportDefs.h>


namespace BPrivate {


struct RdefPosition {
	// Shared by all tokens of one file; included files have their own.
	std::shared_ptr<const std::string> file;
	int32			line = 1;
	int32			column = 1;

	std::string		ToString() const;
};


enum RdefTokenKind {
	B_RDEF_END,
	B_RDEF_IDENTIFIER,
	B_RDEF_INTEGER,
	B_RDEF_STRING,
	B_RDEF_RAW,
	B_RDEF_PUNCTUATION
};


struct RdefToken {
	RdefTokenKind	kind = B_RDEF_END;
	RdefPosition	position;
	// The identifier's name, the punctuation character, the string's bytes
	// without a terminating NUL, or the raw literal's bytes.
	std::string		text;
	int64			value = 0;

	bool			Is(char punctuation) const
					{
						return kind == B_RDEF_PUNCTUATION && text.size() == 1
							&& text[0] == punctuation;
					}
	bool			IsWord(const char* word) const
					{ return kind == B_RDEF_IDENTIFIER && text == word; }
};


}	// namespace BPrivate


#endif	// _RC_RDEF_TOKEN_H
