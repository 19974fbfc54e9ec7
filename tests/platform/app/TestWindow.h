// SPDX-License-Identifier: MIT
/*
 * A looper that the application counts as one of its windows, the way the
 * interface kit's BWindow registers itself, and that behaves like the
 * panel's window: closing it asks the application to quit too, and its
 * destructor does the last save.
 */
#ifndef TEST_WINDOW_H
#define TEST_WINDOW_H


#include <atomic>
#include <functional>

#include <Application.h>
#include <Looper.h>
#include <LooperPrivate.h>
#include <OS.h>


class BWindow;


class TestWindow : public BLooper {
public:
	explicit TestWindow(const char* name)
		:
		BLooper(name)
	{
		// Only stored and handed back by the kit, never used as a BWindow.
		BPrivate::LooperPrivate::RegisterWindow(this,
			reinterpret_cast<BWindow*>(this));
	}

	~TestWindow() override
	{
		BPrivate::LooperPrivate::UnregisterWindow(this);
		// A slow last save: the application must wait for it.
		snooze(fSaveDelay);
		if (fOnDestroyed)
			fOnDestroyed();
	}

	bool QuitRequested() override
	{
		fAsked++;
		fAskedInThread = find_thread(NULL);
		if (!fAgree)
			return false;
		if (fQuitApplication)
			be_app_messenger.SendMessage(B_QUIT_REQUESTED);
		return true;
	}

	std::atomic<int>		fAsked{0};
	std::atomic<thread_id>	fAskedInThread{-1};
	std::atomic<bool>		fAgree{true};
	bool					fQuitApplication = true;
	bigtime_t				fSaveDelay = 20000;
	std::function<void()>	fOnDestroyed;
};


#endif	// TEST_WINDOW_H
