// SPDX-License-Identifier: MIT
/*
 * Threads: suspended start, exit status, killing before the start, names,
 * the kits' callable threads, the team's list of threads, and what the
 * host says of threads another process named.
 */


#include <OS.h>

#include <stdint.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include <ThreadPrivate.h>

#include "ChildProcess.h"
#include "ThreadTable.h"


namespace {


// Counts the runs of count_and_return(). Atomic because the spawned thread writes it and the test
// reads it; tests that check it set it to 0 before they spawn.
std::atomic<int> sRuns;


// The argument is a number packed into the pointer, not an address; it comes back as the exit
// status, so 17 in gives 17 out.
int32
count_and_return(void* data)
{
	sRuns++;
	return (int32)(intptr_t)data;
}


// exit_thread() does not return, so a status of 0 would mean that it did.
int32
exit_early(void*)
{
	exit_thread(42);
	return 0;
}


// The string belongs to the spawner and must live until wait_for_thread() has returned; only then
// may the spawner read it. A failed lookup shows as status -1.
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
	// Before resume_thread() the thread already has an id, a name and a team, but its function has
	// not been entered.
	EXPECT_EQ(sRuns, 0);

	ASSERT_EQ(resume_thread(thread), B_OK);
	status_t result = 0;
	ASSERT_EQ(wait_for_thread(thread, &result), B_OK);
	EXPECT_EQ(result, 17);
	EXPECT_EQ(sRuns, 1);
	// The exit status can be collected once; after that the id is unknown.
	EXPECT_EQ(wait_for_thread(thread, &result), B_BAD_THREAD_ID);
}


TEST(ThreadTest, WaitResumesAndExitThreadSetsTheStatus)
{
	thread_id thread = spawn_thread(exit_early, "leaver", B_LOW_PRIORITY, NULL);
	ASSERT_GT(thread, 0);
	status_t result = 0;
	// There is no resume_thread() here: the wait itself has to start the suspended thread, or it
	// would never end.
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
	// A killed thread still has to be waited for, and its status is B_INTERRUPTED instead of a
	// value from its function.
	ASSERT_EQ(wait_for_thread(thread, &result), B_OK);
	EXPECT_EQ(result, B_INTERRUPTED);
	EXPECT_EQ(sRuns, 0);
	EXPECT_EQ(resume_thread(thread), B_BAD_THREAD_ID);
}


TEST(ThreadTest, NamesAndIds)
{
	// Thread ids are the host's own, so they can be compared with gettid().
	EXPECT_EQ(find_thread(NULL), gettid());
	EXPECT_EQ(find_thread("no such thread"), B_NAME_NOT_FOUND);

	std::string seen;
	thread_id thread = spawn_thread(report_own_name, "first name", B_NORMAL_PRIORITY,
		&seen);
	ASSERT_GT(thread, 0);
	EXPECT_EQ(find_thread("first name"), thread);
	// This name has 33 bytes and is cut to 31, which drops the "s!" at its end.
	ASSERT_EQ(rename_thread(thread, "a longer second name of 31 bytes!"), B_OK);
	EXPECT_EQ(find_thread("a longer second name of 31 byte"), thread);
	// Success returns the previous priority, not B_OK.
	EXPECT_EQ(set_thread_priority(thread, B_DISPLAY_PRIORITY), B_NORMAL_PRIORITY);
	status_t result;
	// The thread starts only here, after the rename, so it must see the second name and not the
	// one it was spawned with.
	ASSERT_EQ(wait_for_thread(thread, &result), B_OK);
	EXPECT_EQ(result, 0);
	EXPECT_EQ(seen, "a longer second name of 31 byte");

	// The calls run while the array is initialized; the checks below only compare the stored
	// results.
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
	// The id is unknown too, but the NULL info is what must be reported.
	EXPECT_EQ(badCalls[5].status, B_BAD_VALUE) << badCalls[5].what;
}


// However a kit's thread ends, what its body holds is released in the
// thread before wait_for_thread() returns, so an owner that waits may
// destroy what the body pointed to.
TEST(ThreadTest, ACallableThreadsBodyIsGoneWhenTheWaitReturns)
{
	const struct {
		const char* how;
		bool exitEarly;
		bool killFirst;
		status_t status;
	} cases[] = {
		{ "returns", false, false, 7 },
		{ "calls exit_thread()", true, false, 9 },
		{ "is killed before it runs", false, true, B_INTERRUPTED },
	};
	for (const auto& test : cases) {
		// The shared pointer stands for what a body holds; `watch` sees when its last owner lets
		// go without keeping it alive itself.
		auto held = std::make_shared<int>(0);
		std::weak_ptr<int> watch = held;
		bool exitEarly = test.exitEarly;
		thread_id thread = BPrivate::spawn_callable_thread(
			[held, exitEarly]() -> status_t {
				// Leaves the body without returning from it, so the captures cannot count on a
				// normal return to be released.
				if (exitEarly)
					exit_thread(9);
				return 7;
			}, "callable", B_NORMAL_PRIORITY);
		// From here the body's copy is the only owner, so `watch` expires exactly when the body is
		// destroyed.
		held.reset();
		ASSERT_GT(thread, 0) << test.how;
		EXPECT_EQ(find_thread("callable"), thread) << test.how;
		EXPECT_FALSE(watch.expired()) << test.how;
		if (test.killFirst)
			ASSERT_EQ(kill_thread(thread), B_OK) << test.how;
		else
			ASSERT_EQ(resume_thread(thread), B_OK) << test.how;
		status_t result = 0;
		ASSERT_EQ(wait_for_thread(thread, &result), B_OK) << test.how;
		EXPECT_EQ(result, test.status) << test.how;
		EXPECT_TRUE(watch.expired()) << test.how;
	}
	// An empty body is refused at the spawn, so no thread is made that would have nothing to call.
	EXPECT_EQ(BPrivate::spawn_callable_thread(BPrivate::ThreadBody(), "empty",
		B_NORMAL_PRIORITY), B_BAD_VALUE);
}


// Walks a team's list from cookie 0 to its end; false when it repeats an
// id or goes backwards.
static bool
walk_team(team_id team, std::map<thread_id, thread_info>& threads)
{
	threads.clear();
	int32 cookie = 0;
	thread_info info;
	thread_id last = 0;
	while (get_next_thread_info(team, &cookie, &info) == B_OK) {
		// Ids must strictly rise, which catches a repeat and a step back in one comparison.
		// Starting from 0 also rules out ids that are not positive.
		if (info.thread <= last)
			return false;
		last = info.thread;
		threads[info.thread] = info;
	}
	// The loop stops on any error, so ask once more: B_BAD_VALUE is the regular end of a list,
	// while an unknown team gives B_BAD_TEAM_ID.
	return get_next_thread_info(team, &cookie, &info) == B_BAD_VALUE;
}


TEST(ThreadTest, TheTeamsListHoldsEachOfItsThreadsOnce)
{
	thread_id parked = spawn_thread(count_and_return, "listed while parked",
		B_LOW_PRIORITY, NULL);
	ASSERT_GT(parked, 0);

	for (team_id team : { (team_id)B_CURRENT_TEAM, (team_id)getpid() }) {
		std::map<thread_id, thread_info> threads;
		ASSERT_TRUE(walk_team(team, threads)) << team;
		// On Linux the main thread's id is the process id. The count is asserted first because
		// operator[] would insert an empty entry for a missing id.
		ASSERT_EQ(threads.count(getpid()), 1u) << "the main thread";
		EXPECT_EQ(threads[getpid()].team, getpid());
		ASSERT_EQ(threads.count(parked), 1u);
		EXPECT_STREQ(threads[parked].name, "listed while parked");
		EXPECT_EQ(threads[parked].state, B_THREAD_SUSPENDED);
		EXPECT_EQ(threads[parked].priority, B_LOW_PRIORITY);
		EXPECT_EQ(threads[parked].team, getpid());
	}

	ASSERT_EQ(kill_thread(parked), B_OK);
	// The status pointer may be NULL when the caller does not want the result.
	ASSERT_EQ(wait_for_thread(parked, NULL), B_OK);
	std::map<thread_id, thread_info> threads;
	ASSERT_TRUE(walk_team(B_CURRENT_TEAM, threads));
	EXPECT_EQ(threads.count(parked), 0u) << "a thread that ended";

	// Another process, seen from outside: its main thread, and whatever a
	// sanitizer's runtime may have started there.
	ChildProcess child;
	// The child reports that it runs and then blocks in ReadLine(), so it stays alive while its
	// threads are listed.
	ASSERT_TRUE(child.Start([](LinePipe& parent) {
		std::string line;
		parent.WriteLine("ready");
		parent.ReadLine(line);
		return 0;
	}));
	std::string line;
	ASSERT_TRUE(child.Pipe().ReadLine(line));
	ASSERT_TRUE(walk_team(child.PID(), threads));
	EXPECT_EQ(threads.count(child.PID()), 1u);
	EXPECT_EQ(threads.count(getpid()), 0u) << "this team's main thread";
	for (const auto& entry : threads)
		EXPECT_EQ(entry.second.team, child.PID());
	child.Pipe().WriteLine("done");
	EXPECT_EQ(child.Wait(), 0);

	int32 cookie = 0;
	thread_info info;
	EXPECT_EQ(get_next_thread_info(-3, &cookie, &info), B_BAD_TEAM_ID);
	EXPECT_EQ(get_next_thread_info(INT32_MAX, &cookie, &info), B_BAD_TEAM_ID);
	EXPECT_EQ(get_next_thread_info(B_CURRENT_TEAM, NULL, &info), B_BAD_VALUE);
	EXPECT_EQ(get_next_thread_info(B_CURRENT_TEAM, &cookie, NULL), B_BAD_VALUE);
}


// Another process names its threads as it likes, and the name comes before
// the times in the host's "stat" line.
TEST(ThreadTest, HostTextOfAThreadIsReadWhateverItsNameSays)
{
	using BPrivate::parse_task_times;
	// The state and the ten numbers that stand between the name and the two times in a stat line;
	// a case appends the times itself.
	const char* kFields = " S 1 1 1 0 -1 4194560 0 0 0 0";
	const struct {
		std::string	stat;
		// Ticks per second, by which the times become microseconds: 250 ticks at 100 are 2.5
		// seconds, or 2500000. With 0 there is nothing to divide by, and the parse must fail.
		long		ticks;
		bool		found;
		bigtime_t	user;
		bigtime_t	kernel;
	} kCases[] = {
		{ std::string("7 (n)") + kFields + " 250 125 0 0", 100, true, 2500000, 1250000 },
		{ std::string("7 (a) R 1 2 3)") + kFields + " 7 8", 100, true, 70000, 80000 },
		{ std::string("7 (n)") + kFields + " 3 1", 1000, true, 3000, 1000 },
		// A sign, or more digits than a 64-bit number has, is no time.
		{ std::string("7 (n)") + kFields + " -1 5", 1, false, 0, 0 },
		{ std::string("7 (n)") + kFields + " 5 " + std::string(21, '9'), 1, false, 0, 0 },
		// Beyond what a bigtime_t holds: the most it holds.
		{ std::string("7 (n)") + kFields + " " + std::string(20, '9') + " 1", 1, true,
			INT64_MAX, 1000000 },
		{ "7 n S 1 1 1 0 -1 4194560 0 0 0 0 1 1", 100, false, 0, 0 },
		{ "7 (n) S 1 1", 100, false, 0, 0 },
		{ std::string("7 (n)") + kFields + " 1 1", 0, false, 0, 0 },
	};
	for (const auto& test : kCases) {
		// Start at -1 so that a failed parse is seen to set both times to 0 and not just leave
		// them alone.
		bigtime_t user = -1;
		bigtime_t kernel = -1;
		// In the second case the name itself holds ") R 1 2 3", so the fields must be counted from
		// the last parenthesis; from the first one, the wrong numbers would be taken for times.
		EXPECT_EQ(parse_task_times(test.stat.c_str(), test.ticks, &user, &kernel), test.found)
			<< test.stat;
		EXPECT_EQ(user, test.user) << test.stat;
		EXPECT_EQ(kernel, test.kernel) << test.stat;
	}

	// A child's own name for its thread, seen from here: the first line of
	// what the host kept, and its times read from behind the name.
	ChildProcess child;
	ASSERT_TRUE(child.Start([](LinePipe& parent) {
		// Twelve bytes, within the 15 that Linux keeps of a thread's name, so the host stores it
		// whole, newline included.
		prctl(PR_SET_NAME, "x) R 1 2\n3 4", 0, 0, 0);
		std::string line;
		parent.WriteLine("named");
		parent.ReadLine(line);
		return 0;
	}));
	std::string line;
	ASSERT_TRUE(child.Pipe().ReadLine(line));
	std::map<thread_id, thread_info> threads;
	ASSERT_TRUE(walk_team(child.PID(), threads));
	ASSERT_EQ(threads.count(child.PID()), 1u);
	const thread_info& info = threads[child.PID()];
	EXPECT_STREQ(info.name, "x) R 1 2");
	// A child this short may not have used a single tick, so 0 is a valid time.
	EXPECT_GE(info.user_time, 0);
	EXPECT_GE(info.kernel_time, 0);
	child.Pipe().WriteLine("done");
	EXPECT_EQ(child.Wait(), 0);
}


}	// namespace
