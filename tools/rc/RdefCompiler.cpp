// SPDX-License-Identifier: MIT
/*
 * A recursive-descent reader of the statements `enum { ... };` and
 * `resource [(id, "name")] [#'TYPE'] data;`. The built-in kinds of the
 * application's identity produce their exact byte forms here, with their
 * usual ids and names when the statement gives none.
 */
#include "RdefCompiler.h"

#include <string.h>

#include <map>

#include <TypeConstants.h>

#include <ErrorsPrivate.h>
#include <ResourceFormat.h>

#include "FileIO.h"
#include "RdefLexer.h"
#include "TypeCode.h"


namespace BPrivate {


namespace {


// Five 32-bit numbers and the two texts make up one record: 20 + 64 + 256 = 340 bytes.
const uint32 kVersionRecordSize = 340;
const uint32 kShortInfoSize = 64;
const uint32 kLongInfoSize = 256;
// One byte per pixel, 32 by 32 and 16 by 16.
const uint32 kLargeIconSize = 32 * 32;
const uint32 kMiniIconSize = 16 * 16;
// Longest MIME string the platform takes, NUL included.
const uint32 kMimeTypeLength = 240;


// A name that a definition may use without an enum. The parser puts these into its symbol table
// first, so an enum cannot define them again.
struct BuiltinSymbol {
	const char*	name;
	int64		value;
};


const BuiltinSymbol kBuiltinSymbols[] = {
	{ "B_SINGLE_LAUNCH", 0x0 },
	{ "B_MULTIPLE_LAUNCH", 0x1 },
	{ "B_EXCLUSIVE_LAUNCH", 0x2 },
	{ "B_LAUNCH_MASK", 0x3 },
	{ "B_BACKGROUND_APP", 0x4 },
	{ "B_ARGV_ONLY", 0x8 },
	{ "B_APPV_DEVELOPMENT", 0 },
	{ "B_APPV_ALPHA", 1 },
	{ "B_APPV_BETA", 2 },
	{ "B_APPV_GAMMA", 3 },
	{ "B_APPV_GOLDEN_MASTER", 4 },
	{ "B_APPV_FINAL", 5 },
	{ "false", 0 },
	{ "true", 1 },
};


// One type usable in a cast: bytes is the width written, type becomes the resource's default type,
// and isBool narrows the accepted values to 0 and 1.
struct CastType {
	const char*	name;
	int32		bytes;
	type_code	type;
	bool		isBool;
};


const CastType kCastTypes[] = {
	{ "int8", 1, B_INT8_TYPE, false },
	{ "uint8", 1, B_UINT8_TYPE, false },
	{ "int16", 2, B_INT16_TYPE, false },
	{ "uint16", 2, B_UINT16_TYPE, false },
	{ "int32", 4, B_INT32_TYPE, false },
	{ "uint32", 4, B_UINT32_TYPE, false },
	{ "int64", 8, B_INT64_TYPE, false },
	{ "uint64", 8, B_UINT64_TYPE, false },
	{ "bool", 1, B_BOOL_TYPE, true },
};


// The order matters: values without a field name fill the fields in this order, and the index
// decides between number and text. The two constants below must match the list, with all numbers
// before all texts.
const char* const kVersionFields[] = {
	"major", "middle", "minor", "variety", "internal", "short_info", "long_info"
};
const int32 kVersionFieldCount = 7;
const int32 kFirstVersionText = 5;


// What a data expression produced, with the resource defaults of its kind.
struct DataValue {
	ByteVector	bytes;
	type_code	type = B_RAW_TYPE;
	int32		defaultId = 1;
	std::string	defaultName;
};


// Writes the low byte first whatever the host's byte order: 258 in 4 bytes gives 02 01 00 00.
// Higher bytes are dropped silently, so the range has to be checked with fits_in.
void
append_integer(ByteVector& bytes, int64 value, int32 size)
{
	for (int32 i = 0; i < size; i++)
		bytes.push_back((uint8)((uint64)value >> (8 * i)));
}


// Accepts the signed and the unsigned range of the width together: one byte takes -128 to 255, so
// both -1 and 255 pass and are stored as 0xff.
bool
fits_in(int64 value, int32 bytes)
{
	// An int64 always fits in 8 bytes, and the shifts below would be undefined for that width.
	if (bytes >= 8)
		return true;
	int64 low = -((int64)1 << (8 * bytes - 1));
	int64 high = ((int64)1 << (8 * bytes)) - 1;
	return value >= low && value <= high;
}


// Walks the token list once from front to back. Each parsing method starts at the current token,
// consumes what belongs to its construct and returns a status; the first failure stores its
// message in fError and is passed up unchanged. Symbols and defined resources collect over the
// whole text, so one parser serves one text. The token list is not modified, which keeps
// references to tokens valid after the index has moved on.
class RdefParser {
public:
	RdefParser(std::vector<RdefToken>& tokens, ResourceList& items,
		std::string& error)
		:
		fTokens(tokens),
		fItems(items),
		fError(error),
		fIndex(0)
	{
		for (const BuiltinSymbol& symbol : kBuiltinSymbols)
			fSymbols[symbol.name] = symbol.value;
	}

	status_t Parse();

private:
	const RdefToken& _Current() const { return fTokens[fIndex]; }
	const RdefToken& _Ahead(size_t count) const
	{
		// Looking past the end yields the last token, so callers need no bounds check.
		size_t index = std::min(fIndex + count, fTokens.size() - 1);
		return fTokens[index];
	}
	void _Advance()
	{
		// The index stops at the last token and so stays valid. Parse() relies on that token being
		// B_RDEF_END to finish its loop.
		if (fIndex + 1 < fTokens.size())
			fIndex++;
	}

	status_t _Fail(const RdefToken& token, const std::string& message);
	status_t _Expect(char punctuation);
	bool _Accept(char punctuation);

	status_t _ParseEnum();
	status_t _ParseResource();
	status_t _ParseTypeCode(type_code& type);
	status_t _ParseData(DataValue& value);
	status_t _ParseBuiltin(const std::string& kind, DataValue& value);
	status_t _ParseArray(ByteVector& bytes);
	status_t _ParseCast(ByteVector& bytes, type_code& type);
	status_t _ParseMessage(ByteVector& bytes);
	status_t _ParseVersion(ByteVector& bytes);
	status_t _ParseRawOrArray(ByteVector& bytes, const char* kind);
	status_t _ParseStrings(std::string& text);
	status_t _ParseExpression(int64& value);
	status_t _ParseUnary(int64& value);
	status_t _ParseInt32(int64& value, const char* what);

	std::vector<RdefToken>&		fTokens;
	ResourceList&				fItems;
	std::string&				fError;
	size_t						fIndex;
	// Built-in names and the names of all enums read so far, in one common scope.
	std::map<std::string, int64> fSymbols;
	// Where each pair of type and id was defined, so that the error for a second one can point to
	// the first.
	std::map<std::pair<type_code, int32>, RdefPosition> fDefined;
};


status_t
RdefParser::Parse()
{
	while (_Current().kind != B_RDEF_END) {
		status_t status;
		if (_Current().IsWord("enum"))
			status = _ParseEnum();
		else if (_Current().IsWord("resource"))
			status = _ParseResource();
		else
			status = _Fail(_Current(), "expected 'resource' or 'enum'");
		if (status != B_OK)
			return status;
	}
	return B_OK;
}


// Returns the error status as well as storing the message, so that callers can report and leave in
// one statement. The position comes from the token passed in, which need not be the current one.
status_t
RdefParser::_Fail(const RdefToken& token, const std::string& message)
{
	fError = token.position.ToString() + ": error: " + message;
	return kBadData;
}


status_t
RdefParser::_Expect(char punctuation)
{
	if (!_Accept(punctuation)) {
		return _Fail(_Current(), std::string("expected '") + punctuation
			+ "'");
	}
	return B_OK;
}


// Consumes the token only when it matches. That makes it the test for optional punctuation, and
// _Expect builds the mandatory one on it.
bool
RdefParser::_Accept(char punctuation)
{
	if (!_Current().Is(punctuation))
		return false;
	_Advance();
	return true;
}


// Values count up as in C: { A, B = 5, C } defines 0, 5 and 6.
status_t
RdefParser::_ParseEnum()
{
	_Advance();
	status_t status = _Expect('{');
	if (status != B_OK)
		return status;
	int64 next = 0;
	while (!_Current().Is('}')) {
		const RdefToken& name = _Current();
		if (name.kind != B_RDEF_IDENTIFIER)
			return _Fail(name, "expected a name in the enum");
		// This covers built-in names and earlier enums as well as this one, so no symbol ever
		// changes its value.
		if (fSymbols.count(name.text) != 0)
			return _Fail(name, "'" + name.text + "' is already defined");
		_Advance();
		int64 value = next;
		if (_Accept('=')) {
			// The expression may use names already defined, even in the same enum: { A = 1, B = A
			// | 4 } makes B 5. The name itself is added only afterwards, so it cannot refer to
			// itself.
			status = _ParseExpression(value);
			if (status != B_OK)
				return status;
		}
		fSymbols[name.text] = value;
		next = value + 1;
		// Without a comma the closing brace must follow. After a trailing comma the loop condition
		// sees the brace, so that form is accepted too.
		if (!_Accept(','))
			break;
	}
	status = _Expect('}');
	if (status == B_OK)
		status = _Expect(';');
	return status;
}


// Reads the optional id and name, then the optional type, then the data. What the statement leaves
// out is filled in from the defaults that the data brings along, which is why the item is put
// together only at the end.
status_t
RdefParser::_ParseResource()
{
	const RdefToken& start = _Current();
	_Advance();

	bool hasId = false;
	int64 id = 0;
	bool hasName = false;
	std::string name;
	status_t status = B_OK;
	// A parenthesis followed by # holds the type, not an id, and is left for the type branch
	// below. Inside, a string alone gives just a name, and a number may be followed by a name.
	if (_Current().Is('(') && !_Ahead(1).Is('#')) {
		_Advance();
		const RdefToken* nameStart = &_Current();
		if (_Current().kind == B_RDEF_STRING) {
			hasName = true;
			status = _ParseStrings(name);
		} else {
			hasId = true;
			status = _ParseInt32(id, "resource id");
			if (status == B_OK && _Accept(',')) {
				hasName = true;
				nameStart = &_Current();
				if (_Current().kind != B_RDEF_STRING)
					return _Fail(_Current(), "expected the resource name");
				status = _ParseStrings(name);
			}
		}
		// Names are C strings wherever they are read.
		if (status == B_OK && hasName && name.find('\0') != std::string::npos)
			return _Fail(*nameStart, "a resource name cannot hold a NUL");
		if (status == B_OK)
			status = _Expect(')');
		if (status != B_OK)
			return status;
	}

	bool hasType = false;
	type_code type = 0;
	if (_Current().Is('#')) {
		hasType = true;
		status = _ParseTypeCode(type);
	} else if (_Current().Is('(') && _Ahead(1).Is('#')) {
		// _ParseTypeCode expects to stand on the #, so the parenthesis is skipped first.
		_Advance();
		hasType = true;
		status = _ParseTypeCode(type);
		if (status == B_OK)
			status = _Expect(')');
	}
	if (status != B_OK)
		return status;

	DataValue value;
	status = _ParseData(value);
	if (status == B_OK)
		status = _Expect(';');
	if (status != B_OK)
		return status;

	ResourceItem item;
	// What the statement says wins over the kind's default: resource(5) "abc" gets id 5 but keeps
	// B_STRING_TYPE.
	item.type = hasType ? type : value.type;
	item.id = hasId ? (int32)id : value.defaultId;
	// A built-in kind keeps its usual name even when only the id is given:
	// the platform finds these resources by name.
	item.name = hasName ? name : value.defaultName;
	item.data.swap(value.bytes);

	// Type and id together must be unique; the name does not count. The two icon kinds can
	// therefore share their default id.
	auto key = std::make_pair(item.type, item.id);
	auto found = fDefined.find(key);
	if (found != fDefined.end()) {
		return _Fail(start, "resource " + type_code_string(item.type) + " "
			+ std::to_string(item.id) + " is already defined at "
			+ found->second.ToString());
	}
	fDefined[key] = start.position;
	fItems.push_back(std::move(item));
	return B_OK;
}


status_t
RdefParser::_ParseTypeCode(type_code& type)
{
	_Advance();
	const RdefToken& token = _Current();
	if (token.kind != B_RDEF_INTEGER)
		return _Fail(token, "expected a type code such as #'MIMS'");
	// The token holds 64 bits, so the range is checked before the value is narrowed.
	if (token.value < 0 || token.value > 0xFFFFFFFFLL)
		return _Fail(token, "type code out of range");
	type = (type_code)token.value;
	_Advance();
	return B_OK;
}


// The first token decides the form of the data and the default type. Keywords are tested before
// other identifiers, so an enum symbol called array or message cannot stand here as a plain value.
status_t
RdefParser::_ParseData(DataValue& value)
{
	const RdefToken& token = _Current();
	if (token.kind == B_RDEF_IDENTIFIER) {
		if (token.text == "app_signature" || token.text == "app_flags"
			|| token.text == "app_version" || token.text == "large_icon"
			|| token.text == "mini_icon" || token.text == "file_types") {
			std::string kind = token.text;
			// The built-in keyword is consumed here, whereas _ParseArray and _ParseMessage skip
			// their own keyword.
			_Advance();
			return _ParseBuiltin(kind, value);
		}
		if (token.text == "array") {
			value.type = B_RAW_TYPE;
			return _ParseArray(value.bytes);
		}
		if (token.text == "message") {
			value.type = B_MESSAGE_TYPE;
			return _ParseMessage(value.bytes);
		}
	}
	// At this place a parenthesis always opens a cast; expressions have no grouping parentheses.
	if (token.Is('('))
		return _ParseCast(value.bytes, value.type);
	if (token.kind == B_RDEF_STRING) {
		std::string text;
		status_t status = _ParseStrings(text);
		value.type = B_STRING_TYPE;
		value.bytes.assign(text.begin(), text.end());
		// The terminating NUL is part of the data: "abc" takes 4 bytes, and so does "ab" "c",
		// since adjacent strings are joined.
		value.bytes.push_back(0);
		return status;
	}
	if (token.kind == B_RDEF_RAW) {
		value.type = B_RAW_TYPE;
		// Adjacent raw literals form one block, so long data can be spread over several lines.
		while (_Current().kind == B_RDEF_RAW) {
			value.bytes.insert(value.bytes.end(), _Current().text.begin(),
				_Current().text.end());
			_Advance();
		}
		return B_OK;
	}
	if (token.kind == B_RDEF_INTEGER || token.kind == B_RDEF_IDENTIFIER
		|| token.Is('-')) {
		// A number without a cast is stored as 4 bytes; other widths need a cast such as (uint8).
		int64 number;
		status_t status = _ParseInt32(number, "value");
		value.type = B_INT32_TYPE;
		append_integer(value.bytes, number, 4);
		return status;
	}
	return _Fail(token, "expected resource data");
}


// Expects the keyword to be consumed already. Besides the bytes it sets the type, id and name that
// _ParseResource uses where the statement gives none. The last branch takes every kind not named
// before it, so a kind added in _ParseData needs its own branch here.
status_t
RdefParser::_ParseBuiltin(const std::string& kind, DataValue& value)
{
	value.defaultId = 1;
	const RdefToken& token = _Current();
	status_t status = B_OK;

	if (kind == "app_signature") {
		value.type = 'MIMS';
		value.defaultName = "BEOS:APP_SIG";
		if (token.kind != B_RDEF_STRING)
			return _Fail(token, "app_signature wants a string");
		std::string signature;
		status = _ParseStrings(signature);
		if (status != B_OK)
			return status;
		// The NUL counts towards the limit, hence >=; a NUL inside the text would end the string
		// early for whoever reads it.
		if (signature.empty() || signature.size() >= kMimeTypeLength
			|| signature.find('\0') != std::string::npos) {
			return _Fail(token, "app_signature must be a MIME string of 1 to "
				+ std::to_string(kMimeTypeLength - 1) + " bytes without NUL");
		}
		value.bytes.assign(signature.begin(), signature.end());
		value.bytes.push_back(0);
	} else if (kind == "app_flags") {
		value.type = 'APPF';
		value.defaultName = "BEOS:APP_FLAGS";
		int64 flags;
		status = _ParseExpression(flags);
		// Flags are usually joined symbols: B_EXCLUSIVE_LAUNCH | B_BACKGROUND_APP is 2 | 4 = 6,
		// stored as 06 00 00 00.
		if (status == B_OK && !fits_in(flags, 4))
			return _Fail(token, "app_flags value does not fit in 32 bits");
		append_integer(value.bytes, flags, 4);
	} else if (kind == "app_version") {
		value.type = 'APPV';
		value.defaultName = "BEOS:APP_VERSION";
		status = _ParseVersion(value.bytes);
	} else if (kind == "large_icon" || kind == "mini_icon") {
		bool large = kind == "large_icon";
		value.type = large ? B_LARGE_ICON_TYPE : B_MINI_ICON_TYPE;
		value.defaultId = 101;
		value.defaultName = large ? "BEOS:L:STD_ICON" : "BEOS:M:STD_ICON";
		status = _ParseRawOrArray(value.bytes, kind.c_str());
		uint32 wanted = large ? kLargeIconSize : kMiniIconSize;
		// The size must match exactly, 1024 or 256 bytes, as the data carries no dimensions of its
		// own.
		if (status == B_OK && value.bytes.size() != wanted) {
			return _Fail(token, kind + " wants " + std::to_string(wanted)
				+ " bytes, got " + std::to_string(value.bytes.size()));
		}
	} else {
		value.type = B_MESSAGE_TYPE;
		value.defaultName = "BEOS:FILE_TYPES";
		if (!_Current().IsWord("message"))
			return _Fail(_Current(), "file_types wants a message");
		status = _ParseMessage(value.bytes);
	}
	return status;
}


status_t
RdefParser::_ParseRawOrArray(ByteVector& bytes, const char* kind)
{
	if (_Current().IsWord("array"))
		return _ParseArray(bytes);
	if (_Current().kind != B_RDEF_RAW)
		return _Fail(_Current(), std::string(kind) + " wants raw data or an array");
	while (_Current().kind == B_RDEF_RAW) {
		bytes.insert(bytes.end(), _Current().text.begin(), _Current().text.end());
		_Advance();
	}
	return B_OK;
}


// Puts the bytes of its elements one after another without padding: { 1, (uint8)2, "a" } gives 01
// 00 00 00 02 61 00.
status_t
RdefParser::_ParseArray(ByteVector& bytes)
{
	_Advance();
	status_t status = _Expect('{');
	while (status == B_OK && !_Current().Is('}')) {
		const RdefToken& token = _Current();
		if (token.kind == B_RDEF_RAW) {
			bytes.insert(bytes.end(), token.text.begin(), token.text.end());
			_Advance();
		} else if (token.kind == B_RDEF_STRING) {
			std::string text;
			status = _ParseStrings(text);
			bytes.insert(bytes.end(), text.begin(), text.end());
			bytes.push_back(0);
		} else if (token.Is('(')) {
			// The element's type only sets its width here; the array as a whole keeps the type its
			// caller has chosen.
			type_code ignored;
			status = _ParseCast(bytes, ignored);
		} else if (token.kind == B_RDEF_INTEGER || token.kind == B_RDEF_IDENTIFIER
			|| token.Is('-')) {
			int64 number;
			status = _ParseInt32(number, "array element");
			append_integer(bytes, number, 4);
		} else if (token.kind == B_RDEF_END) {
			return _Fail(token, "unterminated array");
		} else
			return _Fail(token, "unexpected token in array");
		// Commas are optional, also after the last element. As expressions know no subtraction, 1
		// -2 is read as two elements.
		if (status == B_OK)
			_Accept(',');
	}
	if (status == B_OK)
		status = _Expect('}');
	return status;
}


// Starts on the opening parenthesis. It appends to bytes, so an array can collect several casts in
// one buffer.
status_t
RdefParser::_ParseCast(ByteVector& bytes, type_code& type)
{
	_Advance();
	const RdefToken& name = _Current();
	const CastType* cast = NULL;
	for (const CastType& candidate : kCastTypes) {
		if (name.IsWord(candidate.name))
			cast = &candidate;
	}
	if (cast == NULL)
		return _Fail(name, "unknown type in cast");
	_Advance();
	status_t status = _Expect(')');
	if (status != B_OK)
		return status;

	const RdefToken& token = _Current();
	int64 value;
	// The cast applies to the whole expression, not just to its first operand: (uint8)1 | 2 writes
	// the single byte 3.
	status = _ParseExpression(value);
	if (status != B_OK)
		return status;
	if (cast->isBool ? (value != 0 && value != 1) : !fits_in(value, cast->bytes)) {
		return _Fail(token, std::to_string(value) + " does not fit in "
			+ cast->name);
	}
	append_integer(bytes, value, cast->bytes);
	type = cast->type;
	return B_OK;
}


// Both the code in parentheses and the empty braces may be missing; without a code it is 0. The
// result replaces the contents of bytes instead of being appended.
status_t
RdefParser::_ParseMessage(ByteVector& bytes)
{
	_Advance();
	int64 what = 0;
	if (_Accept('(')) {
		const RdefToken& token = _Current();
		status_t status = _ParseExpression(what);
		if (status != B_OK)
			return status;
		if (!fits_in(what, 4))
			return _Fail(token, "message code does not fit in 32 bits");
		status = _Expect(')');
		if (status != B_OK)
			return status;
	}
	if (_Accept('{')) {
		if (!_Current().Is('}')) {
			return _Fail(_Current(),
				"messages with fields are not supported; only empty ones");
		}
		_Advance();
	}
	bytes = empty_r5_message((uint32)what);
	return B_OK;
}


// Values may be given by position or by field name, and a position counts on from the field before
// it: { major = 1, 2, short_info = "x", "y" } sets major, middle, short_info and long_info. Fields
// not mentioned stay zero.
status_t
RdefParser::_ParseVersion(ByteVector& bytes)
{
	status_t status = _Expect('{');
	if (status != B_OK)
		return status;

	int64 numbers[kFirstVersionText] = {};
	std::string texts[kVersionFieldCount - kFirstVersionText];
	bool seen[kVersionFieldCount] = {};
	int32 next = 0;
	while (!_Current().Is('}')) {
		const RdefToken& start = _Current();
		int32 field = next;
		// The = behind it tells a field name from a symbol used as a value, such as B_APPV_FINAL.
		if (start.kind == B_RDEF_IDENTIFIER && _Ahead(1).Is('=')) {
			field = -1;
			for (int32 i = 0; i < kVersionFieldCount; i++) {
				if (start.text == kVersionFields[i])
					field = i;
			}
			if (field < 0)
				return _Fail(start, "app_version has no field '" + start.text + "'");
			// Skips the field name and the = sign.
			_Advance();
			_Advance();
		}
		// After long_info the next position is 7, so this test must come before seen is indexed.
		if (field >= kVersionFieldCount)
			return _Fail(start, "too many app_version fields");
		// Catches a field that was filled by position and is then named as well, as in { 1, major
		// = 2 }.
		if (seen[field]) {
			return _Fail(start, std::string("app_version field '")
				+ kVersionFields[field] + "' given twice");
		}
		seen[field] = true;

		const RdefToken& valueToken = _Current();
		if (field < kFirstVersionText) {
			status = _ParseExpression(numbers[field]);
			if (status == B_OK && !fits_in(numbers[field], 4)) {
				return _Fail(valueToken, std::string(kVersionFields[field])
					+ " does not fit in 32 bits");
			}
		} else {
			std::string& text = texts[field - kFirstVersionText];
			if (valueToken.kind != B_RDEF_STRING) {
				return _Fail(valueToken, std::string(kVersionFields[field])
					+ " wants a string");
			}
			status = _ParseStrings(text);
			// The limits include the NUL, so a text is at least one byte shorter than its slot and
			// the zeroed record terminates it.
			uint32 limit = field == kFirstVersionText ? kShortInfoSize
				: kLongInfoSize;
			if (status == B_OK && text.size() >= limit) {
				return _Fail(valueToken, std::string(kVersionFields[field])
					+ " is longer than " + std::to_string(limit - 1) + " bytes");
			}
		}
		if (status != B_OK)
			return status;
		next = field + 1;
		if (!_Accept(','))
			break;
	}
	status = _Expect('}');
	if (status != B_OK)
		return status;

	// The application's record, then the system's, which stays all zero.
	bytes.assign(2 * kVersionRecordSize, 0);
	// The numbers take bytes 0 to 19, the short text starts at 20 and the long one at 84, which
	// ends the first record at 340. The texts are copied without a NUL because the buffer is
	// already zero.
	for (int32 i = 0; i < kFirstVersionText; i++)
		write_uint32_le(bytes.data() + 4 * i, (uint32)numbers[i]);
	memcpy(bytes.data() + 20, texts[0].data(), texts[0].size());
	memcpy(bytes.data() + 20 + kShortInfoSize, texts[1].data(), texts[1].size());
	return B_OK;
}


// Joins adjacent literals as C does. It appends to text, so callers pass an empty string.
status_t
RdefParser::_ParseStrings(std::string& text)
{
	if (_Current().kind != B_RDEF_STRING)
		return _Fail(_Current(), "expected a string");
	while (_Current().kind == B_RDEF_STRING) {
		text += _Current().text;
		_Advance();
	}
	return B_OK;
}


// The only binary operator is |, and a minus sign binds tighter: -2 | 1 is (-2) | 1, which gives
// -1.
status_t
RdefParser::_ParseExpression(int64& value)
{
	status_t status = _ParseUnary(value);
	while (status == B_OK && _Accept('|')) {
		int64 right;
		status = _ParseUnary(right);
		value |= right;
	}
	return status;
}


status_t
RdefParser::_ParseUnary(int64& value)
{
	const RdefToken& token = _Current();
	if (_Accept('-')) {
		status_t status = _ParseUnary(value);
		// Negating as unsigned avoids signed overflow for the lowest int64, which comes out as
		// itself.
		value = (int64)(0 - (uint64)value);
		return status;
	}
	if (token.kind == B_RDEF_INTEGER) {
		value = token.value;
		_Advance();
		return B_OK;
	}
	if (token.kind == B_RDEF_IDENTIFIER) {
		// Only symbols defined further up are found, so an enum has to stand before the resources
		// that use it.
		auto found = fSymbols.find(token.text);
		if (found == fSymbols.end())
			return _Fail(token, "unknown symbol '" + token.text + "'");
		value = found->second;
		_Advance();
		return B_OK;
	}
	return _Fail(token, "expected a number");
}


// Accepts -2147483648 to 4294967295, so a 32-bit value can be written either signed or unsigned.
// The word in what only serves the error message, which points at the start of the expression.
status_t
RdefParser::_ParseInt32(int64& value, const char* what)
{
	const RdefToken& token = _Current();
	status_t status = _ParseExpression(value);
	if (status == B_OK && !fits_in(value, 4))
		return _Fail(token, std::string(what) + " does not fit in 32 bits");
	return status;
}


}	// namespace


ByteVector
empty_r5_message(uint32 what)
{
	ByteVector bytes;
	// Written low byte first, so the constant's characters appear in reverse order in the data.
	append_uint32_le(bytes, 'FOB1');
	// Holds the place of the checksum, which can be computed only once the bytes after it are
	// there.
	append_uint32_le(bytes, 0);
	// The size of the whole message: four 32-bit words and the two bytes below, 4 * 4 + 2 = 18.
	append_uint32_le(bytes, 18);
	append_uint32_le(bytes, what);
	// Flags: the message is valid and carries neither target nor reply.
	bytes.push_back(0x01);
	// A field-flags byte of 0 ends the (empty) list of fields.
	bytes.push_back(0x00);
	// The header checksum covers the size, the what code and the flags.
	write_uint32_le(bytes.data() + 4, info_table_checksum(bytes.data() + 8, 9));
	return bytes;
}


// Splits the whole text into tokens before parsing, so a lexical error anywhere is reported ahead
// of any syntax error. The list is emptied at the start and again on failure: the caller gets
// either all resources or none.
status_t
compile_rdef_text(const std::string& fileName, const std::string& text,
	ResourceList& items, std::string& error)
{
	items.clear();
	std::vector<RdefToken> tokens;
	RdefLexer lexer(fileName, text);
	status_t status = lexer.Tokenize(tokens, error);
	if (status == B_OK) {
		// A new parser for each call keeps enum names and the duplicate check from carrying over
		// to the next text.
		RdefParser parser(tokens, items, error);
		status = parser.Parse();
	}
	if (status != B_OK)
		items.clear();
	return status;
}


// The path also serves as the file name in error positions. When reading fails, items is left
// untouched, because it is cleared only once compiling begins.
status_t
compile_rdef_file(const std::string& path, ResourceList& items,
	std::string& error)
{
	ByteVector bytes;
	status_t status = read_whole_file(path, bytes, error);
	if (status != B_OK)
		return status;
	return compile_rdef_text(path, std::string(bytes.begin(), bytes.end()), items,
		error);
}


}	// namespace BPrivate
