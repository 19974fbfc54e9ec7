// SPDX-License-Identifier: MIT
/*
 * Any datagram at a single-launch application's launch lock, as a later
 * start (or any other process of the user) could send it: read by
 * read_relaunch_request(), the reader of the relaunch listener, whole or
 * cut short by its buffer. The startup id it passes on ends up in the
 * window's X properties and messages: startup_id_time() reads the
 * request's time from it, and startup_remove_message() cuts the message
 * that ends the launcher's notification into pieces.
 *
 * The promises: the running instance is asked to do one thing only, come
 * forward (B_SILENT_RELAUNCH), and only by a datagram that starts with that
 * code; anything else asks nothing. The id is the datagram's bytes after
 * the code when they are all printable and not spaces, at most 256 of them
 * and not cut short; else there is none. The time is the number after the
 * id's last "_TIME" when only digits follow and it fits 32 bits, else 0.
 */
#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include <AppDefs.h>
#include <AppIdentity.h>

#include "FuzzSupport.h"

#if defined(FUZZ_STARTUP_TIME)
#	include "StartupNotification.h"
#endif


using namespace BPrivate;
using FuzzSupport::Check;


namespace {


const size_t kLongestStartupID = 256;


bool
IsIDCharacter(uint8_t c)
{
	return c > ' ' && c < 0x7f;
}


#if defined(FUZZ_STARTUP_TIME)
uint32
ExpectedTime(const std::string& id)
{
	size_t at = id.rfind("_TIME");
	if (at == std::string::npos)
		return 0;
	std::string digits = id.substr(at + 5);
	if (digits.empty())
		return 0;
	uint64_t time = 0;
	for (char c : digits) {
		if (c < '0' || c > '9')
			return 0;
		time = time * 10 + (c - '0');
		if (time > 0xffffffffULL)
			return 0;
	}
	return (uint32)time;
}
#endif


}	// namespace


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// The first byte says whether the listener's buffer cut the datagram;
	// the rest is the datagram as the buffer holds it, with nothing after.
	if (size == 0)
		return 0;
	bool cut = (data[0] & 1) != 0;
	size_t length = size - 1;
	std::unique_ptr<uint8_t[]> datagram(new uint8_t[length > 0 ? length : 1]);
	memcpy(datagram.get(), data + 1, length);

	std::string startupID = "left over";
	uint32 what = read_relaunch_request(datagram.get(), length, cut, &startupID);

	int32 code = 0;
	if (length >= sizeof(code))
		memcpy(&code, datagram.get(), sizeof(code));
	bool relaunch = length >= sizeof(code) && code == B_SILENT_RELAUNCH;
	Check(what == (relaunch ? (uint32)B_SILENT_RELAUNCH : 0),
		"only a relaunch request asks for anything, and only to come forward",
		std::to_string(what));

	size_t idLength = length >= sizeof(code) ? length - sizeof(code) : 0;
	const uint8_t* idBytes = datagram.get() + (length - idLength);
	bool wellFormed = relaunch && !cut && idLength <= kLongestStartupID;
	for (size_t i = 0; wellFormed && i < idLength; i++)
		wellFormed = IsIDCharacter(idBytes[i]);
	if (wellFormed) {
		Check(startupID.size() == idLength
			&& memcmp(startupID.data(), idBytes, idLength) == 0,
			"a whole printable id is passed on as sent");
	} else {
		Check(startupID.empty(), "an id cut short, too long or unprintable is none",
			std::to_string(startupID.size()) + " bytes");
	}
	Check(startupID.size() <= kLongestStartupID, "an id is at most 256 bytes");
	for (char c : startupID)
		Check(IsIDCharacter((uint8_t)c), "an id has no spaces or control characters");

#if defined(FUZZ_STARTUP_TIME)
	// Of what the datagram holds, printable or not: the id's reader must
	// not depend on the sanitising before it.
	std::string raw((const char*)idBytes, idLength);
	raw = raw.substr(0, raw.find('\0'));
	for (const std::string* id : {&startupID, &raw}) {
		uint32 time = startup_id_time(*id);
		Check(time == ExpectedTime(*id), "a startup id's time is the digits ending it",
			std::to_string(time));

		// The pieces hold the message and its NUL, and nothing after it.
		std::string text;
		for (const StartupMessagePiece& piece : startup_remove_message(*id))
			text.append(piece.bytes, sizeof(piece.bytes));
		size_t end = text.find('\0');
		Check(end != std::string::npos && text.size() - end <= 20
			&& text.find_first_not_of('\0', end) == std::string::npos,
			"the message ends in its last piece", std::to_string(text.size()));
		Check(text.compare(0, 11, "remove: ID=") == 0, "the message removes an id");
	}
#endif
	return 0;
}
