// SPDX-License-Identifier: MIT
/*
 * Other processes of a benchmark. A program is started and reaped the same
 * way whatever it is (posix_spawn, then a sleep on its process descriptor
 * until it ends, then wait4 for its status and resources), so that starting
 * the panel and starting its floor cost the measuring side alike. A helper
 * is a function run in a forked child; both die with the benchmark.
 */
#ifndef BENCH_PROCESS_H
#define BENCH_PROCESS_H


#include <stdint.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>


namespace Bench {


struct ProgramRun {
	int		status = -1;		// exit status, 128 + signal
	double	wallNs = 0;			// from spawn to reaped
	double	cpuNs = 0;			// user + system, all its threads
	double	peakMiB = 0;		// maximum resident set
};


// The environment of this process with NAME=VALUE entries replacing or
// adding to it.
std::vector<std::string>
		EnvironmentWith(const std::vector<std::string>& overrides);

// Runs argv with that environment to its end, standard input and output on
// /dev/null; false (and the program killed) when it does not end within
// timeoutNs or cannot start, with *error saying so.
bool	RunProgram(const std::vector<std::string>& argv,
			const std::vector<std::string>& environment, int64_t timeoutNs,
			ProgramRun* run, std::string* error);


// A function run in a child process of its own, which dies with this one
// (and is killed when the object goes). Fork only from a single thread, with
// no port of this process open: the child uses the kits afresh.
class Helper {
public:
								Helper() = default;
								Helper(const Helper&) = delete;
			Helper&				operator=(const Helper&) = delete;
								~Helper();

			// The child's exit status is body's result.
			bool				Start(const std::function<int()>& body);
			// Its exit status (128 + signal), or -1 when it did not end
			// within timeoutNs.
			int					Wait(int64_t timeoutNs);
			void				Kill();
			pid_t				Pid() const { return fPid; }
			// Readable when the child has ended.
			int					ProcessFD() const { return fPidFD; }

private:
			pid_t				fPid = -1;
			int					fPidFD = -1;
			int					fStatus = -1;
};


// Waits until fd is readable; false at the deadline (monotonic ns).
bool	WaitReadable(int fd, int64_t deadlineNs);
// Reads exactly size bytes before the deadline; false otherwise.
bool	ReadFully(int fd, void* buffer, size_t size, int64_t deadlineNs);
bool	WriteFully(int fd, const void* buffer, size_t size);


}	// namespace Bench


#endif	// BENCH_PROCESS_H
