// SPDX-License-Identifier: MIT
/*
 * Threads are host threads. Ids are the host's thread ids: unique across
 * the machine, positive, and the main thread's id equals the team id, as on
 * the platform. A spawned thread parks until it is resumed; its exit status
 * is kept until a wait_for_thread() collects it (or, unclaimed, until enough
 * newer ones push it out).
 *
 * A thread that has ended is gone: the table joins its host thread (in
 * wait_for_thread(), else in the next spawn; at exit it lets the rest go),
 * so that a wait returns only once nothing of the thread runs any more, and
 * it keeps the ended thread's record for a while, so that the host's last
 * trace of the thread in /proc is not taken for a thread that is still
 * there.
 */


#include "ThreadTable.h"

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>


namespace BPrivate {


static const size_t kMaxEndedThreads = 1024;
static const size_t kHostNameLength = 15;

static thread_local std::shared_ptr<ThreadRecord> sCurrent;
// The calling thread's id, asked of the host once: the kits ask for it with
// every lock and message, and each asking is a system call. 0 until then,
// and again in a forked child, whose one thread has an id of its own.
static thread_local pid_t sOwnID = 0;


static void
copy_name(char* target, const char* name)
{
	size_t length = strnlen(name, B_OS_NAME_LENGTH - 1);
	memcpy(target, name, length);
	target[length] = '\0';
}


static int32
clamp_priority(int32 priority)
{
	if (priority < B_IDLE_PRIORITY)
		return B_IDLE_PRIORITY;
	if (priority > B_REAL_TIME_PRIORITY)
		return B_REAL_TIME_PRIORITY;
	return priority;
}


static std::string
task_path(team_id team, thread_id id, const char* entry)
{
	std::string teamPart = team == getpid() ? "self" : std::to_string(team);
	return "/proc/" + teamPart + "/task/" + std::to_string(id) + "/" + entry;
}


static bool
is_own_task(thread_id id)
{
	return id > 0 && access(task_path(getpid(), id, "").c_str(), F_OK) == 0;
}


// The team's thread ids, in ascending order.
static std::vector<thread_id>
list_tasks(team_id team)
{
	std::vector<thread_id> ids;
	std::string path = team == getpid() ? "/proc/self/task"
		: "/proc/" + std::to_string(team) + "/task";
	DIR* tasks = opendir(path.c_str());
	if (tasks == NULL)
		return ids;
	while (struct dirent* entry = readdir(tasks)) {
		thread_id id = (thread_id)atoi(entry->d_name);
		if (id > 0)
			ids.push_back(id);
	}
	closedir(tasks);
	std::sort(ids.begin(), ids.end());
	return ids;
}


void
parse_task_name(const char* comm, char name[B_OS_NAME_LENGTH])
{
	size_t length = strcspn(comm, "\n");
	if (length > B_OS_NAME_LENGTH - 1)
		length = B_OS_NAME_LENGTH - 1;
	memcpy(name, comm, length);
	name[length] = '\0';
}


// Saturating rather than wrapping: the host's fields are small, a text
// need not be.
static bigtime_t
microseconds_of_ticks(unsigned long long ticks, unsigned long long perSecond)
{
	const unsigned long long kPerSecond = 1000000;
	unsigned long long microseconds;
	if (ticks <= ULLONG_MAX / kPerSecond)
		microseconds = ticks * kPerSecond / perSecond;
	else if (ticks / perSecond <= ULLONG_MAX / kPerSecond)
		microseconds = ticks / perSecond * kPerSecond;
	else
		microseconds = ULLONG_MAX;
	return microseconds > (unsigned long long)INT64_MAX ? INT64_MAX
		: (bigtime_t)microseconds;
}


bool
parse_task_times(const char* stat, long ticksPerSecond, bigtime_t* userTime,
	bigtime_t* kernelTime)
{
	*userTime = 0;
	*kernelTime = 0;
	// The name field may hold spaces and parentheses; the fields after it
	// start behind the last ')'.
	const char* rest = strrchr(stat, ')');
	if (rest == NULL || ticksPerSecond <= 0)
		return false;
	// The times as digits: one with a sign, or with more digits than a
	// 64-bit number has, is no time.
	char user[22];
	char kernel[22];
	if (sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %21[0-9] %21[0-9]",
			user, kernel) != 2
		|| strlen(user) > 20 || strlen(kernel) > 20) {
		return false;
	}
	*userTime = microseconds_of_ticks(strtoull(user, NULL, 10), ticksPerSecond);
	*kernelTime = microseconds_of_ticks(strtoull(kernel, NULL, 10), ticksPerSecond);
	return true;
}


static bool
read_host_name(team_id team, thread_id id, char* name)
{
	FILE* file = fopen(task_path(team, id, "comm").c_str(), "re");
	if (file == NULL)
		return false;
	char buffer[64] = {};
	bool ok = fgets(buffer, sizeof(buffer), file) != NULL;
	fclose(file);
	if (!ok)
		return false;
	parse_task_name(buffer, name);
	return true;
}


static void
write_host_name(thread_id id, const char* name)
{
	// The host keeps 15 bytes of a thread's name; the full name lives in
	// the record where there is one.
	char shortName[kHostNameLength + 1];
	strncpy(shortName, name, kHostNameLength);
	shortName[kHostNameLength] = '\0';
	// A thread naming itself needs no path looked up under /proc, which
	// every thread the kits start does once.
	if (id == gettid()) {
		prctl(PR_SET_NAME, shortName);
		return;
	}
	FILE* file = fopen(task_path(getpid(), id, "comm").c_str(), "we");
	if (file == NULL)
		return;
	fputs(shortName, file);
	fclose(file);
}


static void
read_host_times(team_id team, thread_id id, thread_info* info)
{
	info->user_time = 0;
	info->kernel_time = 0;
	FILE* file = fopen(task_path(team, id, "stat").c_str(), "re");
	if (file == NULL)
		return;
	char buffer[1024] = {};
	size_t length = fread(buffer, 1, sizeof(buffer) - 1, file);
	fclose(file);
	buffer[length] = '\0';
	parse_task_times(buffer, sysconf(_SC_CLK_TCK), &info->user_time,
		&info->kernel_time);
}


// What the host tells of a thread the kit did not spawn, or of another
// team's thread.
static status_t
read_host_info(team_id team, thread_id id, thread_info* info)
{
	thread_info result = {};
	if (!read_host_name(team, id, result.name))
		return B_BAD_THREAD_ID;
	result.thread = id;
	result.team = team;
	result.state = B_THREAD_RUNNING;
	result.priority = B_NORMAL_PRIORITY;
	result.sem = -1;
	read_host_times(team, id, &result);
	*info = result;
	return B_OK;
}


// #pragma mark -


ThreadTable::ThreadTable()
{
	pthread_atfork(&ThreadTable::_PrepareFork, &ThreadTable::_ParentAfterFork,
		&ThreadTable::_ChildAfterFork);
	atexit(&ThreadTable::_LetGoAtExit);
}


ThreadTable&
ThreadTable::Default()
{
	// Never destroyed: threads may still use it while the process exits,
	// after static destructors have started to run.
	alignas(ThreadTable) static unsigned char sStorage[sizeof(ThreadTable)];
	static ThreadTable* sTable = new(sStorage) ThreadTable;
	return *sTable;
}


std::shared_ptr<ThreadRecord>
ThreadTable::Current()
{
	return sCurrent;
}


thread_id
ThreadTable::Spawn(std::function<status_t()> body, const char* name,
	int32 priority)
{
	if (!body)
		return B_BAD_VALUE;

	RecordRef record = std::make_shared<ThreadRecord>();
	copy_name(record->name, name != NULL ? name : "unnamed thread");
	record->priority = clamp_priority(priority);
	record->body = std::move(body);

	// The host thread API takes the reference as a plain pointer; _Entry
	// takes ownership of it again.
	std::unique_ptr<RecordRef> cookie(new(std::nothrow) RecordRef(record));
	if (!cookie)
		return B_NO_MEMORY;

	// Made with the lock held: the thread lists itself only once its
	// handle is stored for whoever joins it.
	std::unique_lock<std::mutex> lock(fLock);
	_JoinEnded();
	int error = pthread_create(&record->handle, NULL, &ThreadTable::_Entry,
		cookie.get());
	if (error != 0)
		return B_NO_MORE_THREADS;
	cookie.release();
	fChanged.wait(lock, [&] { return record->state != ThreadRecord::kStarting; });
	return record->id;
}


status_t
ThreadTable::Resume(thread_id id)
{
	std::lock_guard<std::mutex> lock(fLock);
	RecordRef record = _Lookup(id);
	if (!record || record->state == ThreadRecord::kFinished)
		return B_BAD_THREAD_ID;
	if (record->state != ThreadRecord::kSuspended)
		return B_BAD_THREAD_STATE;
	record->state = ThreadRecord::kRunning;
	fChanged.notify_all();
	return B_OK;
}


status_t
ThreadTable::Wait(thread_id id, status_t* returnValue)
{
	std::unique_lock<std::mutex> lock(fLock);
	RecordRef record = _Lookup(id);
	if (!record || record->collected)
		return B_BAD_THREAD_ID;
	if (record == sCurrent)
		return B_NOT_ALLOWED;

	// Waiting for a thread that was never resumed would wait forever.
	if (record->state == ThreadRecord::kSuspended) {
		record->state = ThreadRecord::kRunning;
		fChanged.notify_all();
	}
	record->waiters++;
	fChanged.wait(lock, [&] { return record->state == ThreadRecord::kFinished; });
	record->waiters--;

	// Other threads waiting at the same time hear the status as well; a
	// later wait does not.
	record->collected = true;
	_JoinEnded();
	fEnded.push_back(record);
	_ForgetOldest();
	if (returnValue != NULL)
		*returnValue = record->exitStatus;
	return B_OK;
}


status_t
ThreadTable::Kill(thread_id id)
{
	std::unique_lock<std::mutex> lock(fLock);
	RecordRef record = _Lookup(id);
	if (record && record == sCurrent) {
		lock.unlock();
		exit_thread(B_INTERRUPTED);
	}
	if (!record)
		return is_own_task(id) ? (status_t)B_NOT_ALLOWED : (status_t)B_BAD_THREAD_ID;
	if (record->state == ThreadRecord::kFinished)
		return B_BAD_THREAD_ID;
	if (record->state != ThreadRecord::kSuspended)
		return B_NOT_ALLOWED;
	record->killed = true;
	record->state = ThreadRecord::kRunning;
	fChanged.notify_all();
	return B_OK;
}


status_t
ThreadTable::Rename(thread_id id, const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> lock(fLock);
	RecordRef record = _Lookup(id);
	if (record) {
		if (record->state == ThreadRecord::kFinished)
			return B_BAD_THREAD_ID;
		copy_name(record->name, name);
		// The record is not finished while the lock is held, so the host
		// thread is still there to be renamed.
		write_host_name(id, name);
		return B_OK;
	}
	if (!is_own_task(id))
		return B_BAD_THREAD_ID;
	write_host_name(id, name);
	return B_OK;
}


status_t
ThreadTable::SetPriority(thread_id id, int32 priority)
{
	std::lock_guard<std::mutex> lock(fLock);
	RecordRef record = _Lookup(id);
	if (!record)
		return is_own_task(id) ? B_NORMAL_PRIORITY : B_BAD_THREAD_ID;
	if (record->state == ThreadRecord::kFinished)
		return B_BAD_THREAD_ID;
	// Kept for get_thread_info(); the host scheduler is left alone, since
	// raising a priority there needs privileges the panel does not have.
	int32 previous = record->priority;
	record->priority = clamp_priority(priority);
	return previous;
}


status_t
ThreadTable::GetInfo(thread_id id, thread_info* info)
{
	if (info == NULL)
		return B_BAD_VALUE;
	thread_info result = {};
	{
		std::lock_guard<std::mutex> lock(fLock);
		RecordRef record = _Lookup(id);
		if (record) {
			if (record->state == ThreadRecord::kFinished)
				return B_BAD_THREAD_ID;
			copy_name(result.name, record->name);
			result.priority = record->priority;
			result.state = record->state == ThreadRecord::kSuspended
				? B_THREAD_SUSPENDED : B_THREAD_RUNNING;
			result.thread = id;
			result.team = getpid();
			result.sem = -1;
		} else if (read_host_info(getpid(), id, &result) != B_OK)
			return B_BAD_THREAD_ID;
	}
	read_host_times(getpid(), id, &result);

	if (id == gettid()) {
		pthread_attr_t attributes;
		if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
			void* base = NULL;
			size_t size = 0;
			if (pthread_attr_getstack(&attributes, &base, &size) == 0) {
				result.stack_base = base;
				result.stack_end = (char*)base + size;
			}
			pthread_attr_destroy(&attributes);
		}
	}
	*info = result;
	return B_OK;
}


status_t
ThreadTable::GetNextInfo(team_id team, int32* cookie, thread_info* info)
{
	if (cookie == NULL || info == NULL)
		return B_BAD_VALUE;
	if (team == B_CURRENT_TEAM)
		team = getpid();
	if (team < 0 || (team != getpid() && kill(team, 0) != 0 && errno == ESRCH))
		return B_BAD_TEAM_ID;

	// The cookie is the last id handed out, and ids come in ascending
	// order, so threads that come and go meanwhile make the walk skip or
	// repeat none of the others.
	for (thread_id id : list_tasks(team)) {
		if (id <= *cookie)
			continue;
		status_t status = team == getpid() ? GetInfo(id, info)
			: read_host_info(team, id, info);
		if (status == B_OK) {
			*cookie = id;
			return B_OK;
		}
	}
	return B_BAD_VALUE;
}


thread_id
ThreadTable::Find(const char* name)
{
	if (name == NULL) {
		if (sOwnID == 0)
			sOwnID = gettid();
		return sOwnID;
	}
	{
		std::lock_guard<std::mutex> lock(fLock);
		for (const auto& entry : fThreads) {
			const RecordRef& record = entry.second;
			if (record->state != ThreadRecord::kFinished
				&& strncmp(record->name, name, B_OS_NAME_LENGTH - 1) == 0) {
				return record->id;
			}
		}
	}

	// Threads the kit did not spawn (the main thread, a library's threads)
	// are known only by the host's short name.
	if (strlen(name) > kHostNameLength)
		return B_NAME_NOT_FOUND;
	for (thread_id id : list_tasks(getpid())) {
		char hostName[B_OS_NAME_LENGTH];
		if (!read_host_name(getpid(), id, hostName) || strcmp(hostName, name) != 0)
			continue;
		std::lock_guard<std::mutex> lock(fLock);
		RecordRef record = _Lookup(id);
		if (!record || record->state != ThreadRecord::kFinished)
			return id;
	}
	return B_NAME_NOT_FOUND;
}


// #pragma mark - private


void
ThreadTable::_LetGoAtExit()
{
	// Nothing will spawn or wait to join what ends from here on: the
	// threads still there clean up after themselves when they end.
	ThreadTable& table = Default();
	std::lock_guard<std::mutex> lock(table.fLock);
	table._JoinEnded();
	for (const auto& entry : table.fThreads) {
		const RecordRef& record = entry.second;
		if (record->state != ThreadRecord::kFinished && !record->detached) {
			pthread_detach(record->handle);
			record->detached = true;
		}
	}
}


void
ThreadTable::_PrepareFork()
{
	Default().fLock.lock();
}


void
ThreadTable::_ParentAfterFork()
{
	Default().fLock.unlock();
}


void
ThreadTable::_ChildAfterFork()
{
	// A child has only the thread that forked; the others' records would
	// describe threads that do not exist there.
	sOwnID = 0;
	ThreadTable& table = Default();
	table.fThreads.clear();
	table.fEnded.clear();
	table.fToJoin.clear();
	table.fLock.unlock();
}


void*
ThreadTable::_Entry(void* cookie)
{
	std::unique_ptr<RecordRef> record(static_cast<RecordRef*>(cookie));
	Default()._Run(*record);
	return NULL;
}


void
ThreadTable::_Run(const RecordRef& record)
{
	sCurrent = record;
	// Taken before the record is listed, so that no listed record holds
	// what a thread runs: a forked child drops the records of threads it
	// does not have, and must not run the destructors of their bodies.
	std::function<status_t()> body;
	body.swap(record->body);
	{
		std::unique_lock<std::mutex> lock(fLock);
		record->id = gettid();
		fThreads[record->id] = record;
		record->state = ThreadRecord::kSuspended;
		fChanged.notify_all();
		fChanged.wait(lock,
			[&] { return record->state != ThreadRecord::kSuspended; });
		if (!record->killed)
			write_host_name(record->id, record->name);
	}
	if (record->killed) {
		body = nullptr;
		_Finish(record, B_INTERRUPTED);
		return;
	}

	// Also runs when exit_thread() unwinds the thread.
	struct FinishOnExit {
		ThreadTable& table;
		const RecordRef& record;
		~FinishOnExit() { table._Finish(record, record->exitStatus); }
	} finish{*this, record};
	// Declared after finish, so that what the body holds is gone before a
	// waiter hears of the end, on a return and on exit_thread() alike.
	std::function<status_t()> running(std::move(body));
	record->exitStatus = running();
}


void
ThreadTable::_Finish(const RecordRef& record, status_t status)
{
	std::lock_guard<std::mutex> lock(fLock);
	record->state = ThreadRecord::kFinished;
	record->exitStatus = status;
	if (!record->detached)
		fToJoin.push_back(record);
	// A waiter lists the record itself once it has collected the status.
	if (record->waiters == 0) {
		fEnded.push_back(record);
		_ForgetOldest();
	}
	fChanged.notify_all();
}


void
ThreadTable::_JoinEnded()
{
	// Each of these has finished in the table; what is left of its host
	// thread takes no lock of the table, so joining it here never waits for
	// the caller.
	for (const RecordRef& record : fToJoin)
		pthread_join(record->handle, NULL);
	fToJoin.clear();
}


void
ThreadTable::_ForgetOldest()
{
	while (fEnded.size() > kMaxEndedThreads) {
		RecordRef oldest = std::move(fEnded.front());
		fEnded.pop_front();
		// One still waited for is listed again when its waiter is done.
		if (oldest->waiters > 0)
			continue;
		auto found = fThreads.find(oldest->id);
		if (found != fThreads.end() && found->second == oldest)
			fThreads.erase(found);
	}
}


ThreadTable::RecordRef
ThreadTable::_Lookup(thread_id id) const
{
	auto found = fThreads.find(id);
	return found != fThreads.end() ? found->second : RecordRef();
}


}	// namespace BPrivate
