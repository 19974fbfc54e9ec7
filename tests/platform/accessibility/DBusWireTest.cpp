// SPDX-License-Identifier: MIT
/*
 * The kit's own D-Bus: messages written and read back, messages as another
 * peer lays them out (big-endian, fields of later versions), the malformed
 * ones refused; bus addresses as the environment gives them; and the
 * conversation that asks whether assistive technology is on, against a
 * bus scripted here byte for byte.
 */
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <AccessibilityStatus.h>
#include <DBusWire.h>
#include <Errors.h>

#include "ScratchDirectory.h"


using namespace BPrivate;


namespace {


// Lets a test lay out a body by calling the writer inside a lambda. The writer works on the local
// vector, which is handed back once the lambda is done, so the lambda must not keep the writer.
std::vector<uint8>
Body(const std::function<void(DBusWriter&)>& write)
{
	std::vector<uint8> body;
	DBusWriter writer(body);
	write(writer);
	return body;
}


// A big-endian writer of the few things these tests send that way.
struct BigEndian {
	std::vector<uint8> bytes;

	// Padding counts from the first byte in bytes, so the offsets are right only if the whole
	// message is built in one BigEndian from its start.
	void Align(size_t alignment)
	{
		while (bytes.size() % alignment != 0)
			bytes.push_back(0);
	}
	void Byte(uint8 value) { bytes.push_back(value); }
	// Pads to 4 and puts the highest byte first: 5 becomes 00 00 00 05.
	void Word(uint32 value)
	{
		Align(4);
		for (int shift = 24; shift >= 0; shift -= 8)
			bytes.push_back((uint8)(value >> shift));
	}
	// The length leaves out the closing NUL: "s" gives 00 00 00 01, the letter and a zero byte.
	void String(const std::string& text)
	{
		Word((uint32)text.size());
		bytes.insert(bytes.end(), text.begin(), text.end());
		bytes.push_back(0);
	}
	// Unlike a string, a signature has a single length byte and so needs no alignment. The length
	// must fit in 8 bits.
	void Signature(const std::string& text)
	{
		Byte((uint8)text.size());
		bytes.insert(bytes.end(), text.begin(), text.end());
		bytes.push_back(0);
	}
};


DBusMessage
Signal(const std::string& sender, const std::string& interface,
	const std::string& member, const std::string& path,
	const std::string& signature, std::vector<uint8> body)
{
	DBusMessage message;
	message.type = kDBusSignal;
	// Any serial but 0 will do, as a message with serial 0 is refused.
	message.serial = 77;
	message.sender = sender;
	message.interface = interface;
	message.member = member;
	message.path = path;
	message.signature = signature;
	message.body = std::move(body);
	return message;
}


// Writes an a{sv} of boolean properties, and optionally one string
// property before them, at the end of body.
void
WriteProperties(std::vector<uint8>& body,
	const std::vector<std::pair<std::string, bool>>& flags,
	const std::string& stringProperty = "")
{
	DBusWriter writer(body);
	writer.WriteUInt32(0);
	// Taken after the write, not before, because writing the length may first add padding. The
	// four bytes are filled in once the entries are there.
	size_t lengthAt = body.size() - 4;
	// D-Bus does not count the padding between an array's length and its first entry, so start is
	// taken after it. The padding belongs there even when no entry follows.
	writer.Align(8);
	size_t start = body.size();
	if (!stringProperty.empty()) {
		writer.Align(8);
		writer.WriteString(stringProperty);
		// Each value is a variant, so its own signature comes before it.
		writer.WriteSignature("s");
		writer.WriteString("some text");
	}
	for (const auto& [name, value] : flags) {
		writer.Align(8);
		writer.WriteString(name);
		writer.WriteSignature("b");
		// A D-Bus boolean takes 32 bits and may only be 0 or 1.
		writer.WriteUInt32(value ? 1 : 0);
	}
	// For {"IsEnabled", true} in an empty body, the length lies at 0, the entry starts at 8 and
	// its name ends at 21; the signature takes 22 to 24 and the value 28 to 31. The length is 32 -
	// 8 = 24.
	uint32 length = (uint32)(body.size() - start);
	// Lowest byte first, to match the little-endian messages these bodies are put into.
	for (int i = 0; i < 4; i++)
		body[lengthAt + i] = (uint8)(length >> (8 * i));
}


std::vector<uint8>
Properties(const std::vector<std::pair<std::string, bool>>& flags,
	const std::string& stringProperty = "")
{
	std::vector<uint8> body;
	WriteProperties(body, flags, stringProperty);
	return body;
}


// Every message a client sent, read back.
std::vector<DBusMessage>
Messages(const std::string& bytes)
{
	std::vector<DBusMessage> messages;
	size_t at = 0;
	while (at < bytes.size()) {
		status_t error;
		// Each call sees only the bytes left, so messages lying one after another are split by the
		// length their headers give.
		size_t length = dbus_message_length((const uint8*)bytes.data() + at,
			bytes.size() - at, &error);
		EXPECT_EQ(error, B_OK);
		// Zero means too few bytes to tell a length. Stopping here also keeps the loop from
		// running forever or reading past the end; an incomplete tail is left out of the result.
		if (length == 0 || at + length > bytes.size())
			break;
		DBusMessage message;
		EXPECT_EQ(dbus_read_message((const uint8*)bytes.data() + at, length,
			&message), B_OK);
		messages.push_back(message);
		at += length;
	}
	return messages;
}


}	// namespace


// #pragma mark - Messages


TEST(DBusWireTest, MessagesReadBackAsWritten)
{
	DBusMessage call;
	call.type = kDBusMethodCall;
	call.flags = kDBusNoAutoStart;
	call.serial = 9;
	call.destination = "org.a11y.Bus";
	call.path = "/org/a11y/bus";
	call.interface = "org.freedesktop.DBus.Properties";
	call.member = "GetAll";
	call.signature = "s";
	call.body = Body([](DBusWriter& writer) { writer.WriteString("org.a11y.Status"); });

	std::vector<uint8> bytes = dbus_write_message(call);
	status_t error;
	// The length worked out from the header must cover exactly what was written, fields, padding
	// and body together.
	ASSERT_EQ(dbus_message_length(bytes.data(), bytes.size(), &error), bytes.size());
	DBusMessage read;
	ASSERT_EQ(dbus_read_message(bytes.data(), bytes.size(), &read), B_OK);
	EXPECT_EQ(read.type, kDBusMethodCall);
	EXPECT_EQ(read.flags, kDBusNoAutoStart);
	EXPECT_EQ(read.serial, 9u);
	EXPECT_EQ(read.destination, call.destination);
	EXPECT_EQ(read.path, call.path);
	EXPECT_EQ(read.interface, call.interface);
	EXPECT_EQ(read.member, call.member);
	EXPECT_EQ(read.signature, "s");
	// The last argument says whether the bytes are big-endian; the kit writes its own messages
	// little-endian.
	DBusReader body(read.body.data(), read.body.size(), false);
	std::string text;
	ASSERT_TRUE(body.ReadString(&text));
	EXPECT_EQ(text, "org.a11y.Status");
	EXPECT_TRUE(body.AtEnd());
	// Only whole messages have a length.
	EXPECT_EQ(dbus_message_length(bytes.data(), kDBusFixedHeader - 1, &error), 0u);
	// Too few bytes are no error: a length of 0 with B_OK tells the caller to wait for more, while
	// a bad header sets an error.
	EXPECT_EQ(error, B_OK);
}


// Builds the message by hand, since the kit's writer produces neither this byte order nor an
// unknown field. The two lengths start as zeros and are filled in when the parts have been laid
// out.
TEST(DBusWireTest, ABigEndianMessageWithAFieldOfALaterVersionReads)
{
	BigEndian message;
	message.Byte('B');
	message.Byte(kDBusSignal);
	message.Byte(0);
	message.Byte(1);
	message.Word(0);	// body length, below
	message.Word(5);
	message.Word(0);	// fields length, below
	// This is 16: four single bytes and three words. It is a multiple of 8 already, so no padding
	// slips in before the first field.
	size_t fieldsStart = message.bytes.size();
	// A header field is a structure of a code and a variant: aligned to 8, then the code, the
	// type's signature and the value. A signature value needs its own branch, because its length
	// is one byte and not a word.
	auto field = [&](uint8 code, const char* type, const std::string& value) {
		message.Align(8);
		message.Byte(code);
		message.Signature(type);
		if (type[0] == 'g')
			message.Signature(value);
		else
			message.String(value);
	};
	field(1, "o", "/org/a11y/bus");
	field(2, "s", "org.freedesktop.DBus.Properties");
	field(3, "s", "PropertiesChanged");
	// A field no version the kit knows has, with a structure in it.
	message.Align(8);
	message.Byte(42);
	message.Signature("(ua{sv})");
	// The value is a structure and so starts at a multiple of 8, whatever the length of the
	// signature before it.
	message.Align(8);
	message.Word(3);
	// An empty array. Its length word ends on a multiple of 8, so the padding due before
	// dictionary entries is zero bytes here.
	message.Word(0);
	// Placed after the unknown field on purpose: the body's signature is found only if the reader
	// skipped exactly that field's bytes.
	field(8, "g", "s");
	// Taken before the padding that follows, which counts neither as fields nor as body.
	uint32 fields = (uint32)(message.bytes.size() - fieldsStart);
	message.Align(8);
	size_t bodyStart = message.bytes.size();
	message.String("org.a11y.Status");
	uint32 body = (uint32)(message.bytes.size() - bodyStart);
	// Byte 4 starts the body length and byte 12 the fields length, highest byte first. The body is
	// 4 + 15 + 1 = 20 bytes, stored as 00 00 00 14.
	for (int i = 0; i < 4; i++) {
		message.bytes[4 + i] = (uint8)(body >> (24 - 8 * i));
		message.bytes[12 + i] = (uint8)(fields >> (24 - 8 * i));
	}

	DBusMessage read;
	ASSERT_EQ(dbus_read_message(message.bytes.data(), message.bytes.size(), &read),
		B_OK);
	EXPECT_TRUE(read.bigEndian);
	EXPECT_EQ(read.serial, 5u);
	EXPECT_EQ(read.member, "PropertiesChanged");
	EXPECT_EQ(read.signature, "s");
	DBusReader reader(read.body.data(), read.body.size(), true);
	std::string text;
	ASSERT_TRUE(reader.ReadString(&text));
	EXPECT_EQ(text, "org.a11y.Status");
}


// Each case spoils a copy of one good message by its byte offsets. Those depend on the path being
// the first field, at byte 16, and on the length of the path, so changing the call below means
// working them out again.
TEST(DBusWireTest, MalformedMessagesAreRefused)
{
	DBusMessage call;
	call.type = kDBusMethodCall;
	call.serial = 3;
	call.path = "/org/freedesktop/DBus";
	call.member = "Hello";
	call.destination = "org.freedesktop.DBus";
	const std::vector<uint8> good = dbus_write_message(call);
	DBusMessage read;
	// The unspoilt message must read, or a refusal further down would prove nothing about the
	// spoiling.
	ASSERT_EQ(dbus_read_message(good.data(), good.size(), &read), B_OK);

	struct Case {
		const char*						what;
		std::function<void(std::vector<uint8>&)> spoil;
	} cases[] = {
		{"no endianness mark", [](std::vector<uint8>& b) { b[0] = 'x'; }},
		{"another protocol version", [](std::vector<uint8>& b) { b[3] = 2; }},
		{"serial 0", [](std::vector<uint8>& b) { b[8] = b[9] = b[10] = b[11] = 0; }},
		{"type 0", [](std::vector<uint8>& b) { b[1] = 0; }},
		{"a signal without an interface", [](std::vector<uint8>& b) { b[1] = kDBusSignal; }},
		{"a return without a reply serial",
			[](std::vector<uint8>& b) { b[1] = kDBusMethodReturn; }},
		{"a body it does not announce", [](std::vector<uint8>& b) { b[4] = 8; }},
		{"cut short", [](std::vector<uint8>& b) { b.pop_back(); }},
		{"a byte too many", [](std::vector<uint8>& b) { b.push_back(0); }},
		{"fields running past the message", [](std::vector<uint8>& b) { b[12] += 8; }},
		{"padding that is not zero", [](std::vector<uint8>& b) {
			// After the path's value, before the next field.
			b[16 + 4 + 4 + 22 + 1 + 1] = 1; }},
		{"a path field holding a string's type", [](std::vector<uint8>& b) {
			// Byte 16 holds the field's code, 17 the length of its signature and 18 the type
			// letter, which turns from 'o' into 's'.
			b[16 + 2] = 's'; }},
		{"a string without its NUL", [](std::vector<uint8>& b) {
			// The path's text starts at byte 24, after the field's four leading bytes and the
			// length word. It has 21 characters, so its NUL is byte 45.
			b[16 + 4 + 4 + 21] = 'x'; }},
		{"longer than any answer", [](std::vector<uint8>& b) {
			// Little-endian, these four bytes announce a body of 0x200000, or 2,097,152 bytes.
			b[4] = 0; b[5] = 0; b[6] = 0x20; b[7] = 0; }},
	};
	for (const Case& testCase : cases) {
		SCOPED_TRACE(testCase.what);
		std::vector<uint8> bytes = good;
		testCase.spoil(bytes);
		status_t error;
		size_t length = dbus_message_length(bytes.data(), bytes.size(), &error);
		// Some changes show in the length already, such as a byte cut off or added. Where the
		// length still fits the bytes, it is up to dbus_read_message to refuse them.
		if (error == B_OK && length == bytes.size())
			EXPECT_EQ(dbus_read_message(bytes.data(), bytes.size(), &read), B_BAD_VALUE);
		else
			EXPECT_TRUE(error != B_OK || length != bytes.size());
	}
}


TEST(DBusWireTest, SignaturesAreSingleCompleteTypesWithinTheLimits)
{
	for (const char* good : {"b", "s", "a{sv}", "(ua{sv})", "aai", "v", "a(so)"})
		EXPECT_TRUE(dbus_is_single_type(good)) << good;
	// Two types in a row, an array of nothing, a dictionary entry outside an array, a variant as
	// key, an empty or unclosed structure, an entry without a value, and an unknown letter.
	for (const char* bad : {"", "bb", "a", "{sv}", "a{vs}", "()", "(u", "a{s}", "z",
			"a{sv}x"}) {
		EXPECT_FALSE(dbus_is_single_type(bad)) << bad;
	}
	// D-Bus allows arrays to nest 32 deep, so this is the deepest that must pass.
	EXPECT_TRUE(dbus_is_single_type(std::string(32, 'a') + "y"));
	EXPECT_FALSE(dbus_is_single_type(std::string(65, 'a') + "y"));
	// At 401 characters this is over the 255 a signature may have, as well as nested too deep.
	EXPECT_FALSE(dbus_is_single_type(std::string(200, '(') + "y"
		+ std::string(200, ')')));
}


TEST(DBusWireTest, SkippingValuesKeepsToTheirBytes)
{
	// A variant holding a variant holding an array of structures, then a
	// string that must read right after them.
	std::vector<uint8> body = Body([](DBusWriter& writer) {
		writer.WriteSignature("v");
		writer.WriteSignature("a(yu)");
		// The signatures take bytes 0 to 9 and this length 12 to 15. The elements lie at 16 to 23
		// and 24 to 31, each a byte, three of padding and a word, which makes 16.
		writer.WriteUInt32(16);
		writer.Align(8);
		writer.WriteByte(1);
		writer.WriteUInt32(2);
		writer.Align(8);
		writer.WriteByte(3);
		writer.WriteUInt32(4);
		writer.WriteString("after");
	});
	DBusReader reader(body.data(), body.size(), false);
	ASSERT_TRUE(reader.Skip("v"));
	std::string text;
	ASSERT_TRUE(reader.ReadString(&text));
	EXPECT_EQ(text, "after");

	// An array whose length ends inside an element.
	std::vector<uint8> broken = Body([](DBusWriter& writer) {
		// The element lies at 8 to 15, but a length of 6 ends the array at 14, in the middle of
		// the word. All the bytes are there, so only the array's own end can make the skip fail.
		writer.WriteUInt32(6);
		writer.Align(8);
		writer.WriteByte(1);
		writer.WriteUInt32(2);
	});
	DBusReader brokenReader(broken.data(), broken.size(), false);
	EXPECT_FALSE(brokenReader.Skip("a(yu)"));
}


// #pragma mark - Addresses


TEST(DBusWireTest, BusAddressesGiveTheirUnixSockets)
{
	// Each expected pair says whether the socket is abstract, then gives its decoded name. Entries
	// of other transports are passed over, the rest keep their order, and a malformed entry gives
	// no socket.
	struct Case {
		const char*		address;
		std::vector<std::pair<bool, std::string>> sockets;
	} cases[] = {
		{"unix:path=/run/user/1000/bus", {{false, "/run/user/1000/bus"}}},
		{"unix:abstract=/tmp/dbus-Ab12,guid=4f7d", {{true, "/tmp/dbus-Ab12"}}},
		{"unix:guid=1,path=/tmp/a%20b%2c", {{false, "/tmp/a b,"}}},
		{"tcp:host=localhost,port=1;unix:path=/x;unix:abstract=y",
			{{false, "/x"}, {true, "y"}}},
		{"disabled:", {}},
		{"autolaunch:", {}},
		{"unix:tmpdir=/tmp", {}},
		{"unix:path=/a,abstract=b", {}},
		{"unix:path=", {}},
		{"unix:path=/bad%2", {}},
		{"unix:path=/bad%zz", {}},
		{"unix:path=/nul%00", {}},
		{"unix:path", {}},
		{"", {}},
	};
	for (const Case& testCase : cases) {
		SCOPED_TRACE(testCase.address);
		std::vector<DBusSocketAddress> found = dbus_parse_address(testCase.address);
		// Must stop the test on a mismatch, as the loop below uses one index for both lists.
		ASSERT_EQ(found.size(), testCase.sockets.size());
		for (size_t i = 0; i < found.size(); i++) {
			EXPECT_EQ(found[i].abstract, testCase.sockets[i].first);
			EXPECT_EQ(found[i].path, testCase.sockets[i].second);
		}
	}
	// The path has 201 characters, more than sun_path holds: 108 bytes on Linux.
	EXPECT_TRUE(dbus_parse_address(("unix:path=/" + std::string(200, 'x')).c_str())
		.empty());
}


TEST(DBusWireTest, TheSessionBusIsTheAddressElseTheRuntimeDirectorysSocket)
{
	ScratchDirectory scratch;
	std::string runtime = scratch.Path() + "/runtime";
	ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);

	// No socket there, nothing set: no bus at all.
	EXPECT_TRUE(dbus_session_bus(NULL, runtime.c_str()).empty());
	// An empty address counts as not set, just like NULL.
	EXPECT_TRUE(dbus_session_bus("", NULL).empty());

	int listener = socket(AF_UNIX, SOCK_STREAM, 0);
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	std::string bus = runtime + "/bus";
	// Strictly less, so that a zero byte from the initialisation is left after the copied path to
	// end it.
	ASSERT_LT(bus.size(), sizeof(address.sun_path));
	memcpy(address.sun_path, bus.c_str(), bus.size());
	// Binding creates the socket file, and that is enough: nothing listens on it, so the bus is
	// found without a connection being made.
	ASSERT_EQ(bind(listener, (struct sockaddr*)&address, sizeof(address)), 0);
	std::vector<DBusSocketAddress> found = dbus_session_bus(NULL, runtime.c_str());
	ASSERT_EQ(found.size(), 1u);
	EXPECT_EQ(found[0].path, bus);
	EXPECT_FALSE(found[0].abstract);
	// A relative runtime directory is none, as the XDG rules say.
	EXPECT_TRUE(dbus_session_bus(NULL, "relative/dir").empty());
	// The address wins, and "disabled:" says there is no bus even with a
	// socket in the runtime directory.
	EXPECT_TRUE(dbus_session_bus("disabled:", runtime.c_str()).empty());
	// Nothing exists at this path; a given address is taken as it stands.
	found = dbus_session_bus("unix:path=/elsewhere", runtime.c_str());
	ASSERT_EQ(found.size(), 1u);
	EXPECT_EQ(found[0].path, "/elsewhere");
	close(listener);
}


// #pragma mark - Is assistive technology on?


class StatusConversation : public ::testing::Test {
public:
	// Authenticated, with the client's first messages read back.
	void Connect()
	{
		// The EXTERNAL mechanism sends the user ID as decimal digits in hex: 123 becomes 31 32 33.
		// The zero byte before it is required by the D-Bus protocol.
		std::string greeting = fStatus.Greeting();
		ASSERT_EQ(greeting, std::string(1, '\0') + "AUTH EXTERNAL 313233\r\n");
		ASSERT_EQ(Receive("OK 1234deadbeef\r\n"), B_OK);
		ASSERT_TRUE(fStatus.Connected());
		// On OK the client puts BEGIN and its first messages into the same output. BEGIN with its
		// line end is 7 bytes, and binary messages follow directly.
		ASSERT_EQ(fSent.compare(0, 7, "BEGIN\r\n"), 0);
		fFirst = Messages(fSent.substr(7));
		// Cleared so that LastQuestion sees only what is sent from here on.
		fSent.clear();
	}

	status_t Receive(const std::string& bytes)
	{
		return fStatus.Receive(bytes.data(), bytes.size(), &fSent);
	}

	status_t Receive(const std::vector<uint8>& bytes)
	{
		return fStatus.Receive(bytes.data(), bytes.size(), &fSent);
	}

	// The serial of the last GetAll the client sent since the last look.
	uint32 LastQuestion()
	{
		// Zero can stand for "nothing asked", because no valid message has that serial.
		uint32 serial = 0;
		for (const DBusMessage& message : Messages(fSent)) {
			if (message.member == "GetAll")
				serial = message.serial;
		}
		fSent.clear();
		return serial;
	}

	// The reply serial ties the answer to its question, and the sender tells the client who owns
	// the service, which decides whose signals count afterwards.
	std::vector<uint8> Answer(uint32 serial, const std::vector<uint8>& body,
		const std::string& sender = ":1.7")
	{
		DBusMessage reply;
		reply.type = kDBusMethodReturn;
		reply.serial = 100 + serial;
		reply.replySerial = serial;
		reply.sender = sender;
		reply.signature = "a{sv}";
		reply.body = body;
		return dbus_write_message(reply);
	}

	std::vector<uint8> Changed(const std::string& sender,
		const std::vector<std::pair<std::string, bool>>& flags,
		const std::vector<std::string>& invalidated = {})
	{
		std::vector<uint8> body;
		DBusWriter writer(body);
		writer.WriteString("org.a11y.Status");
		// This uses a writer of its own on the same vector, and the one above goes on after it. It
		// works only as long as writers take their position from the vector.
		WriteProperties(body, flags);
		writer.WriteUInt32(0);
		size_t lengthAt = body.size() - 4;
		for (const std::string& name : invalidated)
			writer.WriteString(name);
		// Counts from right after the length word. Strings align to 4, so no padding comes in
		// between as it does for dictionary entries: {"IsEnabled"} gives 4 + 9 + 1 = 14.
		uint32 length = (uint32)(body.size() - lengthAt - 4);
		for (int i = 0; i < 4; i++)
			body[lengthAt + i] = (uint8)(length >> (8 * i));
		return dbus_write_message(Signal(sender, "org.freedesktop.DBus.Properties",
			"PropertiesChanged", "/org/a11y/bus", "sa{sv}as", body));
	}

	// The three strings are the name, its old owner and its new one. An empty new owner says that
	// the name has no owner any more. The old owner is left empty in every case.
	std::vector<uint8> OwnerChanged(const std::string& name,
		const std::string& newOwner)
	{
		std::vector<uint8> body = Body([&](DBusWriter& writer) {
			writer.WriteString(name);
			writer.WriteString("");
			writer.WriteString(newOwner);
		});
		return dbus_write_message(Signal("org.freedesktop.DBus", "org.freedesktop.DBus",
			"NameOwnerChanged", "/org/freedesktop/DBus", "sss", body));
	}

protected:
	AccessibilityStatus		fStatus{123};
	std::string				fSent;
	// What the client sent right after BEGIN. The tests answer the question in fFirst[3], so they
	// depend on that order.
	std::vector<DBusMessage> fFirst;
};


TEST_F(StatusConversation, SaysHelloWatchesAndAsksWithoutStartingTheService)
{
	Connect();
	// All four go out before any reply has come. A bus requires Hello first, and the matches
	// precede the question so that a change made in between is not missed.
	ASSERT_EQ(fFirst.size(), 4u);
	EXPECT_EQ(fFirst[0].member, "Hello");
	EXPECT_EQ(fFirst[1].member, "AddMatch");
	EXPECT_EQ(fFirst[2].member, "AddMatch");
	EXPECT_EQ(fFirst[3].member, "GetAll");
	EXPECT_EQ(fFirst[3].destination, "org.a11y.Bus");
	EXPECT_EQ(fFirst[3].path, "/org/a11y/bus");
	// Without this flag, merely asking could make the bus start the service.
	EXPECT_NE(fFirst[3].flags & kDBusNoAutoStart, 0);
	EXPECT_FALSE(fStatus.Enabled());
}


TEST_F(StatusConversation, EitherPropertyTurnsItOn)
{
	struct Case {
		bool	isEnabled;
		bool	screenReader;
	} cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
	// A new status for each case, so that no earlier answer can leave it switched on.
	for (const Case& testCase : cases) {
		AccessibilityStatus status(123);
		std::string sent;
		std::string ok = "OK 1\r\n";
		ASSERT_EQ(status.Receive(ok.data(), ok.size(), &sent), B_OK);
		// The question is the last of the first messages, after the 7 bytes of BEGIN.
		uint32 question = Messages(sent.substr(7)).back().serial;
		sent.clear();
		fSent.clear();
		// The string property comes before the booleans, so they are read properly only if a value
		// of another type is skipped by its exact size.
		std::vector<uint8> answer = Answer(question,
			Properties({{"IsEnabled", testCase.isEnabled},
				{"ScreenReaderEnabled", testCase.screenReader}}, "Unrelated"));
		ASSERT_EQ(status.Receive(answer.data(), answer.size(), &sent), B_OK);
		EXPECT_EQ(status.Enabled(), testCase.isEnabled || testCase.screenReader);
	}
}


TEST_F(StatusConversation, AnAnswerInPiecesCountsWhole)
{
	Connect();
	std::vector<uint8> answer = Answer(fFirst[3].serial,
		Properties({{"IsEnabled", true}}));
	// Feeds all but the last byte one at a time. Each must be accepted and kept, and none may
	// switch the status early.
	for (size_t i = 0; i + 1 < answer.size(); i++) {
		ASSERT_EQ(Receive(std::vector<uint8>(answer.begin() + i,
			answer.begin() + i + 1)), B_OK);
		EXPECT_FALSE(fStatus.Enabled());
	}
	ASSERT_EQ(Receive(std::vector<uint8>(answer.end() - 1, answer.end())), B_OK);
	EXPECT_TRUE(fStatus.Enabled());
}


TEST_F(StatusConversation, LaterChangesCountOnlyFromTheServicesOwner)
{
	Connect();
	// This answer makes :1.7 the known owner, against which the senders of the signals below are
	// checked.
	ASSERT_EQ(Receive(Answer(fFirst[3].serial, Properties({{"IsEnabled", false}}),
		":1.7")), B_OK);
	EXPECT_FALSE(fStatus.Enabled());

	// Anybody on the bus may send a signal to us; only the owner's count.
	ASSERT_EQ(Receive(Changed(":1.99", {{"ScreenReaderEnabled", true}})), B_OK);
	EXPECT_FALSE(fStatus.Enabled());
	ASSERT_EQ(Receive(Changed(":1.7", {{"ScreenReaderEnabled", true}})), B_OK);
	EXPECT_TRUE(fStatus.Enabled());
	ASSERT_EQ(Receive(Changed(":1.7", {{"ScreenReaderEnabled", false}})), B_OK);
	EXPECT_FALSE(fStatus.Enabled());

	// A property said to have changed, without its value, is asked for.
	ASSERT_EQ(Receive(Changed(":1.7", {}, {"IsEnabled"})), B_OK);
	// The signal carried only the property's name, so the client has to send a new GetAll to learn
	// the value.
	uint32 question = LastQuestion();
	ASSERT_NE(question, 0u);
	ASSERT_EQ(Receive(Answer(question, Properties({{"IsEnabled", true}}), ":1.7")),
		B_OK);
	EXPECT_TRUE(fStatus.Enabled());
}


TEST_F(StatusConversation, AServiceThatAppearsLaterIsAsked)
{
	Connect();
	DBusMessage error;
	error.type = kDBusError;
	error.serial = 50;
	// The error answers the client's first question, which is thereby settled. The conversation
	// goes on, since the service may still turn up.
	error.replySerial = fFirst[3].serial;
	error.errorName = "org.freedesktop.DBus.Error.ServiceUnknown";
	error.sender = "org.freedesktop.DBus";
	ASSERT_EQ(Receive(dbus_write_message(error)), B_OK);
	EXPECT_FALSE(fStatus.Enabled());

	// Another name's owner is no news; the service's is.
	ASSERT_EQ(Receive(OwnerChanged("org.example.Other", ":1.8")), B_OK);
	EXPECT_EQ(LastQuestion(), 0u);
	ASSERT_EQ(Receive(OwnerChanged("org.a11y.Bus", ":1.9")), B_OK);
	uint32 question = LastQuestion();
	ASSERT_NE(question, 0u);
	// An answer to an older question is not this one's.
	ASSERT_EQ(Receive(Answer(fFirst[3].serial, Properties({{"IsEnabled", true}}),
		":1.9")), B_OK);
	// The late answer said true and came from the new owner, so only its old reply serial can have
	// kept the status off.
	EXPECT_FALSE(fStatus.Enabled());
	ASSERT_EQ(Receive(Answer(question, Properties({{"IsEnabled", true}}), ":1.9")),
		B_OK);
	EXPECT_TRUE(fStatus.Enabled());

	// The service going away takes it off again.
	ASSERT_EQ(Receive(OwnerChanged("org.a11y.Bus", "")), B_OK);
	// No answer is needed for this: losing the owner alone drops the value learned from it.
	EXPECT_FALSE(fStatus.Enabled());
}


TEST_F(StatusConversation, ARefusalOrBytesNoBusSendsEndIt)
{
	struct Case {
		const char*	what;
		std::string	bytes;
		status_t	status;
	} cases[] = {
		{"rejected", "REJECTED EXTERNAL\r\n", B_NOT_ALLOWED},
		{"an error", "ERROR\r\n", B_NOT_ALLOWED},
		{"a command no bus sends", "HELLO\r\n", B_BAD_VALUE},
		{"a line without an end", std::string(20000, 'O'), B_BAD_VALUE},
		{"no message after OK", "OK 1\r\n" + std::string(16, 'x'), B_BAD_VALUE},
	};
	// A refusal by the bus gives B_NOT_ALLOWED, bytes that fit no protocol B_BAD_VALUE. The 20000
	// characters show that an unfinished line is not collected without limit, and the 16 after OK
	// fill a fixed header that has no endianness mark.
	for (const Case& testCase : cases) {
		SCOPED_TRACE(testCase.what);
		AccessibilityStatus status(0);
		std::string sent;
		EXPECT_EQ(status.Receive(testCase.bytes.data(), testCase.bytes.size(), &sent),
			testCase.status);
		// Once ended, it stays ended.
		EXPECT_EQ(status.Receive("x", 1, &sent), B_BAD_VALUE);
		EXPECT_FALSE(status.Enabled());
	}
}
