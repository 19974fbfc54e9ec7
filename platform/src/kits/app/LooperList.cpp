// SPDX-License-Identifier: MIT
#include "LooperList.h"

#include <algorithm>

#include "Deadline.h"


namespace BPrivate {




// #pragma mark - LooperLock


status_t
LooperLock::Acquire(bigtime_t timeout)
{
	thread_id self = find_thread(NULL);
	bigtime_t deadline = deadline_after(timeout);

	std::unique_lock<std::mutex> lock(fLock);
	if (fDead)
		return B_BAD_VALUE;
	if (fOwner == self) {
		fCount++;
		return B_OK;
	}
	fRequests++;
	bool free = wait_until_deadline(fReleased, lock, deadline,
		[this] { return fOwner == -1 || fDead; });
	fRequests--;
	if (!free)
		return timeout == 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
	if (fDead)
		return B_BAD_VALUE;
	fOwner = self;
	fCount = 1;
	return B_OK;
}


void
LooperLock::Release()
{
	std::lock_guard<std::mutex> lock(fLock);
	// An unbalanced Unlock() from a thread that does not hold the lock is
	// ignored rather than allowed to break another thread's lock.
	if (fOwner != find_thread(NULL))
		return;
	if (--fCount == 0) {
		fOwner = -1;
		fReleased.notify_all();
	}
}


int32
LooperLock::ReleaseAll()
{
	std::lock_guard<std::mutex> lock(fLock);
	if (fOwner != find_thread(NULL))
		return 0;
	int32 count = fCount;
	fCount = 0;
	fOwner = -1;
	fReleased.notify_all();
	return count;
}


void
LooperLock::Restore(int32 count)
{
	if (count <= 0 || Acquire(B_INFINITE_TIMEOUT) != B_OK)
		return;
	std::lock_guard<std::mutex> lock(fLock);
	fCount = count;
}


void
LooperLock::Kill()
{
	std::lock_guard<std::mutex> lock(fLock);
	fDead = true;
	fOwner = -1;
	fCount = 0;
	fReleased.notify_all();
}


bool
LooperLock::IsHeldByCaller() const
{
	std::lock_guard<std::mutex> lock(fLock);
	return fOwner != -1 && fOwner == find_thread(NULL);
}


thread_id
LooperLock::Owner() const
{
	std::lock_guard<std::mutex> lock(fLock);
	return fOwner;
}


int32
LooperLock::Count() const
{
	std::lock_guard<std::mutex> lock(fLock);
	return fCount;
}


int32
LooperLock::Requests() const
{
	// The holder counts as a request too, as on the platform.
	std::lock_guard<std::mutex> lock(fLock);
	return fRequests + (fOwner != -1 ? 1 : 0);
}


// #pragma mark - MessageQueue


MessageQueue::MessageQueue()
{
	sem_init(&fWake, 0, 0);
}


MessageQueue::~MessageQueue()
{
	sem_destroy(&fWake);
}


status_t
MessageQueue::Push(std::unique_ptr<BMessage> message)
{
	if (!message)
		return B_BAD_VALUE;
	bool wake = false;
	{
		std::lock_guard<std::mutex> lock(fLock);
		if (fClosed)
			return B_BAD_PORT_ID;
		fMessages.push_back(std::move(message));
		// One wake-up for the looper asleep; the messages that follow
		// before it runs need none (each would be a system call).
		wake = fSleeping && !fWoken;
		fWoken = fWoken || wake;
	}
	// After letting go of the lock, so that the looper does not wake up
	// only to wait for it.
	if (wake)
		sem_post(&fWake);
	return B_OK;
}


std::unique_ptr<BMessage>
MessageQueue::Pop(bigtime_t deadline)
{
	while (true) {
		{
			std::lock_guard<std::mutex> lock(fLock);
			if (!fMessages.empty())
				return _TakeLocked();
			if (deadline != B_INFINITE_TIMEOUT && system_time() >= deadline) {
				fSleeping = false;
				return NULL;
			}
			// The next message must wake it. A wake-up left over from a
			// wait that ended at its deadline only makes one more round.
			fSleeping = true;
			fWoken = false;
		}
		_Sleep(deadline);
	}
}


std::unique_ptr<BMessage>
MessageQueue::_TakeLocked()
{
	fSleeping = false;
	fWoken = false;
	std::unique_ptr<BMessage> message = std::move(fMessages.front());
	fMessages.pop_front();
	return message;
}


void
MessageQueue::_Sleep(bigtime_t deadline)
{
	if (deadline == B_INFINITE_TIMEOUT) {
		// Interrupted by a signal or not, the caller looks at the queue
		// again.
		sem_wait(&fWake);
		return;
	}
	// system_time() is the monotonic clock in microseconds.
	struct timespec until;
	until.tv_sec = (time_t)(deadline / 1000000);
	until.tv_nsec = (long)(deadline % 1000000) * 1000;
	sem_clockwait(&fWake, CLOCK_MONOTONIC, &until);
}


bool
MessageQueue::IsEmpty() const
{
	std::lock_guard<std::mutex> lock(fLock);
	return fMessages.empty();
}


std::deque<std::unique_ptr<BMessage>>
MessageQueue::Close()
{
	std::lock_guard<std::mutex> lock(fLock);
	fClosed = true;
	return std::move(fMessages);
}


// #pragma mark - LooperList


LooperList&
LooperList::Default()
{
	// Never destroyed: looper threads the program never quit may still
	// post or look loopers up while the process runs its exit handlers.
	static LooperList* sList = new LooperList;
	return *sList;
}


void
LooperList::Add(const std::shared_ptr<LooperState>& state)
{
	std::lock_guard<std::mutex> lock(fLock);
	state->token = fNextToken;
	fNextToken = fNextToken == INT32_MAX ? 1 : fNextToken + 1;
	state->registered = true;
	fLoopers.push_back(state);
}


void
LooperList::Remove(const std::shared_ptr<LooperState>& state)
{
	std::lock_guard<std::mutex> lock(fLock);
	state->registered = false;
	state->window = NULL;
	fLoopers.erase(std::remove(fLoopers.begin(), fLoopers.end(), state),
		fLoopers.end());
}


std::shared_ptr<LooperState>
LooperList::Find(int32 token) const
{
	std::lock_guard<std::mutex> lock(fLock);
	for (const auto& state : fLoopers) {
		if (state->token == token)
			return state;
	}
	return NULL;
}


std::shared_ptr<LooperState>
LooperList::Find(const BLooper* looper) const
{
	if (looper == NULL)
		return NULL;
	std::lock_guard<std::mutex> lock(fLock);
	for (const auto& state : fLoopers) {
		if (state->looper == looper)
			return state;
	}
	return NULL;
}


std::shared_ptr<LooperState>
LooperList::FindByThread(thread_id thread) const
{
	std::lock_guard<std::mutex> lock(fLock);
	for (const auto& state : fLoopers) {
		if (state->thread == thread && state->threadRunning)
			return state;
	}
	return NULL;
}


status_t
LooperList::Post(int32 token, std::unique_ptr<BMessage> message)
{
	std::shared_ptr<LooperState> state = Find(token);
	if (!state)
		return B_BAD_PORT_ID;
	// The queue is closed before the looper is taken off the list, so a
	// message is either handled or dropped with its sender told.
	return state->queue.Push(std::move(message));
}


void
LooperList::SetWindow(const BLooper* looper, BWindow* window)
{
	std::lock_guard<std::mutex> lock(fLock);
	for (const auto& state : fLoopers) {
		if (state->looper == looper)
			state->window = window;
	}
}


std::vector<std::shared_ptr<LooperState>>
LooperList::Windows() const
{
	std::lock_guard<std::mutex> lock(fLock);
	std::vector<std::shared_ptr<LooperState>> windows;
	for (const auto& state : fLoopers) {
		if (state->window != NULL && !state->quitting)
			windows.push_back(state);
	}
	return windows;
}


bool
LooperList::IsWindowState(const LooperState& state) const
{
	std::lock_guard<std::mutex> lock(fLock);
	return state.window != NULL;
}


BWindow*
LooperList::WindowOf(const LooperState& state) const
{
	std::lock_guard<std::mutex> lock(fLock);
	return state.window;
}


void
LooperList::ThreadStarted(const std::shared_ptr<LooperState>& state,
	thread_id thread)
{
	std::lock_guard<std::mutex> lock(fLock);
	state->thread = thread;
	state->threadRunning = true;
	fRunning.push_back(state);
}


void
LooperList::ThreadEnded(const std::shared_ptr<LooperState>& state)
{
	std::lock_guard<std::mutex> lock(fLock);
	state->threadRunning = false;
	fRunning.erase(std::remove(fRunning.begin(), fRunning.end(), state),
		fRunning.end());
	fThreadEnded.notify_all();
}


void
LooperList::WaitForThreadEnd(LooperState& state)
{
	std::unique_lock<std::mutex> lock(fLock);
	fThreadEnded.wait(lock, [&state] { return !state.threadRunning; });
}


std::string
LooperList::ThreadName(const LooperState& state) const
{
	std::lock_guard<std::mutex> lock(fLock);
	return state.threadName;
}


thread_id
LooperList::SetThreadName(LooperState& state, const char* name)
{
	std::lock_guard<std::mutex> lock(fLock);
	state.threadName = name != NULL ? name : "";
	return state.threadRunning ? state.thread : -1;
}


thread_id
LooperList::Thread(const LooperState& state) const
{
	std::lock_guard<std::mutex> lock(fLock);
	return state.thread;
}


bool
LooperList::IsThreadRunning(const LooperState& state) const
{
	std::lock_guard<std::mutex> lock(fLock);
	return state.threadRunning;
}


bool
LooperList::SetQuitting(LooperState& state)
{
	std::lock_guard<std::mutex> lock(fLock);
	return !state.quitting.exchange(true);
}


bool
LooperList::IsQuitting(const BLooper* looper) const
{
	std::lock_guard<std::mutex> lock(fLock);
	for (const auto& state : fLoopers) {
		if (state->looper == looper)
			return state->quitting;
	}
	return true;
}


void
LooperList::WaitForQuittingLoopers()
{
	// A looper's thread is marked ended only after the looper has been
	// deleted, so this waits for every destructor too.
	thread_id self = find_thread(NULL);
	std::unique_lock<std::mutex> lock(fLock);
	fThreadEnded.wait(lock, [this, self] {
		for (const auto& state : fRunning) {
			if (state->quitting && state->threadRunning
				&& state->thread != self)
				return false;
		}
		return true;
	});
}


bigtime_t
LooperList::PulseRate(const LooperState& state) const
{
	return state.pulseRate.load(std::memory_order_relaxed);
}


void
LooperList::SetPulseRate(LooperState& state, bigtime_t rate)
{
	std::lock_guard<std::mutex> lock(fLock);
	state.pulseRate = rate;
}


}	// namespace BPrivate
