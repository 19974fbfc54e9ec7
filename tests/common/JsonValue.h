// SPDX-License-Identifier: MIT
/*
 * Just enough JSON for tests that read what a helper program prints (the
 * accessibility probe's trees): objects, arrays, strings, numbers, true,
 * false and null. A text that is not JSON reads as null.
 */
#ifndef JSON_VALUE_H
#define JSON_VALUE_H


#include <stdlib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>


// Reads a text into a tree of values by recursive descent and gives read-only access to it. The
// parsing helpers share one position, move it past what they accept and return false to abandon
// the whole parse. A single class stands for every kind of value: fType tells which field counts,
// and the others keep their defaults. Asking for the wrong kind, a missing key or an index out of
// range therefore gives an empty result or a shared null, so lookups can be chained without
// checking each step.
class JsonValue {
public:
	enum Type {
		kNull,
		kBoolean,
		kNumber,
		kString,
		kArray,
		kObject
	};

	static JsonValue Parse(const std::string& text)
	{
		size_t at = 0;
		JsonValue value;
		// A failed parse may leave value half filled, so a fresh null is returned instead. Callers
		// cannot tell this from a text that is just null.
		if (!_Parse(text, at, value, 0))
			return JsonValue();
		_Space(text, at);
		// Anything but white space after the value spoils the whole text: "1 x" stops at position
		// 2 of 3 and reads as null.
		return at == text.size() ? value : JsonValue();
	}

	Type type() const { return fType; }
	bool IsNull() const { return fType == kNull; }
	bool Boolean() const { return fType == kBoolean && fBoolean; }
	double Number() const { return fType == kNumber ? fNumber : 0; }
	const std::string& String() const { return fString; }
	const std::vector<JsonValue>& Array() const { return fArray; }
	// Counts array elements only; an object gives 0 however many members it has.
	size_t Size() const { return fArray.size(); }
	const JsonValue& operator[](size_t index) const
	{
		return index < fArray.size() ? fArray[index] : Null();
	}
	const JsonValue& operator[](const std::string& key) const
	{
		auto found = fObject.find(key);
		return found != fObject.end() ? found->second : Null();
	}
	// Tells a member whose value is null from one that is absent, which operator[] cannot.
	bool Has(const std::string& key) const { return fObject.count(key) > 0; }
	// For arrays of strings: whether one of them is text.
	bool Contains(const std::string& text) const
	{
		for (const JsonValue& value : fArray) {
			// The type is checked because other kinds have an empty fString and would match an
			// empty text.
			if (value.fType == kString && value.fString == text)
				return true;
		}
		return false;
	}

private:
	static const JsonValue& Null()
	{
		// Lives until the program ends, so the references handed out for failed lookups stay
		// valid.
		static const JsonValue sNull;
		return sNull;
	}

	static void _Space(const std::string& text, size_t& at)
	{
		while (at < text.size() && (text[at] == ' ' || text[at] == '\n'
				|| text[at] == '\r' || text[at] == '\t')) {
			at++;
		}
	}

	static bool _Literal(const std::string& text, size_t& at, const char* word)
	{
		std::string expected = word;
		// On a mismatch the position stays put, so the caller can try the next word at the same
		// place.
		if (text.compare(at, expected.size(), expected) != 0)
			return false;
		at += expected.size();
		return true;
	}

	static bool _String(const std::string& text, size_t& at, std::string& out)
	{
		if (at >= text.size() || text[at] != '"')
			return false;
		at++;
		while (at < text.size() && text[at] != '"') {
			char c = text[at++];
			if (c != '\\') {
				// Appends without clearing first, so out must come in empty. Bytes outside escapes
				// are copied as they are, which keeps UTF-8 intact.
				out.push_back(c);
				continue;
			}
			if (at >= text.size())
				return false;
			char escaped = text[at++];
			switch (escaped) {
				case 'n': out.push_back('\n'); break;
				case 't': out.push_back('\t'); break;
				case 'r': out.push_back('\r'); break;
				case 'b': out.push_back('\b'); break;
				case 'f': out.push_back('\f'); break;
				case 'u':
				{
					if (at + 4 > text.size())
						return false;
					unsigned long code = strtoul(text.substr(at, 4).c_str(), NULL, 16);
					at += 4;
					// UTF-8 of the code point; pairs of surrogates are not
					// put together, which no test needs.
					if (code < 0x80)
						out.push_back((char)code);
					else if (code < 0x800) {
						// Two bytes, of 5 and 6 bits: 00e9 gives c3 a9.
						out.push_back((char)(0xc0 | (code >> 6)));
						out.push_back((char)(0x80 | (code & 0x3f)));
					} else {
						// Three bytes, of 4, 6 and 6 bits: 20ac gives e2 82 ac.
						out.push_back((char)(0xe0 | (code >> 12)));
						out.push_back((char)(0x80 | ((code >> 6) & 0x3f)));
						out.push_back((char)(0x80 | (code & 0x3f)));
					}
					break;
				}
				default:
					// The quote, backslash and slash stand for themselves, as does any other
					// character without a case above.
					out.push_back(escaped);
					break;
			}
		}
		if (at >= text.size())
			return false;
		at++;
		return true;
	}

	static bool _Parse(const std::string& text, size_t& at, JsonValue& value,
		int depth)
	{
		// Bounds the recursion so that deep nesting cannot exhaust the stack; the outermost value
		// is at depth 0.
		if (depth > 200)
			return false;
		_Space(text, at);
		if (at >= text.size())
			return false;
		char c = text[at];
		if (c == '{') {
			value.fType = kObject;
			at++;
			_Space(text, at);
			// The empty object is handled apart because the loop below insists on a key, which
			// also makes a comma before the closing brace an error.
			if (at < text.size() && text[at] == '}') {
				at++;
				return true;
			}
			while (true) {
				_Space(text, at);
				std::string key;
				if (!_String(text, at, key))
					return false;
				_Space(text, at);
				if (at >= text.size() || text[at++] != ':')
					return false;
				JsonValue member;
				if (!_Parse(text, at, member, depth + 1))
					return false;
				// When a key comes twice, the later value replaces the earlier one.
				value.fObject[key] = member;
				_Space(text, at);
				if (at < text.size() && text[at] == ',') {
					at++;
					continue;
				}
				if (at < text.size() && text[at] == '}') {
					at++;
					return true;
				}
				return false;
			}
		}
		if (c == '[') {
			value.fType = kArray;
			at++;
			_Space(text, at);
			if (at < text.size() && text[at] == ']') {
				at++;
				return true;
			}
			while (true) {
				JsonValue element;
				if (!_Parse(text, at, element, depth + 1))
					return false;
				value.fArray.push_back(element);
				_Space(text, at);
				if (at < text.size() && text[at] == ',') {
					at++;
					continue;
				}
				if (at < text.size() && text[at] == ']') {
					at++;
					return true;
				}
				return false;
			}
		}
		if (c == '"') {
			value.fType = kString;
			return _String(text, at, value.fString);
		}
		if (_Literal(text, at, "true")) {
			value.fType = kBoolean;
			value.fBoolean = true;
			return true;
		}
		if (_Literal(text, at, "false")) {
			value.fType = kBoolean;
			return true;
		}
		// Nothing to set: value is still the null it was constructed as.
		if (_Literal(text, at, "null"))
			return true;
		const char* start = text.c_str() + at;
		char* end = NULL;
		double number = strtod(start, &end);
		// Whatever is left must be a number; strtod() leaving end at start means that it converted
		// nothing. For "12.5," the position moves on by 4, to the comma.
		if (end == start)
			return false;
		at += end - start;
		value.fType = kNumber;
		value.fNumber = number;
		return true;
	}

	Type						fType = kNull;
	bool						fBoolean = false;
	double						fNumber = 0;
	std::string					fString;
	std::vector<JsonValue>		fArray;
	// Kept sorted by key, so the order of members in the text is lost.
	std::map<std::string, JsonValue> fObject;
};


#endif	// JSON_VALUE_H
