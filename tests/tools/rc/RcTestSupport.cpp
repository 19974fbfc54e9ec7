// SPDX-License-Identifier: MIT
#include "RcTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "FileIO.h"
#include "RdefCompiler.h"


namespace BPrivate {


ScratchDir::ScratchDir()
{
	const char* base = getenv("TMPDIR");
	std::string pattern = std::string(base != NULL && base[0] != '\0' ? base
		: "/tmp") + "/rc-test-XXXXXX";
	std::vector<char> name(pattern.begin(), pattern.end());
	name.push_back('\0');
	if (mkdtemp(name.data()) != NULL)
		fPath = name.data();
	EXPECT_FALSE(fPath.empty()) << "cannot create a scratch folder";
}


ScratchDir::~ScratchDir()
{
	std::error_code ignored;
	if (!fPath.empty())
		std::filesystem::remove_all(fPath, ignored);
}


std::string
source_path(const std::string& relative)
{
	return std::string(BE_TEST_SOURCE_DIR) + "/" + relative;
}


std::string
fixture_path(const std::string& name)
{
	return std::string(RC_FIXTURES) + "/" + name;
}


ByteVector
read_bytes(const std::string& path)
{
	ByteVector bytes;
	std::string error;
	EXPECT_EQ(read_whole_file(path, bytes, error), B_OK) << error;
	return bytes;
}


void
write_bytes(const std::string& path, const ByteVector& bytes, mode_t mode)
{
	std::string error;
	ASSERT_EQ(write_file_atomically(path, bytes, mode, false, error), B_OK)
		<< error;
}


static int64
now_ms()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}


ChildProcess::ChildProcess(const std::vector<std::string>& argv)
	:
	fPid(-1),
	fOutput(-1),
	fEnded(false)
{
	int pipeEnds[2];
	if (pipe2(pipeEnds, O_CLOEXEC) != 0)
		return;
	fPid = fork();
	if (fPid == 0) {
		dup2(pipeEnds[1], STDOUT_FILENO);
		dup2(pipeEnds[1], STDERR_FILENO);
		std::vector<char*> args;
		for (const std::string& argument : argv)
			args.push_back(const_cast<char*>(argument.c_str()));
		args.push_back(NULL);
		execv(args[0], args.data());
		_exit(127);
	}
	close(pipeEnds[1]);
	fOutput = pipeEnds[0];
	if (fPid < 0) {
		close(fOutput);
		fOutput = -1;
	}
}


ChildProcess::~ChildProcess()
{
	if (fPid > 0) {
		Kill();
		Finish(5);
	}
	if (fOutput >= 0)
		close(fOutput);
}


bool
ChildProcess::_Fill(int64 deadline)
{
	if (fOutput < 0 || fEnded)
		return false;
	int64 left = deadline - now_ms();
	if (left <= 0)
		return false;
	struct pollfd entry = { fOutput, POLLIN, 0 };
	if (poll(&entry, 1, (int)left) <= 0)
		return false;
	char buffer[4096];
	ssize_t got = read(fOutput, buffer, sizeof(buffer));
	if (got <= 0) {
		fEnded = true;
		return false;
	}
	fBuffer.append(buffer, got);
	return true;
}


std::string
ChildProcess::ReadLine(int seconds)
{
	int64 deadline = now_ms() + seconds * 1000LL;
	for (;;) {
		size_t newline = fBuffer.find('\n');
		if (newline != std::string::npos) {
			std::string line = fBuffer.substr(0, newline + 1);
			fBuffer.erase(0, newline + 1);
			return line;
		}
		if (!_Fill(deadline))
			return "";
	}
}


CommandResult
ChildProcess::Finish(int seconds)
{
	CommandResult result;
	if (fPid <= 0)
		return result;
	int64 deadline = now_ms() + seconds * 1000LL;
	while (!fEnded && now_ms() < deadline)
		_Fill(deadline);
	result.output.swap(fBuffer);

	int status = 0;
	for (;;) {
		pid_t done = waitpid(fPid, &status, result.timedOut ? 0 : WNOHANG);
		if (done == fPid || done < 0)
			break;
		if (now_ms() >= deadline) {
			result.timedOut = true;
			kill(fPid, SIGKILL);
		} else
			usleep(10000);
	}
	fPid = -1;
	if (!result.timedOut && WIFEXITED(status))
		result.exitStatus = WEXITSTATUS(status);
	return result;
}


void
ChildProcess::Kill()
{
	if (fPid > 0)
		kill(fPid, SIGKILL);
}


CommandResult
run_command(const std::vector<std::string>& argv, int seconds)
{
	ChildProcess child(argv);
	return child.Finish(seconds);
}


ResourceList
panel_resources()
{
	ResourceList items;
	std::string error;
	EXPECT_EQ(compile_rdef_file(source_path("app/TavrelSettings.rdef"), items,
		error), B_OK) << error;
	return items;
}


}	// namespace BPrivate
