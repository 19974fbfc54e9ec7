// SPDX-License-Identifier: MIT
/*
 * Ports between processes against what they are built on, in the same run:
 * - a round trip (write_port to a port of another process, which writes
 *   back to ours) against the same round trip of bare datagrams between two
 *   bound sockets, with an eventfd round trip beside it: the least a wake-up
 *   of another process costs;
 * - throughput: 1, 4 and 16 writer processes, each writing its share of
 *   messages as fast as it can to one port whose owner reads them as fast
 *   as it can, checking that none is lost or out of order; against the same
 *   writers sending bare datagrams to one socket;
 * - writers blocked on a full port, released when its owner is killed.
 *
 * The measuring process forks every helper before it opens a port of its
 * own, so that each child starts the kits afresh.
 */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <OS.h>

#include "Figure.h"
#include "Measure.h"
#include "Process.h"


namespace {


const int64_t kSecond = 1000000000;
const int64_t kDeadline = 10 * kSecond;
const int32 kCode = 'bnch';
const int32 kQuitCode = 'quit';

// What every message carries: who wrote it and its number in that writer's
// sequence.
struct Payload {
	int32	writer;
	int32	sequence;
};


// #pragma mark - Sockets


struct Address {
	struct sockaddr_un	address = {};
	socklen_t			length = 0;
};


// An abstract address no other run uses.
Address
MakeAddress(const std::string& name)
{
	Address result;
	result.address.sun_family = AF_UNIX;
	std::string full = "bench-" + std::to_string(getpid()) + "-" + name;
	memcpy(result.address.sun_path + 1, full.c_str(), full.size());
	result.length = (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + full.size());
	return result;
}


int
BoundSocket(const Address& address)
{
	int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	if (fd < 0 || bind(fd, (const struct sockaddr*)&address.address, address.length) != 0)
		Bench::Fail(std::string("cannot bind a datagram socket: ") + strerror(errno));
	return fd;
}


void
SetReceiveTimeout(int fd, int64_t timeoutNs)
{
	struct timeval timeout = { (time_t)(timeoutNs / kSecond),
		(suseconds_t)(timeoutNs % kSecond / 1000) };
	setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
}


template<typename T>
T*
SharedArray(size_t count)
{
	void* memory = mmap(NULL, sizeof(T) * count, PROT_READ | PROT_WRITE,
		MAP_SHARED | MAP_ANONYMOUS, -1, 0);
	if (memory == MAP_FAILED)
		Bench::Fail("cannot map shared memory");
	T* array = (T*)memory;
	for (size_t i = 0; i < count; i++)
		new(&array[i]) T();
	return array;
}


// #pragma mark - Throughput


enum Transport {
	kPorts,
	kDatagrams
};


// The owner of the port (or socket): reads total messages as fast as it
// can from the moment go closes, checks each writer's sequence, and reports
// the nanoseconds it took, or -1 for a lost or misplaced message.
int
RunReader(Transport transport, int total, int writers, int idPipe, int go, int resultPipe,
	const Address& address)
{
	port_id port = -1;
	int fd = -1;
	if (transport == kPorts) {
		port = create_port(64, "bench throughput");
		if (port < 0)
			return 1;
	} else
		fd = BoundSocket(address);
	Bench::WriteFully(idPipe, &port, sizeof(port));

	char ignored;
	if (read(go, &ignored, 1) != 0)
		return 1;
	const int64_t start = Bench::NowNs();
	std::vector<int32> next(writers, 0);
	int64_t result = 0;
	for (int i = 0; i < total; i++) {
		Payload payload = {};
		ssize_t size;
		if (transport == kPorts) {
			int32 code;
			size = read_port_etc(port, &code, &payload, sizeof(payload), B_RELATIVE_TIMEOUT,
				kDeadline / 1000);
		} else {
			struct {
				int32	code;
				Payload	payload;
			} datagram;
			size = recv(fd, &datagram, sizeof(datagram), 0) - (ssize_t)sizeof(int32);
			payload = datagram.payload;
		}
		if (size != (ssize_t)sizeof(payload) || payload.writer < 0 || payload.writer >= writers
			|| payload.sequence != next[payload.writer]++) {
			result = -1;
			break;
		}
	}
	if (result == 0)
		result = Bench::NowNs() - start;
	Bench::WriteFully(resultPipe, &result, sizeof(result));
	return 0;
}


int
RunWriter(Transport transport, int writer, int count, port_id port, int go,
	const Address& address)
{
	int fd = transport == kDatagrams ? socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0) : -1;
	char ignored;
	if (read(go, &ignored, 1) != 0)
		return 1;
	for (int i = 0; i < count; i++) {
		Payload payload = { writer, i };
		if (transport == kPorts) {
			if (write_port_etc(port, kCode, &payload, sizeof(payload), B_RELATIVE_TIMEOUT,
					kDeadline / 1000) != B_OK) {
				return 1;
			}
		} else {
			struct {
				int32	code;
				Payload	payload;
			} datagram = { kCode, payload };
			if (sendto(fd, &datagram, sizeof(datagram), MSG_NOSIGNAL,
					(const struct sockaddr*)&address.address, address.length) < 0) {
				return 1;
			}
		}
	}
	return 0;
}


// Messages per second of one round.
double
ThroughputRound(Transport transport, int writers, int total)
{
	static int sRound = 0;
	const Address address = MakeAddress("throughput-" + std::to_string(sRound++));
	int idPipe[2], go[2], resultPipe[2];
	if (pipe2(idPipe, O_CLOEXEC) != 0 || pipe2(go, O_CLOEXEC) != 0
		|| pipe2(resultPipe, O_CLOEXEC) != 0) {
		Bench::Fail("cannot make pipes");
	}
	Bench::Helper reader;
	reader.Start([&] {
		close(go[1]);
		return RunReader(transport, total, writers, idPipe[1], go[0], resultPipe[1], address);
	});
	port_id port;
	if (!Bench::ReadFully(idPipe[0], &port, sizeof(port), Bench::NowNs() + kDeadline))
		Bench::Fail("the reading process did not start");

	std::vector<std::unique_ptr<Bench::Helper>> writerProcesses;
	for (int i = 0; i < writers; i++) {
		writerProcesses.push_back(std::make_unique<Bench::Helper>());
		writerProcesses.back()->Start([&] {
			close(go[1]);
			return RunWriter(transport, i, total / writers, port, go[0], address);
		});
	}
	// Everybody waits on the same pipe: closing it starts them at once.
	close(go[1]);
	int64_t nanoseconds = 0;
	if (!Bench::ReadFully(resultPipe[0], &nanoseconds, sizeof(nanoseconds),
			Bench::NowNs() + 3 * kDeadline)) {
		Bench::Fail("the reading process did not finish within 30 s");
	}
	for (auto& writer : writerProcesses) {
		if (writer->Wait(kDeadline) != 0)
			Bench::Fail("a writer failed to write its messages");
	}
	reader.Wait(kDeadline);
	for (int fd : { idPipe[0], idPipe[1], go[0], resultPipe[0], resultPipe[1] })
		close(fd);
	if (nanoseconds < 0) {
		Bench::Fail(std::string("a message was lost or out of order ")
			+ (transport == kPorts ? "on the port" : "between the sockets"));
	}
	return total / (nanoseconds / 1e9);
}


void
MeasureThroughput()
{
	const int kTotal = 24000;	// divisible by 1, 4 and 16
	for (int writers : { 1, 4, 16 }) {
		std::vector<Bench::Samples> samples = Bench::Interleave({
			[&] { return Bench::Sample{ ThroughputRound(kPorts, writers, kTotal) }; },
			[&] { return Bench::Sample{ ThroughputRound(kDatagrams, writers, kTotal) }; },
		}, Bench::Scaled(15));
		Bench::Figure figure;
		figure.name = "port throughput, " + std::to_string(writers) + " writer"
			+ (writers > 1 ? "s" : "") + " → one port";
		figure.floorName = "bare datagrams";
		figure.ours = samples[0].MedianWall();
		figure.floor = samples[1].MedianWall();
		figure.unit = "msg/s";
		figure.higherIsBetter = true;
		figure.goal = 1.5;
		figure.note = std::to_string(kTotal) + " messages a round, none lost or out of order";
		Bench::Emit(figure);
	}
}


// #pragma mark - Owner death


struct WriterState {
	std::atomic<int32>	entered{0};
	std::atomic<int32>	returned{0};
};


// Nanoseconds from killing the owner of a full port until every writer
// blocked on it has returned with the error that says the port is gone.
double
ReleaseRound(Transport transport, int writers)
{
	static int sRound = 0;
	const Address address = MakeAddress("release-" + std::to_string(sRound++));
	WriterState* states = SharedArray<WriterState>(writers);
	int idPipe[2];
	if (pipe2(idPipe, O_CLOEXEC) != 0)
		Bench::Fail("cannot make a pipe");
	Bench::Helper owner;
	owner.Start([&] {
		port_id port = -1;
		if (transport == kPorts)
			port = create_port(8, "bench full port");
		else
			BoundSocket(address);
		Bench::WriteFully(idPipe[1], &port, sizeof(port));
		// Never reads: the writers fill the queue and block.
		while (true)
			pause();
		return 0;
	});
	port_id port;
	if (!Bench::ReadFully(idPipe[0], &port, sizeof(port), Bench::NowNs() + kDeadline))
		Bench::Fail("the owning process did not start");
	close(idPipe[0]);
	close(idPipe[1]);

	std::vector<std::unique_ptr<Bench::Helper>> writerProcesses;
	for (int i = 0; i < writers; i++) {
		writerProcesses.push_back(std::make_unique<Bench::Helper>());
		writerProcesses.back()->Start([&, i] {
			int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
			for (int32 sequence = 0; ; sequence++) {
				Payload payload = { i, sequence };
				states[i].entered++;
				bool gone;
				if (transport == kPorts) {
					status_t status = write_port(port, kCode, &payload, sizeof(payload));
					if (status == B_OK) {
						states[i].returned++;
						continue;
					}
					gone = status == B_BAD_PORT_ID;
				} else {
					struct {
						int32	code;
						Payload	payload;
					} datagram = { kCode, payload };
					if (sendto(fd, &datagram, sizeof(datagram), MSG_NOSIGNAL,
							(const struct sockaddr*)&address.address, address.length) >= 0) {
						states[i].returned++;
						continue;
					}
					gone = errno == ECONNREFUSED || errno == ENOENT;
				}
				return gone ? 0 : 1;
			}
		});
	}

	// Blocked: every writer inside a write, and nobody got further for a
	// while. This looks every few milliseconds, but off the clock.
	const int64_t giveUp = Bench::NowNs() + kDeadline;
	int64_t stableSince = Bench::NowNs();
	int32 lastTotal = -1;
	while (Bench::NowNs() - stableSince < 100000000) {
		if (Bench::NowNs() > giveUp)
			Bench::Fail("the writers did not block on a full port");
		int32 total = 0;
		bool allInside = true;
		for (int i = 0; i < writers; i++) {
			total += states[i].returned;
			allInside &= states[i].entered == states[i].returned + 1;
		}
		if (!allInside || total != lastTotal)
			stableSince = Bench::NowNs();
		lastTotal = total;
		usleep(5000);
	}

	const int64_t start = Bench::NowNs();
	owner.Kill();
	for (auto& writer : writerProcesses) {
		int status = writer->Wait(start + kDeadline - Bench::NowNs());
		if (status != 0) {
			Bench::Fail(std::string("a writer blocked on a full ")
				+ (transport == kPorts ? "port" : "socket") + " was "
				+ (status < 0 ? "not released within 10 s" : "released with a wrong error")
				+ " when its owner died");
		}
	}
	double nanoseconds = (double)(Bench::NowNs() - start);
	munmap(states, sizeof(WriterState) * writers);
	return nanoseconds;
}


void
MeasureRelease()
{
	const int kWriters = 16;
	std::vector<Bench::Samples> samples = Bench::Interleave({
		[&] { return Bench::Sample{ ReleaseRound(kPorts, kWriters) }; },
		[&] { return Bench::Sample{ ReleaseRound(kDatagrams, kWriters) }; },
	}, Bench::Scaled(9));
	Bench::Figure figure;
	figure.name = "16 writers blocked on a full port, released as its owner dies";
	figure.floorName = "bare datagrams";
	figure.ours = samples[0].MedianWall() / 1e6;
	figure.floor = samples[1].MedianWall() / 1e6;
	figure.unit = "ms";
	figure.note = "every writer returned B_BAD_PORT_ID (datagrams: ECONNREFUSED); "
		"from the kill until the last writer ended";
	Bench::Emit(figure);
}


// #pragma mark - Round trip


// Each echo process answers what comes in until told to stop.
struct Echoes {
	Bench::Helper	port;
	Bench::Helper	datagram;
	Bench::Helper	eventfd;
	port_id			echoPort = -1;
	int				portPipe[2] = { -1, -1 };	// our port's id, to the echo
	Address			echoAddress;
	Address			ourAddress;
	int				ping = -1;
	int				pong = -1;
};


void
StartEchoes(Echoes& echoes)
{
	int idPipe[2];
	if (pipe2(idPipe, O_CLOEXEC) != 0 || pipe2(echoes.portPipe, O_CLOEXEC) != 0)
		Bench::Fail("cannot make pipes");
	echoes.port.Start([&] {
		port_id port = create_port(64, "bench echo");
		Bench::WriteFully(idPipe[1], &port, sizeof(port));
		port_id back;
		if (!Bench::ReadFully(echoes.portPipe[0], &back, sizeof(back),
				Bench::NowNs() + kDeadline)) {
			return 1;
		}
		Payload payload;
		int32 code;
		while (read_port(port, &code, &payload, sizeof(payload)) >= 0 && code != kQuitCode)
			write_port(back, code, &payload, sizeof(payload));
		return 0;
	});
	if (!Bench::ReadFully(idPipe[0], &echoes.echoPort, sizeof(echoes.echoPort),
			Bench::NowNs() + kDeadline)) {
		Bench::Fail("the echoing process did not make its port");
	}
	close(idPipe[0]);
	close(idPipe[1]);

	echoes.echoAddress = MakeAddress("echo");
	echoes.ourAddress = MakeAddress("back");
	int ready[2];
	if (pipe2(ready, O_CLOEXEC) != 0)
		Bench::Fail("cannot make a pipe");
	echoes.datagram.Start([&] {
		int fd = BoundSocket(echoes.echoAddress);
		char one = 1;
		Bench::WriteFully(ready[1], &one, 1);
		struct {
			int32	code;
			Payload	payload;
		} datagram;
		while (recv(fd, &datagram, sizeof(datagram), 0) > 0 && datagram.code != kQuitCode) {
			sendto(fd, &datagram, sizeof(datagram), MSG_NOSIGNAL,
				(const struct sockaddr*)&echoes.ourAddress.address, echoes.ourAddress.length);
		}
		return 0;
	});
	char one;
	if (!Bench::ReadFully(ready[0], &one, 1, Bench::NowNs() + kDeadline))
		Bench::Fail("the echoing process did not bind its socket");
	close(ready[0]);
	close(ready[1]);

	echoes.ping = eventfd(0, EFD_CLOEXEC);
	echoes.pong = eventfd(0, EFD_CLOEXEC);
	echoes.eventfd.Start([&] {
		uint64_t value;
		while (read(echoes.ping, &value, sizeof(value)) == sizeof(value) && value == 1)
			Bench::WriteFully(echoes.pong, &value, sizeof(value));
		return 0;
	});
}


// Wall and CPU (of both processes) per round trip over a batch.
Bench::Sample
TimeRoundTrips(int count, pid_t other, const std::function<bool()>& roundTrip)
{
	int64_t cpu = Bench::CpuNs() + Bench::CpuNs(other);
	int64_t start = Bench::NowNs();
	for (int i = 0; i < count; i++) {
		if (!roundTrip())
			Bench::Fail("a round trip got no answer within 10 s");
	}
	Bench::Sample sample;
	sample.wall = (double)(Bench::NowNs() - start) / count;
	sample.cpu = (double)(Bench::CpuNs() + Bench::CpuNs(other) - cpu) / count;
	return sample;
}


void
MeasureRoundTrip()
{
	Echoes echoes;
	StartEchoes(echoes);
	port_id ours = create_port(64, "bench round trip");
	if (ours < 0 || !Bench::WriteFully(echoes.portPipe[1], &ours, sizeof(ours)))
		Bench::Fail("cannot make a port");
	int socketFD = BoundSocket(echoes.ourAddress);
	SetReceiveTimeout(socketFD, kDeadline);

	Payload payload = { 0, 0 };
	auto portRoundTrip = [&] {
		int32 code;
		return write_port(echoes.echoPort, kCode, &payload, sizeof(payload)) == B_OK
			&& read_port_etc(ours, &code, &payload, sizeof(payload), B_RELATIVE_TIMEOUT,
				kDeadline / 1000) == (ssize_t)sizeof(payload);
	};
	struct {
		int32	code;
		Payload	payload;
	} datagram = { kCode, payload };
	auto datagramRoundTrip = [&] {
		return sendto(socketFD, &datagram, sizeof(datagram), MSG_NOSIGNAL,
				(const struct sockaddr*)&echoes.echoAddress.address,
				echoes.echoAddress.length) == (ssize_t)sizeof(datagram)
			&& recv(socketFD, &datagram, sizeof(datagram), 0) == (ssize_t)sizeof(datagram);
	};
	auto eventfdRoundTrip = [&] {
		uint64_t value = 1;
		return write(echoes.ping, &value, sizeof(value)) == sizeof(value)
			&& Bench::WaitReadable(echoes.pong, Bench::NowNs() + kDeadline)
			&& read(echoes.pong, &value, sizeof(value)) == sizeof(value);
	};

	const int kBatch = 200;
	// Warm-up: first sockets, first messages, page faults.
	TimeRoundTrips(kBatch, echoes.port.Pid(), portRoundTrip);
	TimeRoundTrips(kBatch, echoes.datagram.Pid(), datagramRoundTrip);
	TimeRoundTrips(kBatch, echoes.eventfd.Pid(), eventfdRoundTrip);
	std::vector<Bench::Samples> samples = Bench::Interleave({
		[&] { return TimeRoundTrips(kBatch, echoes.port.Pid(), portRoundTrip); },
		[&] { return TimeRoundTrips(kBatch, echoes.datagram.Pid(), datagramRoundTrip); },
		[&] { return TimeRoundTrips(kBatch, echoes.eventfd.Pid(), eventfdRoundTrip); },
	}, Bench::Scaled(201));

	char note[256];
	snprintf(note, sizeof(note), "CPU of both processes %.1f vs %.1f µs; eventfd round trip "
		"%.1f µs (CPU %.1f)", samples[0].MedianCpu() / 1e3, samples[1].MedianCpu() / 1e3,
		samples[2].MedianWall() / 1e3, samples[2].MedianCpu() / 1e3);
	Bench::Figure figure;
	figure.name = "port round trip between two processes";
	figure.floorName = "bare datagrams";
	figure.ours = samples[0].MedianWall() / 1e3;
	figure.floor = samples[1].MedianWall() / 1e3;
	figure.unit = "us";
	figure.goal = 1.5;
	figure.note = note;
	Bench::Emit(figure);

	Bench::Figure wakeUp;
	wakeUp.name = "port round trip between two processes";
	wakeUp.floorName = "eventfd (the wake-up alone)";
	wakeUp.ours = figure.ours;
	wakeUp.floor = samples[2].MedianWall() / 1e3;
	wakeUp.unit = "us";
	Bench::Emit(wakeUp);

	write_port(echoes.echoPort, kQuitCode, NULL, 0);
	echoes.port.Wait(kDeadline);
	delete_port(ours);
	close(socketFD);
}


}	// namespace


int
main(int argc, char** argv)
{
	Bench::Start("port_bench", argc, argv);
	Bench::PinToOneCpu();
	// Helpers are forked from here; this process opens its first port only
	// in the last part.
	MeasureThroughput();
	MeasureRelease();
	MeasureRoundTrip();
	return 0;
}
