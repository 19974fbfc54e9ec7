// SPDX-License-Identifier: MIT
/*
 * How the kits start their own threads: through the kernel kit, like any
 * spawn_thread() thread (named, listed by get_next_thread_info(), found by
 * find_thread(), waited for with wait_for_thread()), but running a C++
 * callable instead of a function and a void pointer.
 */
#ifndef _THREAD_PRIVATE_H
#define _THREAD_PRIVATE_H


#include <OS.h>

#include <functional>


namespace BPrivate {


typedef std::function<status_t()> ThreadBody;


// As spawn_thread(): the thread starts suspended, resume_thread() lets it
// run, and the body's return value is its exit status. The body is
// destroyed in the thread, before wait_for_thread() returns; a thread
// killed before it ran destroys it unrun.
thread_id	spawn_callable_thread(ThreadBody body, const char* name,
				int32 priority);


}	// namespace BPrivate


#endif	// _THREAD_PRIVATE_H
