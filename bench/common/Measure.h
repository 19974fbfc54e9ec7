// SPDX-License-Identifier: MIT
/*
 * Taking samples on a shared, noisy machine: ours and the floor alternate
 * (the order turns every round, so neither always runs first), and figures
 * are medians of many rounds, so that a slow moment hits both alike and a
 * few bad rounds do not move the result.
 */
#ifndef BENCH_MEASURE_H
#define BENCH_MEASURE_H


#include <stdint.h>
#include <time.h>

#include <functional>
#include <string>
#include <vector>


namespace Bench {


int64_t		NowNs();
// CPU time of this process (all threads), or of another one by its pid.
int64_t		CpuNs();
int64_t		CpuNs(pid_t process);


double		Median(std::vector<double> values);


// The samples of one contender, per operation, in nanoseconds.
struct Samples {
	std::vector<double>	wall;
	std::vector<double>	cpu;

	double				MedianWall() const { return Median(wall); }
	double				MedianCpu() const { return Median(cpu); }
};


// One sample: nanoseconds per operation; cpu < 0 when not taken.
struct Sample {
	double	wall = 0;
	double	cpu = -1;
};


// Times count calls of operation in this process: wall and CPU per call.
Sample		TimeBatch(int count, const std::function<void()>& operation);


// Runs rounds rounds; each takes one sample of every contender, in an order
// that turns each round. Samples in the order of the contenders.
std::vector<Samples>
			Interleave(const std::vector<std::function<Sample()>>& contenders,
				int rounds);


// Keeps this process, its threads and every process or thread it starts
// from now on to the one CPU it runs on. A wake-up of a thread on another
// CPU costs several times one on the same CPU (on virtual machines most of
// all), and which of the two a wake-up gets is the scheduler's choice, run
// by run; on one CPU, ours and the floor pay the same kind. Call it before
// any thread is started. The CPU's number.
int			PinToOneCpu();


// The program's name in messages, its private port name space and a
// watchdog: every benchmark calls this first, before any port call or
// thread. Options: --quick runs fewer rounds (Scaled()); --any-cpu leaves
// the placement of processes to the scheduler (PinToOneCpu() does nothing).
void		Start(const char* name, int argc, char** argv,
				int watchdogSeconds = 240);
const char*	ProgramName();
// count, or a fifth of it (at least 1) under --quick.
int			Scaled(int count);

// One line on stderr ("<program>: <what>") and exit status 1. Processes
// this one started die with it.
[[noreturn]] void
			Fail(const std::string& what);


}	// namespace Bench


#endif	// BENCH_MEASURE_H
