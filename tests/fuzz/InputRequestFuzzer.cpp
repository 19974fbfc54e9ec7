// SPDX-License-Identifier: MIT
/*
 * Any message on the headless display's input port (LIBBE_INPUT), in the
 * form be-input sends: the code, then the payload, normally an
 * InputRequest. The display takes it apart and feeds what it asks for
 * into the kit, where the panel's real window gets it: clicks and keys
 * anywhere, drags of the window to any point, names of views that do not
 * exist, questions with and without a reply port. After each one, syncs
 * sent the way be-input sends them must be answered, and the settings file
 * must still be the panel's 21 bytes.
 *
 * Kept from the file system and from other ports: a screenshot always goes
 * to one scratch file, and a reply port other than -1 becomes a port of
 * this target, emptied after each input. The window answers a close with
 * the panel's own QuitRequested() but stays open: a window thread that
 * ends while LeakSanitizer looks at the process is reported as a leak.
 * For the same reason each input waits until the window has done all that
 * follows from it (a click's invocations hop through the window's queue
 * twice before the save).
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <OS.h>

#include <ErrorsPrivate.h>
#include <InputChannel.h>

#include "FuzzSupport.h"
#include "PreferencesFormat.h"
#include "SettingsWin.h"


using namespace BPrivate;
using FuzzSupport::Check;


namespace {


// Longer than the display's own 10 s wait on a window, and more.
const bigtime_t kAnswerWait = 30000000;
const char* const kInputPortName = "fuzz input";
// The display reads no more than an InputRequest; longer only costs time.
const size_t kLongestPayload = 4096;
// One sync for the input's own events, one per hop of what they invoke.
const int kSyncsToSettle = 3;

std::string sScreenshot;
std::string sSettingsFile;
port_id sInputPort = -1;
port_id sReplySink = -1;
port_id sSyncReply = -1;


class FuzzedWindow : public SettingsWin {
public:
	bool QuitRequested() override
	{
		SettingsWin::QuitRequested();
		return false;
	}
};


void
EmptyReplySink()
{
	int32 code;
	InputReply reply;
	while (read_port_etc(sReplySink, &code, &reply, sizeof(reply), B_RELATIVE_TIMEOUT, 0)
			>= 0) {
	}
}


// A sync on a reply port kept for the whole run: under AddressSanitizer
// every thread started, such as a new port's reader, keeps a little memory
// for good, and a long run would end by running out of it.
status_t
Sync()
{
	InputRequest request;
	request.replyPort = sSyncReply;
	status_t status = write_port_etc(sInputPort, kInputSync, &request, sizeof(request),
		B_RELATIVE_TIMEOUT, kAnswerWait);
	if (status != B_OK)
		return status;
	int32 code;
	InputReply reply;
	ssize_t size = read_port_etc(sSyncReply, &code, &reply, sizeof(reply), B_RELATIVE_TIMEOUT,
		kAnswerWait);
	return size == (ssize_t)sizeof(reply) ? reply.status : size < 0 ? (status_t)size : kBadData;
}


void
WriteDefaultSettings()
{
	uint8 bytes[kPreferencesFileSize];
	EncodePreferences(DefaultPreferencesValues(), bytes);
	int fd = open(sSettingsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
	Check(fd >= 0 && write(fd, bytes, sizeof(bytes)) == (ssize_t)sizeof(bytes),
		"the settings file can be written");
	close(fd);
}


}	// namespace


extern "C" int
LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
	std::string root = FuzzSupport::MakePrivateRoot("input_request");
	sScreenshot = root + "/screenshot.png";
	sSettingsFile = root + "/home/config/settings/" + kPreferencesFileName;
	setenv("LIBBE_DISPLAY", "headless", 1);
	setenv("LIBBE_INPUT", kInputPortName, 1);
	unsetenv("LIBBE_SCREENSHOT");
	WriteDefaultSettings();

	sReplySink = create_port(64, "fuzz replies");
	sSyncReply = create_port(1, "fuzz sync replies");
	Check(sReplySink >= 0 && sSyncReply >= 0, "ports for the replies");
	FuzzedWindow* window = new FuzzedWindow;
	window->Show();
	sInputPort = find_port(kInputPortName);
	Check(sInputPort >= 0, "the headless display opens its input port");
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Shorter than a code, a datagram never reaches the display.
	if (size < sizeof(int32) || size - sizeof(int32) > kLongestPayload)
		return 0;

	int32 code;
	memcpy(&code, data, sizeof(code));
	std::vector<uint8> payload(data + sizeof(code), data + size);
	if (payload.size() >= sizeof(InputRequest)) {
		InputRequest request;
		memcpy(&request, payload.data(), sizeof(request));
		if (request.replyPort >= 0)
			request.replyPort = sReplySink;
		if (code == kInputScreenshot)
			snprintf(request.name, sizeof(request.name), "%s", sScreenshot.c_str());
		memcpy(payload.data(), &request, sizeof(request));

		// be-input's own reading of a key name, on whatever the name holds.
		request.name[sizeof(request.name) - 1] = '\0';
		InputRequest parsed;
		ParseKey(request.name, parsed);
	}
	status_t status = write_port_etc(sInputPort, code, payload.data(), payload.size(),
		B_RELATIVE_TIMEOUT, kAnswerWait);
	Check(status == B_OK, "the input port takes a message", strerror(status));

	for (int i = 0; i < kSyncsToSettle - 1; i++)
		Check(Sync() == B_OK, "the display answers a sync after any message");
	// The last one as be-input sends it, which makes a reply port each time.
	status = SendInputRequest(sInputPort, kInputSync, InputRequest(), NULL, kAnswerWait);
	Check(status == B_OK, "the display answers be-input's sync after any message",
		strerror(status));
	EmptyReplySink();

	struct stat st;
	Check(stat(sSettingsFile.c_str(), &st) == 0 && st.st_size == (off_t)kPreferencesFileSize,
		"the settings file stays 21 bytes");
	return 0;
}
