// SPDX-License-Identifier: MIT
/*
 * Another user of the machine against our ports: everything that user
 * could try with our paths in hand, from a child that has become "nobody".
 * Needs root to become another user.
 */


#include <OS.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <PortTransport.h>

#include "ChildProcess.h"


using BPrivate::PortAddress;


namespace {


const char* const kPortName = "guarded port";


struct Attempt {
	const char*				what;
	// errno of the attempt, 0 when it worked.
	std::function<int()>	attempt;
	int						expected;
};


PortAddress
address_of(const std::string& path)
{
	PortAddress result = {};
	result.address.sun_family = AF_UNIX;
	strncpy(result.address.sun_path, path.c_str(), sizeof(result.address.sun_path) - 1);
	result.length = (socklen_t)(offsetof(struct sockaddr_un, sun_path) + path.size() + 1);
	return result;
}


int
send_to(const std::string& path, int count)
{
	BPrivate::SocketDescriptor socket = BPrivate::open_datagram_socket();
	PortAddress address = address_of(path);
	int32 code = 'evil';
	for (int i = 0; i < count; i++) {
		if (sendto(socket.Get(), &code, sizeof(code), MSG_DONTWAIT | MSG_NOSIGNAL,
				(const struct sockaddr*)&address.address, address.length) >= 0) {
			return 0;
		}
		if (errno != EACCES)
			return errno;
	}
	return EACCES;
}


class PortUsersTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		if (geteuid() != 0)
			GTEST_SKIP() << "needs root to become another user";
		struct passwd* nobody = getpwnam("nobody");
		if (nobody == NULL)
			GTEST_SKIP() << "no user \"nobody\"";
		fStranger = nobody->pw_uid;
		fStrangersGroup = nobody->pw_gid;
	}

	// Ports deleted when the test ends, however it ends.
	struct Ports {
		~Ports()
		{
			for (port_id port : made)
				delete_port(port);
		}

		port_id Create(int32 capacity, const char* name)
		{
			port_id port = create_port(capacity, name);
			made.push_back(port);
			return port;
		}

		port_id CreateWithID(port_id id, const char* name)
		{
			port_id port = BPrivate::create_port_with_id(id, 1, name);
			made.push_back(port);
			return port;
		}

		std::vector<port_id> made;
	};

	uid_t	fStranger = 0;
	gid_t	fStrangersGroup = 0;
	Ports	fPorts;
};


TEST_F(PortUsersTest, AnotherUserCanNeitherTakeNorFindNorReachOurPorts)
{
	// The stranger starts before any thread of ours does: a child of a
	// process with threads may not make threads of its own everywhere.
	std::string directory;
	ASSERT_EQ(BPrivate::port_directory(&directory), B_OK);
	std::string receiver;
	std::string laterReceiver;
	port_id port = -1;
	const std::vector<Attempt> attempts = {
		{ "binds the name of an id before we take it", [&] {
			BPrivate::SocketDescriptor socket = BPrivate::open_datagram_socket();
			PortAddress address = address_of(laterReceiver);
			return bind(socket.Get(), (const struct sockaddr*)&address.address,
				address.length) == 0 ? 0 : errno;
		}, EACCES },
		{ "makes a file in our directory", [&] {
			int fd = open((directory + "/planted").c_str(), O_CREAT | O_WRONLY, 0666);
			return fd >= 0 ? 0 : errno;
		}, EACCES },
		{ "lists our directory", [&] {
			DIR* listing = opendir(directory.c_str());
			int error = listing != NULL ? 0 : errno;
			if (listing != NULL)
				closedir(listing);
			return error;
		}, EACCES },
		{ "connects to our port", [&] {
			BPrivate::SocketDescriptor socket = BPrivate::open_datagram_socket();
			PortAddress address = address_of(receiver);
			return connect(socket.Get(), (const struct sockaddr*)&address.address,
				address.length) == 0 ? 0 : errno;
		}, EACCES },
		{ "sends to our port", [&] { return send_to(receiver, 1); }, EACCES },
		{ "rings our port's doorbell", [&] { return send_to(receiver + "+", 1); }, EACCES },
		{ "floods our port", [&] { return send_to(receiver, 100000); }, EACCES },
		{ "finds our port by its name", [&] {
			return find_port(kPortName) == B_NAME_NOT_FOUND ? ENOENT : 0;
		}, ENOENT },
		{ "writes to our port by its id", [&] {
			return write_port_etc(port, 'evil', NULL, 0, B_RELATIVE_TIMEOUT, 0)
				== B_BAD_PORT_ID ? ENOENT : 0;
		}, ENOENT },
	};

	ChildProcess child;
	ASSERT_TRUE(child.Start([&](LinePipe& parent) {
		if (setgid(fStrangersGroup) != 0 || setuid(fStranger) != 0)
			return 2;
		std::string id;
		if (!parent.ReadLine(id, 20000) || !parent.ReadLine(receiver, 20000)
			|| !parent.ReadLine(laterReceiver, 20000)) {
			return 3;
		}
		port = (port_id)atol(id.c_str());
		for (const Attempt& attempt : attempts)
			parent.WriteLine(strerror(attempt.attempt()));
		// The stranger's port of that name is its own, in a directory of
		// its own; it stays until we have looked.
		port_id own = create_port(4, kPortName);
		parent.WriteLine(own >= 0 && find_port(kPortName) == own ? "own port" : "none");
		std::string line;
		parent.ReadLine(line, 10000);
		return 0;
	}));

	port = fPorts.Create(4, kPortName);
	ASSERT_GE(port, 0);
	// An id nobody has yet, whose name the stranger tries to take first.
	const port_id later = port ^ 0x5a5a5a;
	child.Pipe().WriteLine(std::to_string(port));
	child.Pipe().WriteLine(BPrivate::port_receive_address(port).Path());
	child.Pipe().WriteLine(BPrivate::port_receive_address(later).Path());
	for (const Attempt& attempt : attempts) {
		std::string line;
		ASSERT_TRUE(child.Pipe().ReadLine(line, 20000)) << attempt.what;
		EXPECT_EQ(line, strerror(attempt.expected)) << "another user " << attempt.what;
	}
	std::string line;
	ASSERT_TRUE(child.Pipe().ReadLine(line));
	EXPECT_EQ(line, "own port");

	// Our names are still ours, and nothing of the stranger's arrived: a
	// message of our own, sent after it all, is the only one.
	EXPECT_EQ(find_port(kPortName), port);
	EXPECT_EQ(fPorts.CreateWithID(later, "taken later"), later);
	EXPECT_EQ(port_count(port), 0);
	ChildProcess friendly;
	ASSERT_TRUE(friendly.Start([=](LinePipe&) {
		return write_port(port, 7, "ok", 2) == B_OK ? 0 : 1;
	}));
	EXPECT_EQ(friendly.Wait(), 0);
	int32 code = 0;
	char buffer[8];
	EXPECT_EQ(read_port_etc(port, &code, buffer, sizeof(buffer), B_RELATIVE_TIMEOUT,
		5000000), 2);
	EXPECT_EQ(code, 7);
	EXPECT_EQ(port_count(port), 0);

	child.Pipe().WriteLine("done");
	EXPECT_EQ(child.Wait(), 0);
}


// What every user can read without any permission: the kernel's list of
// sockets. It shows where ours are bound, and nothing of the names.
TEST(PortListingTest, KernelListShowsNoPortNames)
{
	const char* const name = "listed? Tavrel-like name";
	port_id port = create_port(2, name);
	ASSERT_GE(port, 0);
	ChildProcess finder;
	ASSERT_TRUE(finder.Start([=](LinePipe&) {
		// Another process's lookup: the kind that leaves a socket connected.
		return find_port(name) == port ? 0 : 1;
	}));
	EXPECT_EQ(finder.Wait(), 0);

	std::string directory;
	ASSERT_EQ(BPrivate::port_directory(&directory), B_OK);
	FILE* listing = fopen("/proc/net/unix", "re");
	ASSERT_NE(listing, nullptr);
	int ours = 0;
	char line[1024];
	while (fgets(line, sizeof(line), listing) != NULL) {
		if (strstr(line, directory.c_str()) != NULL)
			ours++;
		EXPECT_EQ(strstr(line, "Tavrel-like"), nullptr) << line;
		EXPECT_EQ(strstr(line, "Tavrel%2dlike"), nullptr) << line;
	}
	fclose(listing);
	// The test read the right list: our port is in it, by its path.
	EXPECT_GE(ours, 1);
	delete_port(port);
}


}	// namespace
