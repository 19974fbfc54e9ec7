// SPDX-License-Identifier: MIT
#include "Measure.h"

#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>


namespace Bench {


namespace {


// Clocks, medians and the sampling loop of the benchmarks, with the process-wide setup they run
// under. Start() sets these variables from its arguments and arms the watchdog; Scaled(),
// PinToOneCpu() and Fail() read them later, so Start() has to come first. Interleave() collects
// what its callbacks measure, and Samples reduces that through Median().
const char* sName = "bench";
bool sQuick = false;
bool sAnyCpu = false;


void
WatchdogFired(int)
{
	// Only async-signal-safe calls here: write and _exit.
	const char* prefix = sName;
	const char suffix[] = ": no result within the time allowed, giving up"
		" (a process it waits for hangs?)\n";
	ssize_t ignored = write(STDERR_FILENO, prefix, strlen(prefix));
	ignored = write(STDERR_FILENO, suffix, sizeof(suffix) - 1);
	(void)ignored;
	_exit(1);
}


}	// namespace


int64_t
NowNs()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}


int64_t
CpuNs()
{
	struct timespec now;
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
	return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}


// Gives -1 when the process has no readable clock, for example because it has ended and been
// reaped.
int64_t
CpuNs(pid_t process)
{
	clockid_t clock;
	struct timespec now;
	if (clock_getcpuclockid(process, &clock) != 0 || clock_gettime(clock, &now) != 0)
		return -1;
	return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}


double
Median(std::vector<double> values)
{
	if (values.empty())
		return 0;
	std::sort(values.begin(), values.end());
	size_t middle = values.size() / 2;
	// An even count averages the two middle values: 1, 2, 4, 10 gives (2 + 4) / 2 = 3.
	return values.size() % 2 != 0 ? values[middle]
		: (values[middle - 1] + values[middle]) / 2;
}


Sample
TimeBatch(int count, const std::function<void()>& operation)
{
	// The CPU clock is read outside the two wall readings, so its own cost stays out of the wall
	// time. The count must be above 0, as both totals are divided by it.
	int64_t cpu = CpuNs();
	int64_t start = NowNs();
	for (int i = 0; i < count; i++)
		operation();
	Sample sample;
	sample.wall = (double)(NowNs() - start) / count;
	sample.cpu = (double)(CpuNs() - cpu) / count;
	return sample;
}


std::vector<Samples>
Interleave(const std::vector<std::function<Sample()>>& contenders, int rounds)
{
	std::vector<Samples> samples(contenders.size());
	const size_t count = contenders.size();
	for (int round = 0; round < rounds; round++) {
		for (size_t i = 0; i < count; i++) {
			// With two contenders, round 0 runs 0 then 1, and round 1 runs 1 then 0. Results are
			// filed under which, not i, so they stay with their contender.
			size_t which = (round + i) % count;
			Sample sample = contenders[which]();
			samples[which].wall.push_back(sample.wall);
			if (sample.cpu >= 0)
				samples[which].cpu.push_back(sample.cpu);
		}
	}
	return samples;
}


int
PinToOneCpu()
{
	int cpu = sched_getcpu();
	if (sAnyCpu)
		return cpu;
	cpu_set_t set;
	CPU_ZERO(&set);
	CPU_SET(cpu, &set);
	if (cpu < 0 || sched_setaffinity(0, sizeof(set), &set) != 0)
		Fail("cannot keep the benchmark on one CPU (sched_setaffinity)");
	return cpu;
}


void
Start(const char* name, int argc, char** argv, int watchdogSeconds)
{
	sName = name;
	for (int i = 1; i < argc; i++) {
		if (strcmp(argv[i], "--quick") == 0)
			sQuick = true;
		else if (strcmp(argv[i], "--any-cpu") == 0)
			sAnyCpu = true;
		else {
			fprintf(stderr, "usage: %s [--quick] [--any-cpu]\n", name);
			exit(2);
		}
	}
	// Never the user's ports (a real component or panel), nor another
	// benchmark's running at the same time.
	std::string space = std::string("bench-") + name + "-" + std::to_string(getpid());
	// Set in the environment so that programs and helpers started later inherit the same name
	// space.
	setenv("LIBBE_PORT_NAMESPACE", space.c_str(), 1);

	signal(SIGALRM, WatchdogFired);
	alarm(watchdogSeconds);
}


const char*
ProgramName()
{
	return sName;
}


int
Scaled(int count)
{
	// Under --quick, 81 becomes 16; a count below 5 would divide to 0, hence the minimum.
	return sQuick ? std::max(1, count / 5) : count;
}


void
Fail(const std::string& what)
{
	fflush(stdout);
	fprintf(stderr, "%s: %s\n", sName, what.c_str());
	// Not exit(): the kits' threads may still run, and static destructors
	// must not pull their state away under them.
	_exit(1);
}


}	// namespace Bench
