// SPDX-License-Identifier: MIT
/*
 * What the panel's window thread pays for one notification:
 * NotifyPrefsChanged() (a find_port() and a write_port() to a component in
 * another process) against sending a datagram of the same size with a bare
 * sendto() on an open socket to another process asleep in recv(), and on a
 * fresh socket; write_port() alone to the port already found is shown beside. Each send meets a receiver that sleeps, as a click in the
 * panel does; the kinds take turns, and the figures are medians.
 */
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

#include <OS.h>

#include "Figure.h"
#include "Measure.h"
#include "MessageCodes.h"
#include "PrefsNotification.h"
#include "Process.h"


namespace {


const int64_t kDeadline = 10000000000LL;


struct Address {
	struct sockaddr_un	address = {};
	socklen_t			length = 0;
};


Address
FloorAddress()
{
	Address result;
	result.address.sun_family = AF_UNIX;
	std::string name = "bench-notify-floor-" + std::to_string(getpid());
	memcpy(result.address.sun_path + 1, name.c_str(), name.size());
	result.length = (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + name.size());
	return result;
}


// All processes share one CPU (PinToOneCpu()). A receiver woken by a send
// must not take the CPU before the send has returned, or the send's time
// would hold the receiver's work, more or less of it as the scheduler
// likes: batch threads never preempt on waking.
void
NoWakeUpPreemption()
{
	struct sched_param parameters = {};
	sched_setscheduler(0, SCHED_BATCH, &parameters);
}


// Both receivers tell of each message on ack, one byte each.
void
StartReceivers(Bench::Helper& component, Bench::Helper& floor, const Address& address,
	int ack)
{
	int ready[2];
	if (pipe2(ready, O_CLOEXEC) != 0)
		Bench::Fail("cannot make a pipe");
	component.Start([&] {
		// Before the port's thread starts, which takes the setting over.
		NoWakeUpPreemption();
		port_id port = create_port(64, kPrefsPortName);
		char one = 1;
		Bench::WriteFully(ready[1], &one, 1);
		int32 code;
		while (port >= 0 && read_port(port, &code, NULL, 0) >= 0)
			Bench::WriteFully(ack, &one, 1);
		return 0;
	});
	floor.Start([&] {
		NoWakeUpPreemption();
		int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
		if (bind(fd, (const struct sockaddr*)&address.address, address.length) != 0)
			return 1;
		char one = 1;
		Bench::WriteFully(ready[1], &one, 1);
		int32 code;
		while (recv(fd, &code, sizeof(code), 0) >= 0)
			Bench::WriteFully(ack, &one, 1);
		return 0;
	});
	char both[2];
	if (!Bench::ReadFully(ready[0], both, sizeof(both), Bench::NowNs() + kDeadline))
		Bench::Fail("the receiving processes did not start");
	close(ready[0]);
	close(ready[1]);
}


}	// namespace


int
main(int argc, char** argv)
{
	Bench::Start("notify_bench", argc, argv);
	Bench::PinToOneCpu();
	int ack[2];
	if (pipe2(ack, O_CLOEXEC) != 0)
		Bench::Fail("cannot make a pipe");
	const Address address = FloorAddress();
	Bench::Helper component, floor;
	StartReceivers(component, floor, address, ack[1]);

	const port_id port = find_port(kPrefsPortName);
	if (port < 0)
		Bench::Fail("the component's port \"" + std::string(kPrefsPortName) + "\" is not found");
	int openSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	int32 code = (int32)kMsgPrefsChanged;
	auto rawSend = [&](int fd) {
		if (sendto(fd, &code, sizeof(code), MSG_NOSIGNAL,
				(const struct sockaddr*)&address.address, address.length) < 0) {
			Bench::Fail(std::string("a raw send failed: ") + strerror(errno));
		}
	};
	// One send, timed; then, off the clock, until its receiver has it and
	// sleeps again.
	auto timed = [&](const std::function<void()>& send) {
		int64_t start = Bench::NowNs();
		send();
		Bench::Sample sample;
		sample.wall = (double)(Bench::NowNs() - start);
		char one;
		if (!Bench::ReadFully(ack[0], &one, 1, Bench::NowNs() + kDeadline))
			Bench::Fail("a receiver did not get a message within 10 s");
		usleep(50);
		return sample;
	};
	std::vector<std::function<Bench::Sample()>> contenders = {
		[&] { return timed([] { NotifyPrefsChanged(); }); },
		[&] {
			// The send alone, to a port already found.
			return timed([&] {
				write_port_etc(port, (int32)kMsgPrefsChanged, NULL, 0, B_RELATIVE_TIMEOUT, 0);
			});
		},
		[&] { return timed([&] { rawSend(openSocket); }); },
		[&] {
			return timed([&] {
				int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
				rawSend(fd);
				close(fd);
			});
		},
	};
	Bench::Interleave(contenders, 200);
	std::vector<Bench::Samples> samples = Bench::Interleave(contenders, Bench::Scaled(5001));

	// Lookups alone, in this process: of the component's name, and of a name
	// nobody owns (the panel without a component).
	Bench::Sample found = Bench::TimeBatch(Bench::Scaled(20000), [] {
		find_port(kPrefsPortName);
	});
	Bench::Sample missing = Bench::TimeBatch(Bench::Scaled(2000), [] {
		find_port("Tavrel NoSuchPort");
	});

	char note[256];
	snprintf(note, sizeof(note), "write_port alone %.2f µs; raw send on a fresh socket "
		"%.2f µs; find_port %.2f µs, of a name nobody owns %.1f µs",
		samples[1].MedianWall() / 1e3, samples[3].MedianWall() / 1e3, found.wall / 1e3,
		missing.wall / 1e3);
	Bench::Figure figure;
	figure.name = "NotifyPrefsChanged, the component asleep";
	figure.floorName = "sendto on an open socket";
	figure.ours = samples[0].MedianWall() / 1e3;
	figure.floor = samples[2].MedianWall() / 1e3;
	figure.unit = "us";
	figure.goal = 1.3;
	figure.note = note;
	Bench::Emit(figure);
	close(openSocket);
	return 0;
}
