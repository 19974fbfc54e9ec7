// SPDX-License-Identifier: MIT
/*
 * A forked child for tests that need a second process: it runs a function,
 * talks to the parent in lines over two pipes, and every wait on either side
 * has a deadline, so a lost message fails the test instead of hanging it.
 */
#ifndef TEST_CHILD_PROCESS_H
#define TEST_CHILD_PROCESS_H


#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <string>


class LinePipe {
public:
	explicit LinePipe(int readFD = -1, int writeFD = -1)
		: fRead(readFD), fWrite(writeFD) {}

	bool WriteLine(const std::string& line)
	{
		std::string data = line + "\n";
		return write(fWrite, data.data(), data.size()) == (ssize_t)data.size();
	}

	// False when no full line came within the time.
	bool ReadLine(std::string& line, int timeoutMs = 5000)
	{
		struct timespec start;
		clock_gettime(CLOCK_MONOTONIC, &start);
		for (;;) {
			size_t end = fBuffer.find('\n');
			if (end != std::string::npos) {
				line = fBuffer.substr(0, end);
				fBuffer.erase(0, end + 1);
				return true;
			}
			struct timespec now;
			clock_gettime(CLOCK_MONOTONIC, &now);
			long elapsed = (now.tv_sec - start.tv_sec) * 1000
				+ (now.tv_nsec - start.tv_nsec) / 1000000;
			if (elapsed >= timeoutMs)
				return false;
			struct pollfd waitFor = { fRead, POLLIN, 0 };
			int ready = poll(&waitFor, 1, (int)(timeoutMs - elapsed));
			if (ready < 0 && errno == EINTR)
				continue;
			if (ready <= 0)
				return false;
			char chunk[256];
			ssize_t got = read(fRead, chunk, sizeof(chunk));
			if (got <= 0)
				return false;
			fBuffer.append(chunk, (size_t)got);
		}
	}

	int fRead;
	int fWrite;
	std::string fBuffer;
};


class ChildProcess {
public:
	typedef std::function<int(LinePipe& parent)> Body;

	~ChildProcess()
	{
		if (fPID > 0) {
			kill(fPID, SIGKILL);
			waitpid(fPID, NULL, 0);
		}
		for (int fd : { fPipe.fRead, fPipe.fWrite })
			if (fd >= 0)
				close(fd);
	}

	bool Start(const Body& body)
	{
		int toChild[2];
		int toParent[2];
		if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(toParent, O_CLOEXEC) != 0)
			return false;
		pid_t parent = getpid();
		fPID = fork();
		if (fPID < 0)
			return false;
		if (fPID == 0) {
			// Never outlive the test, even when it dies.
			prctl(PR_SET_PDEATHSIG, SIGKILL);
			if (getppid() != parent)
				_exit(99);
			close(toChild[1]);
			close(toParent[0]);
			LinePipe pipe(toChild[0], toParent[1]);
			_exit(body(pipe));
		}
		close(toChild[0]);
		close(toParent[1]);
		fPipe = LinePipe(toParent[0], toChild[1]);
		return true;
	}

	LinePipe& Pipe() { return fPipe; }
	pid_t PID() const { return fPID; }

	// The exit status, or -1 when the child had to be killed after the
	// time ran out.
	int Wait(int timeoutMs = 5000)
	{
		for (int waited = 0; waited <= timeoutMs; waited += 5) {
			int status;
			pid_t done = waitpid(fPID, &status, WNOHANG);
			if (done == fPID) {
				fPID = -1;
				return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
			}
			usleep(5000);
		}
		kill(fPID, SIGKILL);
		waitpid(fPID, NULL, 0);
		fPID = -1;
		return -1;
	}

	void Kill(int signal)
	{
		kill(fPID, signal);
	}

private:
	pid_t		fPID = -1;
	LinePipe	fPipe;
};


#endif	// TEST_CHILD_PROCESS_H
