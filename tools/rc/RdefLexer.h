// SPDX-License-Identifier: MIT
/*
 * Splits resource definition text into tokens. Comments vanish, #include
 * splices in the named file (relative to the including one), numbers and
 * escapes are decoded here so the parser only sees values.
 */
#ifndef _RC_RDEF_LEXER_H
#define _RC_RDEF_LEXER_H


#include <vector>

#include "RdefToken.h"


namespace BPrivate {


class RdefLexer {
public:
								RdefLexer(const std::string& fileName,
									const std::string& text, int32 depth = 0);

	//!	Appends the tokens and, at the very end, one B_RDEF_END token.
			status_t			Tokenize(std::vector<RdefToken>& tokens,
									std::string& error);

private:
			char				_Peek(size_t ahead = 0) const;
			char				_Next();
			RdefPosition		_Position() const;
			status_t			_Fail(const RdefPosition& position,
									const std::string& message);

			status_t			_SkipSpaceAndComments();
			status_t			_ReadNumber(RdefToken& token);
			status_t			_ReadCharacterCode(RdefToken& token);
			status_t			_ReadString(RdefToken& token);
			status_t			_ReadRaw(RdefToken& token);
			status_t			_ReadEscape(std::string& bytes);
			status_t			_Include(const RdefPosition& position,
									std::vector<RdefToken>& tokens);

			std::shared_ptr<const std::string> fFileName;
			const std::string&	fText;
			size_t				fOffset;
			int32				fLine;
			int32				fColumn;
			int32				fDepth;
			std::string*		fError;
};


}	// namespace BPrivate


#endif	// _RC_RDEF_LEXER_H
