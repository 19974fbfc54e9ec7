// SPDX-License-Identifier: MIT
/*
 * What the lookup layer adds to a notification: NotifyPrefsChanged() (a
 * find_port() and a write_port() to a component in another process)
 * against sending the same datagram straight to the port's socket address,
 * with no lookup. They run in turn against the same component, and the
 * ratio of their medians is printed at the end (goal: within 1.3).
 */


#include <OS.h>

#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <functional>
#include <vector>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include <PortTransport.h>

#include "MessageCodes.h"
#include "PrefsNotification.h"


namespace {


port_id sPort = -1;
// Messages the component has read, in memory shared with it.
std::atomic<int64>* sReceived = nullptr;
int64 sSent = 0;
double sRatioOpen = 0;
double sRatioFresh = 0;

// The component: owns the port and reads as fast as it can.
pid_t
start_component()
{
	void* shared = mmap(NULL, sizeof(*sReceived), PROT_READ | PROT_WRITE,
		MAP_SHARED | MAP_ANONYMOUS, -1, 0);
	if (shared == MAP_FAILED)
		return -1;
	sReceived = new(shared) std::atomic<int64>(0);
	int ready[2];
	if (pipe(ready) != 0)
		return -1;
	pid_t child = fork();
	if (child == 0) {
		prctl(PR_SET_PDEATHSIG, SIGKILL);
		port_id port = create_port(BPrivate::kMaxPortCapacity, kPrefsPortName);
		if (write(ready[1], &port, sizeof(port)) != sizeof(port))
			_exit(1);
		int32 code;
		while (read_port(port, &code, NULL, 0) >= 0)
			sReceived->fetch_add(1);
		_exit(0);
	}
	close(ready[1]);
	if (read(ready[0], &sPort, sizeof(sPort)) != sizeof(sPort))
		sPort = -1;
	close(ready[0]);
	return child;
}


// Waits, off the clock, until the component has read all that was sent.
void
wait_for_component()
{
	while (sReceived->load() < sSent) {
	}
}


int64
median(std::vector<int64>& samples)
{
	std::sort(samples.begin(), samples.end());
	return samples.empty() ? 0 : samples[samples.size() / 2];
}


// The three ways of sending, taken in turn within one loop so that a change
// in the machine's load hits them alike; each send meets an idle receiver,
// as a click in the panel does. The medians go out as counters.
void
BM_NotificationVersusRawSend(benchmark::State& state)
{
	BPrivate::PortAddress address = BPrivate::port_receive_address(sPort);
	int32 code = (int32)kMsgPrefsChanged;
	int openSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	std::vector<int64> notification;
	std::vector<int64> rawFresh;
	std::vector<int64> rawOpen;

	auto sendNotification = [&] { NotifyPrefsChanged(); };
	auto sendFresh = [&] {
		int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
		sendto(fd, &code, sizeof(code), MSG_NOSIGNAL,
			(const struct sockaddr*)&address.address, address.length);
		close(fd);
	};
	auto sendOpen = [&] {
		sendto(openSocket, &code, sizeof(code), MSG_NOSIGNAL,
			(const struct sockaddr*)&address.address, address.length);
	};
	const std::function<void()> kinds[] = { sendNotification, sendFresh, sendOpen };
	std::vector<int64>* samples[] = { &notification, &rawFresh, &rawOpen };

	int64 round = 0;
	for (auto _ : state) {
		// The order turns each round, so no kind always follows another.
		for (int i = 0; i < 3; i++) {
			int kind = (int)((round + i) % 3);
			wait_for_component();
			nanotime_t start = system_time_nsecs();
			kinds[kind]();
			samples[kind]->push_back(system_time_nsecs() - start);
			sSent++;
		}
		round++;
		state.SetIterationTime((double)notification.back() / 1e9);
	}
	close(openSocket);

	double notify = (double)median(notification);
	state.counters["notify_ns"] = notify;
	state.counters["raw_open_ns"] = (double)median(rawOpen);
	state.counters["raw_fresh_ns"] = (double)median(rawFresh);
	sRatioOpen = notify / (double)median(rawOpen);
	sRatioFresh = notify / (double)median(rawFresh);
}
BENCHMARK(BM_NotificationVersusRawSend)->UseManualTime()->Iterations(30000);


void
BM_FindPort(benchmark::State& state)
{
	for (auto _ : state)
		benchmark::DoNotOptimize(find_port(kPrefsPortName));
}
BENCHMARK(BM_FindPort);


// A name nobody owns, the case of a panel without a component: the lookup
// has to read the socket list.
void
BM_FindMissingPort(benchmark::State& state)
{
	for (auto _ : state)
		benchmark::DoNotOptimize(find_port("Tavrel NoSuchPort"));
}
BENCHMARK(BM_FindMissingPort);


class RatioReporter : public benchmark::ConsoleReporter {
public:
	void Finalize() override
	{
		ConsoleReporter::Finalize();
		if (sRatioOpen > 0) {
			printf("\nnotification / raw send on an open socket: %.2f (goal <= 1.30)\n",
				sRatioOpen);
			printf("notification / raw send on a fresh socket: %.2f\n", sRatioFresh);
		}
	}
};


}	// namespace


int
main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	pid_t component = start_component();
	if (component < 0 || sPort < 0) {
		fprintf(stderr, "cannot start the component\n");
		return 1;
	}
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	kill(component, SIGKILL);
	waitpid(component, NULL, 0);
	return 0;
}
