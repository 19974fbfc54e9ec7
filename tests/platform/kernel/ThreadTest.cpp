// SPDX-License-Identifier: MIT
/*
 * Threads: suspended start, exit status, killing before the start, names.
 */


#include <OS.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>

#include <gtest/gtest.h>


namespace {


std::atomic<int> sRuns;


int32
count_and_return(void* data)
{
	sRuns++;
	return (int32)(intptr_t)data;
}


int32
exit_early(void*)
{
	exit_thread(42);
	return 0;
}


int32
report_own_name(void* data)
{
	thread_info info;
	if (get_thread_info(find_thread(NULL), &info) != B_OK)
		return -1;
	*static_cast<std::string*>(data) = info.name;
	return 0;
}


TEST(ThreadTest, StartsSuspendedAndReportsItsExitStatus)
{
	sRuns = 0;
	thread_id thread = spawn_thread(count_and_return, "worker", B_NORMAL_PRIORITY,
		(void*)(intptr_t)17);
	ASSERT_GT(thread, 0);
	thread_info info;
	ASSERT_EQ(get_thread_info(thread, &info), B_OK);
	EXPECT_EQ(info.state, B_THREAD_SUSPENDED);
	EXPECT_STREQ(info.name, "worker");
	EXPECT_EQ(info.team, getpid());
	EXPECT_EQ(sRuns, 0);

	ASSERT_EQ(resume_thread(thread), B_OK);
	status_t result = 0;
	ASSERT_EQ(wait_for_thread(thread, &result), B_OK);
	EXPECT_EQ(result, 17);
	EXPECT_EQ(sRuns, 1);
	EXPECT_EQ(wait_for_thread(thread, &result), B_BAD_THREAD_ID);
}


TEST(ThreadTest, WaitResumesAndExitThreadSetsTheStatus)
{
	thread_id thread = spawn_thread(exit_early, "leaver", B_LOW_PRIORITY, NULL);
	ASSERT_GT(thread, 0);
	status_t result = 0;
	ASSERT_EQ(wait_for_thread(thread, &result), B_OK);
	EXPECT_EQ(result, 42);
}


TEST(ThreadTest, KilledBeforeItsStartItNeverRuns)
{
	sRuns = 0;
	thread_id thread = spawn_thread(count_and_return, "victim", B_NORMAL_PRIORITY, NULL);
	ASSERT_GT(thread, 0);
	ASSERT_EQ(kill_thread(thread), B_OK);
	status_t result = 0;
	ASSERT_EQ(wait_for_thread(thread, &result), B_OK);
	EXPECT_EQ(result, B_INTERRUPTED);
	EXPECT_EQ(sRuns, 0);
	EXPECT_EQ(resume_thread(thread), B_BAD_THREAD_ID);
}


TEST(ThreadTest, NamesAndIds)
{
	EXPECT_EQ(find_thread(NULL), gettid());
	EXPECT_EQ(find_thread("no such thread"), B_NAME_NOT_FOUND);

	std::string seen;
	thread_id thread = spawn_thread(report_own_name, "first name", B_NORMAL_PRIORITY,
		&seen);
	ASSERT_GT(thread, 0);
	EXPECT_EQ(find_thread("first name"), thread);
	ASSERT_EQ(rename_thread(thread, "a longer second name of 31 bytes!"), B_OK);
	EXPECT_EQ(find_thread("a longer second name of 31 byte"), thread);
	EXPECT_EQ(set_thread_priority(thread, B_DISPLAY_PRIORITY), B_NORMAL_PRIORITY);
	status_t result;
	ASSERT_EQ(wait_for_thread(thread, &result), B_OK);
	EXPECT_EQ(result, 0);
	EXPECT_EQ(seen, "a longer second name of 31 byte");

	const struct {
		const char* what;
		status_t status;
	} badCalls[] = {
		{ "spawn NULL", spawn_thread(NULL, "x", B_NORMAL_PRIORITY, NULL) },
		{ "resume unknown", resume_thread(-5) },
		{ "wait unknown", wait_for_thread(-5, &result) },
		{ "kill unknown", kill_thread(-5) },
		{ "rename NULL", rename_thread(find_thread(NULL), NULL) },
		{ "info unknown", get_thread_info(-5, NULL) },
	};
	EXPECT_EQ(badCalls[0].status, B_BAD_VALUE) << badCalls[0].what;
	for (size_t i = 1; i < 4; i++)
		EXPECT_EQ(badCalls[i].status, B_BAD_THREAD_ID) << badCalls[i].what;
	EXPECT_EQ(badCalls[4].status, B_BAD_VALUE) << badCalls[4].what;
	EXPECT_EQ(badCalls[5].status, B_BAD_VALUE) << badCalls[5].what;
}


}	// namespace
