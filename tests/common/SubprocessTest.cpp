// SPDX-License-Identifier: MIT
/*
 * The test-side process helper: a child that floods one pipe while the
 * test waits on the other does not stall, and killing a child kills what
 * it started too.
 */


#include <signal.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Subprocess.h"


// Whether pid is a process that still runs (not gone, not a zombie).
static bool
IsAlive(pid_t pid)
{
	std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
	std::string text;
	if (!std::getline(stat, text))
		return false;
	size_t paren = text.rfind(')');
	return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z';
}


TEST(SubprocessTest, AFloodOfErrorsDoesNotStallTheOutput)
{
	Subprocess::Options options;
	options.error = Subprocess::kPipe;
	Subprocess child;
	// Far more than a pipe holds, before the line the test waits for.
	ASSERT_TRUE(child.Start({ "sh", "-c", "head -c 1000000 /dev/zero >&2; echo done" },
		{}, options));
	EXPECT_TRUE(child.WaitForOutput("done", 10000));
	EXPECT_EQ(child.ReadErrors(10000).size(), 1000000u);
	EXPECT_EQ(child.Wait(), 0);
}


TEST(SubprocessTest, KillingAChildKillsWhatItStarted)
{
	pid_t grandchild = -1;
	{
		Subprocess child;
		ASSERT_TRUE(child.Start({ "sh", "-c", "sleep 1000 & echo $!; wait" }));
		std::optional<std::string> line = child.ReadLine(10000);
		ASSERT_TRUE(line.has_value());
		grandchild = std::stoi(*line);
		ASSERT_TRUE(IsAlive(grandchild));
		// Leaving the scope kills the child that is still running.
	}
	const int64_t deadline = NowMs() + 10000;
	while (IsAlive(grandchild) && NowMs() < deadline)
		usleep(1000);
	EXPECT_FALSE(IsAlive(grandchild));
}
