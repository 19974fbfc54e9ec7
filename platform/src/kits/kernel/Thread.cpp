// SPDX-License-Identifier: MIT
/*
 * The kernel kit's thread calls, on top of the thread table.
 */


#include <OS.h>

#include <pthread.h>

#include "ThreadTable.h"


using BPrivate::ThreadTable;


thread_id
spawn_thread(thread_func function, const char* name, int32 priority, void* data)
{
	return ThreadTable::Default().Spawn(function, name, priority, data);
}


status_t
resume_thread(thread_id thread)
{
	return ThreadTable::Default().Resume(thread);
}


status_t
wait_for_thread(thread_id thread, status_t* returnValue)
{
	return ThreadTable::Default().Wait(thread, returnValue);
}


status_t
kill_thread(thread_id thread)
{
	return ThreadTable::Default().Kill(thread);
}


void
exit_thread(status_t status)
{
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


thread_id
find_thread(const char* name)
{
	return ThreadTable::Default().Find(name);
}
