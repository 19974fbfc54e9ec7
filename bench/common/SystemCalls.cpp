// SPDX-License-Identifier: MIT
#include "SystemCalls.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>


namespace Bench {


namespace {


// The calls a file or port operation may make; any other shows its number.
struct CallName {
	long		number;
	const char*	name;
};

// Number and text come from one token, so they cannot disagree; some architectures lack the older
// calls under SYS_open.
const CallName kCallNames[] = {
#define NAME(call) { SYS_##call, #call }
	NAME(read), NAME(write), NAME(close), NAME(openat), NAME(fstat),
	NAME(newfstatat), NAME(statx), NAME(lseek), NAME(pread64), NAME(pwrite64),
	NAME(fcntl), NAME(ioctl), NAME(fsync), NAME(fdatasync), NAME(ftruncate),
	NAME(mmap), NAME(munmap), NAME(brk), NAME(futex), NAME(getpid), NAME(gettid),
	NAME(socket), NAME(connect), NAME(sendto), NAME(sendmsg), NAME(recvfrom),
	NAME(recvmsg), NAME(poll), NAME(ppoll), NAME(getdents64), NAME(readlinkat),
	NAME(faccessat), NAME(mkdirat), NAME(rt_sigprocmask), NAME(clock_gettime),
#ifdef SYS_open
	NAME(open), NAME(stat), NAME(lstat), NAME(access),
#endif
#undef NAME
};


std::string
NameOf(long number)
{
	for (const CallName& entry : kCallNames) {
		if (entry.number == number)
			return entry.name;
	}
	return "#" + std::to_string(number);
}


// The marker around the counted part: a call the operations never make.
void
Marker()
{
	syscall(SYS_getppid);
}


}	// namespace


double
CallCounts::Total() const
{
	double total = 0;
	for (const auto& [name, count] : byName)
		total += count;
	return total;
}


std::string
CallCounts::Text() const
{
	std::string text;
	char number[32];
	for (const auto& [name, count] : byName) {
		snprintf(number, sizeof(number), "%g", count);
		text += (text.empty() ? "" : ", ") + name + " " + number;
	}
	return text;
}


bool
CountSystemCalls(const std::function<void()>& operation, int times,
	CallCounts* counts, std::string* error)
{
	// Pending stdio output would otherwise be copied into the child and could be printed twice.
	fflush(NULL);
	pid_t child = fork();
	if (child < 0) {
		*error = std::string("cannot fork: ") + strerror(errno);
		return false;
	}
	if (child == 0) {
		prctl(PR_SET_PDEATHSIG, SIGKILL);
		if (ptrace(PTRACE_TRACEME, 0, NULL, NULL) != 0)
			_exit(3);
		// This stop hands control to the parent, which must set its trace options before the first
		// marker is reached.
		raise(SIGSTOP);
		Marker();
		for (int i = 0; i < times; i++)
			operation();
		Marker();
		_exit(0);
	}

	int status = 0;
	if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
		*error = WIFEXITED(status) && WEXITSTATUS(status) == 3
			? "ptrace is not permitted here (see kernel.yama.ptrace_scope)"
			: "the traced child did not stop";
		return false;
	}
	// TRACESYSGOOD adds 0x80 to the signal of a system call stop, telling it from a real SIGTRAP;
	// EXITKILL ends the child if this process dies.
	ptrace(PTRACE_SETOPTIONS, child, NULL,
		(void*)(long)(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));

	std::map<long, int> entered;
	int markers = 0;
	// The signal to deliver at the next resume, 0 for none; starting at 0 also swallows the
	// SIGSTOP the child raised.
	int pass = 0;
	while (true) {
		if (ptrace(PTRACE_SYSCALL, child, NULL, (void*)(long)pass) != 0)
			break;
		pass = 0;
		if (waitpid(child, &status, 0) != child || WIFEXITED(status)
			|| WIFSIGNALED(status)) {
			break;
		}
		if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
			// A signal for the child: hand it on.
			pass = WSTOPSIG(status) == SIGSTOP ? 0 : WSTOPSIG(status);
			continue;
		}
		struct __ptrace_syscall_info info = {};
		// A call stops the child on entry and again on return; taking only entries keeps it from
		// counting twice.
		if (ptrace(PTRACE_GET_SYSCALL_INFO, child, (void*)sizeof(info), &info) <= 0
			|| info.op != PTRACE_SYSCALL_INFO_ENTRY) {
			continue;
		}
		// Tallying is on only between the first marker and the second, so operation must not call
		// getppid itself.
		if ((long)info.entry.nr == SYS_getppid)
			markers++;
		else if (markers == 1)
			entered[(long)info.entry.nr]++;
	}
	// The loop can end with the child still stopped; without the kill the waitpid below could wait
	// forever.
	if (WIFSTOPPED(status))
		kill(child, SIGKILL);
	waitpid(child, &status, 0);
	// An operation that crashes or exits leaves one marker and a partial tally, so counts is not
	// touched.
	if (markers != 2) {
		*error = "the traced child ended before its operations did";
		return false;
	}

	counts->byName.clear();
	// An average per run: 100 entries over 200 runs give 0.5.
	for (const auto& [number, count] : entered)
		counts->byName[NameOf(number)] += (double)count / times;
	return true;
}


}	// namespace Bench
