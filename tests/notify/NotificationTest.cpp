// SPDX-License-Identifier: MIT
/*
 * The change notification against a component in another process: one bare
 * 'tvPC' per call, nothing without a port, id 0 is a port, and a full queue
 * costs a bounded wait, never a hang.
 */


#include <OS.h>

#include <stdlib.h>

#include <chrono>
#include <future>
#include <string>

#include <gtest/gtest.h>

#include <PortTransport.h>

#include "ChildProcess.h"
#include "MessageCodes.h"
#include "PrefsNotification.h"


namespace {


// Tells the stand-in component that the test is over.
const int32 kStopCode = 'stop';


// A component in a child process: owns the port under the given id (or a
// chosen one), answers "ready <id>", then reports every message until
// kStopCode as "<code as hex> <size>" lines, then "end".
int
run_component(LinePipe& parent, port_id wantedID, int32 capacity, bool reads)
{
	port_id port = wantedID >= 0
		? BPrivate::create_port_with_id(wantedID, capacity, kPrefsPortName)
		: create_port(capacity, kPrefsPortName);
	parent.WriteLine("ready " + std::to_string(port));
	if (port < 0)
		return 1;
	if (!reads) {
		std::string line;
		parent.ReadLine(line, 20000);
		return 0;
	}
	for (;;) {
		int32 code = 0;
		char buffer[16];
		ssize_t size = read_port_etc(port, &code, buffer, sizeof(buffer),
			B_RELATIVE_TIMEOUT, 10000000);
		if (size < 0 || code == kStopCode)
			break;
		char line[64];
		snprintf(line, sizeof(line), "%08x %zd", (unsigned)code, size);
		parent.WriteLine(line);
	}
	parent.WriteLine("end");
	return 0;
}


class NotificationTest : public ::testing::Test {
protected:
	port_id StartComponent(port_id wantedID = -1, int32 capacity = 16,
		bool reads = true)
	{
		if (!fComponent.Start([=](LinePipe& parent) {
				return run_component(parent, wantedID, capacity, reads); })) {
			return -1;
		}
		std::string line;
		if (!fComponent.Pipe().ReadLine(line) || line.compare(0, 6, "ready ") != 0)
			return -1;
		return (port_id)atoi(line.c_str() + 6);
	}

	// Everything the component got, up to the stop message.
	std::vector<std::string> StopComponent(port_id port)
	{
		std::vector<std::string> lines;
		EXPECT_EQ(write_port(port, kStopCode, NULL, 0), B_OK);
		std::string line;
		while (fComponent.Pipe().ReadLine(line) && line != "end")
			lines.push_back(line);
		EXPECT_EQ(line, "end");
		EXPECT_EQ(fComponent.Wait(), 0);
		return lines;
	}

	ChildProcess fComponent;
};


TEST_F(NotificationTest, EachCallWritesOneBareCode)
{
	port_id port = StartComponent();
	ASSERT_GE(port, 0);
	for (int i = 0; i < 3; i++)
		NotifyPrefsChanged();

	std::vector<std::string> expected(3, "74765043 0");
	EXPECT_EQ(StopComponent(port), expected);
}


TEST_F(NotificationTest, NoPortNoMessageAndALaterComponentIsFound)
{
	ASSERT_EQ(find_port(kPrefsPortName), B_NAME_NOT_FOUND);
	NotifyPrefsChanged();
	ASSERT_EQ(find_port(kPrefsPortName), B_NAME_NOT_FOUND);

	// The lookup is made afresh: a component that starts now gets the next
	// one, and only that.
	port_id port = StartComponent();
	ASSERT_GE(port, 0);
	NotifyPrefsChanged();
	EXPECT_EQ(StopComponent(port), std::vector<std::string>{ "74765043 0" });
}


TEST_F(NotificationTest, PortIdZeroCountsAsFound)
{
	port_id port = StartComponent(0);
	ASSERT_EQ(port, 0);
	ASSERT_EQ(find_port(kPrefsPortName), 0);
	NotifyPrefsChanged();
	EXPECT_EQ(StopComponent(port), std::vector<std::string>{ "74765043 0" });
}


TEST_F(NotificationTest, FullQueueCostsABoundedWait)
{
	port_id port = StartComponent(-1, 1, false);
	ASSERT_GE(port, 0);
	status_t status = B_OK;
	for (int i = 0; i < 100 && status == B_OK; i++)
		status = write_port_etc(port, kStopCode, NULL, 0, B_RELATIVE_TIMEOUT, 20000);
	ASSERT_EQ(status, B_TIMED_OUT);

	// Far more than the wait, but a hang fails instead of stalling the run.
	auto notification = std::async(std::launch::async, [] { NotifyPrefsChanged(); });
	EXPECT_EQ(notification.wait_for(std::chrono::seconds(5)), std::future_status::ready);
	fComponent.Pipe().WriteLine("done");
	EXPECT_EQ(fComponent.Wait(), 0);
}


}	// namespace
