// SPDX-License-Identifier: MIT
/*
 * Positions count lines from 1 and columns in bytes from 1, as compilers
 * do, so that editors jump to the right place.
 */
#include "RdefLexer.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <limits>

#include <ErrorsPrivate.h>

#include "FileIO.h"


namespace BPrivate {


// Splits definition text into one flat list of tokens, each with its source position. Tokenize
// skips blanks and comments, looks at the next character and hands over to the matching reader,
// and all of them advance through _Next, which keeps offset, line and column in step. An include
// runs a nested lexer that appends to the same list, so a consumer sees no file boundaries except
// in the positions. The first error stops everything and is written to the caller's string, while
// tokens gathered before it stay in the list.
static const int32 kMaxIncludeDepth = 16;


std::string
RdefPosition::ToString() const
{
	return (file ? *file : std::string("<input>")) + ":" + std::to_string(line)
		+ ":" + std::to_string(column);
}


// The file name is held through a shared pointer that each position copies, so tokens from an
// included file can still name it after its lexer is gone.
RdefLexer::RdefLexer(const std::string& fileName, const std::string& text,
	int32 depth)
	:
	fFileName(std::make_shared<const std::string>(fileName)),
	fText(text),
	fOffset(0),
	fLine(1),
	fColumn(1),
	fDepth(depth),
	fError(NULL)
{
}


status_t
RdefLexer::Tokenize(std::vector<RdefToken>& tokens, std::string& error)
{
	// _Fail writes through this pointer, so it has to be set before any reader runs.
	fError = &error;
	for (;;) {
		status_t status = _SkipSpaceAndComments();
		if (status != B_OK)
			return status;

		RdefToken token;
		token.position = _Position();
		char c = _Peek();
		// _Peek returns NUL both at the end and for a real NUL byte in the text; the offset tells
		// them apart. Only the outermost lexer appends the closing token, otherwise the list would
		// seem to end after the first include.
		if (c == '\0' && fOffset >= fText.size()) {
			if (fDepth == 0)
				tokens.push_back(token);
			return B_OK;
		}

		if (isalpha((unsigned char)c) || c == '_') {
			token.kind = B_RDEF_IDENTIFIER;
			while (isalnum((unsigned char)_Peek()) || _Peek() == '_')
				token.text += _Next();
		} else if (isdigit((unsigned char)c)) {
			status = _ReadNumber(token);
		} else if (c == '\'') {
			status = _ReadCharacterCode(token);
		} else if (c == '"') {
			status = _ReadString(token);
		} else if (c == '$' && _Peek(1) == '"') {
			status = _ReadRaw(token);
		} else if (c == '#' && fText.compare(fOffset, 8, "#include") == 0) {
			// This test comes before the punctuation branch, which would take the '#' alone. The
			// included tokens are already in the list on return, so the directive adds none of its
			// own.
			status = _Include(token.position, tokens);
			if (status != B_OK)
				return status;
			continue;
		} else if (c != '\0' && strchr("(){},;=|-#", c) != NULL) {
			// strchr also matches the terminator of its string, hence the NUL test in the
			// condition: a NUL byte in the text is reported as \x00 instead of becoming
			// punctuation.
			token.kind = B_RDEF_PUNCTUATION;
			token.text = std::string(1, _Next());
		} else {
			char shown[8];
			snprintf(shown, sizeof(shown), isprint((unsigned char)c) ? "'%c'"
				: "\\x%02x", (unsigned char)c);
			return _Fail(token.position,
				std::string("unexpected character ") + shown);
		}
		if (status != B_OK)
			return status;
		tokens.push_back(token);
	}
}


char
RdefLexer::_Peek(size_t ahead) const
{
	return fOffset + ahead < fText.size() ? fText[fOffset + ahead] : '\0';
}


char
RdefLexer::_Next()
{
	if (fOffset >= fText.size())
		return '\0';
	char c = fText[fOffset++];
	if (c == '\n') {
		fLine++;
		fColumn = 1;
	} else
		fColumn++;
	return c;
}


RdefPosition
RdefLexer::_Position() const
{
	RdefPosition position;
	position.file = fFileName;
	position.line = fLine;
	position.column = fColumn;
	return position;
}


status_t
RdefLexer::_Fail(const RdefPosition& position, const std::string& message)
{
	*fError = position.ToString() + ": error: " + message;
	return kBadData;
}


status_t
RdefLexer::_SkipSpaceAndComments()
{
	for (;;) {
		char c = _Peek();
		if (fOffset >= fText.size())
			return B_OK;
		if (isspace((unsigned char)c)) {
			_Next();
		} else if (c == '/' && _Peek(1) == '/') {
			// The newline is left for the next round, where it counts as space.
			while (fOffset < fText.size() && _Peek() != '\n')
				_Next();
		} else if (c == '/' && _Peek(1) == '*') {
			RdefPosition start = _Position();
			_Next();
			_Next();
			while (!(_Peek() == '*' && _Peek(1) == '/')) {
				if (fOffset >= fText.size())
					return _Fail(start, "unterminated comment");
				_Next();
			}
			_Next();
			_Next();
		} else
			return B_OK;
	}
}


status_t
RdefLexer::_ReadNumber(RdefToken& token)
{
	token.kind = B_RDEF_INTEGER;
	uint32 base = 10;
	// A prefix selects the base: 0x1F is 31, 0b101 is 5 and 017 is 15. A single 0 stays decimal,
	// and 08 fails on its second digit.
	if (_Peek() == '0' && (_Peek(1) == 'x' || _Peek(1) == 'X')) {
		base = 16;
		_Next();
		_Next();
	} else if (_Peek() == '0' && (_Peek(1) == 'b' || _Peek(1) == 'B')) {
		base = 2;
		_Next();
		_Next();
	} else if (_Peek() == '0' && isalnum((unsigned char)_Peek(1)))
		base = 8;

	const uint64 kLimit = (uint64)std::numeric_limits<int64>::max();
	uint64 value = 0;
	int32 digits = 0;
	// Letters and underscores are consumed too, so "12ab" is an error at the 'a' rather than a
	// number followed by an identifier.
	while (isalnum((unsigned char)_Peek()) || _Peek() == '_') {
		RdefPosition position = _Position();
		char c = (char)tolower((unsigned char)_Next());
		uint32 digit = isdigit((unsigned char)c) ? (uint32)(c - '0')
			: c >= 'a' && c <= 'z' ? (uint32)(c - 'a' + 10) : 99;
		if (digit >= base) {
			return _Fail(position, std::string("invalid digit '") + c
				+ "' in a base " + std::to_string(base) + " number");
		}
		// Tests value * base + digit against the limit without overflowing. With
		// 922337203685477580 read so far, a 7 still fits and an 8 is refused. A minus sign is a
		// separate token, so values here are never negative.
		if (value > (kLimit - digit) / base)
			return _Fail(token.position, "integer too large");
		value = value * base + digit;
		digits++;
	}
	if (digits == 0 && base != 10 && base != 8)
		return _Fail(token.position, "number without digits");
	token.value = (int64)value;
	return B_OK;
}


status_t
RdefLexer::_ReadCharacterCode(RdefToken& token)
{
	token.kind = B_RDEF_INTEGER;
	_Next();
	std::string bytes;
	while (_Peek() != '\'') {
		if (fOffset >= fText.size() || _Peek() == '\n')
			return _Fail(token.position, "unterminated character code");
		if (_Peek() == '\\') {
			status_t status = _ReadEscape(bytes);
			if (status != B_OK)
				return status;
		} else
			bytes += _Next();
	}
	_Next();
	// Bytes are counted after escapes are resolved, so '\x41' is one, while a character encoded in
	// several bytes counts as several.
	if (bytes.empty() || bytes.size() > 4) {
		return _Fail(token.position,
			"a character code holds one to four characters");
	}
	// The first character ends up in the highest byte: 'AB' gives 0x4142. The cast to uint8 stops
	// bytes above 0x7F from being sign-extended over the earlier ones.
	uint32 value = 0;
	for (char c : bytes)
		value = value << 8 | (uint8)c;
	token.value = value;
	return B_OK;
}


status_t
RdefLexer::_ReadString(RdefToken& token)
{
	token.kind = B_RDEF_STRING;
	_Next();
	while (_Peek() != '"') {
		// A string must close on its own line, so a forgotten quote is reported where the string
		// starts instead of swallowing the text that follows.
		if (fOffset >= fText.size() || _Peek() == '\n')
			return _Fail(token.position, "unterminated string");
		if (_Peek() == '\\') {
			status_t status = _ReadEscape(token.text);
			if (status != B_OK)
				return status;
		} else
			token.text += _Next();
	}
	_Next();
	return B_OK;
}


status_t
RdefLexer::_ReadEscape(std::string& bytes)
{
	// Taken before the backslash is consumed, so errors point at it. Each successful escape
	// appends exactly one byte.
	RdefPosition position = _Position();
	_Next();
	char c = _Next();
	switch (c) {
		case 'n': bytes += '\n'; return B_OK;
		case 't': bytes += '\t'; return B_OK;
		case 'r': bytes += '\r'; return B_OK;
		case 'a': bytes += '\a'; return B_OK;
		case 'b': bytes += '\b'; return B_OK;
		case 'f': bytes += '\f'; return B_OK;
		case 'v': bytes += '\v'; return B_OK;
		case '\\': case '"': case '\'': case '?':
			bytes += c;
			return B_OK;
		case 'x':
		{
			// At most two digits, so "\x41BC" is "A" then "BC".
			uint32 value = 0;
			int32 digits = 0;
			while (digits < 2 && isxdigit((unsigned char)_Peek())) {
				char digit = (char)tolower((unsigned char)_Next());
				value = value * 16
					+ (isdigit((unsigned char)digit) ? digit - '0' : digit - 'a' + 10);
				digits++;
			}
			if (digits == 0)
				return _Fail(position, "\\x without hex digits");
			bytes += (char)value;
			return B_OK;
		}
		default:
			if (c >= '0' && c <= '7') {
				// Up to three octal digits: \101 is 65, or "A", and \377 is 255, but \400 would be
				// 256 and is refused since it does not fit a byte.
				uint32 value = (uint32)(c - '0');
				for (int32 i = 0; i < 2 && _Peek() >= '0' && _Peek() <= '7'; i++)
					value = value * 8 + (uint32)(_Next() - '0');
				if (value > 0xFF)
					return _Fail(position, "octal escape out of range");
				bytes += (char)value;
				return B_OK;
			}
			return _Fail(position, c == '\0' || c == '\n'
				? std::string("unterminated escape")
				: std::string("unknown escape '\\") + c + "'");
	}
}


status_t
RdefLexer::_ReadRaw(RdefToken& token)
{
	token.kind = B_RDEF_RAW;
	_Next();
	_Next();
	for (;;) {
		RdefPosition position = _Position();
		char high = _Peek();
		if (high == '"') {
			_Next();
			return B_OK;
		}
		// An empty literal has already returned above with no bytes. Spaces and line breaks are
		// not allowed between digits.
		if (fOffset >= fText.size() || high == '\n')
			return _Fail(token.position, "unterminated raw data");
		if (!isxdigit((unsigned char)high))
			return _Fail(position, "raw data holds hex digits only");
		_Next();
		char low = _Peek();
		if (low == '"')
			return _Fail(position, "odd number of hex digits in raw data");
		if (!isxdigit((unsigned char)low)) {
			return _Fail(_Position(), "raw data holds hex digits only");
		}
		_Next();
		// Both digits were checked above, so std::stoi cannot throw here; "FF" becomes the byte
		// 255.
		token.text += (char)std::stoi(std::string{high, low}, NULL, 16);
	}
}


status_t
RdefLexer::_Include(const RdefPosition& position, std::vector<RdefToken>& tokens)
{
	for (int32 i = 0; i < 8; i++)
		_Next();
	while (_Peek() == ' ' || _Peek() == '\t')
		_Next();
	if (_Peek() != '"')
		return _Fail(_Position(), "#include wants a quoted file name");
	RdefToken name;
	name.position = _Position();
	status_t status = _ReadString(name);
	if (status != B_OK)
		return status;
	// The limit also ends a file that includes itself. With the outermost text at depth 0, the
	// deepest lexer runs at depth 15, and an include from there fails.
	if (fDepth + 1 >= kMaxIncludeDepth)
		return _Fail(position, "#include nested too deeply");

	std::string path = name.text;
	// A relative name is resolved against the directory of the including file: "b.rdef" in
	// "a/main.rdef" becomes "a/b.rdef". If the including name has no slash, the path is used as
	// written.
	size_t slash = fFileName->rfind('/');
	if (!path.empty() && path[0] != '/' && slash != std::string::npos)
		path = fFileName->substr(0, slash + 1) + path;

	ByteVector bytes;
	std::string readError;
	if (read_whole_file(path, bytes, readError) != B_OK)
		return _Fail(name.position, readError);
	std::string text(bytes.begin(), bytes.end());
	RdefLexer included(path, text, fDepth + 1);
	// Errors inside the included file land in the same string and carry that file's own name and
	// line.
	return included.Tokenize(tokens, *fError);
}


}	// namespace BPrivate
