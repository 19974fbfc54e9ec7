// SPDX-License-Identifier: MIT
/*
 * Counting the system calls an operation makes, as strace -c would: the
 * operation runs in a traced child process, and every system call it enters
 * between two markers is tallied by name.
 */
#ifndef BENCH_SYSTEM_CALLS_H
#define BENCH_SYSTEM_CALLS_H


#include <functional>
#include <map>
#include <string>


namespace Bench {


struct CallCounts {
	// System calls per operation, by name.
	std::map<std::string, double>	byName;

	double		Total() const;
	// "openat 2, newfstatat 1, write 1, close 2"
	std::string	Text() const;
};


// Runs operation times times in a child and counts its system calls; false
// with *error set when the child cannot be traced (ptrace refused).
bool	CountSystemCalls(const std::function<void()>& operation, int times,
			CallCounts* counts, std::string* error);


}	// namespace Bench


#endif	// BENCH_SYSTEM_CALLS_H
