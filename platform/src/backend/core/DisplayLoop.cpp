// SPDX-License-Identifier: MIT
/*
 * The display's thread and its loop.
 */
#include "DisplayLoop.h"

#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>


namespace BPrivate {


namespace {


bigtime_t
Now()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}


}	// namespace


DisplayLoop::DisplayLoop()
	:
	fWakeFD(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
	fWakePending(false),
	fQuit(false),
	fEnded(false),
	fNextToken(1)
{
}


DisplayLoop::~DisplayLoop()
{
	if (!fThread.IsCurrent())
		Quit(B_INFINITE_TIMEOUT);
	if (fWakeFD >= 0)
		close(fWakeFD);
}


status_t
DisplayLoop::Start(const char* name, Host& host, Finish finish)
{
	if (fWakeFD < 0)
		return B_NO_MORE_FDS;
	return fThread.Start(name, [this, &host, finish = std::move(finish)] {
		_Run(host, finish);
	});
}


void
DisplayLoop::Post(Command command)
{
	std::lock_guard<std::mutex> locker(fLock);
	if (fEnded || fQuit)
		return;
	fCommands.push_back(std::move(command));
	_Wake();
}


bool
DisplayLoop::Quit(bigtime_t timeout)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		fQuit = true;
		_Wake();
	}
	return fThread.Wait(timeout);
}


DisplayLoop::timer_token
DisplayLoop::AddTimer(bigtime_t delay, Command command)
{
	timer_token token = fNextToken++;
	if (fNextToken <= 0)
		fNextToken = 1;
	fTimers.push_back({token, Now() + std::max<bigtime_t>(0, delay),
		std::move(command)});
	return token;
}


void
DisplayLoop::CancelTimer(timer_token token)
{
	fTimers.erase(std::remove_if(fTimers.begin(), fTimers.end(),
		[token](const Timer& timer) { return timer.token == token; }),
		fTimers.end());
}


void
DisplayLoop::_Run(Host& host, const Finish& finish)
{
	bool lost = false;
	while (_RunCommands()) {
		_RunTimers();
		// What commands and timers asked of the host goes out before the
		// thread sleeps, and what the host library read on the way, while
		// waiting for a reply, is handled first.
		if (!host.PrepareToSleep()) {
			lost = true;
			break;
		}

		short wanted = POLLIN | (host.WantsToWrite() ? POLLOUT : 0);
		struct pollfd descriptors[2] = {
			{fWakeFD, POLLIN, 0},
			{host.ConnectionFD(), wanted, 0}
		};
		int result = poll(descriptors, 2, _PollTimeout());
		if (result < 0 && errno != EINTR) {
			// Still told, so that it can end what it prepared for sleeping.
			host.HandleEvents(false);
			lost = true;
			break;
		}
		if (result > 0 && (descriptors[0].revents & POLLIN) != 0) {
			uint64_t count;
			while (read(fWakeFD, &count, sizeof(count)) > 0) {
			}
			std::lock_guard<std::mutex> locker(fLock);
			fWakePending = false;
		}
		short connection = result > 0 ? descriptors[1].revents : 0;
		if (!host.HandleEvents((connection & (POLLIN | POLLHUP)) != 0)
			|| (connection & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
			// A host library that did not notice its socket broke would
			// have the loop wake at once, for ever.
			lost = true;
			break;
		}
	}

	{
		std::lock_guard<std::mutex> locker(fLock);
		fEnded = true;
		fCommands.clear();
	}
	fTimers.clear();
	finish(lost);
}


bool
DisplayLoop::_RunCommands()
{
	std::vector<Command> commands;
	{
		std::lock_guard<std::mutex> locker(fLock);
		if (fQuit)
			return false;
		commands.swap(fCommands);
	}
	for (Command& command : commands)
		command();
	std::lock_guard<std::mutex> locker(fLock);
	return !fQuit;
}


void
DisplayLoop::_RunTimers()
{
	bigtime_t now = Now();
	// A timer's command may add or cancel timers, so each due one is taken
	// out before it runs.
	while (true) {
		auto due = std::find_if(fTimers.begin(), fTimers.end(),
			[now](const Timer& timer) { return timer.when <= now; });
		if (due == fTimers.end())
			break;
		Command command = std::move(due->command);
		fTimers.erase(due);
		command();
	}
}


int
DisplayLoop::_PollTimeout() const
{
	if (fTimers.empty())
		return -1;
	bigtime_t next = fTimers.front().when;
	for (const Timer& timer : fTimers)
		next = std::min(next, timer.when);
	bigtime_t wait = next - Now();
	if (wait <= 0)
		return 0;
	// Rounded up: waking a little early would only sleep again at once.
	return (int)std::min<bigtime_t>((wait + 999) / 1000, INT32_MAX);
}


void
DisplayLoop::_Wake()
{
	if (fWakePending)
		return;
	fWakePending = true;
	uint64_t one = 1;
	// Full means a wake-up is pending anyway.
	(void)!write(fWakeFD, &one, sizeof(one));
}


}	// namespace BPrivate
