// SPDX-License-Identifier: MIT
/*
 * Any text as the value of Xft.dpi in an X server's resource database,
 * which every client of the server may set: read by parse_display_dpi()
 * and turned into the display's scale by display_scale_for_dpi().
 *
 * The promises: the resolution is 0 (none) or a positive finite number;
 * the scale is 1, 2 or 3; text that is not a plain number (digits with at
 * most one point, spaces around) is none; and the scale of a plain number
 * is the one its digits say, read here without floating point: below 144
 * is 1, below 240 is 2, else 3.
 */
#include <ctype.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>

#include <DisplayScale.h>

#include "FuzzSupport.h"


using namespace BPrivate;
using FuzzSupport::Check;


namespace {


// The scale a resolution written as plain digits means, or 0 when the text
// is not such a number; *nearBoundary when the number is so close below 144
// or 240 that a double rounds it up to the boundary.
int32
ScaleOfDigits(const std::string& text, bool* nearBoundary)
{
	*nearBoundary = false;
	// The C locale's white space, which the resource database keeps.
	const char* kSpace = " \t\n\v\f\r";
	size_t first = text.find_first_not_of(kSpace);
	if (first == std::string::npos)
		return 0;
	size_t last = text.find_last_not_of(kSpace);
	std::string number = text.substr(first, last - first + 1);

	size_t point = number.find('.');
	std::string whole = number.substr(0, point);
	std::string fraction = point == std::string::npos ? "" : number.substr(point + 1);
	if (whole.empty() && fraction.empty())
		return 0;
	for (const std::string* digits : {&whole, &fraction}) {
		for (char c : *digits) {
			if (!isdigit((unsigned char)c))
				return 0;
		}
	}

	size_t leading = whole.find_first_not_of('0');
	whole = leading == std::string::npos ? "" : whole.substr(leading);
	bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
	if (zero)
		return 0;
	if (whole.size() > 3)
		return 3;
	int32 value = whole.empty() ? 0 : atoi(whole.c_str());
	// 143.99999999999999999 is 144 to a double.
	*nearBoundary = (value == 143 || value == 239) && fraction.size() >= 12
		&& fraction.compare(0, 12, "999999999999") == 0;
	return value >= 240 ? 3 : value >= 144 ? 2 : 1;
}


}	// namespace


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// The database hands out a C string: the value ends at its first NUL.
	// A copy of exactly that length, so that a read past it is caught.
	size_t length = strnlen((const char*)data, size);
	std::unique_ptr<char[]> text(new char[length + 1]);
	memcpy(text.get(), data, length);
	text[length] = '\0';

	double dpi = parse_display_dpi(text.get());
	Check(dpi == 0.0 || (dpi > 0.0 && isfinite(dpi)),
		"a resolution is none or a positive number", std::to_string(dpi));
	int32 scale = display_scale_for_dpi(dpi);
	Check(scale >= kMinDisplayScale && scale <= kMaxDisplayScale,
		"a scale is 1, 2 or 3", std::to_string(scale));

	bool nearBoundary = false;
	int32 expected = ScaleOfDigits(std::string(text.get(), length), &nearBoundary);
	if (expected == 0) {
		Check(dpi == 0.0, "text that is no positive number gives no resolution",
			std::to_string(dpi));
	} else if (!nearBoundary) {
		Check(scale == expected, "the scale is the one the digits say",
			std::to_string(dpi) + " gives " + std::to_string(scale) + ", not "
				+ std::to_string(expected));
	}
	return 0;
}
