// SPDX-License-Identifier: MIT
/*
 * Small helpers for the application kit's tests: waits that always end,
 * and a watchdog for calls that block the test's own thread.
 */
#ifndef APP_TEST_SUPPORT_H
#define APP_TEST_SUPPORT_H


#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>


// Long enough for a loaded sanitizer build, short enough to fail a hung
// test in reasonable time.
static const std::chrono::seconds kDeadline(20);


// A flag one thread raises and another waits for, with a deadline.
class Event {
public:
	void Signal()
	{
		std::lock_guard<std::mutex> lock(fLock);
		fCount++;
		fChanged.notify_all();
	}

	bool Wait(int count = 1)
	{
		std::unique_lock<std::mutex> lock(fLock);
		return fChanged.wait_for(lock, kDeadline,
			[this, count] { return fCount >= count; });
	}

	int Count()
	{
		std::lock_guard<std::mutex> lock(fLock);
		return fCount;
	}

private:
	std::mutex				fLock;
	std::condition_variable	fChanged;
	int						fCount = 0;
};


// Aborts the test program when a blocking call (Run(), Quit()) of the
// test's own thread does not come back before the deadline.
class Watchdog {
public:
	explicit Watchdog(const char* what)
		:
		fWhat(what),
		fThread([this] {
			std::unique_lock<std::mutex> lock(fLock);
			if (!fDone.wait_for(lock, kDeadline, [this] { return fFinished; })) {
				fprintf(stderr, "watchdog: %s did not return in time\n", fWhat);
				abort();
			}
		})
	{
	}

	~Watchdog()
	{
		{
			std::lock_guard<std::mutex> lock(fLock);
			fFinished = true;
			fDone.notify_all();
		}
		fThread.join();
	}

private:
	const char*				fWhat;
	std::mutex				fLock;
	std::condition_variable	fDone;
	bool					fFinished = false;
	std::thread				fThread;
};


#endif	// APP_TEST_SUPPORT_H
