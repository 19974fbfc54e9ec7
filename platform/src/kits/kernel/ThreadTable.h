// SPDX-License-Identifier: MIT
/*
 * The threads spawn_thread() made: their ids, names and states, the exit
 * status of the finished ones until someone waits for them, and their host
 * threads until they are joined.
 */
#ifndef _KERNEL_THREAD_TABLE_H
#define _KERNEL_THREAD_TABLE_H


#include <OS.h>

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>


namespace BPrivate {


struct ThreadRecord {
	enum State {
		kStarting,		// host thread made, id not yet known
		kSuspended,
		kRunning,
		kFinished
	};

	thread_id			id = -1;
	char				name[B_OS_NAME_LENGTH] = {};
	int32				priority = B_NORMAL_PRIORITY;
	// Empty once the thread has begun: the thread owns it from then on.
	std::function<status_t()> body;
	State				state = kStarting;
	bool				killed = false;
	// A wait_for_thread() has had the exit status.
	bool				collected = false;
	status_t			exitStatus = B_OK;
	int32				waiters = 0;
	pthread_t			handle = {};
	// Left to clean up after itself, never to be joined.
	bool				detached = false;
};


// What the host's text about a thread says, as /proc/<team>/task/<id>/
// gives it. The other process owns its threads' names, so both take any
// text. A name is the first line of "comm", cut to fit thread_info's name
// with its NUL. Times come from "stat", after the name, in microseconds;
// false, both left 0, when the text does not hold them.
void		parse_task_name(const char* comm, char name[B_OS_NAME_LENGTH]);
bool		parse_task_times(const char* stat, long ticksPerSecond,
				bigtime_t* userTime, bigtime_t* kernelTime);


class ThreadTable {
public:
	static	ThreadTable&		Default();

			thread_id			Spawn(std::function<status_t()> body,
									const char* name, int32 priority);
			status_t			Resume(thread_id id);
			status_t			Wait(thread_id id, status_t* returnValue);
			status_t			Kill(thread_id id);
			status_t			Rename(thread_id id, const char* name);
			status_t			SetPriority(thread_id id, int32 priority);
			status_t			GetInfo(thread_id id, thread_info* info);
			status_t			GetNextInfo(team_id team, int32* cookie,
									thread_info* info);
			thread_id			Find(const char* name);

	// The record of the calling thread, if spawn_thread() made it.
	static	std::shared_ptr<ThreadRecord> Current();

private:
	typedef std::shared_ptr<ThreadRecord> RecordRef;

								ThreadTable();

	static	void				_LetGoAtExit();
	static	void				_PrepareFork();
	static	void				_ParentAfterFork();
	static	void				_ChildAfterFork();

	static	void*				_Entry(void* cookie);
			void				_Run(const RecordRef& record);
			void				_Finish(const RecordRef& record, status_t status);
	// Both with the lock held.
			void				_JoinEnded();
			void				_ForgetOldest();
			RecordRef			_Lookup(thread_id id) const;

			std::mutex			fLock;
			std::condition_variable fChanged;
	// Threads still there and, for a while, those that ended.
			std::map<thread_id, RecordRef> fThreads;
	// Ended threads, oldest first, to be forgotten beyond a limit.
			std::deque<RecordRef> fEnded;
	// Ended threads whose host thread is not joined yet.
			std::vector<RecordRef> fToJoin;
};


}	// namespace BPrivate


#endif	// _KERNEL_THREAD_TABLE_H
