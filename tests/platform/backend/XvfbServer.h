/*
 * A private X server for tests of the graphical display: Xvfb on a free
 * display number (it picks one itself and tells us through -displayfd),
 * a 1024 x 768 screen, no window manager. Also the small tools the tests
 * drive it with: running a command with a deadline, and xdotool.
 */
#ifndef XVFB_SERVER_H
#define XVFB_SERVER_H


#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>


extern char** environ;


namespace XvfbTest {


inline long
NowMs()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}


// Waits for the child to end within timeoutMs; kills it otherwise.
// Returns its exit status, or -1 when it had to be killed.
inline int
WaitForChild(pid_t pid, long timeoutMs)
{
	long deadline = NowMs() + timeoutMs;
	while (true) {
		int status = 0;
		pid_t done = waitpid(pid, &status, WNOHANG);
		if (done == pid)
			return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
		if (done < 0 && errno != EINTR)
			return -1;
		if (NowMs() >= deadline) {
			kill(pid, SIGKILL);
			waitpid(pid, &status, 0);
			return -1;
		}
		usleep(2000);
	}
}


// Starts argv[0] (looked up in PATH) in a child that dies with this
// process, so that a test that crashes leaves nothing running. Its
// standard output goes to outputFD unless that is -1, its standard error
// to /dev/null when quiet. Returns the child's id, or -1.
inline pid_t
SpawnChild(const std::vector<std::string>& args, int outputFD, bool quiet)
{
	std::vector<char*> argv;
	for (const std::string& arg : args)
		argv.push_back(const_cast<char*>(arg.c_str()));
	argv.push_back(NULL);

	pid_t parent = getpid();
	pid_t pid = fork();
	if (pid != 0)
		return pid;

	prctl(PR_SET_PDEATHSIG, SIGKILL);
	if (getppid() != parent)
		_exit(127);
	if (outputFD >= 0)
		dup2(outputFD, STDOUT_FILENO);
	if (quiet) {
		int null = open("/dev/null", O_WRONLY);
		if (null >= 0)
			dup2(null, STDERR_FILENO);
	}
	execvp(argv[0], argv.data());
	_exit(127);
}


// Runs argv (looked up in PATH) and collects its standard output. Returns
// the exit status, -1 if it could not start or ran out of time.
inline int
RunCommand(const std::vector<std::string>& args, std::string* output = NULL,
	long timeoutMs = 10000)
{
	int pipeFDs[2];
	if (pipe2(pipeFDs, O_CLOEXEC) != 0)
		return -1;

	pid_t pid = SpawnChild(args, pipeFDs[1], false);
	close(pipeFDs[1]);
	if (pid < 0) {
		close(pipeFDs[0]);
		return -1;
	}

	long deadline = NowMs() + timeoutMs;
	std::string collected;
	while (true) {
		long left = deadline - NowMs();
		if (left <= 0)
			break;
		struct pollfd waitFor = {pipeFDs[0], POLLIN, 0};
		int ready = poll(&waitFor, 1, (int)left);
		if (ready < 0 && errno == EINTR)
			continue;
		if (ready <= 0)
			break;
		char chunk[512];
		ssize_t got = read(pipeFDs[0], chunk, sizeof(chunk));
		if (got <= 0)
			break;
		collected.append(chunk, got);
	}
	close(pipeFDs[0]);
	if (output != NULL)
		*output = collected;
	return WaitForChild(pid, std::max(0L, deadline - NowMs()));
}


// A child process with its standard output on a pipe, killed if it is
// still running when the object goes.
class Spawned {
public:
	Spawned() : fPID(-1), fOutput(-1) {}
	~Spawned()
	{
		if (fPID > 0) {
			kill(fPID, SIGKILL);
			WaitForChild(fPID, 5000);
		}
		if (fOutput >= 0)
			close(fOutput);
	}

	bool Start(const std::vector<std::string>& args)
	{
		int pipeFDs[2];
		if (pipe2(pipeFDs, O_CLOEXEC) != 0)
			return false;
		fPID = SpawnChild(args, pipeFDs[1], false);
		close(pipeFDs[1]);
		if (fPID < 0) {
			close(pipeFDs[0]);
			return false;
		}
		fOutput = pipeFDs[0];
		return true;
	}

	// Reads output until it holds text, or the time is up.
	bool WaitForOutput(const std::string& text, long timeoutMs = 10000)
	{
		long deadline = NowMs() + timeoutMs;
		while (fCollected.find(text) == std::string::npos) {
			long left = deadline - NowMs();
			if (left <= 0)
				return false;
			struct pollfd waitFor = {fOutput, POLLIN, 0};
			int ready = poll(&waitFor, 1, (int)left);
			if (ready < 0 && errno == EINTR)
				continue;
			if (ready <= 0)
				return false;
			char chunk[512];
			ssize_t got = read(fOutput, chunk, sizeof(chunk));
			if (got <= 0)
				return false;
			fCollected.append(chunk, got);
		}
		return true;
	}

	// The exit status, or -1 if it had to be killed after timeoutMs.
	int Wait(long timeoutMs = 10000)
	{
		int status = WaitForChild(fPID, timeoutMs);
		fPID = -1;
		return status;
	}

	const std::string& Output() const { return fCollected; }

private:
	pid_t			fPID;
	int				fOutput;
	std::string		fCollected;
};


class XvfbServer {
public:
	XvfbServer() : fPID(-1) {}
	~XvfbServer() { Stop(); }

	// Starts the server and sets DISPLAY for this process and its
	// children. False, with a reason in *error, when it cannot start.
	bool Start(std::string* error)
	{
		int pipeFDs[2];
		if (pipe(pipeFDs) != 0) {
			*error = strerror(errno);
			return false;
		}
		// The read end must not leak into the server; the write end must.
		fcntl(pipeFDs[0], F_SETFD, FD_CLOEXEC);

		std::string fd = std::to_string(pipeFDs[1]);
		std::vector<std::string> argv = {"Xvfb", "-displayfd", fd, "-screen",
			"0", "1024x768x24", "-nolisten", "tcp", "-noreset"};
		fPID = SpawnChild(argv, -1, true);
		close(pipeFDs[1]);
		if (fPID < 0) {
			close(pipeFDs[0]);
			*error = std::string("Xvfb: ") + strerror(errno);
			return false;
		}

		std::string number;
		long deadline = NowMs() + 15000;
		while (number.find('\n') == std::string::npos) {
			long left = deadline - NowMs();
			struct pollfd waitFor = {pipeFDs[0], POLLIN, 0};
			int ready = left > 0 ? poll(&waitFor, 1, (int)left) : 0;
			if (ready < 0 && errno == EINTR)
				continue;
			char chunk[32];
			ssize_t got = ready > 0 ? read(pipeFDs[0], chunk, sizeof(chunk)) : 0;
			if (got <= 0)
				break;
			number.append(chunk, got);
		}
		close(pipeFDs[0]);
		if (number.find('\n') == std::string::npos) {
			*error = "Xvfb did not report a display number in time (is it "
				"installed?)";
			Stop();
			return false;
		}
		number.erase(number.find('\n'));
		fDisplay = ":" + number;
		setenv("DISPLAY", fDisplay.c_str(), 1);
		unsetenv("WAYLAND_DISPLAY");
		return true;
	}

	void Stop()
	{
		if (fPID <= 0)
			return;
		kill(fPID, SIGTERM);
		WaitForChild(fPID, 5000);
		fPID = -1;
	}

	const std::string& Display() const { return fDisplay; }

private:
	pid_t			fPID;
	std::string		fDisplay;
};


// xdotool's output without the trailing newline; empty when it failed.
inline std::string
Xdotool(const std::vector<std::string>& args, long timeoutMs = 10000)
{
	std::vector<std::string> command = {"xdotool"};
	command.insert(command.end(), args.begin(), args.end());
	std::string output;
	if (RunCommand(command, &output, timeoutMs) != 0)
		return "";
	while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
		output.pop_back();
	return output;
}


// The first shown window with exactly this title, waiting for it to appear; 0
// when none did in time.
inline unsigned long
FindWindow(const std::string& title, long timeoutMs = 10000)
{
	long deadline = NowMs() + timeoutMs;
	do {
		// Only a mapped window has its final place and size; SDL creates
		// it hidden first.
		std::string found = Xdotool({"search", "--onlyvisible", "--name",
			"^" + title + "$"}, 2000);
		if (!found.empty())
			return strtoul(found.c_str(), NULL, 10);
		usleep(20000);
	} while (NowMs() < deadline);
	return 0;
}


struct Geometry {
	int x = -1;
	int y = -1;
	int width = -1;
	int height = -1;
};


inline Geometry
WindowGeometry(unsigned long window)
{
	Geometry geometry;
	std::string shell = Xdotool({"getwindowgeometry", "--shell",
		std::to_string(window)});
	size_t position = 0;
	while (position < shell.size()) {
		size_t end = shell.find('\n', position);
		if (end == std::string::npos)
			end = shell.size();
		std::string line = shell.substr(position, end - position);
		position = end + 1;
		size_t equals = line.find('=');
		if (equals == std::string::npos)
			continue;
		std::string key = line.substr(0, equals);
		int value = atoi(line.c_str() + equals + 1);
		if (key == "X")
			geometry.x = value;
		else if (key == "Y")
			geometry.y = value;
		else if (key == "WIDTH")
			geometry.width = value;
		else if (key == "HEIGHT")
			geometry.height = value;
	}
	return geometry;
}


}	// namespace XvfbTest


#endif	// XVFB_SERVER_H
