// SPDX-License-Identifier: MIT
/*
 * The kernel kit's thread calls, on top of the thread table.
 */


#include <OS.h>

#include <pthread.h>

#include <new>

#include <ThreadPrivate.h>

#include "ThreadTable.h"


using BPrivate::ThreadTable;


// The new thread parks until resume_thread() or wait_for_thread() starts it. Only the pointer is
// captured, so what data points to must stay valid while function uses it.
thread_id
spawn_thread(thread_func function, const char* name, int32 priority, void* data)
{
	if (function == NULL)
		return B_BAD_VALUE;
	return BPrivate::spawn_callable_thread([function, data] { return function(data); },
		name, priority);
}


status_t
resume_thread(thread_id thread)
{
	return ThreadTable::Default().Resume(thread);
}


// Starts a thread that is still suspended, since it would otherwise never finish. Once a wait has
// collected the status, later calls get B_BAD_THREAD_ID.
status_t
wait_for_thread(thread_id thread, status_t* returnValue)
{
	return ThreadTable::Default().Wait(thread, returnValue);
}


// Ends only the caller itself or a suspended thread, whose function then never runs; another
// running one gives B_NOT_ALLOWED.
status_t
kill_thread(thread_id thread)
{
	return ThreadTable::Default().Kill(thread);
}


void
exit_thread(status_t status)
{
	// Set before the unwinding, during which FinishOnExit in _Run() passes this value on to
	// waiters.
	if (auto record = ThreadTable::Current())
		record->exitStatus = status;
	// Unwinds the thread's stack, so destructors run and the table learns
	// of the exit.
	pthread_exit(NULL);
}


status_t
rename_thread(thread_id thread, const char* newName)
{
	return ThreadTable::Default().Rename(thread, newName);
}


// Success returns the previous priority, not B_OK.
status_t
set_thread_priority(thread_id thread, int32 newPriority)
{
	return ThreadTable::Default().SetPriority(thread, newPriority);
}


status_t
get_thread_info(thread_id thread, thread_info* info)
{
	return ThreadTable::Default().GetInfo(thread, info);
}


status_t
get_next_thread_info(team_id team, int32* cookie, thread_info* info)
{
	return ThreadTable::Default().GetNextInfo(team, cookie, info);
}


thread_id
find_thread(const char* name)
{
	return ThreadTable::Default().Find(name);
}


// #pragma mark - private


thread_id
BPrivate::spawn_callable_thread(ThreadBody body, const char* name, int32 priority)
{
	// Spawn() allocates the record with make_shared, which throws when memory runs out; callers
	// get an error code instead.
	try {
		return ThreadTable::Default().Spawn(std::move(body), name, priority);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
}
