// SPDX-License-Identifier: MIT
#include "Process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "Measure.h"


// Starts other processes and collects their results: RunProgram() spawns an executable and
// measures it, while Helper forks a child that runs a function. Both wait for the end on a process
// descriptor through WaitReadable() before they reap, which gives the wait a time limit without a
// signal handler. StatusOf() turns either result into one number. Deadlines are absolute NowNs()
// times, and timeouts are turned into deadlines before waiting.
extern char** environ;


namespace Bench {


namespace {


int
OpenProcessFD(pid_t pid)
{
	return (int)syscall(SYS_pidfd_open, pid, 0);
}


int
StatusOf(int status)
{
	// A child killed by SIGKILL (9) gives 137.
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}


}	// namespace


std::vector<std::string>
EnvironmentWith(const std::vector<std::string>& overrides)
{
	std::vector<std::string> result;
	for (char** entry = environ; *entry != NULL; entry++) {
		std::string text = *entry;
		// The name keeps its '=', so an override of HOME2 does not displace HOME.
		std::string name = text.substr(0, text.find('=') + 1);
		bool replaced = std::any_of(overrides.begin(), overrides.end(),
			[&](const std::string& change) { return change.compare(0, name.size(), name) == 0; });
		if (!replaced)
			result.push_back(text);
	}
	result.insert(result.end(), overrides.begin(), overrides.end());
	return result;
}


bool
WaitReadable(int fd, int64_t deadlineNs)
{
	while (true) {
		// Recomputed on each pass, so interrupted waits do not push the deadline back.
		int64_t left = deadlineNs - NowNs();
		if (left <= 0)
			return false;
		struct timespec timeout = { (time_t)(left / 1000000000), (long)(left % 1000000000) };
		struct pollfd ready = { fd, POLLIN, 0 };
		int result = ppoll(&ready, 1, &timeout, NULL);
		// This includes a hang-up or error on fd; the read that follows then reports it.
		if (result > 0)
			return true;
		if (result < 0 && errno != EINTR)
			return false;
	}
}


bool
ReadFully(int fd, void* buffer, size_t size, int64_t deadlineNs)
{
	char* next = (char*)buffer;
	while (size > 0) {
		if (!WaitReadable(fd, deadlineNs))
			return false;
		ssize_t got = read(fd, next, size);
		if (got < 0 && errno == EINTR)
			continue;
		// End of file before size bytes have arrived counts as failure, and the buffer may be
		// partly filled.
		if (got <= 0)
			return false;
		next += got;
		size -= got;
	}
	return true;
}


bool
WriteFully(int fd, const void* buffer, size_t size)
{
	const char* next = (const char*)buffer;
	while (size > 0) {
		ssize_t done = write(fd, next, size);
		if (done < 0 && errno == EINTR)
			continue;
		if (done <= 0)
			return false;
		next += done;
		size -= done;
	}
	return true;
}


bool
RunProgram(const std::vector<std::string>& argv,
	const std::vector<std::string>& environment, int64_t timeoutNs,
	ProgramRun* run, std::string* error)
{
	// The arrays hold pointers into the caller's strings, which must stay unchanged until
	// posix_spawn() returns.
	std::vector<char*> args;
	for (const std::string& arg : argv)
		args.push_back(const_cast<char*>(arg.c_str()));
	args.push_back(NULL);
	std::vector<char*> envp;
	for (const std::string& entry : environment)
		envp.push_back(const_cast<char*>(entry.c_str()));
	envp.push_back(NULL);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	// Without this the program would inherit the signals blocked in the calling thread.
	sigset_t none;
	sigemptyset(&none);
	posix_spawnattr_setsigmask(&attributes, &none);
	posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

	const int64_t start = NowNs();
	pid_t pid;
	int spawnError = posix_spawn(&pid, args[0], &actions, &attributes, args.data(),
		envp.data());
	posix_spawn_file_actions_destroy(&actions);
	posix_spawnattr_destroy(&attributes);
	if (spawnError != 0) {
		*error = "cannot start " + argv[0] + ": " + strerror(spawnError);
		return false;
	}

	int processFD = OpenProcessFD(pid);
	if (processFD < 0) {
		// The child is already running, so it is killed and reaped here to leave no stray process
		// or zombie.
		kill(pid, SIGKILL);
		waitpid(pid, NULL, 0);
		*error = std::string("pidfd_open failed (Linux 5.3 or later needed): ")
			+ strerror(errno);
		return false;
	}
	bool ended = WaitReadable(processFD, start + timeoutNs);
	close(processFD);
	if (!ended)
		kill(pid, SIGKILL);
	int status = 0;
	struct rusage usage = {};
	// Readability of the descriptor only tells that the child has ended; it still has to be
	// reaped, also after the kill above.
	while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
	}
	const int64_t end = NowNs();
	if (!ended) {
		*error = argv[0] + " did not end within "
			+ std::to_string(timeoutNs / 1000000000) + " s";
		return false;
	}
	run->status = StatusOf(status);
	run->wallNs = (double)(end - start);
	run->cpuNs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e9
		+ (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e3;
	// Linux reports ru_maxrss in KiB, so 2048 becomes 2 MiB.
	run->peakMiB = usage.ru_maxrss / 1024.0;
	return true;
}


// #pragma mark -


Helper::~Helper()
{
	Kill();
}


bool
Helper::Start(const std::function<int()>& body)
{
	if (fPid > 0)
		return false;
	// Buffered output would be copied into the child and appear twice if the child flushes, as
	// Fail() does.
	fflush(NULL);
	pid_t parent = getpid();
	pid_t pid = fork();
	if (pid < 0)
		return false;
	if (pid == 0) {
		prctl(PR_SET_PDEATHSIG, SIGKILL);
		// If the parent died before prctl() took effect, no death signal will come; a changed
		// parent pid reveals that.
		if (getppid() != parent)
			_exit(127);
		alarm(0);
		// The child must not return into the caller's code or run the exit handlers and static
		// destructors it copied from the parent.
		_exit(body());
	}
	fPid = pid;
	fPidFD = OpenProcessFD(pid);
	fStatus = -1;
	return true;
}


int
Helper::Wait(int64_t timeoutNs)
{
	// Once the child is reaped, further calls return the remembered status, or -1 if none was ever
	// started.
	if (fPid <= 0)
		return fStatus;
	// Without a descriptor the timeout does not apply, and waitpid() below blocks until the child
	// ends.
	if (fPidFD >= 0 && !WaitReadable(fPidFD, NowNs() + timeoutNs))
		return -1;
	int status = 0;
	while (waitpid(fPid, &status, 0) < 0 && errno == EINTR) {
	}
	fStatus = StatusOf(status);
	// The system may reuse a reaped pid, so forgetting it keeps Kill() from hitting another
	// process.
	fPid = -1;
	if (fPidFD >= 0)
		close(fPidFD);
	fPidFD = -1;
	return fStatus;
}


void
Helper::Kill()
{
	if (fPid <= 0)
		return;
	kill(fPid, SIGKILL);
	Wait(5000000000LL);
}


}	// namespace Bench
