// SPDX-License-Identifier: MIT
/*
 * Decoding goes through the settings library, so the component sees the
 * file exactly as the panel's loader does.
 */


#include "MessageLine.h"

#include <stdio.h>
#include <time.h>

#include <OS.h>

#include <PreferencesFormat.h>


// Enough of a payload to recognise it; the size says the rest.
static const size_t kShownPayloadBytes = 16;


std::string
FormatCode(int32 code)
{
	uint32 value = (uint32)code;
	// The shifts take the most significant byte first, so a four-character constant reads in
	// source order: 0x74765043 gives 't', 'v', 'P', 'C'.
	char characters[4] = { (char)(value >> 24), (char)(value >> 16), (char)(value >> 8),
		(char)value };
	bool printable = true;
	// Bytes from 0x80 up fail whether char is signed or not: they are either negative or above
	// 0x7e.
	for (char c : characters)
		printable = printable && c >= 0x20 && c < 0x7f;

	char buffer[16];
	if (printable) {
		snprintf(buffer, sizeof(buffer), "'%c%c%c%c'", characters[0], characters[1],
			characters[2], characters[3]);
	} else
		snprintf(buffer, sizeof(buffer), "0x%08x", value);
	return buffer;
}


std::string
FormatPayload(const uint8* data, size_t size, size_t totalSize)
{
	std::string result = "size " + std::to_string(totalSize);
	if (size == 0)
		return result;
	result += " [";
	// data must hold size bytes, while totalSize is the length of the whole message. The three
	// bytes 01 02 ff give "size 3 [01 02 ff]".
	for (size_t i = 0; i < size && i < kShownPayloadBytes; i++) {
		char hex[4];
		snprintf(hex, sizeof(hex), i == 0 ? "%02x" : " %02x", data[i]);
		result += hex;
	}
	if (totalSize > kShownPayloadBytes)
		result += " ...";
	return result + "]";
}


std::string
FormatSettings(const uint8* bytes, ssize_t length)
{
	// This has to come before the cast to size_t below, which would turn -1 into a huge length.
	if (length < 0)
		return "no settings file";

	// Decoding starts from the defaults, so a field the decoder leaves alone still prints a
	// defined value.
	PreferencesValues values = DefaultPreferencesValues();
	DecodePreferences(bytes, (size_t)length, values);
	char buffer[256];
	snprintf(buffer, sizeof(buffer),
		"toggle mask 0x%08x, second word %u, enable %u, acceleration %g, "
		"corner x %g, y %g", values.fToggleMask, values.fSecondWord, values.fEnable,
		values.fAcceleration, values.fWindowCorner.x, values.fWindowCorner.y);
	if ((size_t)length < kPreferencesFileSize)
		return "short file " + std::to_string(length) + " bytes: " + buffer;
	return buffer;
}


std::string
FormatNow()
{
	// One clock reading supplies both the seconds and the fraction, so the two cannot disagree
	// when a second rolls over.
	bigtime_t now = real_time_clock_usecs();
	time_t seconds = (time_t)(now / 1000000);
	struct tm local;
	localtime_r(&seconds, &local);
	char buffer[32];
	snprintf(buffer, sizeof(buffer), "%02d:%02d:%02d.%06d", local.tm_hour, local.tm_min,
		local.tm_sec, (int)(now % 1000000));
	return buffer;
}
