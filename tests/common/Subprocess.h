// SPDX-License-Identifier: MIT
/*
 * Another program run by a test: started with a changed environment, its
 * output read on a pipe, every read and wait bounded by a deadline so that
 * a child that goes quiet fails the test instead of hanging it, and the
 * child killed with the test process, so a test that dies leaves nothing
 * running behind it.
 *
 * Times are milliseconds on the monotonic clock.
 */
#ifndef SUBPROCESS_H
#define SUBPROCESS_H


#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>


extern char** environ;


inline int64_t
NowMs()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}


class Subprocess {
public:
	enum Stream {
		kInherit,		// the test's own
		kPipe,			// a pipe of its own, read by this object
		kMerge,			// standard error only: on the output pipe
		kNull			// /dev/null
	};

	struct Options {
		Stream						input = kInherit;
		Stream						output = kPipe;
		Stream						error = kInherit;
		// Taken out of the child's environment.
		std::vector<std::string>	unset;
	};

	enum WaitMode {
		kKillOnTimeout,
		kKeepRunning
	};

								Subprocess() = default;
								Subprocess(const Subprocess&) = delete;
			Subprocess&			operator=(const Subprocess&) = delete;

	~Subprocess()
	{
		if (Running()) {
			_KillGroup();
			_Reap(5000);
		}
		_CloseStreams();
		_ClosePidFd();
	}

	// Starts argv[0] (looked up in PATH unless it holds a slash) with the
	// test's environment plus the overrides. Again once the previous child
	// has been waited for.
	bool Start(const std::vector<std::string>& argv,
		const std::map<std::string, std::string>& environment = {})
	{
		return Start(argv, environment, Options());
	}

	bool Start(const std::vector<std::string>& argv,
		const std::map<std::string, std::string>& environment,
		const Options& options)
	{
		if (Running() || argv.empty())
			return false;
		_CloseStreams();
		_ClosePidFd();
		fCollected.clear();
		fPeakMemoryKb = 0;
		fLineStart = 0;
		fStatus = -1;
		fPid = -1;

		// Everything the child needs is made before fork(): after it, in a
		// threaded test, only async-signal-safe calls are allowed.
		std::map<std::string, std::string> merged;
		for (char** entry = environ; *entry != NULL; entry++) {
			const char* equals = strchr(*entry, '=');
			if (equals != NULL)
				merged[std::string(*entry, equals - *entry)] = equals + 1;
		}
		for (const std::string& name : options.unset)
			merged.erase(name);
		for (const auto& [name, value] : environment)
			merged[name] = value;
		std::vector<std::string> envStrings;
		for (const auto& [name, value] : merged)
			envStrings.push_back(name + "=" + value);
		std::vector<char*> envp;
		for (std::string& entry : envStrings)
			envp.push_back(entry.data());
		envp.push_back(NULL);

		std::vector<std::string> argStrings = argv;
		std::vector<char*> args;
		for (std::string& arg : argStrings)
			args.push_back(arg.data());
		args.push_back(NULL);

		int outputPipe[2] = { -1, -1 };
		int errorPipe[2] = { -1, -1 };
		if ((options.output == kPipe && pipe2(outputPipe, O_CLOEXEC) != 0)
			|| (options.error == kPipe && pipe2(errorPipe, O_CLOEXEC) != 0)) {
			_ClosePair(outputPipe);
			return false;
		}
		int null = open("/dev/null", O_RDWR | O_CLOEXEC);

		pid_t parent = getpid();
		fPid = fork();
		if (fPid == 0) {
			// A group of its own, so that whatever it starts in turn (a
			// window manager's autostart, say) is killed with it.
			setpgid(0, 0);
			prctl(PR_SET_PDEATHSIG, SIGKILL);
			// The parent may have gone before the line above took effect.
			if (getppid() != parent)
				_exit(127);
			if (options.input == kNull && null >= 0)
				dup2(null, STDIN_FILENO);
			if (options.output == kPipe)
				dup2(outputPipe[1], STDOUT_FILENO);
			else if (options.output == kNull && null >= 0)
				dup2(null, STDOUT_FILENO);
			if (options.error == kPipe)
				dup2(errorPipe[1], STDERR_FILENO);
			else if (options.error == kMerge)
				dup2(STDOUT_FILENO, STDERR_FILENO);
			else if (options.error == kNull && null >= 0)
				dup2(null, STDERR_FILENO);
			execvpe(args[0], args.data(), envp.data());
			_exit(127);
		}

		if (null >= 0)
			close(null);
		if (outputPipe[1] >= 0)
			close(outputPipe[1]);
		if (errorPipe[1] >= 0)
			close(errorPipe[1]);
		if (fPid > 0) {
			// Also here, so that the group exists before any kill below
			// whichever of the two runs first.
			setpgid(fPid, fPid);
		}
		if (fPid < 0) {
			if (outputPipe[0] >= 0)
				close(outputPipe[0]);
			if (errorPipe[0] >= 0)
				close(errorPipe[0]);
			return false;
		}
		fOutput = outputPipe[0];
		fError = errorPipe[0];
		// Readable once the child has ended, so that a wait sleeps in poll()
		// until then instead of looking again and again. The child cannot
		// have been reaped yet: only this object waits for it.
		fPidFd = (int)syscall(SYS_pidfd_open, fPid, 0);
		return true;
	}

	// The next line of output without its newline; nothing when none
	// came in time or the output ended first.
	std::optional<std::string> ReadLine(int64_t timeoutMs)
	{
		const int64_t deadline = NowMs() + timeoutMs;
		while (true) {
			size_t newline = fCollected.find('\n', fLineStart);
			if (newline != std::string::npos) {
				std::string line = fCollected.substr(fLineStart,
					newline - fLineStart);
				fLineStart = newline + 1;
				return line;
			}
			if (!_Fill(fOutput, fCollected, deadline))
				return std::nullopt;
		}
	}

	// Reads output until all of it read so far holds text; false when the
	// time is up or the output ended without it.
	bool WaitForOutput(const std::string& text, int64_t timeoutMs = 10000)
	{
		const int64_t deadline = NowMs() + timeoutMs;
		while (fCollected.find(text) == std::string::npos) {
			if (!_Fill(fOutput, fCollected, deadline))
				return false;
		}
		return true;
	}

	// Reads output until it ends; false when the time ran out first.
	bool ReadToEnd(int64_t timeoutMs)
	{
		const int64_t deadline = NowMs() + timeoutMs;
		while (fOutput >= 0) {
			if (!_Fill(fOutput, fCollected, deadline))
				return fOutput < 0;
		}
		return true;
	}

	// Standard error read to its end (kPipe only), or as much of it as came
	// before the time was up.
	std::string ReadErrors(int64_t timeoutMs = 10000)
	{
		const int64_t deadline = NowMs() + timeoutMs;
		while (fError >= 0 && _Fill(fError, fErrors, deadline))
			;
		return fErrors;
	}

	// Its exit status (128 + the signal that ended it), or -1 if it was
	// still running when the time was up; it is then killed unless asked
	// to keep it running.
	int Wait(int64_t timeoutMs = 10000, WaitMode mode = kKillOnTimeout)
	{
		if (fPid <= 0 || fStatus >= 0)
			return fStatus;
		if (_Reap(timeoutMs))
			return fStatus;
		if (mode == kKeepRunning)
			return -1;
		_KillGroup();
		_Reap(5000);
		return -1;
	}

	void Signal(int signal)
	{
		if (Running())
			kill(fPid, signal);
	}

	// The child and whatever it started that is still in its process
	// group: a session's helpers (a bus daemon) outlive the session's own
	// process when that alone is ended.
	void SignalGroup(int signal)
	{
		if (Running())
			kill(-fPid, signal);
	}

	bool				Running() const { return fPid > 0 && fStatus < 0; }
	pid_t				Pid() const { return fPid; }
	// The most memory it ever had resident, in KiB, once it has been
	// waited for (0 before): what a test of its memory use compares.
	long				PeakMemoryKb() const { return fPeakMemoryKb; }
	// All output read so far.
	const std::string&	Output() const { return fCollected; }

private:
	// Reads one chunk from fd (the output or the error pipe) into to; false,
	// and the fd closed at its end, when nothing came before the deadline or
	// the stream ended. The other pipe is drained meanwhile, so a child
	// that writes much to one while a test waits on the other never stalls
	// on a full pipe.
	bool _Fill(int& fd, std::string& to, int64_t deadline)
	{
		const bool isOutput = &fd == &fOutput;
		int& other = isOutput ? fError : fOutput;
		std::string& otherTo = isOutput ? fErrors : fCollected;
		while (fd >= 0) {
			int64_t left = deadline - NowMs();
			if (left <= 0)
				return false;
			struct pollfd waitFor[2] = { { fd, POLLIN, 0 }, { other, POLLIN, 0 } };
			int ready = poll(waitFor, other >= 0 ? 2 : 1,
				(int)std::min<int64_t>(left, 1 << 30));
			if (ready < 0 && errno == EINTR)
				continue;
			if (ready <= 0)
				return false;
			if (other >= 0 && waitFor[1].revents != 0)
				_ReadChunk(other, otherTo);
			if (waitFor[0].revents != 0)
				return _ReadChunk(fd, to);
		}
		return false;
	}

	// One read; false, and fd closed, at the end of the stream.
	static bool _ReadChunk(int& fd, std::string& to)
	{
		char chunk[4096];
		ssize_t got;
		do {
			got = read(fd, chunk, sizeof(chunk));
		} while (got < 0 && errno == EINTR);
		if (got <= 0) {
			close(fd);
			fd = -1;
			return false;
		}
		to.append(chunk, got);
		return true;
	}

	// Collects the child's status once it has ended, waiting at most until
	// the deadline. The wait sleeps on the process descriptor, so it ends
	// the moment the child does; a kernel without pidfd_open (before 5.3)
	// falls back to looking every 2 ms.
	bool _Reap(int64_t timeoutMs)
	{
		const int64_t deadline = NowMs() + timeoutMs;
		while (true) {
			int status = 0;
			struct rusage usage = {};
			pid_t done = wait4(fPid, &status, WNOHANG, &usage);
			if (done == fPid) {
				fPeakMemoryKb = usage.ru_maxrss;
				fStatus = WIFEXITED(status) ? WEXITSTATUS(status)
					: 128 + WTERMSIG(status);
				_ClosePidFd();
				return true;
			}
			if (done < 0 && errno != EINTR) {
				// Reaped elsewhere: its id may already be another
				// process's, so it must never be signalled again.
				fPid = -1;
				_ClosePidFd();
				return true;
			}
			int64_t left = deadline - NowMs();
			if (left <= 0)
				return false;
			if (fPidFd >= 0) {
				struct pollfd ended = { fPidFd, POLLIN, 0 };
				if (poll(&ended, 1, (int)std::min<int64_t>(left, 1 << 30)) >= 0
					|| errno == EINTR) {
					continue;
				}
				_ClosePidFd();
			}
			usleep(2000);
		}
	}

	// The child and everything it started that is still in its group.
	void _KillGroup()
	{
		if (kill(-fPid, SIGKILL) != 0)
			kill(fPid, SIGKILL);
	}

	void _ClosePidFd()
	{
		if (fPidFd >= 0)
			close(fPidFd);
		fPidFd = -1;
	}

	void _CloseStreams()
	{
		if (fOutput >= 0)
			close(fOutput);
		if (fError >= 0)
			close(fError);
		fOutput = -1;
		fError = -1;
		fErrors.clear();
	}

	static void _ClosePair(int fds[2])
	{
		for (int i = 0; i < 2; i++) {
			if (fds[i] >= 0)
				close(fds[i]);
		}
	}

			pid_t				fPid = -1;
			int					fStatus = -1;
			int					fOutput = -1;
			int					fError = -1;
			int					fPidFd = -1;
			std::string			fCollected;
			size_t				fLineStart = 0;
			std::string			fErrors;
			long				fPeakMemoryKb = 0;
};


// Runs argv (looked up in PATH) to its end and collects its standard
// output. Its exit status; -1 if it could not start or ran out of time,
// when it is killed.
inline int
RunCommand(const std::vector<std::string>& argv, std::string* output = NULL,
	int64_t timeoutMs = 10000)
{
	Subprocess child;
	if (!child.Start(argv))
		return -1;
	const int64_t deadline = NowMs() + timeoutMs;
	child.ReadToEnd(timeoutMs);
	if (output != NULL)
		*output = child.Output();
	return child.Wait(std::max<int64_t>(0, deadline - NowMs()));
}


#endif	// SUBPROCESS_H
