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

#include "RdefCompiler.h"
#include "ResourceFile.h"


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


CommandResult
run_command(const std::vector<std::string>& argv, int seconds)
{
	CommandResult result;
	int pipeEnds[2];
	if (pipe2(pipeEnds, O_CLOEXEC) != 0)
		return result;
	pid_t child = fork();
	if (child == 0) {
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
	if (child < 0) {
		close(pipeEnds[0]);
		return result;
	}

	struct timespec start;
	clock_gettime(CLOCK_MONOTONIC, &start);
	for (;;) {
		struct timespec now;
		clock_gettime(CLOCK_MONOTONIC, &now);
		long elapsed = (now.tv_sec - start.tv_sec) * 1000
			+ (now.tv_nsec - start.tv_nsec) / 1000000;
		if (elapsed >= seconds * 1000L) {
			result.timedOut = true;
			kill(child, SIGKILL);
			break;
		}
		struct pollfd entry = { pipeEnds[0], POLLIN, 0 };
		int ready = poll(&entry, 1, (int)(seconds * 1000L - elapsed));
		if (ready <= 0)
			continue;
		char buffer[4096];
		ssize_t got = read(pipeEnds[0], buffer, sizeof(buffer));
		if (got <= 0)
			break;
		result.output.append(buffer, got);
	}
	close(pipeEnds[0]);

	int status = 0;
	for (;;) {
		pid_t done = waitpid(child, &status, result.timedOut ? 0 : WNOHANG);
		if (done == child || done < 0)
			break;
		struct timespec now;
		clock_gettime(CLOCK_MONOTONIC, &now);
		if (now.tv_sec - start.tv_sec > seconds) {
			result.timedOut = true;
			kill(child, SIGKILL);
		} else
			usleep(10000);
	}
	if (!result.timedOut && WIFEXITED(status))
		result.exitStatus = WEXITSTATUS(status);
	return result;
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
