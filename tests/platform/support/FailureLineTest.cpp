// SPDX-License-Identifier: MIT
/*
 * The one line the kits and the display modules print on a failure, as
 * standard error receives it: one line of at most 100 characters, whatever
 * the text put together for it held.
 */
#include <FailureLine.h>

#include <string>

#include <gtest/gtest.h>


namespace {


using namespace std::string_literals;


struct LineCase {
	const char*	name;
	std::string	text;
	std::string	printed;
};


const std::string kHundred = "libbe: " + std::string(93, 'x');


const LineCase kCases[] = {
	{ "short", "libbe: the window cannot open; retry",
		"libbe: the window cannot open; retry\n" },
	{ "exactly the limit", kHundred, kHundred + "\n" },
	{ "one past the limit", kHundred + "y", kHundred + "\n" },
	// A window title or a library's words of any length.
	{ "long", kHundred + std::string(400, 'y') + "\n", kHundred + "\n" },
	{ "control characters", "libbe: a\nb\tc\x1b[1md\x7f" "e\0f"s,
		"libbe: a?b?c?[1md?e?f\n" },
	// A character the limit falls in is left out whole: "\xc3\xa9" is é.
	{ "a character across the limit", std::string(kHundred, 0, 99) + "\xc3\xa9",
		std::string(kHundred, 0, 99) + "\n" },
	{ "a character up to the limit", std::string(kHundred, 0, 98) + "\xc3\xa9z",
		std::string(kHundred, 0, 98) + "\xc3\xa9\n" },
	// Cut first: what lies beyond the limit does not count.
	{ "control characters past the limit", kHundred + "\n\x1b", kHundred + "\n" },
};


}	// namespace


TEST(FailureLine, PrintsOnePrintableLineOfAtMostTheLimit)
{
	for (const LineCase& line : kCases) {
		SCOPED_TRACE(line.name);
		testing::internal::CaptureStderr();
		BPrivate::PrintFailureLine(line.text);
		std::string printed = testing::internal::GetCapturedStderr();
		EXPECT_EQ(printed, line.printed);
		EXPECT_LE(printed.size(), BPrivate::kMaxFailureLine + 1);
		EXPECT_EQ(printed.find('\n'), printed.size() - 1);
	}
}
