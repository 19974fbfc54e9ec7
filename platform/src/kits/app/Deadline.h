// SPDX-License-Identifier: MIT
/*
 * Waiting on a condition variable until a system_time() deadline, the way
 * the kits' timeouts count.
 */
#ifndef _DEADLINE_H
#define _DEADLINE_H


#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <OS.h>


namespace BPrivate {


// The deadline a relative timeout gives, B_INFINITE_TIMEOUT for none.
inline bigtime_t
deadline_after(bigtime_t timeout)
{
	if (timeout == B_INFINITE_TIMEOUT)
		return B_INFINITE_TIMEOUT;
	if (timeout < 0)
		timeout = 0;
	bigtime_t now = system_time();
	if (timeout > B_INFINITE_TIMEOUT - now)
		return B_INFINITE_TIMEOUT;
	return now + timeout;
}


// True when done() came true, false when the deadline passed first.
template<typename Predicate>
bool
wait_until_deadline(std::condition_variable& condition,
	std::unique_lock<std::mutex>& lock, bigtime_t deadline, Predicate done)
{
	// Far deadlines are waited for in slices, so that adding them to the
	// clock can never overflow.
	const bigtime_t kLongestSlice = 3600LL * 1000000;
	while (!done()) {
		if (deadline == B_INFINITE_TIMEOUT) {
			condition.wait(lock);
			continue;
		}
		bigtime_t left = deadline - system_time();
		if (left <= 0)
			return done();
		condition.wait_for(lock,
			std::chrono::microseconds(std::min(left, kLongestSlice)));
	}
	return true;
}


}	// namespace BPrivate


#endif	// _DEADLINE_H
