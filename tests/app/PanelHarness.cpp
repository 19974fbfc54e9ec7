#include "PanelHarness.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdio.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>


extern char** environ;


ChildProcess::~ChildProcess()
{
	if (fPid > 0 && fStatus < 0) {
		kill(fPid, SIGKILL);
		waitpid(fPid, NULL, 0);
	}
	if (fOutput >= 0)
		close(fOutput);
}


bool
ChildProcess::Start(const std::vector<std::string>& argv,
	const std::map<std::string, std::string>& environment)
{
	// A child that was waited for can be followed by a new one.
	if (fPid > 0 && fStatus < 0)
		return false;
	if (fOutput >= 0)
		close(fOutput);
	fOutput = -1;
	fBuffered.clear();
	fStatus = -1;

	std::map<std::string, std::string> merged;
	for (char** entry = environ; *entry != NULL; entry++) {
		const char* equals = strchr(*entry, '=');
		if (equals != NULL)
			merged[std::string(*entry, equals - *entry)] = equals + 1;
	}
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

	int pipeFds[2];
	if (pipe2(pipeFds, O_CLOEXEC) != 0)
		return false;

	fPid = fork();
	if (fPid == 0) {
		// A test that dies must not leave a panel or a component behind.
		prctl(PR_SET_PDEATHSIG, SIGKILL);
		dup2(pipeFds[1], STDOUT_FILENO);
		dup2(pipeFds[1], STDERR_FILENO);
		int null = open("/dev/null", O_RDONLY);
		if (null >= 0)
			dup2(null, STDIN_FILENO);
		execve(args[0], args.data(), envp.data());
		_exit(127);
	}
	close(pipeFds[1]);
	if (fPid < 0) {
		close(pipeFds[0]);
		return false;
	}
	fOutput = pipeFds[0];
	return true;
}


std::optional<std::string>
ChildProcess::ReadLine(bigtime_t timeout)
{
	const bigtime_t deadline = system_time() + timeout;
	while (true) {
		size_t newline = fBuffered.find('\n');
		if (newline != std::string::npos) {
			std::string line = fBuffered.substr(0, newline);
			fBuffered.erase(0, newline + 1);
			return line;
		}
		bigtime_t left = deadline - system_time();
		if (left <= 0 || fOutput < 0)
			return std::nullopt;
		struct pollfd poller = { fOutput, POLLIN, 0 };
		int ready = poll(&poller, 1, (int)((left + 999) / 1000));
		if (ready < 0 && errno == EINTR)
			continue;
		if (ready <= 0)
			return std::nullopt;
		char buffer[1024];
		ssize_t bytes = read(fOutput, buffer, sizeof(buffer));
		if (bytes <= 0) {
			close(fOutput);
			fOutput = -1;
			continue;
		}
		fBuffered.append(buffer, bytes);
	}
}


int
ChildProcess::Wait(bigtime_t timeout)
{
	if (fStatus >= 0)
		return fStatus;
	const bigtime_t deadline = system_time() + timeout;
	while (true) {
		int status;
		pid_t done = waitpid(fPid, &status, WNOHANG);
		if (done == fPid) {
			fStatus = WIFEXITED(status) ? WEXITSTATUS(status)
				: 128 + WTERMSIG(status);
			return fStatus;
		}
		if (system_time() >= deadline)
			return -1;
		snooze(5000);
	}
}


void
ChildProcess::Signal(int signal)
{
	if (fPid > 0 && fStatus < 0)
		kill(fPid, signal);
}


// #pragma mark -


bool
ParseComponentLine(const std::string& line, ComponentLine& parsed)
{
	// "<time> 'tvPC' size 0 | toggle mask 0x00000040, second word 32,
	//  enable 1, acceleration 20, corner x 10000, y 10000"
	size_t quote = line.find('\'');
	if (quote == std::string::npos || line.size() < quote + 6)
		return false;
	parsed.code = line.substr(quote + 1, 4);
	const char* rest = line.c_str() + quote + 6;
	if (sscanf(rest, " size %d", &parsed.size) != 1)
		return false;
	const char* settings = strstr(rest, "| ");
	if (settings == NULL)
		return false;
	settings += 2;
	parsed.fileComplete = strncmp(settings, "toggle mask", 11) == 0;
	const char* fields = strstr(settings, "toggle mask");
	if (fields == NULL)
		return true;
	return sscanf(fields, "toggle mask 0x%x, second word %u, enable %u, "
		"acceleration %f, corner x %f, y %f", &parsed.toggleMask,
		&parsed.secondWord, &parsed.enable, &parsed.acceleration,
		&parsed.cornerX, &parsed.cornerY) == 6;
}


// #pragma mark -


static void
PutLittle32(std::vector<uint8>& bytes, uint32 value)
{
	for (int i = 0; i < 4; i++)
		bytes.push_back((uint8)(value >> (8 * i)));
}


static uint32
GetLittle32(const std::vector<uint8>& bytes, size_t offset)
{
	uint32 value = 0;
	for (int i = 0; i < 4; i++)
		value |= (uint32)bytes[offset + i] << (8 * i);
	return value;
}


static uint32
FloatBits(float value)
{
	uint32 bits;
	memcpy(&bits, &value, sizeof(bits));
	return bits;
}


static float
BitsFloat(uint32 bits)
{
	float value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}


std::vector<uint8>
SettingsBytes::Encode() const
{
	std::vector<uint8> bytes;
	PutLittle32(bytes, toggleMask);
	PutLittle32(bytes, secondWord);
	bytes.push_back(enable);
	PutLittle32(bytes, FloatBits(acceleration));
	PutLittle32(bytes, FloatBits(cornerX));
	PutLittle32(bytes, FloatBits(cornerY));
	return bytes;
}


bool
SettingsBytes::Decode(const std::vector<uint8>& bytes, SettingsBytes& settings)
{
	if (bytes.size() < 21)
		return false;
	settings.toggleMask = GetLittle32(bytes, 0);
	settings.secondWord = GetLittle32(bytes, 4);
	settings.enable = bytes[8];
	settings.acceleration = BitsFloat(GetLittle32(bytes, 9));
	settings.cornerX = BitsFloat(GetLittle32(bytes, 13));
	settings.cornerY = BitsFloat(GetLittle32(bytes, 17));
	return true;
}


// #pragma mark -


SaveCounter::SaveCounter(const std::string& directory)
{
	fFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
	if (fFd >= 0)
		inotify_add_watch(fFd, directory.c_str(), IN_CLOSE_WRITE);
}


SaveCounter::~SaveCounter()
{
	if (fFd >= 0)
		close(fFd);
}


int
SaveCounter::Take(int expected, bigtime_t timeout)
{
	// A save closes the file before the component is told, so by the time
	// the component's line has been read, its close event is queued.
	const bigtime_t deadline = system_time() + timeout;
	int count = 0;
	while (fFd >= 0) {
		alignas(struct inotify_event) char buffer[4096];
		ssize_t bytes = read(fFd, buffer, sizeof(buffer));
		if (bytes > 0) {
			for (char* at = buffer; at < buffer + bytes;) {
				struct inotify_event* event = (struct inotify_event*)at;
				if (event->len > 0 && strcmp(event->name, "Tavrel") == 0)
					count++;
				at += sizeof(struct inotify_event) + event->len;
			}
			continue;
		}
		if (count >= expected || system_time() >= deadline)
			break;
		struct pollfd poller = { fFd, POLLIN, 0 };
		poll(&poller, 1, 10);
	}
	return count;
}
