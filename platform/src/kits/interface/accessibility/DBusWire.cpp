// SPDX-License-Identifier: MIT
/*
 * D-Bus messages and addresses, read and written as the D-Bus
 * protocol lays them out.
 */
#include <DBusWire.h>

#include <string.h>
#include <sys/un.h>
#include <unistd.h>

#include <Errors.h>


namespace BPrivate {


namespace {


// The protocol's limits: array lengths, signature lengths, and how
// deep containers (arrays, structs, variants) nest.
const uint32 kMaxArrayLength = 64 * 1024 * 1024;
const size_t kMaxSignature = 255;
const int32 kMaxDepth = 64;

// These codes go over the wire, counted up from 1, so the order must not change.
enum header_field {
	kFieldPath = 1,
	kFieldInterface,
	kFieldMember,
	kFieldErrorName,
	kFieldReplySerial,
	kFieldDestination,
	kFieldSender,
	kFieldSignature,
	kFieldUnixFds
};


// For the numeric types this is also their size on the wire, which _Skip() relies on. Bytes,
// signatures and variants need no padding and fall to the default.
size_t
AlignmentOf(char type)
{
	switch (type) {
		case 'n':
		case 'q':
			return 2;
		case 'b':
		case 'i':
		case 'u':
		case 'h':
		case 's':
		case 'o':
		case 'a':
			return 4;
		case 'x':
		case 't':
		case 'd':
		case '(':
		case '{':
			return 8;
		default:
			return 1;
	}
}


bool
IsBasic(char type)
{
	// strchr() also finds the terminating NUL, so that one is ruled out by itself.
	return strchr("ybnqiuxtdsogh", type) != NULL && type != '\0';
}


// Where the complete type starting at index ends; npos when there is none.
size_t
TypeEnd(const std::string& signature, size_t index, int32 depth)
{
	// The depth limit also bounds the recursion, since the signature comes from the other side.
	if (index >= signature.size() || depth > kMaxDepth)
		return std::string::npos;
	char type = signature[index];
	if (IsBasic(type) || type == 'v')
		return index + 1;
	if (type == 'a') {
		if (index + 1 < signature.size() && signature[index + 1] == '{') {
			// A dictionary entry: a basic key, a value, and its end.
			size_t key = index + 2;
			if (key >= signature.size() || !IsBasic(signature[key]))
				return std::string::npos;
			// Two levels deeper, for the array and its entry. In "a{sv}" the key is at 2, the
			// value from 3 ends at 4, where the brace is, and the result is 5.
			size_t value = TypeEnd(signature, key + 1, depth + 2);
			if (value == std::string::npos || value >= signature.size()
				|| signature[value] != '}') {
				return std::string::npos;
			}
			return value + 1;
		}
		return TypeEnd(signature, index + 1, depth + 1);
	}
	if (type == '(') {
		size_t at = index + 1;
		// A struct without members is not a valid type.
		if (at < signature.size() && signature[at] == ')')
			return std::string::npos;
		while (at < signature.size() && signature[at] != ')') {
			at = TypeEnd(signature, at, depth + 1);
			if (at == std::string::npos)
				return std::string::npos;
		}
		return at < signature.size() ? at + 1 : std::string::npos;
	}
	// Unknown letters end here, and so does a brace that does not follow an 'a'.
	return std::string::npos;
}


// The caller must make sure that four bytes are there. The bytes 1 0 0 0 are 1 in little-endian
// and 16777216 in big-endian order.
uint32
UInt32At(const uint8* data, bool bigEndian)
{
	if (bigEndian) {
		return (uint32)data[0] << 24 | (uint32)data[1] << 16
			| (uint32)data[2] << 8 | data[3];
	}
	return (uint32)data[3] << 24 | (uint32)data[2] << 16
		| (uint32)data[1] << 8 | data[0];
}


int
HexDigit(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}


// An address value with its %XX escapes undone; false when one is broken
// or the value holds a NUL.
bool
Unescape(const std::string& text, std::string* value)
{
	value->clear();
	for (size_t i = 0; i < text.size(); i++) {
		if (text[i] != '%') {
			value->push_back(text[i]);
			continue;
		}
		// Digits cut off by the end of the text count as broken ones.
		int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
		int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
		if (high < 0 || low < 0)
			return false;
		// For "%2f" this is 2 << 4 | 15, which is 47, a slash.
		char c = (char)(high << 4 | low);
		if (c == '\0')
			return false;
		value->push_back(c);
		// Past the two digits; the loop itself steps over the percent sign.
		i += 2;
	}
	return true;
}


}	// namespace


// #pragma mark - DBusReader


DBusReader::DBusReader(const uint8* data, size_t size, bool bigEndian)
	:
	fData(data),
	fSize(size),
	fPosition(0),
	fBigEndian(bigEndian)
{
}


// Moves to the next multiple of alignment, counted from the start of the data: from 5 with an
// alignment of 4 to (5 + 3) / 4 * 4 = 8. The data must therefore begin where the message does, or
// at a multiple of 8 within it, as a body does.
bool
DBusReader::Align(size_t alignment)
{
	size_t aligned = (fPosition + alignment - 1) / alignment * alignment;
	if (aligned > fSize)
		return false;
	// Padding is zero in every well-formed message.
	for (; fPosition < aligned; fPosition++) {
		if (fData[fPosition] != 0)
			return false;
	}
	return true;
}


// Fixed-size values are aligned to their own size, so size serves for both. The position never
// passes fSize, so the subtraction cannot wrap.
bool
DBusReader::_Read(void* value, size_t size)
{
	if (!Align(size) || fSize - fPosition < size)
		return false;
	uint8* bytes = (uint8*)value;
	for (size_t i = 0; i < size; i++) {
		// The host is little-endian; a big-endian message is turned round.
		bytes[i] = fData[fPosition + (fBigEndian ? size - 1 - i : i)];
	}
	fPosition += size;
	return true;
}


bool
DBusReader::ReadByte(uint8* value)
{
	return _Read(value, 1);
}


// A boolean takes a whole 32-bit word on the wire, and only 0 and 1 are valid.
bool
DBusReader::ReadBoolean(bool* value)
{
	uint32 word;
	if (!ReadUInt32(&word) || word > 1)
		return false;
	*value = word != 0;
	return true;
}


bool
DBusReader::ReadUInt32(uint32* value)
{
	return _Read(value, sizeof(*value));
}


bool
DBusReader::ReadString(std::string* value)
{
	uint32 length;
	return ReadUInt32(&length) && _ReadText(length, value);
}


// Like a string, but with a length of one byte and hence no padding.
bool
DBusReader::ReadSignature(std::string* value)
{
	uint8 length;
	return ReadByte(&length) && _ReadText(length, value);
}


bool
DBusReader::_ReadText(size_t length, std::string* value)
{
	// Equal is too long as well, since the NUL after the text needs a byte of its own.
	if (length >= fSize - fPosition)
		return false;
	const char* text = (const char*)fData + fPosition;
	// Ends with a NUL, and holds none before it.
	if (text[length] != '\0' || memchr(text, '\0', length) != NULL)
		return false;
	value->assign(text, length);
	fPosition += length + 1;
	return true;
}


// Reads the length and leaves the position at the first element, with end just behind the last.
// Callers read elements while Position() is below end, then compare the two, since an element may
// run past it. An empty array is still followed by the padding for its element type.
bool
DBusReader::BeginArray(char element, size_t* end)
{
	uint32 length;
	if (!ReadUInt32(&length) || length > kMaxArrayLength)
		return false;
	// The padding to the first element is not part of the length.
	if (!Align(AlignmentOf(element)) || length > fSize - fPosition)
		return false;
	*end = fPosition + length;
	return true;
}


// Steps over the value of one complete type, checking it on the way as if it were read. Anything
// in the signature after that type is not looked at.
bool
DBusReader::Skip(const std::string& signature)
{
	size_t index = 0;
	return _Skip(signature, &index, 0);
}


// Moves two places together: the position past the value, and index past its type in the
// signature. The caller of a container's members depends on both.
bool
DBusReader::_Skip(const std::string& signature, size_t* index, int32 depth)
{
	if (depth > kMaxDepth || *index >= signature.size())
		return false;
	const char type = signature[*index];
	switch (type) {
		case 'y':
		{
			uint8 byte;
			(*index)++;
			return ReadByte(&byte);
		}
		case 'b':
		{
			bool boolean;
			(*index)++;
			return ReadBoolean(&boolean);
		}
		case 'n':
		case 'q':
		case 'i':
		case 'u':
		case 'h':
		case 'x':
		case 't':
		case 'd':
		{
			uint8 bytes[8];
			(*index)++;
			// Alignment and size are the same for these types, at most 8 bytes.
			return _Read(bytes, AlignmentOf(type));
		}
		case 's':
		case 'o':
		{
			std::string text;
			(*index)++;
			return ReadString(&text);
		}
		case 'g':
		{
			std::string text;
			(*index)++;
			return ReadSignature(&text);
		}
		case 'v':
		{
			std::string inner;
			(*index)++;
			if (!ReadSignature(&inner) || !dbus_is_single_type(inner))
				return false;
			// The type within has a signature of its own, so the index starts over, but the depth
			// goes on counting; variants nested in variants would otherwise have no limit.
			size_t innerIndex = 0;
			return _Skip(inner, &innerIndex, depth + 1);
		}
		case 'a':
		{
			size_t element = *index + 1;
			// The whole array type: a dictionary entry's type is one only
			// inside it.
			size_t arrayEnd = TypeEnd(signature, *index, depth);
			if (arrayEnd == std::string::npos)
				return false;
			size_t end;
			if (!BeginArray(signature[element], &end))
				return false;
			while (fPosition < end) {
				// Each element is read by the same part of the signature, so a copy of the index
				// is moved. An empty array never walks its element type, which is why arrayEnd was
				// worked out beforehand.
				size_t at = element;
				if (!_Skip(signature, &at, depth + 1))
					return false;
			}
			*index = arrayEnd;
			return fPosition == end;
		}
		case '(':
		case '{':
		{
			const char close = type == '(' ? ')' : '}';
			// Structs and dictionary entries start on a multiple of 8 whatever their first member
			// is.
			if (!Align(8))
				return false;
			(*index)++;
			while (*index < signature.size() && signature[*index] != close) {
				if (!_Skip(signature, index, depth + 1))
					return false;
			}
			// The signature ended before the closing bracket.
			if (*index >= signature.size())
				return false;
			(*index)++;
			return true;
		}
		default:
			return false;
	}
}


// #pragma mark - DBusWriter


DBusWriter::DBusWriter(std::vector<uint8>& out)
	:
	fOut(out)
{
}


// Pads by the size of the whole output, so the vector must be empty at the start of a message or a
// body.
void
DBusWriter::Align(size_t alignment)
{
	while (fOut.size() % alignment != 0)
		fOut.push_back(0);
}


void
DBusWriter::WriteByte(uint8 value)
{
	fOut.push_back(value);
}


// Written byte by byte, lowest first, whatever the host's order: 258 becomes 2 1 0 0.
void
DBusWriter::WriteUInt32(uint32 value)
{
	Align(4);
	for (int i = 0; i < 4; i++)
		fOut.push_back((uint8)(value >> (8 * i)));
}


void
DBusWriter::WriteString(const std::string& value)
{
	// The length leaves out the NUL that follows the text.
	WriteUInt32((uint32)value.size());
	fOut.insert(fOut.end(), value.begin(), value.end());
	fOut.push_back(0);
}


// The length goes into one byte, so value must not be longer than 255.
void
DBusWriter::WriteSignature(const std::string& value)
{
	WriteByte((uint8)value.size());
	fOut.insert(fOut.end(), value.begin(), value.end());
	fOut.push_back(0);
}


// #pragma mark - Messages


bool
dbus_is_single_type(const std::string& signature)
{
	// The first type must end where the text does. "ss" fails, as its first type ends at 1 and not
	// 2, and an empty signature has no type at all.
	return signature.size() <= kMaxSignature
		&& TypeEnd(signature, 0, 0) == signature.size();
}


// Tells from the first bytes how long the whole message is. A result of 0 has two meanings: with
// B_OK there are too few bytes to say, with an error the data is no message and more bytes will
// not help.
size_t
dbus_message_length(const uint8* data, size_t size, status_t* error)
{
	*error = B_OK;
	if (size < kDBusFixedHeader)
		return 0;
	// The first byte gives the byte order, the fourth the protocol version.
	if ((data[0] != 'l' && data[0] != 'B') || data[3] != 1) {
		*error = B_BAD_VALUE;
		return 0;
	}
	const bool bigEndian = data[0] == 'B';
	// In 64 bits, so that two lengths near the 32-bit limit cannot wrap round to a small sum that
	// passes the check below.
	uint64 fields = UInt32At(data + 12, bigEndian);
	uint64 body = UInt32At(data + 4, bigEndian);
	// The header fields are padded to a multiple of 8, 50 bytes to 56; the body is not padded.
	uint64 length = kDBusFixedHeader + (fields + 7) / 8 * 8 + body;
	if (length > kDBusMaxMessage) {
		*error = B_BAD_VALUE;
		return 0;
	}
	return (size_t)length;
}


// Expects exactly one whole message, as measured by dbus_message_length(). When it fails, message
// may be partly filled and must not be used.
status_t
dbus_read_message(const uint8* data, size_t size, DBusMessage* message)
{
	status_t error;
	if (dbus_message_length(data, size, &error) != size || error != B_OK)
		return B_BAD_VALUE;

	*message = DBusMessage();
	message->bigEndian = data[0] == 'B';
	message->type = data[1];
	message->flags = data[2];
	const uint32 bodyLength = UInt32At(data + 4, message->bigEndian);
	message->serial = UInt32At(data + 8, message->bigEndian);
	if (message->type == 0 || message->serial == 0)
		return B_BAD_VALUE;

	// Past the fixed part, read above, to the header fields.
	DBusReader reader(data, size, message->bigEndian);
	uint32 word;
	size_t fieldsEnd;
	// The first word is the four single bytes taken together, then come the body's length and the
	// serial. The fourth is the length of the field array, which BeginArray() reads.
	if (!reader.ReadUInt32(&word) || !reader.ReadUInt32(&word)
		|| !reader.ReadUInt32(&word) || !reader.BeginArray('(', &fieldsEnd)) {
		return B_BAD_VALUE;
	}

	bool hasPath = false;
	bool hasReplySerial = false;
	while (reader.Position() < fieldsEnd) {
		uint8 code;
		std::string signature;
		// Each field is a struct of a code and a variant.
		if (!reader.Align(8) || !reader.ReadByte(&code)
			|| !reader.ReadSignature(&signature)
			|| !dbus_is_single_type(signature)) {
			return B_BAD_VALUE;
		}
		// Where a text field goes; it stays NULL for the numbers and the signature, which are read
		// differently below.
		std::string* text = NULL;
		char expected = 's';
		switch (code) {
			case kFieldPath:
				text = &message->path;
				expected = 'o';
				hasPath = true;
				break;
			case kFieldInterface:
				text = &message->interface;
				break;
			case kFieldMember:
				text = &message->member;
				break;
			case kFieldErrorName:
				text = &message->errorName;
				break;
			case kFieldDestination:
				text = &message->destination;
				break;
			case kFieldSender:
				text = &message->sender;
				break;
			case kFieldReplySerial:
			case kFieldUnixFds:
				expected = 'u';
				break;
			case kFieldSignature:
				expected = 'g';
				break;
			default:
				// Fields of later versions are skipped, as the
				// protocol asks.
				if (!reader.Skip(signature))
					return B_BAD_VALUE;
				continue;
		}
		// A known field with another type makes the whole message invalid.
		if (signature.size() != 1 || signature[0] != expected)
			return B_BAD_VALUE;
		bool read;
		if (text != NULL)
			read = reader.ReadString(text);
		else if (code == kFieldSignature)
			read = reader.ReadSignature(&message->signature);
		else {
			uint32 number;
			read = reader.ReadUInt32(&number);
			// The number of file descriptors is read to get past it, but not kept.
			if (code == kFieldReplySerial) {
				message->replySerial = number;
				hasReplySerial = number != 0;
			}
		}
		if (!read)
			return B_BAD_VALUE;
	}
	// The fields must end exactly where their length said, and what follows the padding must be
	// the body and nothing more.
	if (reader.Position() != fieldsEnd || !reader.Align(8)
		|| size - reader.Position() != bodyLength) {
		return B_BAD_VALUE;
	}

	// What each kind of message must carry.
	switch (message->type) {
		case kDBusMethodCall:
			if (!hasPath || message->member.empty())
				return B_BAD_VALUE;
			break;
		case kDBusMethodReturn:
			if (!hasReplySerial)
				return B_BAD_VALUE;
			break;
		case kDBusError:
			if (!hasReplySerial || message->errorName.empty())
				return B_BAD_VALUE;
			break;
		case kDBusSignal:
			if (!hasPath || message->interface.empty()
				|| message->member.empty()) {
				return B_BAD_VALUE;
			}
			break;
	}
	// Without a signature nobody could tell what the body holds.
	if (bodyLength > 0 && message->signature.empty())
		return B_BAD_VALUE;

	// The body started on a multiple of 8, so a new reader that counts from 0 finds the same
	// padding.
	message->body.assign(data + reader.Position(), data + size);
	return B_OK;
}


// Always writes little-endian, whatever message.bigEndian says. The body is copied as it is, so it
// must be in that order already, as DBusWriter makes it. Nothing is checked: the caller sets the
// type, a serial other than 0 and the fields its kind needs.
std::vector<uint8>
dbus_write_message(const DBusMessage& message)
{
	std::vector<uint8> out;
	DBusWriter writer(out);
	writer.WriteByte('l');
	writer.WriteByte(message.type);
	writer.WriteByte(message.flags);
	writer.WriteByte(1);
	writer.WriteUInt32((uint32)message.body.size());
	writer.WriteUInt32(message.serial);
	// Holds the place of the field array's length, known only once the fields are written.
	writer.WriteUInt32(0);
	const size_t fieldsStart = out.size();

	auto field = [&](uint8 code, char type, const std::string& value) {
		// An empty field is left out, as the reader takes a missing one for empty too.
		if (value.empty())
			return;
		writer.Align(8);
		writer.WriteByte(code);
		writer.WriteSignature(std::string(1, type));
		if (type == 'g')
			writer.WriteSignature(value);
		else
			writer.WriteString(value);
	};
	field(kFieldPath, 'o', message.path);
	field(kFieldInterface, 's', message.interface);
	field(kFieldMember, 's', message.member);
	field(kFieldErrorName, 's', message.errorName);
	field(kFieldDestination, 's', message.destination);
	// Only the bus sets it on what it passes on; written for what stands
	// in for a bus.
	field(kFieldSender, 's', message.sender);
	field(kFieldSignature, 'g', message.signature);
	if (message.replySerial != 0) {
		writer.Align(8);
		writer.WriteByte(kFieldReplySerial);
		writer.WriteSignature("u");
		writer.WriteUInt32(message.replySerial);
	}

	// Measured before the padding, which does not count as part of the array. It goes to offset
	// 12, behind four single bytes and two words.
	uint32 fieldsLength = (uint32)(out.size() - fieldsStart);
	for (int i = 0; i < 4; i++)
		out[12 + i] = (uint8)(fieldsLength >> (8 * i));
	writer.Align(8);
	out.insert(out.end(), message.body.begin(), message.body.end());
	return out;
}


// #pragma mark - Addresses


std::vector<DBusSocketAddress>
dbus_parse_address(const char* address)
{
	// Entries are separated by semicolons and tried by the caller in their order. One that is
	// broken or of another transport is dropped without harm to the rest:
	// "tcp:host=a;unix:path=/tmp/b" gives just /tmp/b.
	std::vector<DBusSocketAddress> addresses;
	if (address == NULL)
		return addresses;
	const std::string text = address;
	size_t start = 0;
	while (start <= text.size()) {
		size_t end = text.find(';', start);
		if (end == std::string::npos)
			end = text.size();
		const std::string entry = text.substr(start, end - start);
		// For the last entry this is one past the size, which ends the loop.
		start = end + 1;

		size_t colon = entry.find(':');
		if (colon == std::string::npos || entry.compare(0, colon, "unix") != 0)
			continue;
		DBusSocketAddress found;
		bool valid = true;
		bool hasPath = false;
		size_t at = colon + 1;
		while (at < entry.size() && valid) {
			size_t comma = entry.find(',', at);
			if (comma == std::string::npos)
				comma = entry.size();
			const std::string pair = entry.substr(at, comma - at);
			at = comma + 1;
			size_t equals = pair.find('=');
			// Every part must be a key, an equals sign and a value. Keys not known below, such as
			// guid, are accepted and ignored.
			if (equals == std::string::npos || equals == 0) {
				valid = false;
				break;
			}
			const std::string key = pair.substr(0, equals);
			std::string value;
			if (!Unescape(pair.substr(equals + 1), &value)) {
				valid = false;
				break;
			}
			if (key == "path" || key == "abstract") {
				// One place to connect to, once.
				if (hasPath || value.empty())
					valid = false;
				hasPath = true;
				found.abstract = key == "abstract";
				found.path = value;
			} else if (key == "tmpdir" || key == "dir" || key == "runtime") {
				// Where a server listens, not where a client connects.
				valid = false;
			}
		}
		// sun_path holds the name, and for a file its NUL; an abstract
		// name takes the leading NUL instead.
		if (valid && hasPath
			&& found.path.size() < sizeof(((struct sockaddr_un*)NULL)->sun_path)) {
			addresses.push_back(found);
		}
	}
	return addresses;
}


// The address, when set, decides alone, even when nothing in it can be used. Otherwise the socket
// named "bus" in the runtime directory is taken, if there is one; an empty result means no bus.
std::vector<DBusSocketAddress>
dbus_session_bus(const char* address, const char* runtimeDirectory)
{
	// An address that names nothing usable ("disabled:") says there is no
	// bus; the runtime directory is only where one lives without it.
	if (address != NULL && address[0] != '\0')
		return dbus_parse_address(address);
	std::vector<DBusSocketAddress> addresses;
	// Only an absolute path will do, since a relative one would depend on the working directory.
	if (runtimeDirectory == NULL || runtimeDirectory[0] != '/')
		return addresses;
	DBusSocketAddress user;
	user.path = std::string(runtimeDirectory) + "/bus";
	// The path must leave room for its NUL. That the file exists does not say that a bus answers
	// there; connecting will show it.
	if (user.path.size() < sizeof(((struct sockaddr_un*)NULL)->sun_path)
		&& access(user.path.c_str(), F_OK) == 0) {
		addresses.push_back(user);
	}
	return addresses;
}


}	// namespace BPrivate
