// SPDX-License-Identifier: MIT
/*
 * The kits start their threads through the kernel kit: each is in the
 * team's list under the name the platform gives it, find_thread() finds it
 * by that name, and wait_for_thread() sees it end.
 */
#include <OS.h>

#include <stdlib.h>

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <Application.h>
#include <Looper.h>
#include <Window.h>

#include "AppTestSupport.h"
#include "ScratchDirectory.h"


namespace {


// Longer than the host's 15 bytes of a thread name: only the kernel kit
// knows these whole.
const std::string kWindowTitle = "Kit threads test window";
const std::string kRetitled = "Kit threads retitled window";
const std::string kLooperName = "kit threads test looper";
const std::string kPortName = "kit threads test port";
const std::string kInputPortName = "kit threads input";

// Before the display opens: with an input port, the headless display runs
// a thread of its own, which reads that port.
const int sInput = setenv("LIBBE_INPUT", kInputPortName.c_str(), 1);


std::map<std::string, thread_info>
team_threads()
{
	std::map<std::string, thread_info> threads;
	int32 cookie = 0;
	thread_info info;
	while (get_next_thread_info(B_CURRENT_TEAM, &cookie, &info) == B_OK)
		threads[info.name] = info;
	return threads;
}


}	// namespace


TEST(KitThreadsTest, EachThreadOfTheKitsIsTheKernelKitsUnderItsName)
{
	ScratchDirectory scratch;
	std::unique_ptr<BApplication> app(
		new BApplication("application/x-vnd.Test-KitThreads"));
	ASSERT_EQ(app->InitCheck(), B_OK);

	BLooper* looper = new BLooper(kLooperName.c_str());
	thread_id looperThread = looper->Run();
	ASSERT_GT(looperThread, 0);

	BWindow* window = new BWindow(BRect(10, 10, 109, 109), kWindowTitle.c_str(),
		B_TITLED_WINDOW, 0);
	window->Show();
	thread_id windowThread = window->Thread();
	ASSERT_GT(windowThread, 0);

	// A capacity beyond what the kernel holds for a socket: such a port has
	// a thread that moves messages into its queue.
	port_id port = create_port(64, kPortName.c_str());
	ASSERT_GE(port, 0);

	const struct {
		std::string	name;
		thread_id	thread;		// -1: whichever, as long as there is one
		int32		priority;
	} expected[] = {
		{ "w>" + kWindowTitle, windowThread, B_DISPLAY_PRIORITY },
		{ kLooperName, looperThread, B_NORMAL_PRIORITY },
		{ "quit signals", -1, B_NORMAL_PRIORITY },
		{ "headless input", -1, B_DISPLAY_PRIORITY },
		{ "port>" + kInputPortName, -1, B_LOW_PRIORITY },
		{ "port>" + kPortName, -1, B_LOW_PRIORITY },
	};
	std::map<std::string, thread_info> threads = team_threads();
	for (const auto& entry : expected) {
		SCOPED_TRACE(entry.name);
		auto found = threads.find(entry.name);
		ASSERT_TRUE(found != threads.end()) << "not in the team's list";
		if (entry.thread >= 0) {
			EXPECT_EQ(found->second.thread, entry.thread);
		}
		EXPECT_EQ(found->second.priority, entry.priority);
		EXPECT_EQ(found->second.state, B_THREAD_RUNNING);
		EXPECT_EQ(find_thread(entry.name.c_str()), found->second.thread);
	}

	// A new title renames the running window's thread.
	ASSERT_TRUE(window->Lock());
	window->SetTitle(kRetitled.c_str());
	window->Unlock();
	EXPECT_EQ(find_thread(("w>" + kRetitled).c_str()), windowThread);
	EXPECT_EQ(find_thread(("w>" + kWindowTitle).c_str()), B_NAME_NOT_FOUND);
	EXPECT_STREQ(window->Name(), kRetitled.c_str()) << "the window's own name is its title";

	Watchdog watchdog("the ends of the kits' threads");
	// A looper that agrees to quit ends its thread from inside with
	// exit_thread(); a window told to quit from here ends as well.
	status_t status = -1;
	looper->PostMessage(B_QUIT_REQUESTED);
	EXPECT_EQ(wait_for_thread(looperThread, &status), B_OK);
	EXPECT_EQ(status, B_OK);
	ASSERT_TRUE(window->Lock());
	window->Quit();
	EXPECT_EQ(wait_for_thread(windowThread, &status), B_OK);
	EXPECT_EQ(status, B_OK);

	EXPECT_EQ(delete_port(port), B_OK);
	app.reset();
	threads = team_threads();
	for (const std::string& name : { "w>" + kRetitled, kLooperName,
			std::string("quit signals"), "port>" + kPortName }) {
		SCOPED_TRACE(name);
		EXPECT_EQ(threads.count(name), 0u);
		EXPECT_EQ(find_thread(name.c_str()), B_NAME_NOT_FOUND);
	}
}
