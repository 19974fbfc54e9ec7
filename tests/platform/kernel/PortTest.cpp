// SPDX-License-Identifier: MIT
/*
 * Ports within one process: order, capacity and timeouts, truncation, the
 * error codes, closing and deleting.
 */


#include <OS.h>

#include <string.h>

#include <chrono>
#include <future>
#include <string>

#include <gtest/gtest.h>

#include <PortTransport.h>


namespace {


// Upper bound for a helper thread that should already have been released. The tests check the
// future's status rather than sleep, so a passing run never waits this long.
const auto kDeadline = std::chrono::seconds(5);


// A port that is deleted when the test ends, whatever happens.
class PortTest : public ::testing::Test {
protected:
	// The result of delete_port() is ignored because a test may have deleted its port already, as
	// the one with blocked callers does with `empty`; the second delete then only returns an
	// error.
	void TearDown() override
	{
		for (port_id port : fPorts)
			delete_port(port);
	}

	// Uses EXPECT because ASSERT needs a function that returns void. A failed create is reported,
	// but its negative id is still recorded and returned, and the test goes on.
	port_id Create(int32 capacity, const char* name = "test port")
	{
		port_id port = create_port(capacity, name);
		EXPECT_GE(port, 0);
		fPorts.push_back(port);
		return port;
	}

	std::vector<port_id> fPorts;
};


TEST_F(PortTest, DeliversMessagesInOrderWithTheirSizes)
{
	port_id port = Create(8);
	// The sizes are the edge cases: an empty message in the middle, and 70000 bytes, which would
	// not fit a 16-bit length.
	const std::string payloads[] = { "first", "", std::string(70000, 'x'), "z" };
	int32 code = 100;
	for (const std::string& payload : payloads)
		ASSERT_EQ(write_port(port, code++, payload.data(), payload.size()), B_OK);
	EXPECT_EQ(port_count(port), 4);

	code = 100;
	for (const std::string& payload : payloads) {
		// Asking for the size must leave the message queued, since the read below still has to get
		// it. For the empty payload 0 is a valid size, not an error.
		EXPECT_EQ(port_buffer_size(port), (ssize_t)payload.size());
		// The 16 spare bytes make the buffer larger than the message, so the returned size has to
		// come from the message and not from the buffer.
		std::string buffer(payload.size() + 16, '\0');
		int32 received = 0;
		ASSERT_EQ(read_port(port, &received, &buffer[0], buffer.size()),
			(ssize_t)payload.size());
		EXPECT_EQ(received, code++);
		EXPECT_EQ(buffer.substr(0, payload.size()), payload);
	}
	EXPECT_EQ(port_count(port), 0);
}


TEST_F(PortTest, ShortBufferLosesTheRestOfTheMessage)
{
	port_id port = Create(4);
	ASSERT_EQ(write_port(port, 1, "0123456789", 10), B_OK);
	ASSERT_EQ(write_port(port, 2, "next", 4), B_OK);

	char buffer[4];
	int32 code;
	EXPECT_EQ(read_port(port, &code, buffer, sizeof(buffer)), 4);
	EXPECT_EQ(memcmp(buffer, "0123", 4), 0);
	// Returns "next", not "4567": the six bytes that did not fit are gone, and each read starts at
	// a new message.
	EXPECT_EQ(read_port(port, &code, buffer, sizeof(buffer)), 4);
	EXPECT_EQ(code, 2);
	EXPECT_EQ(memcmp(buffer, "next", 4), 0);
}


TEST_F(PortTest, FullPortBlocksWritersUntilTheDeadline)
{
	port_id port = Create(2);
	ASSERT_EQ(write_port(port, 1, NULL, 0), B_OK);
	ASSERT_EQ(write_port(port, 2, NULL, 0), B_OK);

	// A timeout of 0 is a poll and gives B_WOULD_BLOCK; B_TIMED_OUT is for a call that really
	// waited, here 20000 microseconds.
	EXPECT_EQ(write_port_etc(port, 3, NULL, 0, B_RELATIVE_TIMEOUT, 0), B_WOULD_BLOCK);
	EXPECT_EQ(write_port_etc(port, 3, NULL, 0, B_RELATIVE_TIMEOUT, 20000), B_TIMED_OUT);
	EXPECT_EQ(write_port_etc(port, 3, NULL, 0, B_ABSOLUTE_TIMEOUT,
		system_time() + 20000), B_TIMED_OUT);
	// An absolute deadline that has already passed counts as a poll, not as an expired wait.
	EXPECT_EQ(write_port_etc(port, 3, NULL, 0, B_ABSOLUTE_TIMEOUT,
		system_time() - 1), B_WOULD_BLOCK);
	// None of the four refused writes may have left a message behind.
	EXPECT_EQ(port_count(port), 2);

	// A blocked writer goes on as soon as a read makes room.
	auto writer = std::async(std::launch::async, [port] {
		return write_port(port, 4, NULL, 0);
	});
	int32 code;
	// With a size of 0 a NULL buffer is allowed, and 0 is the size of the empty message. This
	// holds whether the writer is blocked by now or comes later.
	ASSERT_EQ(read_port(port, &code, NULL, 0), 0);
	ASSERT_EQ(writer.wait_for(kDeadline), std::future_status::ready);
	EXPECT_EQ(writer.get(), B_OK);
	// Two messages, less the one read, plus the writer's.
	EXPECT_EQ(port_count(port), 2);
}


TEST_F(PortTest, EmptyPortBlocksReadersUntilTheDeadline)
{
	port_id port = Create(1);
	int32 code;
	EXPECT_EQ(read_port_etc(port, &code, NULL, 0, B_RELATIVE_TIMEOUT, 0), B_WOULD_BLOCK);
	EXPECT_EQ(read_port_etc(port, &code, NULL, 0, B_RELATIVE_TIMEOUT, 20000),
		B_TIMED_OUT);
	// Asking for the size waits for a message just as a read does.
	EXPECT_EQ(port_buffer_size_etc(port, B_RELATIVE_TIMEOUT, 20000), B_TIMED_OUT);

	auto reader = std::async(std::launch::async, [port] {
		int32 received = 0;
		char buffer[8];
		ssize_t size = read_port(port, &received, buffer, sizeof(buffer));
		return size == 3 && received == 7;
	});
	// The reader may not have started yet; it must get the message either way.
	ASSERT_EQ(write_port(port, 7, "abc", 3), B_OK);
	ASSERT_EQ(reader.wait_for(kDeadline), std::future_status::ready);
	EXPECT_TRUE(reader.get());
}


// A call is kept as a function, so that it runs in the loop and not while the table is built. Ids
// and sizes share status_t with the error codes, hence the casts.
struct BadCall {
	const char*					what;
	std::function<status_t()>	call;
	status_t					expected;
};


TEST_F(PortTest, RejectsBadArguments)
{
	port_id port = Create(1);
	// Positive, unlike the -1 below, so it looks like a proper id but names no port.
	port_id unknown = 0x7ffffff0;
	char buffer[4];
	port_info info;
	// The capacities lie just outside the valid range: 0 below it, and 4097 one above the 4096
	// that PortProcessTest uses.
	const BadCall calls[] = {
		{ "capacity 0", [] { return create_port(0, "x"); }, B_BAD_VALUE },
		{ "negative capacity", [] { return create_port(-1, "x"); }, B_BAD_VALUE },
		{ "capacity too big", [] { return create_port(4097, "x"); }, B_BAD_VALUE },
		{ "find NULL", [] { return find_port(NULL); }, B_BAD_VALUE },
		{ "find missing", [] { return find_port("no such port"); }, B_NAME_NOT_FOUND },
		{ "write negative id", [] { return write_port(-1, 0, NULL, 0); }, B_BAD_PORT_ID },
		{ "write unknown id", [&] { return write_port(unknown, 0, NULL, 0); },
			B_BAD_PORT_ID },
		{ "write NULL buffer", [&] { return write_port(port, 0, NULL, 4); }, B_BAD_VALUE },
		{ "write too big", [&] {
			// The buffer has only 4 bytes, so the size must be refused before anything is copied
			// from it.
			return write_port(port, 0, buffer, BPrivate::kMaxPortMessageSize + 1); },
			B_BAD_VALUE },
		{ "read unknown id", [&] {
			return (status_t)read_port(unknown, NULL, buffer, 4); }, B_BAD_PORT_ID },
		{ "read NULL buffer", [&] {
			// The port is empty and read_port() has no timeout, so the arguments must be checked
			// before the wait; otherwise this would hang.
			return (status_t)read_port(port, NULL, NULL, 4); }, B_BAD_VALUE },
		{ "read negative timeout", [&] {
			return (status_t)read_port_etc(port, NULL, buffer, 4, B_RELATIVE_TIMEOUT, -1); },
			B_BAD_VALUE },
		{ "count unknown id", [&] { return (status_t)port_count(unknown); },
			B_BAD_PORT_ID },
		{ "close unknown id", [&] { return close_port(unknown); }, B_BAD_PORT_ID },
		{ "delete unknown id", [&] { return delete_port(unknown); }, B_BAD_PORT_ID },
		{ "info NULL", [&] { return get_port_info(port, NULL); }, B_BAD_VALUE },
		{ "info unknown id", [&] { return get_port_info(unknown, &info); },
			B_BAD_PORT_ID },
	};
	for (const BadCall& bad : calls)
		EXPECT_EQ(bad.call(), bad.expected) << bad.what;
}


TEST_F(PortTest, ClosedPortRefusesWritesButCanBeEmptied)
{
	port_id port = Create(4, "closing port");
	ASSERT_EQ(write_port(port, 1, "a", 1), B_OK);
	ASSERT_EQ(close_port(port), B_OK);

	EXPECT_EQ(write_port(port, 2, "b", 1), B_BAD_PORT_ID);
	EXPECT_EQ(close_port(port), B_BAD_PORT_ID);
	EXPECT_EQ(find_port("closing port"), port);
	port_info info;
	ASSERT_EQ(get_port_info(port, &info), B_OK);
	// A closed port reports capacity 0 instead of the 4 it was made with.
	EXPECT_EQ(info.capacity, 0);

	char buffer[4];
	int32 code;
	EXPECT_EQ(read_port(port, &code, buffer, sizeof(buffer)), 1);
	// Once drained, a closed port fails at once instead of waiting for a message that can no
	// longer come.
	EXPECT_EQ(read_port(port, &code, buffer, sizeof(buffer)), B_BAD_PORT_ID);
}


TEST_F(PortTest, DeleteReleasesBlockedCallersAndForgetsThePort)
{
	// Made without Create(), since deleting it is part of the test; TearDown() does not know it.
	port_id full = create_port(1, "deleted port");
	ASSERT_GE(full, 0);
	ASSERT_EQ(write_port(full, 1, NULL, 0), B_OK);
	port_id empty = Create(1);

	auto writer = std::async(std::launch::async, [full] {
		return write_port(full, 2, NULL, 0);
	});
	auto reader = std::async(std::launch::async, [empty] {
		int32 code;
		return (status_t)read_port(empty, &code, NULL, 0);
	});
	// Let both block; they are released however the timing falls.
	snooze(20000);
	ASSERT_EQ(delete_port(full), B_OK);
	ASSERT_EQ(delete_port(empty), B_OK);
	ASSERT_EQ(writer.wait_for(kDeadline), std::future_status::ready);
	ASSERT_EQ(reader.wait_for(kDeadline), std::future_status::ready);
	EXPECT_EQ(writer.get(), B_BAD_PORT_ID);
	EXPECT_EQ(reader.get(), B_BAD_PORT_ID);

	EXPECT_EQ(find_port("deleted port"), B_NAME_NOT_FOUND);
	EXPECT_EQ(write_port(full, 3, NULL, 0), B_BAD_PORT_ID);
	EXPECT_EQ(delete_port(full), B_BAD_PORT_ID);
}


TEST_F(PortTest, IdsOfDeletedPortsDoNotComeBackAtOnce)
{
	// A late reply to a deleted reply port must not reach its successor.
	port_id first = create_port(1, "reply port");
	ASSERT_GE(first, 0);
	ASSERT_EQ(delete_port(first), B_OK);
	port_id second = Create(1, "reply port");
	// The name is the same but the id must differ. This holds for a deleted port; after a killed
	// owner PortProcessTest expects the same id again.
	EXPECT_NE(second, first);
	EXPECT_EQ(write_port(first, 1, NULL, 0), B_BAD_PORT_ID);
	EXPECT_EQ(find_port("reply port"), second);
}


TEST_F(PortTest, FindsByNameAndListsTheTeamsPorts)
{
	const char* longName = "a port name that is longer than thirty-one bytes";
	port_id named = Create(3, longName);
	port_id other = Create(5, "another port");

	// Names are cut to 31 bytes, by create_port and find_port alike.
	EXPECT_EQ(find_port(longName), named);
	// The first 31 bytes end right after "than".
	EXPECT_EQ(find_port(std::string(longName, 31).c_str()), named);
	EXPECT_EQ(find_port("another port"), other);

	port_info info;
	ASSERT_EQ(get_port_info(named, &info), B_OK);
	EXPECT_EQ(info.port, named);
	EXPECT_EQ(info.team, getpid());
	EXPECT_EQ(std::string(info.name), std::string(longName, 31));
	EXPECT_EQ(info.capacity, 3);

	// The walk starts at cookie 0, and the call moves the cookie on.
	int32 cookie = 0;
	int found = 0;
	while (get_next_port_info(B_CURRENT_TEAM, &cookie, &info) == B_OK)
		found += info.port == named || info.port == other;
	// Only these two ids are counted, so other ports of the process do no harm, while an entry
	// listed twice would make it 3.
	EXPECT_EQ(found, 2);
}


}	// namespace
