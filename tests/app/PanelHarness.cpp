// SPDX-License-Identifier: MIT
#include "PanelHarness.h"

#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>


// A timeout of a few microseconds is still a wait, not none.
static int64
TimeoutMs(bigtime_t timeout)
{
	// Rounds up to whole milliseconds: 1 and 1000 microseconds both give 1, 1001 gives 2. Zero or
	// a negative timeout gives 0.
	return timeout <= 0 ? 0 : (timeout + 999) / 1000;
}


bool
ChildProcess::Start(const std::vector<std::string>& argv,
	const std::map<std::string, std::string>& environment)
{
	Subprocess::Options options;
	options.input = Subprocess::kNull;
	options.error = Subprocess::kMerge;
	return fProcess.Start(argv, environment, options);
}


std::optional<std::string>
ChildProcess::ReadLine(bigtime_t timeout)
{
	return fProcess.ReadLine(TimeoutMs(timeout));
}


int
ChildProcess::Wait(bigtime_t timeout)
{
	return fProcess.Wait(TimeoutMs(timeout), Subprocess::kKeepRunning);
}


// #pragma mark -


bool
ParseComponentLine(const std::string& line, ComponentLine& parsed)
{
	// "<time> 'tvPC' size 0 | toggle mask 0x00000040, second word 32,
	//  enable 1, acceleration 20, corner x 10000, y 10000"
	size_t quote = line.find('\'');
	// Six characters are the two quotes and the four-letter code between them. In "12 'tvPC' size
	// 0" the quote is at 3, the code starts at 4 and rest at 9; the length check keeps rest within
	// the string.
	if (quote == std::string::npos || line.size() < quote + 6)
		return false;
	parsed.code = line.substr(quote + 1, 4);
	const char* rest = line.c_str() + quote + 6;
	if (sscanf(rest, " size %d", &parsed.size) != 1)
		return false;
	const char* settings = strstr(rest, "| ");
	if (settings == NULL)
		return false;
	settings += 2;
	// Complete only if the fields follow the bar directly. Text in between leaves this false, yet
	// the fields are still looked for behind it; a line with no fields at all parses too, and
	// keeps the defaults.
	parsed.fileComplete = strncmp(settings, "toggle mask", 11) == 0;
	const char* fields = strstr(settings, "toggle mask");
	if (fields == NULL)
		return true;
	return sscanf(fields, "toggle mask 0x%x, second word %u, enable %u, "
		"acceleration %f, corner x %f, y %f", &parsed.toggleMask,
		&parsed.secondWord, &parsed.enable, &parsed.acceleration,
		&parsed.cornerX, &parsed.cornerY) == 6;
}


// #pragma mark -


SaveCounter::SaveCounter(const std::string& directory)
{
	// Non-blocking, so that the read in Take() fails on an empty queue instead of hanging past the
	// deadline.
	fFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
	// Watching the directory rather than the file makes each event carry a file name, and works
	// before the file exists.
	if (fFd >= 0)
		inotify_add_watch(fFd, directory.c_str(), IN_CLOSE_WRITE);
}


SaveCounter::~SaveCounter()
{
	if (fFd >= 0)
		close(fFd);
}


int
SaveCounter::Take(int expected, bigtime_t timeout)
{
	// A save closes the file before the component is told, so by the time
	// the component's line has been read, its close event is queued.
	const bigtime_t deadline = system_time() + timeout;
	int count = 0;
	while (fFd >= 0) {
		alignas(struct inotify_event) char buffer[4096];
		ssize_t bytes = read(fFd, buffer, sizeof(buffer));
		if (bytes > 0) {
			for (char* at = buffer; at < buffer + bytes;) {
				struct inotify_event* event = (struct inotify_event*)at;
				if (event->len > 0 && strcmp(event->name, "Tavrel") == 0)
					count++;
				// Records vary in size: len covers the name with its padding.
				at += sizeof(struct inotify_event) + event->len;
			}
			// The queue is emptied before the count is checked, so surplus saves show: with one
			// expected and two queued, the result is 2.
			continue;
		}
		if (count >= expected || system_time() >= deadline)
			break;
		struct pollfd poller = { fFd, POLLIN, 0 };
		// Waits at most 10 ms at a time, so the deadline is looked at again even if no event
		// comes.
		poll(&poller, 1, 10);
	}
	return count;
}


// #pragma mark - Driving the panel


BPrivate::InputReply
SendPanelRequest(port_id port, int32 code, const BPrivate::InputRequest& request)
{
	BPrivate::InputReply reply;
	// The call's own result ends up in status, over whatever it stored there through the pointer.
	reply.status = BPrivate::SendInputRequest(port, code, request, &reply,
		kPanelDeadline);
	return reply;
}


void
SyncPanel(port_id port)
{
	// A failed ASSERT leaves only this function; the caller runs on unless it checks for the
	// failure itself.
	ASSERT_EQ(SendPanelRequest(port, BPrivate::kInputSync).status, B_OK);
}


void
PressPanelKey(port_id port, const char* description)
{
	BPrivate::InputRequest request;
	ASSERT_EQ(BPrivate::ParseKey(description, request), B_OK) << description;
	ASSERT_EQ(SendPanelRequest(port, BPrivate::kInputKey, request).status, B_OK)
		<< description;
	SyncPanel(port);
}


void
ClickPanelView(port_id port, const char* name)
{
	BPrivate::InputRequest request;
	snprintf(request.name, sizeof(request.name), "%s", name);
	ASSERT_EQ(SendPanelRequest(port, BPrivate::kInputClickView, request).status,
		B_OK) << name;
}


ComponentLine
ExpectNotification(ChildProcess& component, SaveCounter& saves)
{
	ComponentLine parsed;
	std::optional<std::string> line = component.ReadLine(kPanelDeadline);
	EXPECT_TRUE(line) << "no notification reached the component";
	// ASSERT needs a void function, so the missing line is handled by hand; the caller then gets
	// the defaults, with an empty code and size -1.
	if (!line)
		return parsed;
	EXPECT_TRUE(ParseComponentLine(*line, parsed)) << *line;
	EXPECT_EQ(parsed.code, "tvPC") << *line;
	EXPECT_EQ(parsed.size, 0) << *line;
	EXPECT_TRUE(parsed.fileComplete) << *line;
	// Taken after the line is read, when the save's event is already queued. Saves left over from
	// before count as well and fail the comparison.
	EXPECT_EQ(saves.Take(1, kPanelDeadline), 1) << "saves before: " << *line;
	return parsed;
}


void
ExpectNothingAnnounced(ChildProcess& component)
{
	const int32 kSentinel = 'tsnt';
	port_id port = find_port("Tavrel PrefsPort");
	ASSERT_GE(port, 0);
	ASSERT_EQ(write_port(port, kSentinel, NULL, 0), B_OK);
	std::optional<std::string> line = component.ReadLine(kPanelDeadline);
	ASSERT_TRUE(line);
	ComponentLine parsed;
	ASSERT_TRUE(ParseComponentLine(*line, parsed)) << *line;
	// Had a notification been waiting, its line would be the one read here, and the marker's would
	// remain for the next ReadLine().
	EXPECT_EQ(parsed.code, "tsnt") << "unexpected: " << *line;
}
