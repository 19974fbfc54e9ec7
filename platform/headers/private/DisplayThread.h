// SPDX-License-Identifier: MIT
/*
 * The thread a display backend runs on, started through the kernel kit so
 * that find_thread() and the team's thread list see it like every other.
 * Stop() waits with a deadline: a host that hangs must not hold up the
 * process's exit.
 */
#ifndef _DISPLAY_THREAD_H
#define _DISPLAY_THREAD_H


#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <OS.h>


namespace BPrivate {


class DisplayThread {
public:
								DisplayThread();
	// Waits for the thread however long it takes; never from the thread
	// itself.
								~DisplayThread();

	// Spawns the thread under name and lets it run body once. B_OK or the
	// kernel kit's error. At most once per object.
			status_t			Start(const char* name,
									std::function<void()> body);
	// Waits up to timeout (B_INFINITE_TIMEOUT: for ever) for body to
	// return; true when it has, or when there never was a thread.
			bool				Wait(bigtime_t timeout);
	// Whether the caller is the thread.
			bool				IsCurrent() const;

private:
								DisplayThread(const DisplayThread&) = delete;
			DisplayThread&		operator=(const DisplayThread&) = delete;

	static	int32				_Entry(void* data);

			std::function<void()> fBody;
			std::atomic<thread_id> fThread;
			std::mutex			fLock;
			std::condition_variable fDone;
			bool				fRunning;
			bool				fJoined;
};


}	// namespace BPrivate


#endif	// _DISPLAY_THREAD_H
