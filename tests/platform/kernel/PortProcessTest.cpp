// SPDX-License-Identifier: MIT
/*
 * Ports between two real processes: delivery, a dead owner, a full queue,
 * and descriptors.
 */


#include <OS.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <PortTransport.h>

#include "ChildProcess.h"


namespace {


// A child that owns a port and, on "read", reports what it holds.
int
own_port(LinePipe& parent, int32 capacity, const char* name)
{
	port_id port = create_port(capacity, name);
	parent.WriteLine(std::to_string(port));
	std::string command;
	while (parent.ReadLine(command, 10000)) {
		if (command != "read")
			break;
		int32 code = 0;
		char buffer[64];
		ssize_t size = read_port_etc(port, &code, buffer, sizeof(buffer),
			B_RELATIVE_TIMEOUT, 0);
		parent.WriteLine(size < 0 ? "none"
			: std::to_string(code) + " " + std::string(buffer, (size_t)size));
	}
	return 0;
}


port_id
start_owner(ChildProcess& child, int32 capacity, const char* name)
{
	if (!child.Start([=](LinePipe& parent) { return own_port(parent, capacity, name); }))
		return -1;
	std::string line;
	if (!child.Pipe().ReadLine(line))
		return -1;
	return (port_id)atoi(line.c_str());
}


std::string
read_in_child(ChildProcess& child)
{
	std::string line;
	child.Pipe().WriteLine("read");
	return child.Pipe().ReadLine(line) ? line : "lost";
}


// Messages written from this process may still be on their way into the
// owner's queue; ask until one is there.
std::string
read_in_child_soon(ChildProcess& child)
{
	for (int attempt = 0; attempt < 200; attempt++) {
		std::string line = read_in_child(child);
		if (line != "none")
			return line;
		snooze(5000);
	}
	return "none";
}


int
count_descriptors()
{
	int count = 0;
	DIR* directory = opendir("/proc/self/fd");
	while (directory != NULL && readdir(directory) != NULL)
		count++;
	if (directory != NULL)
		closedir(directory);
	return count;
}


TEST(PortProcessTest, WritesReachAnotherProcessInOrder)
{
	ChildProcess child;
	port_id port = start_owner(child, 8, "cross port");
	ASSERT_GE(port, 0);
	ASSERT_EQ(find_port("cross port"), port);

	ASSERT_EQ(write_port(port, 11, "one", 3), B_OK);
	ASSERT_EQ(write_port(port, 12, "two", 3), B_OK);
	// The largest message there is needs a bigger socket buffer than the
	// host gives by default.
	std::string largest(BPrivate::kMaxPortMessageSize, 'q');
	ASSERT_EQ(write_port(port, 13, largest.data(), largest.size()), B_OK);
	EXPECT_EQ(read_in_child_soon(child), "11 one");
	EXPECT_EQ(read_in_child_soon(child), "12 two");
	EXPECT_EQ(read_in_child_soon(child), "13 " + std::string(64, 'q'));

	port_info info;
	ASSERT_EQ(get_port_info(port, &info), B_OK);
	EXPECT_EQ(info.team, child.PID());
	EXPECT_STREQ(info.name, "cross port");
	EXPECT_EQ(info.capacity, 8);
	// Reading and deleting need the owner.
	EXPECT_EQ(read_port_etc(port, NULL, NULL, 0, B_RELATIVE_TIMEOUT, 0), B_NOT_ALLOWED);
	EXPECT_EQ(delete_port(port), B_NOT_ALLOWED);
}


TEST(PortProcessTest, KilledOwnerTakesThePortAlong)
{
	ChildProcess child;
	port_id port = start_owner(child, 4, "doomed port");
	ASSERT_GE(port, 0);
	ASSERT_EQ(find_port("doomed port"), port);

	child.Kill(SIGKILL);
	ASSERT_EQ(child.Wait(), 128 + SIGKILL);

	EXPECT_EQ(find_port("doomed port"), B_NAME_NOT_FOUND);
	EXPECT_EQ(write_port(port, 1, NULL, 0), B_BAD_PORT_ID);
	port_info info;
	EXPECT_EQ(get_port_info(port, &info), B_BAD_PORT_ID);
	// Nothing stale is in the way of a new owner: the dead socket at the
	// name's home id is replaced.
	port_id again = create_port(4, "doomed port");
	EXPECT_EQ(again, port);
	EXPECT_EQ(find_port("doomed port"), again);
	delete_port(again);
}


// How many datagrams the kernel holds for a socket before its writers
// block.
int
kernel_queue()
{
	FILE* setting = fopen("/proc/sys/net/unix/max_dgram_qlen", "re");
	int length = 10;
	if (setting != NULL) {
		if (fscanf(setting, "%d", &length) != 1)
			length = 10;
		fclose(setting);
	}
	return length + 1;
}


class FullForeignPortTest : public ::testing::TestWithParam<int32> {
};


TEST_P(FullForeignPortTest, TakesItsCapacityThenBlocksAndTimesOut)
{
	const int32 capacity = GetParam();
	ChildProcess child;
	port_id port = start_owner(child, capacity, "full port");
	ASSERT_GE(port, 0);

	// The port takes its capacity, the kernel a few more in transit; after
	// those, writers wait. A write that may wait lets the owner take what
	// the socket holds into its queue.
	int accepted = 0;
	status_t timed = B_OK;
	for (int round = 0; round < capacity + 20 && timed == B_OK; round++) {
		status_t status = B_OK;
		while (accepted < capacity + 100 && status == B_OK) {
			status = write_port_etc(port, accepted, NULL, 0, B_RELATIVE_TIMEOUT, 0);
			accepted += status == B_OK;
		}
		ASSERT_EQ(status, B_WOULD_BLOCK);
		timed = write_port_etc(port, accepted, NULL, 0, B_RELATIVE_TIMEOUT, 20000);
		accepted += timed == B_OK;
	}
	EXPECT_EQ(timed, B_TIMED_OUT);
	EXPECT_GE(accepted, capacity);
	EXPECT_LE(accepted, capacity + kernel_queue() + 1);

	// A read in the owner makes room at once, and keeps the order.
	EXPECT_EQ(read_in_child(child), "0 ");
	EXPECT_EQ(write_port_etc(port, 0, NULL, 0, B_RELATIVE_TIMEOUT, 5000000), B_OK);
	EXPECT_EQ(read_in_child(child), "1 ");
}


// Within what the kernel holds anyway, and beyond it.
INSTANTIATE_TEST_SUITE_P(Capacities, FullForeignPortTest, ::testing::Values(1, 64));


TEST(PortProcessTest, OwnerDeathReleasesABlockedWriter)
{
	ChildProcess child;
	port_id port = start_owner(child, 1, "stuck port");
	ASSERT_GE(port, 0);
	status_t status = B_OK;
	for (int i = 0; i < 100 && status == B_OK; i++)
		status = write_port_etc(port, i, NULL, 0, B_RELATIVE_TIMEOUT, 20000);
	ASSERT_EQ(status, B_TIMED_OUT);

	auto writer = std::async(std::launch::async, [port] {
		return write_port(port, 1, NULL, 0);
	});
	snooze(20000);
	child.Kill(SIGKILL);
	ASSERT_EQ(writer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
	EXPECT_EQ(writer.get(), B_BAD_PORT_ID);
}


TEST(PortProcessTest, OfManyMeetingADeadSocketExactlyOneTakesItsPlace)
{
	// A socket file whose socket has closed, as a killed owner leaves it;
	// many threads meet it at the same moment, again and again.
	const int kContenders = 24;
	for (int round = 0; round < 20; round++) {
		BPrivate::PortAddress address = BPrivate::port_receive_address(0x3ead500 + round);
		{
			BPrivate::SocketDescriptor dead = BPrivate::open_datagram_socket();
			ASSERT_EQ(BPrivate::bind_replacing_dead(dead.Get(), address), B_OK);
		}
		ASSERT_FALSE(BPrivate::probe_address(address));

		std::atomic<int> ready(0);
		std::vector<BPrivate::SocketDescriptor> sockets(kContenders);
		std::vector<status_t> results(kContenders, B_ERROR);
		std::vector<std::thread> threads;
		for (int i = 0; i < kContenders; i++) {
			sockets[i] = BPrivate::open_datagram_socket();
			threads.emplace_back([&, i] {
				ready++;
				while (ready.load() < kContenders)
					std::this_thread::yield();
				results[i] = BPrivate::bind_replacing_dead(sockets[i].Get(), address);
			});
		}
		for (std::thread& thread : threads)
			thread.join();
		int bound = 0;
		int inUse = 0;
		for (status_t result : results) {
			bound += result == B_OK;
			inUse += result == B_NAME_IN_USE;
		}
		ASSERT_EQ(bound, 1) << "round " << round;
		ASSERT_EQ(inUse, kContenders - 1) << "round " << round;
		EXPECT_TRUE(BPrivate::probe_address(address));
		BPrivate::unlink_address(address);
	}
}


TEST(PortProcessTest, LookupsAndWritesLeaveNoDescriptorOpen)
{
	ChildProcess child;
	port_id port = start_owner(child, 4096, "counted port");
	ASSERT_GE(port, 0);

	// The thread's one client socket is made by its first lookup and kept;
	// after that, nothing may pile up.
	ASSERT_EQ(find_port("counted port"), port);
	int before = count_descriptors();
	for (int i = 0; i < 1000; i++) {
		ASSERT_EQ(find_port("counted port"), port);
		ASSERT_EQ(find_port("absent port"), B_NAME_NOT_FOUND);
		ASSERT_EQ(write_port_etc(port, i, NULL, 0, B_RELATIVE_TIMEOUT, 1000000), B_OK);
		ASSERT_EQ(write_port(port + 1, i, NULL, 0), B_BAD_PORT_ID);
	}
	EXPECT_EQ(count_descriptors(), before);
}


}	// namespace
