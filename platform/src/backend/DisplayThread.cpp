// SPDX-License-Identifier: MIT
/*
 * A display backend's thread.
 */
#include <DisplayThread.h>

#include <chrono>


namespace BPrivate {


DisplayThread::DisplayThread()
	:
	fThread(-1),
	fRunning(false),
	fJoined(false)
{
}


DisplayThread::~DisplayThread()
{
	if (!IsCurrent())
		Wait(B_INFINITE_TIMEOUT);
}


status_t
DisplayThread::Start(const char* name, std::function<void()> body)
{
	std::lock_guard<std::mutex> locker(fLock);
	if (fThread >= 0 || fRunning)
		return B_BUSY;

	fBody = std::move(body);
	thread_id thread = spawn_thread(&DisplayThread::_Entry, name,
		B_DISPLAY_PRIORITY, this);
	if (thread < 0)
		return thread;
	fThread = thread;
	fRunning = true;
	status_t status = resume_thread(thread);
	if (status != B_OK) {
		fRunning = false;
		fThread = -1;
		kill_thread(thread);
	}
	return status;
}


bool
DisplayThread::Wait(bigtime_t timeout)
{
	thread_id thread;
	{
		std::unique_lock<std::mutex> locker(fLock);
		if (timeout == B_INFINITE_TIMEOUT)
			fDone.wait(locker, [this] { return !fRunning; });
		else if (!fDone.wait_for(locker, std::chrono::microseconds(timeout),
				[this] { return !fRunning; })) {
			return false;
		}
		if (fThread < 0 || fJoined)
			return true;
		fJoined = true;
		thread = fThread;
	}
	// Only its last few instructions are left; this takes its exit status
	// off the kernel kit's table.
	status_t ignored;
	wait_for_thread(thread, &ignored);
	return true;
}


bool
DisplayThread::IsCurrent() const
{
	thread_id thread = fThread;
	return thread >= 0 && find_thread(NULL) == thread;
}


int32
DisplayThread::_Entry(void* data)
{
	DisplayThread* self = (DisplayThread*)data;
	self->fBody();
	// Told under the lock: once it is released, a waiter may delete self.
	std::lock_guard<std::mutex> locker(self->fLock);
	self->fRunning = false;
	self->fDone.notify_all();
	return 0;
}


}	// namespace BPrivate
