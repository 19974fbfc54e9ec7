// SPDX-License-Identifier: MIT
/*
 * The client side of the headless display's input port, and the key names
 * that be-input and the test driver share.
 */
#include <InputChannel.h>

#include <ctype.h>
#include <string.h>
#include <strings.h>

#include <iterator>

#include <InterfaceDefs.h>

#include <ErrorsPrivate.h>


namespace BPrivate {


namespace {


// Turns key descriptions into input requests and carries requests to a port, waiting for a reply
// where the code calls for one. ParseKey fills the key fields of a request from the two name
// tables and the letter rows; SendInputRequest then sends a copy of a request and, when
// InputRequestAnswers says so, reads the answer from a port it makes for that one call.
// InputStatusText words the resulting status. No state is kept between calls.
struct NamedKey {
	const char*	name;
	char		byte;
	int32		key;	// the platform's raw key code
};


const NamedKey kNamedKeys[] = {
	{"Tab", B_TAB, 0x26},
	{"space", B_SPACE, 0x5e},
	{"Enter", B_ENTER, 0x47},
	{"Return", B_RETURN, 0x47},
	{"Escape", B_ESCAPE, 0x01},
	{"Backspace", B_BACKSPACE, 0x1e},
	{"Delete", B_DELETE, 0x34},
	{"Insert", B_INSERT, 0x1f},
	{"Home", B_HOME, 0x20},
	{"End", B_END, 0x35},
	{"PageUp", B_PAGE_UP, 0x21},
	{"PageDown", B_PAGE_DOWN, 0x36},
	{"Left", B_LEFT_ARROW, 0x61},
	{"Right", B_RIGHT_ARROW, 0x63},
	{"Up", B_UP_ARROW, 0x57},
	{"Down", B_DOWN_ARROW, 0x62},
};


struct NamedModifier {
	const char*	name;
	uint32		bits;
};


// Alt is another name for Command here, and Ctrl for Control. Every entry but Menu sets the
// general bit together with the left-hand one.
const NamedModifier kNamedModifiers[] = {
	{"Shift", B_SHIFT_KEY | B_LEFT_SHIFT_KEY},
	{"Control", B_CONTROL_KEY | B_LEFT_CONTROL_KEY},
	{"Ctrl", B_CONTROL_KEY | B_LEFT_CONTROL_KEY},
	{"Command", B_COMMAND_KEY | B_LEFT_COMMAND_KEY},
	{"Alt", B_COMMAND_KEY | B_LEFT_COMMAND_KEY},
	{"Option", B_OPTION_KEY | B_LEFT_OPTION_KEY},
	{"Menu", B_MENU_KEY},
};


// The raw codes of the letter and digit keys, row by row of a PC keyboard.
const char kLetterRows[][11] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
// Runs parallel to kLetterRows: entry n is the code of the first key in row n, and codes rise by
// one along the row. The letter e is third in row 1, so it gets 0x27 + 2 = 0x29.
const int32 kLetterRowStart[] = {0x12, 0x27, 0x3c, 0x4c};


int32
RawKeyForCharacter(char c)
{
	c = (char)tolower((unsigned char)c);
	for (size_t row = 0; row < std::size(kLetterRows); row++) {
		const char* found = strchr(kLetterRows[row], c);
		// strchr() also finds the terminating zero, so a zero character has to be ruled out
		// separately.
		if (c != '\0' && found != NULL)
			return kLetterRowStart[row] + (int32)(found - kLetterRows[row]);
	}
	return 0;
}


}	// namespace


const char*
InputStatusText(status_t status)
{
	switch (status) {
		case B_OK:
			return "done";
		case B_TIMED_OUT:
			return "no answer in time";
		case B_NAME_NOT_FOUND:
			return "no view of that name";
		case B_ENTRY_NOT_FOUND:
			return "no window to answer";
		case B_BAD_PORT_ID:
			return "the display's port is gone";
		case B_BAD_VALUE:
			return "bad request";
		case B_NO_MEMORY:
			return "out of memory";
		case B_NAME_IN_USE:
			return "the port name is taken";
		default:
			return "failed";
	}
}


// Decides whether SendInputRequest waits. A code listed here that gets no answer costs the caller
// the full timeout.
bool
InputRequestAnswers(int32 code)
{
	switch (code) {
		case kInputClickView:
		case kInputSync:
		case kInputViewFrame:
		case kInputWindowFrame:
		case kInputScreenshot:
			return true;
		default:
			return false;
	}
}


status_t
SendInputRequest(port_id port, int32 code, const InputRequest& request,
	InputReply* reply, bigtime_t timeout)
{
	if (port < 0)
		return B_BAD_PORT_ID;

	InputRequest message = request;
	port_id replyPort = -1;
	if (InputRequestAnswers(code)) {
		// One slot is enough, since the port serves a single reply and is deleted before
		// returning.
		replyPort = create_port(1, "be-input reply");
		if (replyPort < 0)
			return replyPort;
		message.replyPort = replyPort;
	} else
		message.replyPort = -1;

	// The timeout applies to the write and again to the read, so a call can take up to twice as
	// long.
	status_t status = write_port_etc(port, code, &message, sizeof(message),
		B_RELATIVE_TIMEOUT, timeout);
	if (status == B_OK && replyPort >= 0) {
		InputReply answer;
		int32 replyCode = 0;
		ssize_t size = read_port_etc(replyPort, &replyCode, &answer,
			sizeof(answer), B_RELATIVE_TIMEOUT, timeout);
		if (size < 0)
			status = (status_t)size;
		else if (size != (ssize_t)sizeof(answer))
			status = kBadData;
		else {
			// The request's own result replaces that of the transport. The reply is copied out
			// even when this status is an error.
			status = answer.status;
			if (reply != NULL)
				*reply = answer;
		}
	}

	if (replyPort >= 0)
		delete_port(replyPort);
	return status;
}


status_t
ParseKey(const char* description, InputRequest& request)
{
	if (description == NULL || description[0] == '\0')
		return B_BAD_VALUE;

	uint32 modifiers = 0;
	const char* key = description;
	while (true) {
		// In "Ctrl++" the first plus ends the modifier and the remaining "+" is the key.
		const char* plus = strchr(key, '+');
		// A lone "+" (or a trailing one) is the plus key itself.
		if (plus == NULL || plus == key || plus[1] == '\0')
			break;
		bool known = false;
		for (const NamedModifier& modifier : kNamedModifiers) {
			// Comparing lengths first keeps a mere beginning such as "Sh" from matching Shift.
			if (strlen(modifier.name) == (size_t)(plus - key)
				&& strncasecmp(modifier.name, key, plus - key) == 0) {
				modifiers |= modifier.bits;
				known = true;
				break;
			}
		}
		if (!known)
			return B_BAD_VALUE;
		key = plus + 1;
	}

	// From here on the request is modified, even if the key then proves unknown.
	memset(request.bytes, 0, sizeof(request.bytes));
	request.modifiers = modifiers;
	for (const NamedKey& named : kNamedKeys) {
		if (strcasecmp(named.name, key) == 0) {
			request.bytes[0] = named.byte;
			request.key = named.key;
			return B_OK;
		}
	}

	if (strlen(key) != 1 || !isprint((unsigned char)key[0]))
		return B_BAD_VALUE;

	char c = key[0];
	// "Shift+a" yields the byte A, while the raw key stays 0x3c because RawKeyForCharacter ignores
	// case.
	if ((modifiers & B_SHIFT_KEY) != 0)
		c = (char)toupper((unsigned char)c);
	request.bytes[0] = c;
	request.key = RawKeyForCharacter(c);
	return B_OK;
}


}	// namespace BPrivate
