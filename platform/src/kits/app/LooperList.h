// SPDX-License-Identifier: MIT
/*
 * The team's loopers: each looper's queue, lock and thread, reachable by
 * token so that a messenger can post to a looper that may be going away,
 * and the list of windows the application asks before it quits.
 */
#ifndef _LOOPER_LIST_H
#define _LOOPER_LIST_H


#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <Message.h>
#include <OS.h>
#include <SupportDefs.h>


class BLooper;
class BWindow;


namespace BPrivate {


// Internal messages of a looper's loop, never seen by handlers: end the
// loop, and wake it to look at its pulse rate again.
static const uint32 kQuitLooper = '_QIT';
static const uint32 kWakeLooper = '_WAK';


// The lock of a looper: owned by one thread at a time, nested per thread.
// It outlives its looper, so that a thread waiting for it when the looper is
// deleted wakes up and fails instead of touching freed memory.
class LooperLock {
public:
			status_t			Acquire(bigtime_t timeout);
			void				Release();
			// Gives up every nesting level the calling thread holds and
			// returns how many there were, for Restore().
			int32				ReleaseAll();
			void				Restore(int32 count);
			void				Kill();

			bool				IsHeldByCaller() const;
			thread_id			Owner() const;
			int32				Count() const;
			int32				Requests() const;

private:
	mutable	std::mutex			fLock;
			std::condition_variable fReleased;
			thread_id			fOwner = -1;
			int32				fCount = 0;
			int32				fRequests = 0;
			bool				fDead = false;
};


// The message queue of a looper. Unbounded: a post inside the team never
// blocks, so a looper posting to itself or to a looper that waits for it
// cannot deadlock.
//
// The looper sleeps on a semaphore of its own rather than on a condition
// variable of the queue's lock: woken from one, it would take the lock back
// marked as contended, and letting go of it would cost a system call with
// every message that wakes it.
class MessageQueue {
public:
								MessageQueue();
								~MessageQueue();
								MessageQueue(const MessageQueue&) = delete;
			MessageQueue&		operator=(const MessageQueue&) = delete;

			status_t			Push(std::unique_ptr<BMessage> message);
			// The next message, or NULL when the deadline passed first.
			// Only the looper's own thread takes messages.
			std::unique_ptr<BMessage> Pop(bigtime_t deadline);
			bool				IsEmpty() const;
			// Refuses further messages and hands back those still queued.
			std::deque<std::unique_ptr<BMessage>> Close();

private:
			std::unique_ptr<BMessage> _TakeLocked();
			void				_Sleep(bigtime_t deadline);

	mutable	std::mutex			fLock;
			sem_t				fWake;
			std::deque<std::unique_ptr<BMessage>> fMessages;
			bool				fClosed = false;
			// The looper waits for a message, and whether it was woken for
			// one since it last found the queue empty.
			bool				fSleeping = false;
			bool				fWoken = false;
};


struct LooperState {
			BLooper*			looper = NULL;
			BWindow*			window = NULL;
			int32				token = -1;
			// The looper's own token as a handler, for messages addressed
			// to the looper itself.
			int32				handlerToken = -1;
			LooperLock			lock;
			MessageQueue		queue;

	// Changed under the list's lock; atomic, since the looper's own thread
	// reads them with every message.
			std::atomic<bool>	quitting{false};
			std::atomic<bigtime_t> pulseRate{0};
	// Guarded by the list's lock.
			thread_id			thread = -1;
			bool				threadRunning = false;
			bool				registered = false;
	// The thread's name when it is not the looper's (a window's is
	// "w>" and its title).
			std::string			threadName;

	// The looper thread's own (LooperPrivate::SetIdleHook()): the hook and
	// how many messages were handled since it last ran.
			void				(*idleHook)(BLooper* looper) = NULL;
			int32				messagesSinceIdle = 0;
};


class LooperList {
public:
	static	LooperList&			Default();

			void				Add(const std::shared_ptr<LooperState>& state);
			void				Remove(const std::shared_ptr<LooperState>& state);

			std::shared_ptr<LooperState> Find(int32 token) const;
			std::shared_ptr<LooperState> Find(const BLooper* looper) const;
			std::shared_ptr<LooperState> FindByThread(thread_id thread) const;

			status_t			Post(int32 token,
									std::unique_ptr<BMessage> message);

			void				SetWindow(const BLooper* looper,
									BWindow* window);
			// Windows that have not begun to quit, in creation order.
			std::vector<std::shared_ptr<LooperState>> Windows() const;
			bool				IsWindowState(const LooperState& state) const;
			BWindow*			WindowOf(const LooperState& state) const;

	// Threads
			void				ThreadStarted(
									const std::shared_ptr<LooperState>& state,
									thread_id thread);
			void				ThreadEnded(
									const std::shared_ptr<LooperState>& state);
			void				WaitForThreadEnd(LooperState& state);
			std::string			ThreadName(const LooperState& state) const;
			// The running thread to rename, or -1 when there is none yet.
			thread_id			SetThreadName(LooperState& state,
									const char* name);
			thread_id			Thread(const LooperState& state) const;
			bool				IsThreadRunning(const LooperState& state) const;
			// Marks the looper as quitting; false when it already was.
			bool				SetQuitting(LooperState& state);
			bool				IsQuitting(const BLooper* looper) const;
			// Waits until no looper that has begun to quit is still running.
			void				WaitForQuittingLoopers();

			bigtime_t			PulseRate(const LooperState& state) const;
			void				SetPulseRate(LooperState& state,
									bigtime_t rate);

private:
	mutable	std::mutex			fLock;
			std::condition_variable fThreadEnded;
			std::vector<std::shared_ptr<LooperState>> fLoopers;
			// Loopers whose thread has not ended yet, on the list or not.
			std::vector<std::shared_ptr<LooperState>> fRunning;
			int32				fNextToken = 1;
};


}	// namespace BPrivate


#endif	// _LOOPER_LIST_H
