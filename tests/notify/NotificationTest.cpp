// SPDX-License-Identifier: MIT
/*
 * The change notification against a component in another process: one bare
 * 'tvPC' per call, nothing without a port, id 0 is a port; a table of
 * faults (a component stopped, killed, restarted, sent datagrams that are
 * no messages) in which the notification never waits and only messages
 * arrive; and another user's port of the same name, never notified.
 */


#include <OS.h>

#include <errno.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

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
public:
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

	ChildProcess& Component() { return fComponent; }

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


// #pragma mark - Faults


// The notification never waits: the calling thread does not sleep once
// (no voluntary context switch), whatever state the component is in.
long
voluntary_switches()
{
	struct rusage usage;
	getrusage(RUSAGE_THREAD, &usage);
	return usage.ru_nvcsw;
}


long
switches_of_a_notification()
{
	auto notification = std::async(std::launch::async, [] {
		long before = voluntary_switches();
		NotifyPrefsChanged();
		return voluntary_switches() - before;
	});
	// A hang fails instead of stalling the run.
	if (notification.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
		return -1;
	return notification.get();
}


// Writes to the port until writes have to wait: both the port's queue and
// the socket under it are full.
void
fill(port_id port)
{
	status_t status = B_OK;
	for (int i = 0; i < 10000 && status == B_OK; i++)
		status = write_port_etc(port, kStopCode, NULL, 0, B_RELATIVE_TIMEOUT, 20000);
	EXPECT_EQ(status, B_TIMED_OUT);
}


// A raw datagram to the component's socket, as any process of the user
// could send it.
void
send_raw(port_id port, const std::vector<uint8>& datagram)
{
	BPrivate::SocketDescriptor socket = BPrivate::open_datagram_socket();
	int size = (int)datagram.size() + 64 * 1024;
	setsockopt(socket.Get(), SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
	BPrivate::PortAddress address = BPrivate::port_receive_address(port);
	ASSERT_EQ(sendto(socket.Get(), datagram.data(), datagram.size(), 0,
		(const struct sockaddr*)&address.address, address.length),
		(ssize_t)datagram.size()) << strerror(errno);
}


std::vector<uint8>
datagram_of(int32 code, size_t payload)
{
	std::vector<uint8> datagram(sizeof(code) + payload, 'p');
	memcpy(datagram.data(), &code, sizeof(code));
	return datagram;
}


struct Fault {
	const char*							name;
	std::function<void(NotificationTest&)>	run;
};


void
PrintTo(const Fault& fault, std::ostream* stream)
{
	*stream << fault.name;
}


class NotificationFaultTest : public NotificationTest,
	public ::testing::WithParamInterface<Fault> {
};


const Fault kFaults[] = {
	{ "component stopped with a full port", [](NotificationTest& test) {
		port_id port = test.StartComponent(-1, 4);
		ASSERT_GE(port, 0);
		test.Component().Kill(SIGSTOP);
		fill(port);
		EXPECT_EQ(switches_of_a_notification(), 0);
		test.Component().Kill(SIGKILL);
		EXPECT_EQ(test.Component().Wait(), 128 + SIGKILL);
	} },
	{ "component that stopped reading, with a full port", [](NotificationTest& test) {
		port_id port = test.StartComponent(-1, 4, false);
		ASSERT_GE(port, 0);
		fill(port);
		EXPECT_EQ(switches_of_a_notification(), 0);
		test.Component().Pipe().WriteLine("done");
		EXPECT_EQ(test.Component().Wait(), 0);
	} },
	{ "component killed", [](NotificationTest& test) {
		ASSERT_GE(test.StartComponent(), 0);
		test.Component().Kill(SIGKILL);
		EXPECT_EQ(test.Component().Wait(), 128 + SIGKILL);
		EXPECT_EQ(switches_of_a_notification(), 0);
		EXPECT_EQ(find_port(kPrefsPortName), B_NAME_NOT_FOUND);
	} },
	{ "component killed, another process tidying the port directory", [](NotificationTest& test) {
		ASSERT_GE(test.StartComponent(), 0);
		test.Component().Kill(SIGKILL);
		EXPECT_EQ(test.Component().Wait(), 128 + SIGKILL);
		// The lock of whoever tidies the directory, here for as long as a
		// process stopped while it held it would: flock() locks belong to
		// an open file, so a second opening of our own stands for it.
		std::string directory;
		ASSERT_EQ(BPrivate::port_directory(&directory), B_OK);
		int lock = open((directory + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
		ASSERT_GE(lock, 0);
		ASSERT_EQ(flock(lock, LOCK_EX), 0);
		EXPECT_EQ(switches_of_a_notification(), 0);
		EXPECT_EQ(find_port(kPrefsPortName), B_NAME_NOT_FOUND);
		close(lock);
	} },
	{ "component killed and started again", [](NotificationTest& test) {
		port_id first = test.StartComponent();
		ASSERT_GE(first, 0);
		test.Component().Kill(SIGKILL);
		EXPECT_EQ(test.Component().Wait(), 128 + SIGKILL);
		// The dead one's socket is replaced: the new one has its id.
		EXPECT_EQ(test.StartComponent(), first);
		NotifyPrefsChanged();
		EXPECT_EQ(test.StopComponent(first), std::vector<std::string>{ "74765043 0" });
	} },
	{ "datagram longer than a message", [](NotificationTest& test) {
		port_id port = test.StartComponent();
		ASSERT_GE(port, 0);
		// Refused whole, not cut to size: the next message is the next one.
		send_raw(port, datagram_of('huge', 300000));
		send_raw(port, datagram_of('huge', BPrivate::kMaxPortMessageSize + 1));
		NotifyPrefsChanged();
		EXPECT_EQ(test.StopComponent(port), std::vector<std::string>{ "74765043 0" });
	} },
	{ "datagram shorter than a code", [](NotificationTest& test) {
		port_id port = test.StartComponent();
		ASSERT_GE(port, 0);
		send_raw(port, { 't', 'v' });
		send_raw(port, {});
		NotifyPrefsChanged();
		EXPECT_EQ(test.StopComponent(port), std::vector<std::string>{ "74765043 0" });
	} },
	{ "largest message", [](NotificationTest& test) {
		port_id port = test.StartComponent();
		ASSERT_GE(port, 0);
		send_raw(port, datagram_of('larg', BPrivate::kMaxPortMessageSize));
		NotifyPrefsChanged();
		EXPECT_EQ(test.StopComponent(port), std::vector<std::string>({ "6c617267 16",
			"74765043 0" }));
	} },
};


TEST_P(NotificationFaultTest, ChangesStayFastAndOnlyMessagesArrive)
{
	GetParam().run(*this);
}


INSTANTIATE_TEST_SUITE_P(Faults, NotificationFaultTest, ::testing::ValuesIn(kFaults),
	[](const ::testing::TestParamInfo<Fault>& info) {
		std::string name;
		for (const char* c = info.param.name; *c != '\0'; c++)
			name += isalnum((unsigned char)*c) ? *c : '_';
		return name;
	});


// #pragma mark - Another user


TEST_F(NotificationTest, AnotherUsersPortOfTheNameIsNeverNotified)
{
	struct passwd* nobody = getpwnam("nobody");
	if (geteuid() != 0 || nobody == NULL)
		GTEST_SKIP() << "needs root to become another user";
	uid_t strangerID = nobody->pw_uid;
	gid_t strangersGroup = nobody->pw_gid;

	// The stranger's component is there first, under the same name space.
	ChildProcess stranger;
	ASSERT_TRUE(stranger.Start([=](LinePipe& parent) {
		if (setgid(strangersGroup) != 0 || setuid(strangerID) != 0)
			return 2;
		// Another user's session has a runtime directory of its own.
		unsetenv("XDG_RUNTIME_DIR");
		port_id port = create_port(64, kPrefsPortName);
		parent.WriteLine(port >= 0 ? "ready" : "no port");
		std::string target;
		if (!parent.ReadLine(target, 20000))
			return 1;
		// Floods our component's socket and its doorbell.
		BPrivate::SocketDescriptor socket = BPrivate::open_datagram_socket();
		int refused = 0;
		for (const std::string& path : { target, target + "+" }) {
			BPrivate::PortAddress address = {};
			address.address.sun_family = AF_UNIX;
			strncpy(address.address.sun_path, path.c_str(),
				sizeof(address.address.sun_path) - 1);
			address.length = sizeof(address.address);
			int32 code = (int32)kMsgPrefsChanged;
			for (int i = 0; i < 50000; i++) {
				refused += sendto(socket.Get(), &code, sizeof(code),
					MSG_DONTWAIT | MSG_NOSIGNAL, (const struct sockaddr*)&address.address,
					address.length) < 0 && errno == EACCES;
			}
		}
		parent.WriteLine("refused " + std::to_string(refused));
		std::string line;
		parent.ReadLine(line, 20000);
		parent.WriteLine("got " + std::to_string(port_count(port)));
		return 0;
	}));
	std::string line;
	ASSERT_TRUE(stranger.Pipe().ReadLine(line));
	ASSERT_EQ(line, "ready");

	// Ours still gets its port, and is the one found.
	port_id port = StartComponent();
	ASSERT_GE(port, 0);
	EXPECT_EQ(find_port(kPrefsPortName), port);
	stranger.Pipe().WriteLine(BPrivate::port_receive_address(port).Path());
	EXPECT_EQ(switches_of_a_notification(), 0);
	ASSERT_TRUE(stranger.Pipe().ReadLine(line, 60000));
	EXPECT_EQ(line, "refused 100000");
	EXPECT_EQ(switches_of_a_notification(), 0);
	NotifyPrefsChanged();

	std::vector<std::string> expected(3, "74765043 0");
	EXPECT_EQ(StopComponent(port), expected);
	stranger.Pipe().WriteLine("count");
	ASSERT_TRUE(stranger.Pipe().ReadLine(line));
	EXPECT_EQ(line, "got 0");
	EXPECT_EQ(stranger.Wait(), 0);
}


}	// namespace
