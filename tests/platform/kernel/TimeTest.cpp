// SPDX-License-Identifier: MIT
/*
 * The clock: microseconds, monotonic, and sleeps that last at least as long
 * as asked.
 */


#include <OS.h>

#include <gtest/gtest.h>

#include <TimePrivate.h>


namespace {


TEST(TimeTest, SnoozeLastsAtLeastTheAmount)
{
	const bigtime_t amounts[] = { 0, 1000, 20000 };
	for (bigtime_t amount : amounts) {
		bigtime_t start = system_time();
		ASSERT_EQ(snooze(amount), B_OK);
		EXPECT_GE(system_time() - start, amount);
	}
	bigtime_t until = system_time() + 5000;
	ASSERT_EQ(snooze_until(until, B_SYSTEM_TIMEBASE), B_OK);
	EXPECT_GE(system_time(), until);
	EXPECT_EQ(snooze_until(until, 7), B_BAD_VALUE);
}


TEST(TimeTest, ClocksAgreeOnTheirUnits)
{
	bigtime_t micro = system_time();
	int64 nano = BPrivate::system_time_nsecs();
	EXPECT_GE(nano / 1000, micro);
	EXPECT_LT(nano / 1000 - micro, 1000000);
	EXPECT_LE(real_time_clock_usecs() / 1000000 - (bigtime_t)real_time_clock(), 1);
}


}	// namespace
