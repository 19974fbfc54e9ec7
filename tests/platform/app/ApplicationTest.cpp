// SPDX-License-Identifier: MIT
#include <Application.h>

#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include <Looper.h>
#include <LooperPrivate.h>
#include <Message.h>

#include "AppTestSupport.h"
#include "ScratchDirectory.h"
#include "TestWindow.h"


namespace {


// Runs a real BApplication in the test's own thread and checks how its message loop starts, asks
// its windows to quit and ends. Each test that runs the loop builds a TestApp, puts its scenario
// into the fOnReady callback and calls RunApp(), which blocks until the loop quits. The callback
// fires from inside the loop, so windows, loopers and quit requests are created while messages are
// being served. Results land in locals captured by reference and are compared once Run() has
// returned.
const char* kSignature = "application/x-vnd.Test-AppKit";


class TestApp : public BApplication {
public:
	TestApp() : BApplication(kSignature) {}

	void ReadyToRun() override
	{
		fReadyCount++;
		fReadyThread = find_thread(NULL);
		if (fOnReady)
			fOnReady();
	}

	// The base class decides first, by asking the windows; the callback then only observes the
	// answer and cannot change it.
	bool QuitRequested() override
	{
		bool agreed = BApplication::QuitRequested();
		if (fOnQuitRequested)
			fOnQuitRequested(agreed);
		return agreed;
	}

	// Counts up on each call, so a repeated hook shows as 2 rather than passing unnoticed.
	int						fReadyCount = 0;
	thread_id				fReadyThread = -1;
	std::function<void()>	fOnReady;
	std::function<void(bool)> fOnQuitRequested;
};


class ApplicationTest : public testing::Test {
protected:
	// A loop that does not end aborts the whole test program after kDeadline instead of stalling
	// it.
	thread_id RunApp(TestApp& app)
	{
		Watchdog watchdog("BApplication::Run");
		return app.Run();
	}

	ScratchDirectory	fScratch;
};


}	// namespace


TEST_F(ApplicationTest, RunLoopsInTheCallingThreadAndIsReadyOnce)
{
	TestApp app;
	EXPECT_EQ(app.InitCheck(), B_OK);
	EXPECT_EQ(be_app, &app);
	EXPECT_TRUE(be_app_messenger.IsValid());
	EXPECT_STREQ(app.Signature(), kSignature);
	EXPECT_TRUE(app.IsLaunching());

	app.fOnReady = [&] {
		// A second B_READY_TO_RUN must not call the hook again.
		app.PostMessage(B_READY_TO_RUN);
		// Sent after the second B_READY_TO_RUN, so that message is handled before the loop ends.
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	};
	thread_id thread = RunApp(app);

	EXPECT_EQ(thread, find_thread(NULL));
	EXPECT_EQ(app.fReadyThread, find_thread(NULL));
	EXPECT_EQ(app.fReadyCount, 1);
	EXPECT_FALSE(app.IsLaunching());
}


TEST_F(ApplicationTest, OnlyOneApplicationAndOnlyApplicationSignatures)
{
	status_t status;
	{
		// Scoped so that the rejected object is destroyed before be_app is checked.
		BApplication bad("text/plain", &status);
		EXPECT_EQ(status, B_BAD_VALUE);
	}
	EXPECT_EQ(be_app, nullptr);

	TestApp app;
	BApplication second(kSignature, &status);
	EXPECT_EQ(status, B_ALREADY_RUNNING);
	EXPECT_EQ(be_app, &app);
	BMessenger bySignature(kSignature, -1, &status);
	EXPECT_EQ(status, B_OK);
	EXPECT_EQ(bySignature, be_app_messenger);
}


TEST_F(ApplicationTest, QuitRequestFromALooperEndsRunAfterItsDestructor)
{
	class Worker : public BLooper {
	public:
		Worker(std::atomic<bool>* destroyed)
			: BLooper("worker"), fDestroyed(destroyed) {}

		~Worker() override
		{
			// Asked from a destructor that is still running: Run() must
			// not return before it is done.
			be_app_messenger.SendMessage(B_QUIT_REQUESTED);
			// Holds the destructor open after the quit request is out; a Run() that returned early
			// would find the flag still false.
			snooze(50000);
			*fDestroyed = true;
		}

		void MessageReceived(BMessage* message) override
		{
			// Quit() from the looper's own thread deletes the looper and does not come back, so
			// the line below serves other messages only.
			if (message->what == 'done')
				Quit();
			BLooper::MessageReceived(message);
		}

		std::atomic<bool>*	fDestroyed;
	};

	std::atomic<bool> destroyed{false};
	TestApp app;
	app.fOnReady = [&] {
		Worker* worker = new Worker(&destroyed);
		worker->Run();
		worker->PostMessage('done');
	};
	RunApp(app);
	EXPECT_TRUE(destroyed.load());
}


TEST_F(ApplicationTest, ClosingTheWindowQuitsTheApplicationOnce)
{
	// The panel's way out, repeated to give a race a chance to show: the
	// window asks the application to quit while it closes itself.
	for (int round = 0; round < 20; round++) {
		SCOPED_TRACE(round);
		std::atomic<bool> saved{false};
		std::atomic<int> asked{0};
		TestApp app;
		app.fOnReady = [&] {
			TestWindow* window = new TestWindow("panel");
			// Even rounds use 0 and odd rounds 10000, so both timings are tried ten times each.
			window->fSaveDelay = round % 2 == 0 ? 0 : 10000;
			// The pointer is captured by value because the local variable ends with fOnReady, and
			// the count is copied out because the window is gone by the time it is checked.
			window->fOnDestroyed = [&, window] {
				asked = window->fAsked.load();
				saved = true;
			};
			window->Run();
			window->PostMessage(B_QUIT_REQUESTED);
		};
		RunApp(app);
		EXPECT_TRUE(saved.load());
		EXPECT_EQ(asked.load(), 1);
		EXPECT_EQ(app.CountWindows(), 0);
	}
}


TEST_F(ApplicationTest, WindowsAreAskedInTheirOwnThreadsAndOneRefusalStops)
{
	TestApp app;
	TestWindow* first = NULL;
	TestWindow* second = NULL;
	std::atomic<int> destroyed{0};
	std::atomic<int> firstAsked{0};
	std::atomic<int> secondAsked{0};
	std::atomic<thread_id> firstThread{-1};
	// Starts at -2 while firstThread starts at -1, so the final comparison cannot pass when
	// neither was set.
	std::atomic<thread_id> firstAskedIn{-2};
	std::vector<bool> results;

	app.fOnReady = [&] {
		first = new TestWindow("first");
		second = new TestWindow("second");
		for (TestWindow* window : { first, second }) {
			window->fQuitApplication = false;
			window->fOnDestroyed = [&, window] {
				(window == first ? firstAsked : secondAsked)
					= window->fAsked.load();
				if (window == first)
					firstAskedIn = window->fAskedInThread.load();
				destroyed++;
			};
		}
		first->fAgree = false;
		firstThread = first->Run();
		second->Run();
		EXPECT_EQ(app.CountWindows(), 2);
		EXPECT_EQ(app.WindowAt(0), reinterpret_cast<BWindow*>(first));
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	};
	// Called twice: the first window refuses, giving false, then agrees to the repeated request,
	// giving true. That makes two questions for the first window and one for the second.
	app.fOnQuitRequested = [&](bool agreed) {
		results.push_back(agreed);
		if (!agreed) {
			// Nothing went away, and the window after the refusing one
			// was not asked.
			EXPECT_EQ(app.CountWindows(), 2);
			EXPECT_EQ(destroyed.load(), 0);
			EXPECT_EQ(second->fAsked.load(), 0);
			first->fAgree = true;
			be_app_messenger.SendMessage(B_QUIT_REQUESTED);
		}
	};
	RunApp(app);

	EXPECT_EQ(results, (std::vector<bool>{ false, true }));
	EXPECT_EQ(destroyed.load(), 2);
	EXPECT_EQ(firstAsked.load(), 2);
	EXPECT_EQ(secondAsked.load(), 1);
	EXPECT_EQ(firstAskedIn.load(), firstThread.load());
}


TEST_F(ApplicationTest, WindowNeverShownIsAskedAndDeletedByTheApplication)
{
	TestApp app;
	std::atomic<bool> destroyed{false};
	std::atomic<thread_id> askedIn{-1};
	app.fOnReady = [&] {
		TestWindow* window = new TestWindow("hidden");
		window->fQuitApplication = false;
		window->fOnDestroyed = [&, window] {
			askedIn = window->fAskedInThread.load();
			destroyed = true;
		};
		// Left locked by this thread and never run, like a window that
		// was never shown.
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	};
	RunApp(app);
	EXPECT_TRUE(destroyed.load());
	// With no thread of its own, the window is asked in the application's thread, which is this
	// one.
	EXPECT_EQ(askedIn.load(), find_thread(NULL));
}


TEST_F(ApplicationTest, QuitFromAnotherThreadEndsRun)
{
	TestApp app;
	std::thread quitter;
	app.fOnReady = [&] {
		quitter = std::thread([] {
			// The lock has to be held before Quit(). A failed assertion leaves only this lambda,
			// so Run() would then end by its watchdog.
			ASSERT_TRUE(be_app->Lock());
			be_app->Quit();
		});
	};
	RunApp(app);
	Watchdog watchdog("the quitting thread");
	// Joined before the std::thread is destroyed, since destroying a joinable one terminates the
	// program.
	quitter.join();
}


TEST_F(ApplicationTest, PulsesArriveAtTheRateSet)
{
	class PulsingApp : public TestApp {
	public:
		void Pulse() override
		{
			// Quitting from within the third pulse keeps the count at exactly 3.
			if (++fPulses == 3)
				Quit();
		}
		int fPulses = 0;
	};

	PulsingApp app;
	app.fOnReady = [&] { app.SetPulseRate(1000); };
	RunApp(app);
	EXPECT_EQ(app.fPulses, 3);
}
