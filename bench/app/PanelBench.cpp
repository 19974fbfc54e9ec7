// SPDX-License-Identifier: MIT
/*
 * What the panel costs a user, each next to its floor in the same run:
 * - starting it on the headless display until its window is shown and it
 *   has quit again (LIBBE_EXIT_AFTER_PRESENT=quit closes the window at the
 *   first frame), against an empty program started and reaped the same way,
 *   with an empty program that loads the panel's libraries shown beside;
 * - one change: a key press sent to the display's input port until the
 *   component, a third process, has 'tvPC', the settings file saved in
 *   between; against the same hops without the kits: a datagram to a second
 *   process that writes 21 bytes to a file and sends a datagram to a third;
 * - the same change after 100,000 changes, against the first ones.
 * Receipt times are taken by the receiving process on the same monotonic
 * clock and handed back through a pipe, off the clock.
 */
#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <InputChannel.h>
#include <OS.h>

#include "AccessibilitySession.h"
#include "Figure.h"
#include "Measure.h"
#include "MessageCodes.h"
#include "Process.h"
#include "ScratchDirectory.h"
#include "Subprocess.h"


namespace {


const int64_t kSecond = 1000000000;
const int64_t kDeadline = 10 * kSecond;
const char* kPanelPath = BE_BENCH_BINARY_DIR "/app/TavrelSettings";
const char* kEmptyPath = BE_BENCH_BINARY_DIR "/bench/app/empty_program";
const char* kLinkedPath = BE_BENCH_BINARY_DIR "/bench/app/empty_linked_program";

const int kStartRounds = 81;
const int kChangeRounds = 2001;
const int kGrowth = 100000;

const unsigned char kBytes[21] = { 0x41, 0, 0, 0, 0x20, 0, 0, 0, 1, 0, 0, 0xA0,
	0x41, 0, 0x40, 0x1C, 0x46, 0, 0x40, 0x1C, 0x46 };


struct Address {
	struct sockaddr_un	address = {};
	socklen_t			length = 0;
};


Address
MakeAddress(const std::string& name)
{
	Address result;
	result.address.sun_family = AF_UNIX;
	std::string full = "bench-panel-" + std::to_string(getpid()) + "-" + name;
	memcpy(result.address.sun_path + 1, full.c_str(), full.size());
	result.length = (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + full.size());
	return result;
}


int
BoundSocket(const Address& address)
{
	int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	if (fd < 0 || bind(fd, (const struct sockaddr*)&address.address, address.length) != 0)
		return -1;
	return fd;
}


std::string
Thousands(int number)
{
	std::string digits = std::to_string(number);
	for (int at = (int)digits.size() - 3; at > 0; at -= 3)
		digits.insert(at, ",");
	return digits;
}


// #pragma mark - Start


void
MeasureStart()
{
	const std::vector<std::string> environment = Bench::EnvironmentWith({
		"LIBBE_DISPLAY=headless", "LIBBE_EXIT_AFTER_PRESENT=quit" });
	auto run = [&](const char* path) {
		Bench::ProgramRun result;
		std::string error;
		if (!Bench::RunProgram({ path }, environment, kDeadline, &result, &error))
			Bench::Fail(error);
		if (result.status != 0) {
			Bench::Fail(std::string(path) + " ended with status "
				+ std::to_string(result.status));
		}
		Bench::Sample sample;
		sample.wall = result.wallNs;
		sample.cpu = result.cpuNs;
		return sample;
	};
	std::vector<std::function<Bench::Sample()>> contenders = {
		[&] { return run(kPanelPath); },
		[&] { return run(kEmptyPath); },
		[&] { return run(kLinkedPath); },
	};
	// Caches (the page cache, the dynamic loader's) warm for both alike.
	Bench::Interleave(contenders, 3);
	std::vector<Bench::Samples> samples = Bench::Interleave(contenders,
		Bench::Scaled(kStartRounds));

	char note[160];
	snprintf(note, sizeof(note), "CPU %.2f vs %.2f ms; an empty program loading the "
		"panel's libraries %.2f ms (CPU %.2f)", samples[0].MedianCpu() / 1e6,
		samples[1].MedianCpu() / 1e6, samples[2].MedianWall() / 1e6,
		samples[2].MedianCpu() / 1e6);
	Bench::Figure figure;
	figure.name = "headless start → window shown → quit";
	figure.floorName = "empty program";
	figure.ours = samples[0].MedianWall() / 1e6;
	figure.floor = samples[1].MedianWall() / 1e6;
	figure.unit = "ms";
	figure.goal = 4;
	figure.note = note;
	Bench::Emit(figure);
}


// #pragma mark - Start with accessibility


// The same start on a desktop whose session bus runs the accessibility bus
// with assistive technology off, as most desktops do (the kit asks in the
// background and loads nothing), beside today's start without a session
// bus; and with accessibility on, for what a screen reader's user pays.
void
MeasureStartWithAccessibility(const std::string& runtime)
{
	mkdir(runtime.c_str(), 0700);
	AccessibilityTest::Session session;
	std::string error;
	if (!session.StartBus(&error, runtime.c_str())
		|| !session.StartAccessibilityBus(&error)) {
		Bench::Fail(error);
	}
	std::vector<std::string> withoutBus = Bench::EnvironmentWith({
		"LIBBE_DISPLAY=headless", "LIBBE_EXIT_AFTER_PRESENT=quit",
		"DBUS_SESSION_BUS_ADDRESS=", "XDG_RUNTIME_DIR=" + runtime });
	std::vector<std::string> overrides = { "LIBBE_DISPLAY=headless",
		"LIBBE_EXIT_AFTER_PRESENT=quit" };
	for (const auto& [name, value] : session.Environment())
		overrides.push_back(name + "=" + value);
	std::vector<std::string> off = Bench::EnvironmentWith(overrides);
	overrides.push_back("LIBBE_ACCESSIBILITY=1");
	std::vector<std::string> on = Bench::EnvironmentWith(overrides);

	std::vector<double> mebibytes[3];
	auto run = [&](const std::vector<std::string>& environment, int index) {
		Bench::ProgramRun result;
		if (!Bench::RunProgram({ kPanelPath }, environment, kDeadline, &result, &error))
			Bench::Fail(error);
		if (result.status != 0)
			Bench::Fail("the panel ended with status " + std::to_string(result.status));
		mebibytes[index].push_back(result.peakMiB);
		Bench::Sample sample;
		sample.wall = result.wallNs;
		sample.cpu = result.cpuNs;
		return sample;
	};
	std::vector<std::function<Bench::Sample()>> contenders = {
		[&] { return run(off, 0); },
		[&] { return run(withoutBus, 1); },
		[&] { return run(on, 2); },
	};
	Bench::Interleave(contenders, 3);
	for (std::vector<double>& peaks : mebibytes)
		peaks.clear();
	std::vector<Bench::Samples> samples = Bench::Interleave(contenders,
		Bench::Scaled(kStartRounds));

	// A child's peak counts this process's memory (carried over the exec):
	// the panel must be the larger, or the figures say nothing.
	struct rusage self;
	getrusage(RUSAGE_SELF, &self);
	const double ownMiB = self.ru_maxrss / 1024.0;
	if (Bench::Median(mebibytes[1]) <= ownMiB * 1.05)
		Bench::Fail("peak memory cannot be told apart from this process's");

	char note[256];
	snprintf(note, sizeof(note), "CPU %.2f vs %.2f ms; accessibility on (the bus "
		"joined, the tree served) %.2f ms (CPU %.2f)", samples[0].MedianCpu() / 1e6,
		samples[1].MedianCpu() / 1e6, samples[2].MedianWall() / 1e6,
		samples[2].MedianCpu() / 1e6);
	Bench::Figure start;
	start.name = "headless start, accessibility off on the session bus";
	start.floorName = "the same start without a session bus";
	start.ours = samples[0].MedianWall() / 1e6;
	start.floor = samples[1].MedianWall() / 1e6;
	start.unit = "ms";
	start.goal = 1.1;
	start.note = note;
	Bench::Emit(start);

	snprintf(note, sizeof(note), "accessibility on %.1f MiB; a child's peak counts at "
		"least this process's %.1f MiB", Bench::Median(mebibytes[2]), ownMiB);
	Bench::Figure memory;
	memory.name = "peak RSS, headless start, accessibility off";
	memory.floorName = "without a session bus";
	memory.ours = Bench::Median(mebibytes[0]);
	memory.floor = Bench::Median(mebibytes[1]);
	memory.unit = "MiB";
	memory.goal = 1.02;
	memory.note = note;
	Bench::Emit(memory);
}


// #pragma mark - Change


// The processes of both paths. Each receiver writes, for every message,
// the time it got it to its pipe.
struct Processes {
	Bench::Helper	component;		// owns "Tavrel PrefsPort"
	Bench::Helper	relay;			// the floor's second process
	Bench::Helper	receiver;		// the floor's third process
	int				componentTimes[2] = { -1, -1 };
	int				receiverTimes[2] = { -1, -1 };
	Address			relayAddress;
	Address			receiverAddress;
	Subprocess		panel;
	port_id			input = -1;
	int				floorSocket = -1;
};


void
StartHelpers(Processes& processes, const std::string& floorFile)
{
	int ready[2];
	if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(processes.componentTimes, O_CLOEXEC) != 0
		|| pipe2(processes.receiverTimes, O_CLOEXEC) != 0) {
		Bench::Fail("cannot make pipes");
	}
	processes.relayAddress = MakeAddress("relay");
	processes.receiverAddress = MakeAddress("receiver");
	const char one = 1;

	processes.component.Start([&] {
		port_id port = create_port(64, kPrefsPortName);
		Bench::WriteFully(ready[1], &one, 1);
		int32 code;
		while (port >= 0 && read_port(port, &code, NULL, 0) >= 0) {
			int64_t when = Bench::NowNs();
			Bench::WriteFully(processes.componentTimes[1], &when, sizeof(when));
		}
		return 0;
	});
	processes.receiver.Start([&] {
		int fd = BoundSocket(processes.receiverAddress);
		Bench::WriteFully(ready[1], &one, 1);
		int32 code;
		while (fd >= 0 && recv(fd, &code, sizeof(code), 0) >= 0) {
			int64_t when = Bench::NowNs();
			Bench::WriteFully(processes.receiverTimes[1], &when, sizeof(when));
		}
		return 0;
	});
	processes.relay.Start([&] {
		int fd = BoundSocket(processes.relayAddress);
		Bench::WriteFully(ready[1], &one, 1);
		BPrivate::InputRequest request;
		int32 code = (int32)kMsgPrefsChanged;
		while (fd >= 0 && recv(fd, &request, sizeof(request), 0) >= 0) {
			int file = open(floorFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
			if (file < 0 || write(file, kBytes, sizeof(kBytes)) != (ssize_t)sizeof(kBytes))
				return 1;
			close(file);
			sendto(fd, &code, sizeof(code), MSG_NOSIGNAL,
				(const struct sockaddr*)&processes.receiverAddress.address,
				processes.receiverAddress.length);
		}
		return 0;
	});
	char three[3];
	if (!Bench::ReadFully(ready[0], three, sizeof(three), Bench::NowNs() + kDeadline))
		Bench::Fail("the component and the floor's processes did not start");
	close(ready[0]);
	close(ready[1]);
}


status_t
Request(Processes& processes, int32 code, const char* key = NULL)
{
	BPrivate::InputRequest request;
	if (key != NULL)
		BPrivate::ParseKey(key, request);
	return BPrivate::SendInputRequest(processes.input, code, request, NULL, kDeadline / 1000);
}


void
StartPanel(Processes& processes)
{
	const std::string inputName = "bench-input-" + std::to_string(getpid());
	Subprocess::Options options;
	options.input = Subprocess::kNull;
	options.output = Subprocess::kNull;
	if (!processes.panel.Start({ kPanelPath }, { { "LIBBE_DISPLAY", "headless" },
			{ "LIBBE_INPUT", inputName } }, options)) {
		Bench::Fail(std::string("cannot start ") + kPanelPath);
	}
	// Off the clock: until the display's port is there and the window is
	// shown.
	const int64_t deadline = Bench::NowNs() + kDeadline;
	while ((processes.input = find_port(inputName.c_str())) < 0
		|| Request(processes, BPrivate::kInputWindowFrame) != B_OK) {
		if (Bench::NowNs() > deadline || !processes.panel.Running()
			|| processes.panel.Wait(0, Subprocess::kKeepRunning) >= 0) {
			Bench::Fail("the panel's window did not come up within 10 s");
		}
		usleep(1000);
	}
	// Focus "Shift" in the "Toggle Keys" box; each space then toggles it, the
	// path of a modifier key: 'modc' to the box, 'tvTC' to the window.
	if (Request(processes, BPrivate::kInputKey, "Tab") != B_OK
		|| Request(processes, BPrivate::kInputSync) != B_OK) {
		Bench::Fail("the panel did not take a key");
	}
}


int64_t
ReceiptTime(int pipe, const char* who)
{
	int64_t when = 0;
	if (!Bench::ReadFully(pipe, &when, sizeof(when), Bench::NowNs() + kDeadline))
		Bench::Fail(std::string(who) + " got nothing within 10 s");
	return when;
}


// One change through the panel, from the key press until the component
// has the notification.
double
PanelChange(Processes& processes)
{
	int64_t start = Bench::NowNs();
	if (Request(processes, BPrivate::kInputKey, "space") != B_OK)
		Bench::Fail("the panel's input port did not take a key");
	return (double)(ReceiptTime(processes.componentTimes[0], "the component") - start);
}


double
FloorChange(Processes& processes)
{
	BPrivate::InputRequest request;
	int32 code = BPrivate::kInputKey;
	struct {
		int32						code;
		BPrivate::InputRequest		request;
	} datagram = { code, request };
	int64_t start = Bench::NowNs();
	if (sendto(processes.floorSocket, &datagram, sizeof(datagram), MSG_NOSIGNAL,
			(const struct sockaddr*)&processes.relayAddress.address,
			processes.relayAddress.length) < 0) {
		Bench::Fail(std::string("cannot send to the floor's relay: ") + strerror(errno));
	}
	return (double)(ReceiptTime(processes.receiverTimes[0], "the floor's receiver") - start);
}


// Both alternating; before each sample, everything is idle again (the
// panel has drawn and presented), so every change meets sleeping processes
// as a user's does.
std::vector<Bench::Samples>
MeasureChanges(Processes& processes, int rounds)
{
	return Bench::Interleave({
		[&] {
			if (Request(processes, BPrivate::kInputSync) != B_OK)
				Bench::Fail("the panel did not answer a sync");
			usleep(50);
			return Bench::Sample{ PanelChange(processes) };
		},
		[&] {
			usleep(50);
			return Bench::Sample{ FloorChange(processes) };
		},
	}, rounds);
}


// CPU time all processes of a path spend on one change, from a batch.
double
CpuPerChange(const std::function<double()>& change, std::vector<pid_t> processes,
	int count)
{
	auto total = [&] {
		int64_t sum = 0;
		for (pid_t process : processes)
			sum += Bench::CpuNs(process);
		return sum;
	};
	int64_t before = total();
	for (int i = 0; i < count; i++) {
		change();
		usleep(100);
	}
	return (double)(total() - before) / count;
}


struct Footprint {
	double	residentMiB = 0;
	int		descriptors = 0;
};


Footprint
FootprintOf(pid_t process)
{
	Footprint footprint;
	std::ifstream status("/proc/" + std::to_string(process) + "/status");
	std::string line;
	while (std::getline(status, line)) {
		if (line.compare(0, 6, "VmRSS:") == 0)
			footprint.residentMiB = atof(line.c_str() + 6) / 1024;
	}
	std::error_code error;
	for (auto it = std::filesystem::directory_iterator(
			"/proc/" + std::to_string(process) + "/fd", error);
			!error && it != std::filesystem::directory_iterator(); it.increment(error)) {
		footprint.descriptors++;
	}
	return footprint;
}


void
MeasureChange(const std::string& settingsDirectory)
{
	Processes processes;
	StartHelpers(processes, settingsDirectory + "/floor-file");
	processes.floorSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	StartPanel(processes);
	const pid_t panel = processes.panel.Pid();

	MeasureChanges(processes, 100);
	std::vector<Bench::Samples> early = MeasureChanges(processes,
		Bench::Scaled(kChangeRounds));

	const int cpuCount = Bench::Scaled(1000);
	double panelCpu = CpuPerChange([&] { return PanelChange(processes); },
		{ panel, processes.component.Pid() }, cpuCount);
	double floorCpu = CpuPerChange([&] { return FloorChange(processes); },
		{ processes.relay.Pid(), processes.receiver.Pid() }, cpuCount);

	// Travel alone: a sync question crosses the same input port and window
	// thread and comes back on a reply port made for it.
	Bench::Sample sync = Bench::TimeBatch(Bench::Scaled(1000), [&] {
		if (Request(processes, BPrivate::kInputSync) != B_OK)
			Bench::Fail("the panel did not answer a sync");
	});

	char note[256];
	snprintf(note, sizeof(note), "CPU of both processes per change %.1f vs %.1f µs; a sync "
		"question to the display and back %.1f µs", panelCpu / 1e3, floorCpu / 1e3,
		sync.wall / 1e3);
	Bench::Figure change;
	change.name = "one change: key → file saved → 'tvPC' received";
	change.floorName = "datagram → 21 bytes written → datagram";
	change.ours = early[0].MedianWall() / 1e3;
	change.floor = early[1].MedianWall() / 1e3;
	change.unit = "us";
	change.goal = 2;
	change.note = note;
	Bench::Emit(change);

	// Growth: as many changes again as a long life of the panel brings.
	Request(processes, BPrivate::kInputSync);
	Footprint before = FootprintOf(panel);
	const int growth = Bench::Scaled(kGrowth);
	for (int i = 0; i < growth; i++)
		PanelChange(processes);
	Request(processes, BPrivate::kInputSync);
	Footprint after = FootprintOf(panel);
	std::vector<Bench::Samples> late = MeasureChanges(processes, Bench::Scaled(kChangeRounds));

	// Each against the floor measured beside it, so that a machine that got
	// busier in between does not pass for growth.
	const double first = early[0].MedianWall() / early[1].MedianWall();
	const double then = late[0].MedianWall() / late[1].MedianWall();
	snprintf(note, sizeof(note), "%.1f µs (floor %.1f), first %.1f µs (floor %.1f); panel "
		"resident %.1f -> %.1f MiB, descriptors %d -> %d", late[0].MedianWall() / 1e3,
		late[1].MedianWall() / 1e3, early[0].MedianWall() / 1e3, early[1].MedianWall() / 1e3,
		before.residentMiB, after.residentMiB, before.descriptors, after.descriptors);
	Bench::Figure growthFigure;
	growthFigure.name = "one change after " + Thousands(growth) + " changes";
	growthFigure.floorName = "the first changes";
	growthFigure.ours = then;
	growthFigure.floor = first;
	growthFigure.unit = "x floor";
	growthFigure.goal = 1.1;
	growthFigure.note = note;
	Bench::Emit(growthFigure);

	if (Request(processes, BPrivate::kInputClose) != B_OK
		|| processes.panel.Wait(kDeadline / 1000000) != 0) {
		Bench::Fail("the panel did not quit cleanly after its window was closed");
	}
	close(processes.floorSocket);
}


}	// namespace


int
main(int argc, char** argv)
{
	Bench::Start("panel_bench", argc, argv);
	ScratchDirectory root;
	const std::string settings = root.CreateSettingsDirectory();
	// Start-up runs as it would anywhere, threads on any CPU; the change
	// path is timed with everything on one.
	MeasureStart();
	MeasureStartWithAccessibility(root.Path() + "/runtime");
	Bench::PinToOneCpu();
	MeasureChange(settings);
	return 0;
}
