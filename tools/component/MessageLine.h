// SPDX-License-Identifier: MIT
/*
 * The line tavrel-component prints for each message it gets.
 */
#ifndef MESSAGE_LINE_H
#define MESSAGE_LINE_H


#include <SupportDefs.h>

#include <string>


// 'tvPC' as its four characters in quotes, or 0x-hex when any of them is
// not printable.
std::string		FormatCode(int32 code);

// The payload's size, and its first bytes in hex when there are any.
std::string		FormatPayload(const uint8* data, size_t size, size_t totalSize);

// The settings file as the given bytes decode: every field by name, or
// "no settings file"; a short file says so and gives what loading it yields.
std::string		FormatSettings(const uint8* bytes, ssize_t length);

// The local time of day with microseconds.
std::string		FormatNow();


#endif	// MESSAGE_LINE_H
