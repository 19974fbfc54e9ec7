// SPDX-License-Identifier: MIT
#include <Looper.h>

#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include <Handler.h>
#include <Message.h>
#include <Messenger.h>

#include <MessageUtils.h>

#include "AppTestSupport.h"


namespace {


// Records who received each message and in which thread.
class RecordingHandler : public BHandler {
public:
	explicit RecordingHandler(const char* name) : BHandler(name) {}

	void MessageReceived(BMessage* message) override
	{
		// Code and thread are stored before the signal, so the test reads finished values once its
		// wait returns.
		fWhat = message->what;
		fThread = find_thread(NULL);
		fReceived.Signal();
	}

	std::atomic<uint32>		fWhat{0};
	std::atomic<thread_id>	fThread{-1};
	Event					fReceived;
};


class TestLooper : public BLooper {
public:
	TestLooper(const char* name, Event* destroyed = NULL)
		:
		BLooper(name),
		fDestroyed(destroyed)
	{
	}

	~TestLooper() override
	{
		// Runs in whichever thread deletes the looper. The event belongs to the test and has to
		// outlive the looper, so tests declare it first.
		if (fDestroyed != NULL)
			fDestroyed->Signal();
	}

	void MessageReceived(BMessage* message) override
	{
		// A callback replaces the recording altogether: the fields below stay untouched, and
		// fReceived is signalled only if the callback does it. Tests set it before Run(), as the
		// looper's thread reads it without a lock.
		if (fOnMessage) {
			fOnMessage(message);
			return;
		}
		fWhat = message->what;
		fThread = find_thread(NULL);
		// IsLocked() answers for the calling thread, so true here means that the looper's own
		// thread holds the lock during the hook.
		fLockedInHook = IsLocked();
		fReceived.Signal();
	}

	std::function<void(BMessage*)> fOnMessage;
	std::atomic<uint32>		fWhat{0};
	std::atomic<thread_id>	fThread{-1};
	std::atomic<bool>		fLockedInHook{false};
	Event					fReceived;
	Event*					fDestroyed;
};


// Quits a running looper from the test's thread. Quit() must be called with the lock held, and it
// deletes the looper, so the caller's pointer is dead afterwards. A failed assertion leaves this
// helper but not the test that called it.
void
quit(BLooper* looper)
{
	Watchdog watchdog("BLooper::Quit");
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
}


}	// namespace


TEST(LooperTest, HandlersRunInTheLoopersOwnThreadWithTheLooperLocked)
{
	Event destroyed;
	TestLooper* looper = new TestLooper("own thread", &destroyed);
	// A new looper starts out locked by the thread that made it, and Run() gives that lock up, as
	// the check after it shows.
	EXPECT_TRUE(looper->IsLocked());
	thread_id thread = looper->Run();
	ASSERT_GT(thread, 0);
	EXPECT_EQ(looper->Thread(), thread);
	EXPECT_NE(thread, find_thread(NULL));
	EXPECT_FALSE(looper->IsLocked());
	EXPECT_EQ(BLooper::LooperForThread(thread), looper);

	ASSERT_EQ(looper->PostMessage('ping'), B_OK);
	ASSERT_TRUE(looper->fReceived.Wait());
	EXPECT_EQ(looper->fThread.load(), thread);
	EXPECT_TRUE(looper->fLockedInHook.load());

	quit(looper);
	// No wait is needed: Quit() from another thread returns after the destructor, so the count is
	// already 1.
	EXPECT_EQ(destroyed.Count(), 1);
}


TEST(LooperTest, PostMessageTargets)
{
	TestLooper* looper = new TestLooper("targets");
	RecordingHandler preferred("preferred");
	RecordingHandler other("other");
	looper->AddHandler(&preferred);
	looper->AddHandler(&other);
	looper->Run();

	// No preferred handler yet: NULL reaches the looper itself.
	BMessage message('nul1');
	ASSERT_EQ(looper->PostMessage(&message, NULL), B_OK);
	ASSERT_TRUE(looper->fReceived.Wait(1));
	EXPECT_EQ(looper->fWhat.load(), 'nul1');

	ASSERT_TRUE(looper->Lock());
	looper->SetPreferredHandler(&preferred);
	looper->Unlock();

	// Without a handler argument the looper itself is the target; with
	// NULL the preferred handler; otherwise the handler named.
	message.what = 'self';
	ASSERT_EQ(looper->PostMessage(&message), B_OK);
	message.what = 'pref';
	ASSERT_EQ(looper->PostMessage(&message, NULL), B_OK);
	message.what = 'othr';
	ASSERT_EQ(looper->PostMessage(&message, &other), B_OK);

	// The event counts from the start of the test: 'nul1' was the first message at the looper,
	// 'self' is the second.
	ASSERT_TRUE(looper->fReceived.Wait(2));
	ASSERT_TRUE(preferred.fReceived.Wait());
	ASSERT_TRUE(other.fReceived.Wait());
	EXPECT_EQ(looper->fWhat.load(), 'self');
	EXPECT_EQ(preferred.fWhat.load(), 'pref');
	EXPECT_EQ(other.fWhat.load(), 'othr');
	EXPECT_EQ(preferred.fReceived.Count(), 1);

	// A handler of no looper, or of another, is refused.
	RecordingHandler stranger("stranger");
	EXPECT_EQ(looper->PostMessage('strg', &stranger), B_MISMATCHED_VALUES);
	// The cast selects the overload that takes a message pointer.
	EXPECT_EQ(looper->PostMessage((BMessage*)NULL), B_BAD_VALUE);

	ASSERT_TRUE(looper->Lock());
	// The looper is in its own list at index 0, so two added handlers make three, with preferred
	// at 1 and other at 2.
	EXPECT_EQ(looper->CountHandlers(), 3);
	EXPECT_EQ(looper->HandlerAt(0), looper);
	EXPECT_EQ(looper->IndexOf(&other), 2);
	EXPECT_TRUE(looper->RemoveHandler(&preferred));
	// Removing the preferred handler also clears that role, so no pointer to it stays behind.
	EXPECT_EQ(looper->PreferredHandler(), nullptr);
	EXPECT_FALSE(looper->RemoveHandler(&preferred));
	looper->RemoveHandler(&other);
	looper->Quit();
}


TEST(LooperTest, LocksNestPerThread)
{
	TestLooper* looper = new TestLooper("nesting");
	looper->Run();

	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(looper->CountLocks(), 2);
	EXPECT_EQ(looper->LockingThread(), find_thread(NULL));

	status_t other = B_OK;
	bool otherSeesLocked = true;
	std::thread([&] {
		// Waits 20 milliseconds, the argument being in microseconds. Joining at once makes the
		// plain locals readable here without atomics.
		other = looper->LockWithTimeout(20000);
		otherSeesLocked = looper->IsLocked();
	}).join();
	EXPECT_EQ(other, B_TIMED_OUT);
	EXPECT_FALSE(otherSeesLocked);

	// Two Lock() calls need two Unlock() calls; after the first one this thread still owns the
	// looper.
	looper->Unlock();
	EXPECT_TRUE(looper->IsLocked());
	looper->Unlock();
	EXPECT_FALSE(looper->IsLocked());

	std::thread([&] {
		other = looper->LockWithTimeout(B_INFINITE_TIMEOUT);
		looper->Unlock();
	}).join();
	EXPECT_EQ(other, B_OK);

	// An Unlock() by a thread that holds nothing leaves the lock alone.
	ASSERT_TRUE(looper->Lock());
	std::thread([&] { looper->Unlock(); }).join();
	EXPECT_TRUE(looper->IsLocked());
	looper->Quit();
}


TEST(LooperTest, QuitFromAnotherThreadReturnsAfterTheDestructor)
{
	Event destroyed;
	TestLooper* looper = new TestLooper("quit", &destroyed);
	// The hook sleeps for 50 milliseconds with the looper locked, so a quit that comes meanwhile
	// has to wait for it to finish.
	looper->fOnMessage = [](BMessage*) { snooze(50000); };
	looper->Run();
	looper->PostMessage('slow');
	BMessenger messenger(looper);
	ASSERT_TRUE(messenger.IsValid());

	quit(looper);
	EXPECT_EQ(destroyed.Count(), 1);
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(messenger.SendMessage('late'), B_BAD_PORT_ID);
}


TEST(LooperTest, QuitInTheLoopersThreadNeverReturns)
{
	Event destroyed;
	std::atomic<bool> returned{false};
	TestLooper* looper = new TestLooper("self quit", &destroyed);
	// The hook runs with the looper locked, as Quit() requires. Quit() then ends this very thread,
	// so the assignment after it is not reached.
	looper->fOnMessage = [&](BMessage*) {
		looper->Quit();
		returned = true;
	};
	looper->Run();
	looper->PostMessage('quit');
	ASSERT_TRUE(destroyed.Wait());
	EXPECT_FALSE(returned.load());
}


TEST(LooperTest, QuitRequestedDecides)
{
	class Refusing : public TestLooper {
	public:
		Refusing(Event* destroyed) : TestLooper("refusing", destroyed) {}
		// Called in the looper's thread while the test changes the answer from its own, hence the
		// atomic flag.
		bool QuitRequested() override { return fAgree; }
		std::atomic<bool> fAgree{false};
	};

	Event destroyed;
	Refusing* looper = new Refusing(&destroyed);
	looper->Run();
	BMessenger messenger(looper);

	BMessage reply;
	ASSERT_EQ(messenger.SendMessage(B_QUIT_REQUESTED, &reply), B_OK);
	// Starts as the opposite of the expected answer, so the value checked below must have come
	// from the reply.
	bool result = true;
	EXPECT_EQ(reply.FindBool("result", &result), B_OK);
	EXPECT_FALSE(result);
	EXPECT_TRUE(messenger.IsValid());

	looper->fAgree = true;
	ASSERT_EQ(messenger.SendMessage(B_QUIT_REQUESTED, &reply), B_OK);
	EXPECT_EQ(reply.FindBool("result", &result), B_OK);
	EXPECT_TRUE(result);
	// The reply can arrive before the looper is gone, so its destruction is waited for separately.
	ASSERT_TRUE(destroyed.Wait());
}


TEST(LooperTest, CurrentMessageCanBeDetached)
{
	TestLooper* looper = new TestLooper("detach");
	BMessage* detached = NULL;
	looper->fOnMessage = [&](BMessage* message) {
		// Detaching hands the message over to the test, which has to delete it; otherwise the loop
		// would dispose of it after this hook.
		if (looper->CurrentMessage() == message)
			detached = looper->DetachCurrentMessage();
		looper->fReceived.Signal();
	};
	looper->Run();
	BMessage message('keep');
	message.AddInt32("value", 5);
	looper->PostMessage(&message);
	ASSERT_TRUE(looper->fReceived.Wait());
	quit(looper);

	ASSERT_NE(detached, nullptr);
	EXPECT_EQ(detached->what, 'keep');
	EXPECT_EQ(BPrivate::get_int32(*detached, "value", 0), 5);
	EXPECT_TRUE(detached->WasDelivered());
	delete detached;
}


TEST(LooperTest, ADetachedMessageIsKeptWhileMoreComeAndGo)
{
	// The kit recycles the data of messages it is done with; one taken out
	// of the loop is the taker's and must not be touched by what follows.
	TestLooper* looper = new TestLooper("detach and go on");
	BMessage* detached = NULL;
	std::atomic<int> others{0};
	looper->fOnMessage = [&](BMessage* message) {
		if (message->what == 'keep')
			detached = looper->DetachCurrentMessage();
		else if (BPrivate::get_int32(*message, "value", -1) != others++)
			others = -100000;
		looper->fReceived.Signal();
	};
	looper->Run();

	BMessage keep('keep');
	keep.AddInt32("value", 5);
	keep.AddString("label", "kept");
	looper->PostMessage(&keep);
	const int kOthers = 300;
	for (int i = 0; i < kOthers; i++) {
		BMessage other('othr');
		other.AddInt32("value", i);
		other.AddString("label", "passing by");
		looper->PostMessage(&other);
	}
	ASSERT_TRUE(looper->fReceived.Wait(1 + kOthers));
	// Once the looper's thread has ended, the plain pointer it wrote can be read here.
	quit(looper);

	EXPECT_EQ(others.load(), kOthers);
	ASSERT_NE(detached, nullptr);
	EXPECT_EQ(detached->what, 'keep');
	EXPECT_EQ(BPrivate::get_int32(*detached, "value", 0), 5);
	EXPECT_STREQ(BPrivate::get_string(*detached, "label"), "kept");
	EXPECT_TRUE(detached->WasDelivered());
	delete detached;
}


TEST(LooperTest, NeverRunLooperQuitsInTheCallersThread)
{
	Event destroyed;
	TestLooper* looper = new TestLooper("never run", &destroyed);
	// Nothing will read this message, as there is no loop; it must not keep Quit() from finishing.
	looper->PostMessage('lost');
	looper->Quit();
	EXPECT_EQ(destroyed.Count(), 1);
}


TEST(LooperTest, WaitingForTheLockOfADeletedLooperFails)
{
	TestLooper* looper = new TestLooper("deleted while waited for");
	BMessenger messenger(looper);
	// A far but finite timeout must not overflow the clock.
	EXPECT_EQ(looper->LockWithTimeout(B_INFINITE_TIMEOUT - 1), B_OK);
	looper->Unlock();

	// Starts as true, so the false expected at the end can only have been stored by the waiter.
	std::atomic<bool> locked{true};
	std::thread waiter([&] { locked = messenger.LockTarget(); });
	// Gives the waiter up to 20 seconds to reach the lock. Deleting the looper before that would
	// not exercise a thread that is already blocked.
	bigtime_t deadline = system_time() + 20000000;
	// This thread's hold counts as one request, the waiter's as another.
	while (looper->CountLockRequests() < 2 && system_time() < deadline)
		snooze(1000);
	ASSERT_EQ(looper->CountLockRequests(), 2);

	// Never run: deleted in this thread, which still holds the lock.
	looper->Quit();
	{
		Watchdog watchdog("the thread waiting for the lock");
		waiter.join();
	}
	EXPECT_FALSE(locked.load());
}
