// SPDX-License-Identifier: MIT
#include <Application.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ScratchDirectory.h"


extern char** environ;


namespace {


// Starts the child application with its standard output on a pipe.
pid_t
spawn_child(const std::string& savePath, int raiseSignal, int* output)
{
	int ends[2];
	if (pipe(ends) != 0)
		return -1;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
	posix_spawn_file_actions_addclose(&actions, ends[0]);

	std::string raiseArgument = std::to_string(raiseSignal);
	const char* argv[] = { APP_SIGNAL_CHILD, savePath.c_str(),
		raiseSignal != 0 ? raiseArgument.c_str() : NULL, NULL };
	pid_t child;
	int error = posix_spawn(&child, APP_SIGNAL_CHILD, &actions, NULL,
		const_cast<char**>(argv), environ);
	posix_spawn_file_actions_destroy(&actions);
	close(ends[1]);
	if (error != 0) {
		close(ends[0]);
		return -1;
	}
	*output = ends[0];
	return child;
}


bool
wait_for_ready(int output, int argc)
{
	std::string seen;
	bigtime_t deadline = system_time() + 20000000;
	// The arguments came as B_ARGV_RECEIVED, before B_READY_TO_RUN.
	while (seen.find("ready " + std::to_string(argc) + "\n")
			== std::string::npos) {
		bigtime_t left = deadline - system_time();
		if (left <= 0)
			return false;
		struct pollfd poller = { output, POLLIN, 0 };
		if (poll(&poller, 1, (int)(left / 1000) + 1) <= 0)
			return false;
		char buffer[64];
		ssize_t bytes = read(output, buffer, sizeof(buffer));
		if (bytes <= 0)
			return false;
		seen.append(buffer, bytes);
	}
	return true;
}


// Waits for the child to end: 0 and its status, or -1 when it did not end
// in time (it is killed then).
int
wait_for_exit(pid_t child, int* status)
{
	bigtime_t deadline = system_time() + 20000000;
	while (system_time() < deadline) {
		pid_t result = waitpid(child, status, WNOHANG);
		if (result == child)
			return 0;
		if (result < 0)
			return -1;
		snooze(5000);
	}
	kill(child, SIGKILL);
	waitpid(child, status, 0);
	return -1;
}


struct SignalCase {
	int		signal;
	// Raised by the child itself, or sent from outside as kill(1) does.
	bool	raised;
};


class SignalTest : public testing::TestWithParam<SignalCase> {
protected:
	ScratchDirectory	fScratch;
};


}	// namespace


TEST_P(SignalTest, EndingSignalClosesTheWindowsTheNormalWay)
{
	const SignalCase& c = GetParam();
#if defined(__SANITIZE_THREAD__)
	// ThreadSanitizer holds a signal back until the thread it landed on
	// enters a call it counts as blocking; a signal sent from outside may
	// land on a thread that sleeps elsewhere and never arrive.
	if (!c.raised)
		GTEST_SKIP() << "signals from outside are unreliable under TSan";
#endif
	std::string savePath = fScratch.Path() + "/saved";
	int output = -1;
	pid_t child = spawn_child(savePath, c.raised ? c.signal : 0, &output);
	ASSERT_GT(child, 0);

	bool ready = wait_for_ready(output, c.raised ? 3 : 2);
	close(output);
	if (!ready)
		kill(child, SIGKILL);
	else if (!c.raised)
		kill(child, c.signal);

	int status = 0;
	ASSERT_EQ(wait_for_exit(child, &status), 0);
	ASSERT_TRUE(ready);
	ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
	EXPECT_EQ(WEXITSTATUS(status), 0);

	std::ifstream saved(savePath);
	std::string content;
	std::getline(saved, content);
	EXPECT_EQ(content, "saved");
}


INSTANTIATE_TEST_SUITE_P(QuitSignals, SignalTest,
	testing::Values(SignalCase{SIGTERM, true}, SignalCase{SIGTERM, false},
		SignalCase{SIGINT, false}, SignalCase{SIGHUP, false}));
