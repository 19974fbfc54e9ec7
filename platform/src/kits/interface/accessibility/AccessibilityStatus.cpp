// SPDX-License-Identifier: MIT
/*
 * The session bus's answer to "is assistive technology on?".
 */
#include <AccessibilityStatus.h>

#include <stdio.h>

#include <Errors.h>


namespace BPrivate {


namespace {


const char* const kBusName = "org.freedesktop.DBus";
const char* const kBusPath = "/org/freedesktop/DBus";
const char* const kPropertiesInterface = "org.freedesktop.DBus.Properties";
const char* const kStatusService = "org.a11y.Bus";
const char* const kStatusPath = "/org/a11y/bus";
const char* const kStatusInterface = "org.a11y.Status";
const char* const kIsEnabled = "IsEnabled";
const char* const kScreenReaderEnabled = "ScreenReaderEnabled";

// An authentication line longer than this is no answer of a bus.
const size_t kMaxLine = 16 * 1024;


// Builds the body for a call whose signature is "s". DBusWriter puts four length bytes first, then
// the text and a NUL, so "abc" takes eight bytes: 3 0 0 0 a b c 0.
std::vector<uint8>
StringBody(const std::string& text)
{
	std::vector<uint8> body;
	DBusWriter writer(body);
	writer.WriteString(text);
	return body;
}


}	// namespace


// Serials start at 1 because D-Bus does not allow 0, which leaves 0 free in fQuestion to mean that
// no answer is awaited.
AccessibilityStatus::AccessibilityStatus(uid_t user)
	:
	fUser(user),
	fState(kAuthenticating),
	fNextSerial(1),
	fQuestion(0),
	fIsEnabled(false),
	fScreenReader(false)
{
}


// User 1000 gives the text "1000" and so the digits "31303030". Nothing here changes the state;
// the caller sends the result before anything it gets from Receive().
std::string
AccessibilityStatus::Greeting() const
{
	// EXTERNAL: the bus takes who we are from the socket, and we say which
	// user that is, as its decimal number in hexadecimal digits.
	std::string user = std::to_string(fUser);
	std::string hex;
	for (char c : user) {
		// Two digits and the NUL that snprintf() adds.
		char digits[3];
		snprintf(digits, sizeof(digits), "%02x", (unsigned char)c);
		hex += digits;
	}
	// The protocol wants one NUL byte ahead of the first line. It is built by count, since a
	// string made from a literal would end at it.
	return std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n";
}


// Takes bytes in whatever pieces the socket delivers and works through each complete line or
// message; an incomplete rest stays in fBuffer for the next call. What must go to the bus is
// appended to send, and the caller writes it out. A failure is final: later calls return
// B_BAD_VALUE at once.
status_t
AccessibilityStatus::Receive(const void* data, size_t size, std::string* send)
{
	if (fState == kFailed)
		return B_BAD_VALUE;
	fBuffer.append((const char*)data, size);

	// Runs until _HandleLine() accepts the bus and sets kConnected. Bytes that came behind that
	// line are left in the buffer for the message loop below.
	while (fState == kAuthenticating) {
		size_t end = fBuffer.find("\r\n");
		// However the line arrives, one too long is refused.
		if ((end == std::string::npos && fBuffer.size() > kMaxLine)
			|| (end != std::string::npos && end > kMaxLine)) {
			fState = kFailed;
			return B_BAD_VALUE;
		}
		if (end == std::string::npos)
			return B_OK;
		std::string line = fBuffer.substr(0, end);
		fBuffer.erase(0, end + 2);
		status_t status = _HandleLine(line, send);
		if (status != B_OK) {
			fState = kFailed;
			return status;
		}
	}

	while (fBuffer.size() >= kDBusFixedHeader) {
		// Taken anew in each round, because erasing from the buffer moves its contents.
		const uint8* bytes = (const uint8*)fBuffer.data();
		status_t error;
		size_t length = dbus_message_length(bytes, fBuffer.size(), &error);
		if (error != B_OK) {
			fState = kFailed;
			return error;
		}
		// Not even the whole message is here yet; more bytes will bring us back.
		if (length == 0 || fBuffer.size() < length)
			break;
		DBusMessage message;
		if (dbus_read_message(bytes, length, &message) != B_OK) {
			fState = kFailed;
			return B_BAD_VALUE;
		}
		// Only after the reading, which copies what it needs out of these bytes.
		fBuffer.erase(0, length);
		status_t status = _HandleMessage(message, send);
		if (status != B_OK) {
			fState = kFailed;
			return status;
		}
	}
	return B_OK;
}


status_t
AccessibilityStatus::_HandleLine(const std::string& line, std::string* send)
{
	if (line.compare(0, 3, "OK ") == 0 && line.size() > 3) {
		// Messages may follow BEGIN at once, in the same write.
		send->append("BEGIN\r\n");
		fState = kConnected;

		// The bus wants Hello as the first message of a connection. Its reply matches no question
		// of ours and is passed over in _HandleMessage().
		DBusMessage hello;
		hello.type = kDBusMethodCall;
		hello.destination = kBusName;
		hello.path = kBusPath;
		hello.interface = kBusName;
		hello.member = "Hello";
		_Send(hello, send);

		// Both watches before the question, so that no change can fall
		// between the answer and the watch.
		const char* const rules[] = {
			"type='signal',sender='org.freedesktop.DBus',"
				"interface='org.freedesktop.DBus',member='NameOwnerChanged',"
				"arg0='org.a11y.Bus'",
			"type='signal',sender='org.a11y.Bus',"
				"interface='org.freedesktop.DBus.Properties',"
				"member='PropertiesChanged',path='/org/a11y/bus',"
				"arg0='org.a11y.Status'"
		};
		for (const char* rule : rules) {
			DBusMessage match;
			match.type = kDBusMethodCall;
			match.flags = kDBusNoReplyExpected;
			match.destination = kBusName;
			match.path = kBusPath;
			match.interface = kBusName;
			match.member = "AddMatch";
			match.signature = "s";
			match.body = StringBody(rule);
			_Send(match, send);
		}
		_AskStatus(send);
		return B_OK;
	}
	if (line.compare(0, 8, "REJECTED") == 0 || line.compare(0, 5, "ERROR") == 0
		|| line.compare(0, 4, "DATA") == 0) {
		return B_NOT_ALLOWED;
	}
	return B_BAD_VALUE;
}


// Gives the message the next serial and leaves it in there, so that the caller can tell the reply
// by it.
void
AccessibilityStatus::_Send(DBusMessage& message, std::string* send)
{
	message.serial = fNextSerial++;
	// The counter wrapped round; 0 is no valid serial.
	if (fNextSerial == 0)
		fNextSerial = 1;
	std::vector<uint8> bytes = dbus_write_message(message);
	send->append((const char*)bytes.data(), bytes.size());
}


// Asks for all properties at once. Only the newest question counts: asking again overwrites
// fQuestion, and the answer to an earlier one is then ignored as out of date.
void
AccessibilityStatus::_AskStatus(std::string* send)
{
	DBusMessage question;
	question.type = kDBusMethodCall;
	question.flags = kDBusNoAutoStart;
	question.destination = kStatusService;
	question.path = kStatusPath;
	question.interface = kPropertiesInterface;
	question.member = "GetAll";
	question.signature = "s";
	question.body = StringBody(kStatusInterface);
	_Send(question, send);
	fQuestion = question.serial;
}


// Messages that do not concern us, or whose body does not read as expected, are ignored with B_OK,
// so they do not end the connection.
status_t
AccessibilityStatus::_HandleMessage(const DBusMessage& message,
	std::string* send)
{
	DBusReader reader(message.body.data(), message.body.size(),
		message.bigEndian);

	if ((message.type == kDBusMethodReturn || message.type == kDBusError)
		&& fQuestion != 0 && message.replySerial == fQuestion) {
		fQuestion = 0;
		if (message.type == kDBusError) {
			// Nobody owns the service (it is not started for us): off,
			// until it appears.
			fIsEnabled = fScreenReader = false;
			return B_OK;
		}
		// The sender is the unique name of the service's connection. Signals carry that name and
		// not the well-known one, so it is what later changes are checked against.
		if (message.signature == "a{sv}" && _ReadProperties(reader))
			fOwner = message.sender;
		return B_OK;
	}
	if (message.type != kDBusSignal)
		return B_OK;

	if (message.interface == kBusName && message.member == "NameOwnerChanged"
		&& message.sender == kBusName && message.signature == "sss") {
		std::string name, oldOwner, newOwner;
		if (!reader.ReadString(&name) || !reader.ReadString(&oldOwner)
			|| !reader.ReadString(&newOwner) || name != kStatusService) {
			return B_OK;
		}
		// An empty new owner means the service has left the bus; a new one may hold other values,
		// so it is asked afresh.
		fOwner = newOwner;
		if (newOwner.empty())
			fIsEnabled = fScreenReader = false;
		else
			_AskStatus(send);
		return B_OK;
	}

	// Changes count only from the owner learned above. Until there is one, the values come from
	// the answer to our question.
	if (message.interface == kPropertiesInterface
		&& message.member == "PropertiesChanged" && message.path == kStatusPath
		&& message.signature == "sa{sv}as" && !fOwner.empty()
		&& message.sender == fOwner) {
		std::string interface;
		if (!reader.ReadString(&interface) || interface != kStatusInterface
			|| !_ReadProperties(reader)) {
			return B_OK;
		}
		// Properties said to have changed without their values: asked for.
		size_t end;
		if (!reader.BeginArray('s', &end))
			return B_OK;
		while (reader.Position() < end) {
			std::string name;
			if (!reader.ReadString(&name))
				return B_OK;
			if (name == kIsEnabled || name == kScreenReaderEnabled) {
				_AskStatus(send);
				// One question brings both values, so further names need no look.
				break;
			}
		}
	}
	return B_OK;
}


// Reads an a{sv} array into the two flags. They change only when the whole array was read; a
// property that is not in it keeps its value. A change naming just ScreenReaderEnabled thus leaves
// fIsEnabled alone.
bool
AccessibilityStatus::_ReadProperties(DBusReader& reader)
{
	bool isEnabled = fIsEnabled;
	bool screenReader = fScreenReader;
	size_t end;
	if (!reader.BeginArray('{', &end))
		return false;
	while (reader.Position() < end) {
		std::string name;
		std::string signature;
		// Each entry starts on a multiple of 8: the name, then a variant, which is a signature
		// followed by its value.
		if (!reader.Align(8) || !reader.ReadString(&name)
			|| !reader.ReadSignature(&signature)
			|| !dbus_is_single_type(signature)) {
			return false;
		}
		bool* flag = name == kIsEnabled ? &isEnabled
			: name == kScreenReaderEnabled ? &screenReader : NULL;
		// One of our names with a type other than boolean is skipped like a foreign property.
		if (flag != NULL && signature == "b") {
			if (!reader.ReadBoolean(flag))
				return false;
		} else if (!reader.Skip(signature))
			return false;
	}
	// The last entry ran past the length the array gave.
	if (reader.Position() != end)
		return false;
	fIsEnabled = isEnabled;
	fScreenReader = screenReader;
	return true;
}


}	// namespace BPrivate
