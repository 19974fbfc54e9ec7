// SPDX-License-Identifier: MIT
/*
 * Whatever the session bus, or a process pretending to be it, sends the
 * kit when it asks whether assistive technology is on: any bytes after the
 * greeting (the authentication lines, then messages of any kind, order and
 * layout), in any pieces. The same bytes also go, whole, to the message
 * reader and, up to their first NUL, to the bus address reader, as the
 * environment's DBUS_SESSION_BUS_ADDRESS would.
 *
 * The promises: the answer does not depend on how the bytes were cut; an
 * ended conversation stays ended and says nothing more; everything the kit
 * sends back is well-formed D-Bus with its questions never starting a
 * service; a message read is one of its declared size, with a body of the
 * declared length; every bus address is a Unix socket path that fits one.
 */
#include <string.h>
#include <sys/un.h>

#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include <AccessibilityStatus.h>
#include <DBusWire.h>
#include <Errors.h>

#include "FuzzSupport.h"


using namespace BPrivate;
using FuzzSupport::Check;


namespace {


struct Outcome {
	status_t		status = B_OK;
	bool			enabled = false;
	bool			connected = false;
	std::string		sent;
};


// The messages the kit sent after its BEGIN: whole and well-formed.
void
CheckSent(const std::string& sent)
{
	size_t at = 0;
	if (sent.compare(0, 7, "BEGIN\r\n") == 0)
		at = 7;
	else
		Check(sent.empty(), "the kit sends messages only after BEGIN");
	while (at < sent.size()) {
		const uint8* bytes = (const uint8*)sent.data() + at;
		status_t error;
		size_t length = dbus_message_length(bytes, sent.size() - at, &error);
		Check(error == B_OK && length > 0 && length <= sent.size() - at,
			"what the kit sends is whole messages");
		DBusMessage message;
		Check(dbus_read_message(bytes, length, &message) == B_OK,
			"what the kit sends reads back");
		Check(message.type == kDBusMethodCall, "the kit only asks");
		if (message.member == "GetAll")
			Check((message.flags & kDBusNoAutoStart) != 0, "no question starts a service");
		at += length;
	}
}


Outcome
Converse(const std::vector<std::vector<uint8>>& pieces)
{
	Outcome outcome;
	AccessibilityStatus status(1000);
	for (const std::vector<uint8>& piece : pieces) {
		bool wasEnabled = status.Enabled();
		status_t result = status.Receive(piece.data(), piece.size(), &outcome.sent);
		Check(result == B_OK || result == B_NOT_ALLOWED || result == B_BAD_VALUE,
			"a conversation goes on, is refused or is broken");
		if (outcome.status != B_OK) {
			Check(result == B_BAD_VALUE, "an ended conversation stays ended");
			Check(status.Enabled() == wasEnabled, "an ended conversation changes nothing");
		} else
			outcome.status = result;
	}
	outcome.enabled = status.Enabled();
	outcome.connected = status.Connected();
	return outcome;
}


}	// namespace


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	FuzzedDataProvider provider(data, size);
	// The first bytes say where to cut the rest; each cut is a read.
	std::vector<size_t> cuts;
	uint8 count = provider.ConsumeIntegral<uint8>() % 16;
	for (uint8 i = 0; i < count; i++)
		cuts.push_back(provider.ConsumeIntegral<uint16>());
	std::vector<uint8> bytes = provider.ConsumeRemainingBytes<uint8>();

	std::vector<std::vector<uint8>> pieces;
	size_t at = 0;
	for (size_t cut : cuts) {
		size_t length = std::min(cut % 512, bytes.size() - at);
		pieces.emplace_back(bytes.begin() + at, bytes.begin() + at + length);
		at += length;
	}
	pieces.emplace_back(bytes.begin() + at, bytes.end());

	Outcome inPieces = Converse(pieces);
	Outcome whole = Converse({bytes});
	Check(inPieces.status == whole.status && inPieces.enabled == whole.enabled
		&& inPieces.connected == whole.connected && inPieces.sent == whole.sent,
		"the answer does not depend on how the bytes arrive");
	CheckSent(whole.sent);

	status_t error;
	size_t length = dbus_message_length(bytes.data(), bytes.size(), &error);
	if (error == B_OK && length > 0 && length <= bytes.size()) {
		DBusMessage message;
		if (dbus_read_message(bytes.data(), length, &message) == B_OK) {
			Check(length >= kDBusFixedHeader + message.body.size(),
				"a message holds its body");
			Check(message.serial != 0, "a message has a serial");
			Check(message.body.empty() || !message.signature.empty(),
				"a body has a signature");
		}
	}

	std::string text(bytes.begin(), bytes.end());
	text = text.substr(0, text.find('\0'));
	for (const DBusSocketAddress& address : dbus_parse_address(text.c_str())) {
		Check(!address.path.empty() && address.path.size()
			< sizeof(((struct sockaddr_un*)NULL)->sun_path),
			"a bus address is a socket path that fits one");
		Check(address.path.find('\0') == std::string::npos,
			"a bus address holds no NUL");
	}
	return 0;
}
