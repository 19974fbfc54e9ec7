// SPDX-License-Identifier: MIT
/*
 * The little of the D-Bus wire protocol the kit speaks itself: bus
 * addresses, the message header, and the values of the few bodies it reads
 * and writes (strings, booleans in variants, dictionaries of them), as the
 * D-Bus protocol lays them out. It is enough to ask the session bus
 * whether assistive technology is on without loading libdbus or GLib,
 * which only a process that is then to be accessible loads.
 *
 * Everything here reads bytes a peer sent: every length and offset is
 * checked against the bytes there are, nesting is bounded, and malformed
 * input is refused, never trusted.
 */
#ifndef _DBUS_WIRE_H
#define _DBUS_WIRE_H


#include <string>
#include <vector>

#include <SupportDefs.h>


namespace BPrivate {


enum dbus_message_type {
	kDBusMethodCall = 1,
	kDBusMethodReturn = 2,
	kDBusError = 3,
	kDBusSignal = 4
};

enum {
	kDBusNoReplyExpected = 0x1,
	kDBusNoAutoStart = 0x2
};

// Far more than any answer to the kit's questions; a longer message is no
// answer to them, and the kit stops listening.
const size_t kDBusMaxMessage = 1024 * 1024;
// The fixed part of the header, up to the header fields' array length.
const size_t kDBusFixedHeader = 16;


struct DBusMessage {
	uint8				type = 0;
	uint8				flags = 0;
	uint32				serial = 0;
	uint32				replySerial = 0;
	bool				bigEndian = false;
	std::string			path;
	std::string			interface;
	std::string			member;
	std::string			errorName;
	std::string			destination;
	std::string			sender;
	std::string			signature;
	// The body's bytes; their alignment is that of the message, which
	// starts them at a multiple of 8.
	std::vector<uint8>	body;
};


// Reads values, aligned as the message lays them out.
class DBusReader {
public:
								DBusReader(const uint8* data, size_t size,
									bool bigEndian);

			size_t				Position() const { return fPosition; }
			bool				AtEnd() const { return fPosition >= fSize; }

			bool				ReadByte(uint8* value);
			bool				ReadBoolean(bool* value);
			bool				ReadUInt32(uint32* value);
	// 's' or 'o'.
			bool				ReadString(std::string* value);
			bool				ReadSignature(std::string* value);
	// Reads an array's length and skips to its first element, aligned as
	// elements of type element are; *end is where the array ends.
			bool				BeginArray(char element, size_t* end);
			bool				Align(size_t alignment);
	// Skips one complete value of the first complete type of signature.
			bool				Skip(const std::string& signature);

private:
			bool				_Skip(const std::string& signature,
									size_t* index, int32 depth);
			bool				_Read(void* value, size_t size);
			// length bytes of text and the NUL after them.
			bool				_ReadText(size_t length, std::string* value);

			const uint8*		fData;
			size_t				fSize;
			size_t				fPosition;
			bool				fBigEndian;
};


// Writes values little-endian, aligned from the start of the buffer, which
// stands for the start of a message or of a body.
class DBusWriter {
public:
								DBusWriter(std::vector<uint8>& out);

			void				Align(size_t alignment);
			void				WriteByte(uint8 value);
			void				WriteUInt32(uint32 value);
			void				WriteString(const std::string& value);
			void				WriteSignature(const std::string& value);

private:
			std::vector<uint8>&	fOut;
};


// The number of bytes of the whole message that starts at data, once its
// fixed header is there (size >= kDBusFixedHeader); 0 when more bytes are
// needed to tell. B_BAD_VALUE in *error for a header that is no D-Bus one or
// a message longer than kDBusMaxMessage.
size_t			dbus_message_length(const uint8* data, size_t size,
					status_t* error);
// Reads one whole message of exactly size bytes: B_OK, or B_BAD_VALUE.
status_t		dbus_read_message(const uint8* data, size_t size,
					DBusMessage* message);
// The bytes of a message; message.serial must not be 0. Empty fields are
// left out.
std::vector<uint8> dbus_write_message(const DBusMessage& message);

// Whether signature is one complete type, within the limits of nesting.
bool			dbus_is_single_type(const std::string& signature);


// Where a bus address lets a client connect.
struct DBusSocketAddress {
	// A name in the abstract socket namespace rather than a file.
	bool				abstract = false;
	std::string			path;
};

// The Unix socket addresses of a bus address ("unix:path=...;unix:
// abstract=..."), in their order; the transports a client cannot use here
// (tcp, launchd, autolaunch, disabled:) and malformed entries are left out.
std::vector<DBusSocketAddress> dbus_parse_address(const char* address);
// The session bus as the environment names it: DBUS_SESSION_BUS_ADDRESS,
// else $XDG_RUNTIME_DIR/bus when that socket exists; none at all when
// neither is set up.
std::vector<DBusSocketAddress> dbus_session_bus(const char* address,
					const char* runtimeDirectory);


}	// namespace BPrivate


#endif	// _DBUS_WIRE_H
