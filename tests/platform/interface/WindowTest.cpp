// SPDX-License-Identifier: MIT
/*
 * Window geometry before and after Show, the window's thread, closing, and
 * the screen.
 */
#include <Window.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include <Message.h>
#include <Screen.h>
#include <View.h>

#include <TestDriver.h>

#include "HeadlessBackend.h"
#include "InterfaceTestSupport.h"


using namespace InterfaceTest;
using BPrivate::TestDriver;


namespace {


// The screen tests expect the default size, whatever the caller's shell
// says; this runs before the display opens.
const int sScreenDefault = unsetenv("LIBBE_SCREEN");


// Writes its hooks to a log that also notes the calling thread. The log and the signal are held by
// reference and are used up to the destructor, which may run in the window's thread, so both must
// outlive the window; tests declare them first and wait for the signal before they return.
class ThreadWindow : public BWindow {
public:
	ThreadWindow(Log& log, Signal& destroyed, bool agreeToQuit = true,
			uint32 flags = 0)
		:
		BWindow(BRect(100, 100, 399, 299), "Thread test", B_TITLED_WINDOW,
			flags),
		fAgreeToQuit(agreeToQuit),
		fLog(log),
		fDestroyed(destroyed)
	{
	}

	~ThreadWindow() override
	{
		// The entry must come before the signal: a test woken by Raise() reads the log at once and
		// expects to find "destroyed" in it.
		fLog.Add("destroyed");
		fDestroyed.Raise();
	}

	void MessageReceived(BMessage* message) override
	{
		// Only the test's own message is taken here. The rest must reach BWindow, which handles
		// the system messages.
		if (message->what == 'test') {
			fLog.Add("message");
			return;
		}
		BWindow::MessageReceived(message);
	}

	bool QuitRequested() override
	{
		fLog.Add("quit requested");
		return fAgreeToQuit.load();
	}

	void WindowActivated(bool active) override
	{
		fLog.Add(active ? "activated" : "deactivated");
	}

	// Atomic because the test's thread changes it while the window's thread may be reading it in
	// QuitRequested().
	std::atomic<bool>	fAgreeToQuit;

private:
	Log&				fLog;
	Signal&				fDestroyed;
};


// Logs one "draw" for each call of Draw(). It needs B_WILL_DRAW, without which a view's Draw() is
// not called.
class DrawCounter : public BView {
public:
	DrawCounter(BRect frame, Log& log)
		:
		BView(frame, "counter", B_FOLLOW_ALL_SIDES, B_WILL_DRAW),
		fLog(log)
	{
	}

	void Draw(BRect) override
	{
		SetHighColor(255, 0, 0);
		FillRect(Bounds());
		fLog.Add("draw");
	}

private:
	Log&	fLog;
};


TEST(WindowTest, GeometryIsTheRoundedContentAreaAndChangesBeforeShow)
{
	// Each edge is rounded to the nearest whole number: 100.4 to 100, 99.6 to 100, 399.4 to 399
	// and 299.2 to 299.
	BWindow* window = new BWindow(BRect(100.4f, 99.6f, 399.4f, 299.2f),
		"Geometry", B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
	BView* background = new BView(window->Bounds(), "", B_FOLLOW_ALL_SIDES,
		B_WILL_DRAW);
	window->AddChild(background);

	EXPECT_EQ(window->Frame(), BRect(100, 100, 399, 299));
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 299, 199));
	EXPECT_TRUE(window->IsHidden());
	EXPECT_STREQ(window->Title(), "Geometry");

	// B_NOT_RESIZABLE stops the user only.
	window->ResizeTo(180, 90);
	// The left-top stays, so right is 100 + 180 = 280 and bottom 100 + 90 = 190. The background
	// follows all sides and takes the new size with it.
	EXPECT_EQ(window->Frame(), BRect(100, 100, 280, 190));
	EXPECT_EQ(background->Frame(), window->Bounds());

	window->MoveTo(BPoint(50, 60));
	EXPECT_EQ(window->Frame(), BRect(50, 60, 230, 150));
	window->MoveTo(10.6f, 20.2f);
	// Moves round as well: 10.6 becomes 11 and 20.2 becomes 20, so the whole-number MoveBy() below
	// lands exactly on 0, 0.
	EXPECT_EQ(window->Frame().LeftTop(), BPoint(11, 20));
	window->MoveBy(-11, -20);
	window->ResizeBy(1, 1);
	EXPECT_EQ(window->Frame(), BRect(0, 0, 181, 91));

	// A corner that is not a number stays one, so that comparing the frame
	// with the screen fails as the caller expects.
	window->MoveTo(NAN, 5);
	// Every ordered comparison with NAN is false, so the check is written as a failed "<=" rather
	// than as ">", which would be false too.
	EXPECT_FALSE(window->Frame().right <= 1023.0f);
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 181, 91)) << "the size survives";
	window->MoveTo(40, 50);
	// The size kept through the NAN position is used again: 40 + 181 = 221 and 50 + 91 = 141.
	EXPECT_EQ(window->Frame(), BRect(40, 50, 221, 141));
	// The window was never shown, so this thread still holds the lock from construction that
	// Quit() requires.
	window->Quit();
}


TEST(WindowTest, ScreenFrameComesFromTheDisplay)
{
	(void)sScreenDefault;
	BScreen screen(B_MAIN_SCREEN_ID);
	EXPECT_TRUE(screen.IsValid());
	// The last column and row belong to the frame, so 1024 by 768 pixels end at 1023 and 767.
	EXPECT_EQ(screen.Frame(), BRect(0, 0, 1023, 767));

	// An id that belongs to no screen gives an invalid object, whose frame is still readable and
	// has zero width and height.
	screen_id other = {7};
	BScreen invalid(other);
	EXPECT_FALSE(invalid.IsValid());
	EXPECT_EQ(invalid.Frame(), BRect(0, 0, 0, 0));
}


// A setting's text, NULL when it is not set, and the screen frame it must give.
struct ScreenSizeCase {
	const char*	text;
	BRect		frame;
};


TEST(WindowTest, ScreenSizeSetting)
{
	// A good size gives edges one less than its pixel counts, so 800x600 ends at 799, 599 and 1X1
	// is a valid screen of one pixel. A text that is incomplete, not positive, too large or
	// followed by anything else gives the whole default; no part of it is used, not even the valid
	// 600 in "0x600".
	const ScreenSizeCase cases[] = {
		{NULL, BRect(0, 0, 1023, 767)},
		{"800x600", BRect(0, 0, 799, 599)},
		{"1X1", BRect(0, 0, 0, 0)},
		{"", BRect(0, 0, 1023, 767)},
		{"800", BRect(0, 0, 1023, 767)},
		{"0x600", BRect(0, 0, 1023, 767)},
		{"-5x600", BRect(0, 0, 1023, 767)},
		{"800x600junk", BRect(0, 0, 1023, 767)},
		{"99999999999x2", BRect(0, 0, 1023, 767)},
	};
	for (const ScreenSizeCase& test : cases) {
		SCOPED_TRACE(test.text != NULL ? test.text : "(unset)");
		EXPECT_EQ(BPrivate::HeadlessBackend::ParseScreenSize(test.text),
			test.frame);
	}
}


TEST(WindowTest, ShowStartsTheWindowThreadWhereHooksRun)
{
	Log log;
	Signal destroyed;
	ThreadWindow* window = new ThreadWindow(log, destroyed);
	DrawCounter* counter = new DrawCounter(window->Bounds(), log);
	window->AddChild(counter);
	// The creating thread holds the lock from the start, so views can be added without taking it.
	EXPECT_TRUE(window->IsLocked()) << "constructed locked";
	EXPECT_LT(window->Thread(), 0) << "no thread before Show";

	window->Show();
	// The thread id is read only now, because the window gets its thread in Show().
	thread_id thread = window->Thread();
	ASSERT_GE(thread, 0);
	EXPECT_NE(thread, find_thread(NULL));
	EXPECT_FALSE(window->IsLocked()) << "Show unlocks";
	EXPECT_FALSE(window->IsHidden());

	window->PostMessage('test');
	TestDriver driver(kTimeout);
	// The log is filled by another thread, so it is read only after Sync() has returned
	// successfully.
	ASSERT_EQ(driver.Sync(), B_OK);

	std::vector<std::string> entries = log.Entries();
	std::vector<thread_id> threads = log.Threads();
	ASSERT_FALSE(entries.empty());
	// Entries and thread ids run in parallel: the id at index i belongs to the entry at index i.
	for (size_t i = 0; i < entries.size(); i++) {
		SCOPED_TRACE(entries[i]);
		EXPECT_EQ(threads[i], thread);
	}
	EXPECT_NE(std::find(entries.begin(), entries.end(), "activated"),
		entries.end());
	EXPECT_NE(std::find(entries.begin(), entries.end(), "draw"), entries.end());
	EXPECT_NE(std::find(entries.begin(), entries.end(), "message"), entries.end());

	// A view invalidated from outside redraws in the window's thread.
	log.Clear();
	{
		// Invalidate() needs the window's lock. The inner scope gives it back before Sync(), as
		// the window's thread needs the same lock to draw.
		WindowLocker locker(window);
		ASSERT_TRUE(locker.IsLocked());
		counter->Invalidate();
	}
	ASSERT_EQ(driver.Sync(), B_OK);
	// Exactly one entry: the log was cleared, and a single Invalidate() leads to a single Draw().
	EXPECT_EQ(log.Entries(), std::vector<std::string>{"draw"});
	EXPECT_EQ(log.Threads(), std::vector<thread_id>{thread});

	// Show() gave up the lock, so this thread must take it again before Quit().
	ASSERT_TRUE(window->LockWithTimeout(kTimeout) == B_OK);
	window->Quit();
	EXPECT_TRUE(destroyed.Wait());
}


// Hands a message on to itself, step after step, and writes each down.
class ChainWindow : public BWindow {
public:
	// The base class is complete before fCounter is made, so Bounds() already gives the content
	// area. AddChild() then hands the counter to the window; fCounter is only a borrowed pointer.
	ChainWindow(Log& log, int32 steps)
		:
		BWindow(BRect(100, 100, 299, 199), "Chain test", B_TITLED_WINDOW, 0),
		fLog(log),
		fSteps(steps),
		fCounter(new DrawCounter(Bounds(), log))
	{
		AddChild(fCounter);
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != 'step') {
			BWindow::MessageReceived(message);
			return;
		}
		int32 step = -1;
		message->FindInt32("step", &step);
		fLog.Add("step " + std::to_string(step));
		// Only the first step asks for a redraw, so one draw is pending while the chain goes on.
		if (step == 0)
			fCounter->Invalidate();
		// The last step posts nothing, which ends the chain. With 200 steps the handler logs "step
		// 0" to "step 200", and the signal comes after the last entry.
		if (step == fSteps) {
			fDone.Raise();
			return;
		}
		BMessage next('step');
		next.AddInt32("step", step + 1);
		// The next step is queued before this handler returns, so the window never finds its queue
		// empty until the chain ends. PostMessage() sends a copy, so the local message may go out
		// of scope.
		PostMessage(&next);
	}

	Signal				fDone;

private:
	Log&				fLog;
	int32				fSteps;
	DrawCounter*		fCounter;
};


TEST(WindowTest, DrawsAfterWhatItsHandlersPostedYetWhileKeptBusy)
{
	// What a handler invalidates is drawn once the messages it posted have
	// been handled (a control's invocation goes before its redraw), but a
	// window that is never idle still draws.
	Log log;
	const int32 kSteps = 200;
	ChainWindow* window = new ChainWindow(log, kSteps);
	window->Show();
	TestDriver driver(kTimeout);
	// The window's first drawing must be over before the log is cleared; otherwise its "draw"
	// could be taken for the one that step 0 asks for.
	ASSERT_EQ(driver.Sync(), B_OK);
	log.Clear();

	BMessage first('step');
	first.AddInt32("step", 0);
	window->PostMessage(&first);
	ASSERT_TRUE(window->fDone.Wait());
	ASSERT_EQ(driver.Sync(), B_OK);

	std::vector<std::string> entries = log.Entries();
	// Gives the position of an entry's first occurrence, or the number of entries when there is
	// none.
	auto at = [&](const std::string& entry) {
		return std::find(entries.begin(), entries.end(), entry) - entries.begin();
	};
	// This must be checked first: a missing "draw" would get the position past the end and so pass
	// the next comparison.
	ASSERT_LT(at("draw"), (long)entries.size()) << "never drawn";
	// Step 1 was posted by the handler that invalidated the view, so it goes first. The draw must
	// still come before the last step, that is, while messages keep arriving.
	EXPECT_GT(at("draw"), at("step 1"));
	EXPECT_LT(at("draw"), at("step " + std::to_string(kSteps)));

	ASSERT_TRUE(window->LockWithTimeout(kTimeout) == B_OK);
	window->Quit();
}


TEST(WindowTest, ShowingActivatesAndHidingHandsActivationOn)
{
	Log firstLog;
	Log secondLog;
	Signal firstGone;
	Signal secondGone;
	ThreadWindow* first = new ThreadWindow(firstLog, firstGone);
	ThreadWindow* second = new ThreadWindow(secondLog, secondGone);
	TestDriver driver(kTimeout);

	first->Show();
	second->Show();
	ASSERT_EQ(driver.Sync(), B_OK);
	// Showing the second window takes activation from the first, which therefore logs both
	// changes.
	EXPECT_EQ(firstLog.Entries(),
		(std::vector<std::string>{"activated", "deactivated"}));
	EXPECT_EQ(secondLog.Entries(), std::vector<std::string>{"activated"});

	{
		WindowLocker locker(second);
		ASSERT_TRUE(locker.IsLocked());
		// Hide() is called from outside the window's thread and so needs the lock; the scope ends
		// before Sync() so that the window can go on working.
		second->Hide();
	}
	ASSERT_EQ(driver.Sync(), B_OK);
	// The logs are not cleared in between, so each comparison covers the window's whole history.
	EXPECT_EQ(firstLog.Entries(), (std::vector<std::string>{"activated",
		"deactivated", "activated"}));
	EXPECT_EQ(secondLog.Entries(),
		(std::vector<std::string>{"activated", "deactivated"}));

	// The window left behind is the active one.
	{
		WindowLocker locker(first);
		EXPECT_TRUE(first->IsActive());
	}

	ASSERT_TRUE(first->LockWithTimeout(kTimeout) == B_OK);
	first->Quit();
	ASSERT_TRUE(second->LockWithTimeout(kTimeout) == B_OK);
	second->Quit();
	// Both signals and logs are locals that the destructors write to, so the test may not end
	// before both windows are gone.
	EXPECT_TRUE(firstGone.Wait());
	EXPECT_TRUE(secondGone.Wait());
}


// One way of asking a window to close, the window's flags and whether it must go away.
struct CloseCase {
	const char*	what;
	const char*	key;		// NULL: the close box
	uint32		flags;
	bool		closes;
};


TEST(WindowTest, CloseAsksTheWindowAndDestroysItInItsThread)
{
	const CloseCase cases[] = {
		{"close box", NULL, 0, true},
		{"Command-W", "Command+w", 0, true},
		{"Command-W, not closable", "Command+w", B_NOT_CLOSABLE, false},
		{"plain w", "w", 0, false},
	};
	for (const CloseCase& test : cases) {
		SCOPED_TRACE(test.what);
		Log log;
		Signal destroyed;
		ThreadWindow* window = new ThreadWindow(log, destroyed, true,
			test.flags);
		window->Show();
		// Taken before the close request, since the window pointer may be dead soon after it.
		thread_id thread = window->Thread();
		TestDriver driver(kTimeout);
		ASSERT_EQ(driver.Sync(), B_OK);

		if (test.key == NULL)
			driver.Close();
		else
			ASSERT_EQ(driver.Key(test.key), B_OK);

		if (test.closes) {
			// From here on the window is gone, and only the log, the signal and the saved thread
			// id may be used.
			ASSERT_TRUE(destroyed.Wait());
			std::vector<std::string> entries = log.Entries();
			std::vector<thread_id> threads = log.Threads();
			// Guards the index below: with fewer than two entries, size() - 2 would wrap around to
			// a huge number.
			ASSERT_GE(entries.size(), 2u);
			EXPECT_EQ(entries[entries.size() - 2], "quit requested");
			EXPECT_EQ(entries.back(), "destroyed");
			EXPECT_EQ(threads.back(), thread);
		} else {
			// That nothing was asked can only be judged once the key has been dealt with, hence
			// the Sync() before the log is read.
			ASSERT_EQ(driver.Sync(), B_OK);
			std::vector<std::string> entries = log.Entries();
			EXPECT_EQ(std::find(entries.begin(), entries.end(),
				"quit requested"), entries.end());
			// The window is still there and must be ended by hand. Quit() does not ask
			// QuitRequested(), so it works whatever the window would answer.
			ASSERT_TRUE(window->LockWithTimeout(kTimeout) == B_OK);
			window->Quit();
			ASSERT_TRUE(destroyed.Wait());
		}
	}
}


TEST(WindowTest, RefusingToQuitKeepsTheWindow)
{
	Log log;
	Signal destroyed;
	ThreadWindow* window = new ThreadWindow(log, destroyed, false);
	window->Show();
	TestDriver driver(kTimeout);

	driver.Close();
	ASSERT_EQ(driver.Sync(), B_OK);
	std::vector<std::string> entries = log.Entries();
	// The request is the last entry, so no "destroyed" followed the refusal.
	EXPECT_EQ(entries.back(), "quit requested");
	{
		WindowLocker locker(window);
		ASSERT_TRUE(locker.IsLocked());
		EXPECT_FALSE(window->IsHidden());
	}

	// The same window is asked again, which shows that a refusal leaves it able to close later.
	window->fAgreeToQuit = true;
	driver.Close();
	EXPECT_TRUE(destroyed.Wait());
}


}	// namespace
