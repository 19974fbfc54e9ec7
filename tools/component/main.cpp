// SPDX-License-Identifier: MIT
/*
 * tavrel-component: a stand-in for the Tavrel component. It owns the port
 * "Tavrel PrefsPort" and prints a line for every message that arrives,
 * with the settings file as it reads at that moment.
 *
 *	tavrel-component [--count N] [--capacity N] [--id N]
 */


#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <FindDirectory.h>
#include <OS.h>
#include <Path.h>
#include <PortTransport.h>

#include <MessageCodes.h>
#include <PreferencesFormat.h>

#include "MessageLine.h"


static const int32 kDefaultCapacity = 64;
// How often the loop looks whether a signal asked it to stop.
static const bigtime_t kStopCheckInterval = 100000;
// More than the file holds, so that a longer file shows as one.
static const size_t kReadLimit = 64;

static volatile sig_atomic_t sStopRequested = 0;


static void
request_stop(int)
{
	sStopRequested = 1;
}


static void
usage(FILE* out)
{
	fprintf(out,
		"usage: tavrel-component [--count N] [--capacity N] [--id N]\n"
		"Owns the port \"%s\" and prints one line per message it receives:\n"
		"the time, the code, the payload size and the settings file at that\n"
		"moment. Stops on Ctrl-C, SIGTERM, or after N messages with --count.\n"
		"  --count N      exit after N messages\n"
		"  --capacity N   queue capacity of the port (default %d)\n"
		"  --id N         create the port under this id (0 and up) instead of\n"
		"                 a chosen one, for trying out how the panel takes it\n",
		kPrefsPortName, (int)kDefaultCapacity);
}


static bool
parse_number(const char* text, long minimum, long maximum, long& value)
{
	if (text == NULL)
		return false;
	char* end;
	errno = 0;
	value = strtol(text, &end, 10);
	return errno == 0 && end != text && *end == '\0' && value >= minimum
		&& value <= maximum;
}


// The bytes of the settings file, or a negative length when there is none.
static ssize_t
read_settings(uint8* bytes, size_t size)
{
	BPath path;
	if (find_directory(B_USER_SETTINGS_DIRECTORY, &path) != B_OK
		|| path.Append(kPreferencesFileName) != B_OK) {
		return -1;
	}
	int fd = open(path.Path(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return -1;
	ssize_t total = 0;
	while ((size_t)total < size) {
		ssize_t got = read(fd, bytes + total, size - total);
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			break;
		total += got;
	}
	close(fd);
	return total;
}


int
main(int argc, char** argv)
{
	long count = 0;
	long capacity = kDefaultCapacity;
	long wantedID = -1;
	// Each option takes the word after it as its value.
	for (int i = 1; i < argc; i += 2) {
		const char* option = argv[i];
		const char* value = i + 1 < argc ? argv[i + 1] : NULL;
		if (strcmp(option, "--help") == 0 || strcmp(option, "-h") == 0) {
			usage(stdout);
			return 0;
		}
		bool ok;
		if (strcmp(option, "--count") == 0)
			ok = parse_number(value, 1, INT32_MAX, count);
		else if (strcmp(option, "--capacity") == 0)
			ok = parse_number(value, 1, BPrivate::kMaxPortCapacity, capacity);
		else if (strcmp(option, "--id") == 0)
			ok = parse_number(value, 0, INT32_MAX, wantedID);
		else
			ok = false;
		if (!ok) {
			usage(stderr);
			return 2;
		}
	}

	// Line by line, so whoever reads the output sees each message at once.
	setvbuf(stdout, NULL, _IOLBF, 0);

	struct sigaction action = {};
	action.sa_handler = request_stop;
	sigemptyset(&action.sa_mask);
	sigaction(SIGINT, &action, NULL);
	sigaction(SIGTERM, &action, NULL);
	signal(SIGPIPE, SIG_IGN);

	// Two owners would each get some of the notifications.
	if (find_port(kPrefsPortName) >= 0) {
		fprintf(stderr, "tavrel-component: a port \"%s\" exists already\n",
			kPrefsPortName);
		return 1;
	}
	port_id port = wantedID >= 0
		? BPrivate::create_port_with_id((port_id)wantedID, (int32)capacity,
			kPrefsPortName)
		: create_port((int32)capacity, kPrefsPortName);
	if (port < 0) {
		fprintf(stderr, "tavrel-component: cannot create the port (error 0x%08x)\n",
			(unsigned)port);
		return 1;
	}
	printf("%s listening on \"%s\" (port %d, capacity %ld)\n", FormatNow().c_str(),
		kPrefsPortName, (int)port, capacity);

	std::vector<uint8> payload(BPrivate::kMaxPortMessageSize);
	long received = 0;
	while (!sStopRequested && (count == 0 || received < count)) {
		ssize_t size = port_buffer_size_etc(port, B_RELATIVE_TIMEOUT,
			kStopCheckInterval);
		if (size == B_TIMED_OUT || size == B_WOULD_BLOCK)
			continue;
		int32 code = 0;
		ssize_t length = size >= 0
			? read_port(port, &code, payload.data(), payload.size()) : size;
		if (length < 0) {
			fprintf(stderr, "tavrel-component: the port failed (%d)\n", (int)length);
			break;
		}
		received++;

		uint8 settings[kReadLimit];
		ssize_t settingsLength = read_settings(settings, sizeof(settings));
		printf("%s %s %s | %s\n", FormatNow().c_str(), FormatCode(code).c_str(),
			FormatPayload(payload.data(), (size_t)length, (size_t)size).c_str(),
			FormatSettings(settings, settingsLength).c_str());
	}

	delete_port(port);
	return 0;
}
