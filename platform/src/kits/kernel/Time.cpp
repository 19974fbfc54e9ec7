// SPDX-License-Identifier: MIT
/*
 * The kernel kit's clocks. system_time() counts from an arbitrary point on
 * the monotonic clock, so it never jumps when the wall clock is set; every
 * timeout of the kit is measured against it.
 */


#include <OS.h>

#include <errno.h>
#include <time.h>

#include <TimePrivate.h>


static bigtime_t
microseconds(const struct timespec& time)
{
	return (bigtime_t)time.tv_sec * 1000000 + time.tv_nsec / 1000;
}


bigtime_t
system_time(void)
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return microseconds(now);
}


int64
BPrivate::system_time_nsecs()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64)now.tv_sec * 1000000000 + now.tv_nsec;
}


uint32
real_time_clock(void)
{
	return (uint32)time(NULL);
}


bigtime_t
real_time_clock_usecs(void)
{
	struct timespec now;
	clock_gettime(CLOCK_REALTIME, &now);
	return microseconds(now);
}


status_t
snooze_until(bigtime_t wakeUp, int timeBase)
{
	if (timeBase != B_SYSTEM_TIMEBASE)
		return B_BAD_VALUE;
	if (wakeUp < 0)
		wakeUp = 0;

	struct timespec until;
	until.tv_sec = wakeUp / 1000000;
	until.tv_nsec = (wakeUp % 1000000) * 1000;
	// A signal does not cut the sleep short: nothing here asked for
	// B_CAN_INTERRUPT, and an absolute deadline makes resuming exact.
	int result;
	while ((result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until,
			NULL)) == EINTR) {
	}
	return result == 0 ? B_OK : B_ERROR;
}


status_t
snooze(bigtime_t amount)
{
	if (amount <= 0)
		return B_OK;
	bigtime_t now = system_time();
	if (amount > B_INFINITE_TIMEOUT - now)
		return snooze_until(B_INFINITE_TIMEOUT, B_SYSTEM_TIMEBASE);
	return snooze_until(now + amount, B_SYSTEM_TIMEBASE);
}
