// SPDX-License-Identifier: MIT
/*
 * Startup notification ids and messages.
 */
#include "StartupNotification.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>


namespace BPrivate {


uint32
startup_id_time(const std::string& id)
{
	size_t at = id.rfind("_TIME");
	if (at == std::string::npos)
		return 0;
	const char* digits = id.c_str() + at + 5;
	if (*digits < '0' || *digits > '9')
		return 0;
	char* end = NULL;
	unsigned long long time = strtoull(digits, &end, 10);
	// A time is 32 bits and ends the id.
	if (*end != '\0' || time > 0xffffffffULL)
		return 0;
	return (uint32)time;
}


std::vector<StartupMessagePiece>
startup_remove_message(const std::string& id)
{
	// A value with a space, a quote or a backslash in it is quoted, and
	// its quotes and backslashes escaped.
	std::string value;
	bool quoted = id.find_first_of(" \"\\") != std::string::npos;
	for (char c : id) {
		if (quoted && (c == '"' || c == '\\'))
			value += '\\';
		value += c;
	}
	if (quoted)
		value = "\"" + value + "\"";
	std::string text = "remove: ID=" + value;
	text += '\0';

	std::vector<StartupMessagePiece> pieces;
	for (size_t offset = 0; offset < text.size(); offset += 20) {
		StartupMessagePiece piece;
		memcpy(piece.bytes, text.data() + offset,
			std::min<size_t>(20, text.size() - offset));
		pieces.push_back(piece);
	}
	return pieces;
}


}	// namespace BPrivate
