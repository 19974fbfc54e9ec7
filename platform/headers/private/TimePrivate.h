// SPDX-License-Identifier: MIT
/*
 * The kernel kit's clock at a finer grain than the platform offers.
 */
#ifndef _TIME_PRIVATE_H
#define _TIME_PRIVATE_H


#include <SupportDefs.h>


namespace BPrivate {


// Nanoseconds on the same monotonic clock as system_time().
int64	system_time_nsecs();


}	// namespace BPrivate


#endif	// _TIME_PRIVATE_H
