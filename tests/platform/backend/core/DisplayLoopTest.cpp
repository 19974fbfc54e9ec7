// SPDX-License-Identifier: MIT
/*
 * The display's loop: commands and timers run on its thread in order, it
 * sleeps while nothing happens, and a host that goes away ends it, even
 * one whose library does not notice.
 */
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayLoop.h"


using namespace BPrivate;


namespace {


// A connection to nothing but the test's end of a socket pair.
class FakeHost final : public DisplayLoop::Host {
public:
	FakeHost()
	{
		int ends[2];
		EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
		fOurs = ends[0];
		fPeer = ends[1];
	}

	~FakeHost()
	{
		close(fOurs);
		if (fPeer >= 0)
			close(fPeer);
	}

	virtual int ConnectionFD() { return fOurs; }
	virtual bool WantsToWrite() { return fWantsToWrite; }
	virtual bool PrepareToSleep() { fSleeps++; return fAlive; }

	virtual bool HandleEvents(bool readable)
	{
		fWakes++;
		if (readable) {
			char buffer[64];
			ssize_t got = read(fOurs, buffer, sizeof(buffer));
			if (got > 0)
				fRead += got;
		}
		return fAlive && !fNoticesNothing ? fRead < fLimit : true;
	}

	void ClosePeer()
	{
		close(fPeer);
		fPeer = -1;
	}

	int						fOurs = -1;
	int						fPeer = -1;
	std::atomic<int>		fSleeps{0};
	std::atomic<int>		fWakes{0};
	std::atomic<ssize_t>	fRead{0};
	// The host's library says the connection is gone once this much came.
	ssize_t					fLimit = 1 << 20;
	bool					fAlive = true;
	// A library that never notices a broken socket.
	bool					fNoticesNothing = false;
	// A library with requests its socket had no room for.
	std::atomic<bool>		fWantsToWrite{false};
};


class Ending {
public:
	DisplayLoop::Finish Callback()
	{
		return [this](bool lost) {
			std::lock_guard<std::mutex> locker(fLock);
			fEnded = true;
			fLost = lost;
			fCondition.notify_all();
		};
	}

	bool Wait(bool* lost)
	{
		std::unique_lock<std::mutex> locker(fLock);
		bool ended = fCondition.wait_for(locker, std::chrono::seconds(5),
			[this] { return fEnded; });
		*lost = fLost;
		return ended;
	}

private:
	std::mutex				fLock;
	std::condition_variable	fCondition;
	bool					fEnded = false;
	bool					fLost = false;
};


}	// namespace


TEST(DisplayLoopTest, CommandsAndTimersRunOnItsThreadInOrder)
{
	FakeHost host;
	Ending ending;
	DisplayLoop loop;
	ASSERT_EQ(loop.Start("test display", host, ending.Callback()), B_OK);

	std::mutex lock;
	std::condition_variable condition;
	std::vector<int> order;
	bool onLoop = true;
	auto note = [&](int what) {
		std::lock_guard<std::mutex> locker(lock);
		onLoop = onLoop && loop.IsCurrent();
		order.push_back(what);
		condition.notify_all();
	};

	for (int i = 0; i < 100; i++)
		loop.Post([&, i] { note(i); });
	// Timers fire by their time, not the order they were set in; one
	// cancelled never does.
	loop.Post([&] {
		loop.AddTimer(60000, [&] { note(1002); });
		loop.AddTimer(20000, [&] { note(1001); });
		DisplayLoop::timer_token never = loop.AddTimer(40000, [&] { note(-1); });
		loop.CancelTimer(never);
		loop.AddTimer(0, [&] { note(1000); });
	});

	std::unique_lock<std::mutex> locker(lock);
	ASSERT_TRUE(condition.wait_for(locker, std::chrono::seconds(5),
		[&] { return order.size() == 103; }));
	locker.unlock();
	std::this_thread::sleep_for(std::chrono::milliseconds(60));
	locker.lock();
	ASSERT_EQ(order.size(), 103u);
	for (int i = 0; i < 100; i++)
		EXPECT_EQ(order[i], i);
	EXPECT_EQ(order[100], 1000);
	EXPECT_EQ(order[101], 1001);
	EXPECT_EQ(order[102], 1002);
	EXPECT_TRUE(onLoop);
	locker.unlock();

	EXPECT_TRUE(loop.Quit(B_INFINITE_TIMEOUT));
	bool lost = true;
	ASSERT_TRUE(ending.Wait(&lost));
	EXPECT_FALSE(lost);

	// Nothing runs once the loop has ended.
	bool ran = false;
	loop.Post([&] { ran = true; });
	EXPECT_FALSE(ran);
}


TEST(DisplayLoopTest, SleepsUntilTheHostOrACommandWakesIt)
{
	FakeHost host;
	Ending ending;
	DisplayLoop loop;
	ASSERT_EQ(loop.Start("test display", host, ending.Callback()), B_OK);

	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	int idle = host.fWakes;
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	// A loop that polled would have woken dozens of times.
	EXPECT_EQ(host.fWakes, idle);

	ASSERT_EQ(write(host.fPeer, "x", 1), 1);
	for (int i = 0; i < 250 && host.fRead == 0; i++)
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_EQ(host.fRead, 1);
	loop.Quit(B_INFINITE_TIMEOUT);
}


TEST(DisplayLoopTest, AHostWithRequestsLeftWakesWhenItsSocketTakesMore)
{
	FakeHost host;
	// Full: what the host has left to send waits for room.
	fcntl(host.fOurs, F_SETFL, O_NONBLOCK);
	char block[4096] = {};
	while (write(host.fOurs, block, sizeof(block)) > 0) {
	}
	host.fWantsToWrite = true;
	Ending ending;
	DisplayLoop loop;
	ASSERT_EQ(loop.Start("test display", host, ending.Callback()), B_OK);

	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	int waiting = host.fWakes;
	// The peer reads: room again, and nothing else happens.
	fcntl(host.fPeer, F_SETFL, O_NONBLOCK);
	while (read(host.fPeer, block, sizeof(block)) > 0) {
	}
	for (int i = 0; i < 250 && host.fWakes == waiting; i++)
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_GT(host.fWakes, waiting);

	// Sent: asleep again, as long as nothing happens.
	host.fWantsToWrite = false;
	loop.Post([] {});
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	int sent = host.fWakes;
	std::this_thread::sleep_for(std::chrono::milliseconds(200));
	EXPECT_EQ(host.fWakes, sent);
	loop.Quit(B_INFINITE_TIMEOUT);
}


TEST(DisplayLoopTest, AHostThatGoesAwayEndsTheLoop)
{
	struct Case {
		const char*	name;
		bool		noticesNothing;
	};
	const Case kCases[] = {
		{"the library says so", false},
		// Its socket hangs up, and the loop must not wake at once for ever.
		{"the library does not notice", true},
	};
	for (const Case& test : kCases) {
		SCOPED_TRACE(test.name);
		FakeHost host;
		host.fLimit = 1;
		host.fNoticesNothing = test.noticesNothing;
		Ending ending;
		DisplayLoop loop;
		ASSERT_EQ(loop.Start("test display", host, ending.Callback()), B_OK);

		if (test.noticesNothing)
			host.ClosePeer();
		else
			ASSERT_EQ(write(host.fPeer, "x", 1), 1);
		bool lost = false;
		ASSERT_TRUE(ending.Wait(&lost));
		EXPECT_TRUE(lost);
		EXPECT_LT(host.fWakes, 10);
		EXPECT_TRUE(loop.Quit(B_INFINITE_TIMEOUT));
	}
}
