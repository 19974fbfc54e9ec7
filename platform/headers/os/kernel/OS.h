// SPDX-License-Identifier: MIT
/*
 * The kernel kit: ports, threads and time.
 *
 * Ports are real inter-process message queues between the processes of one
 * user (see docs/ports.md); threads are host threads with the platform's
 * ids, names and suspended start; time is the monotonic clock in
 * microseconds.
 */
#ifndef _OS_H
#define _OS_H


#include <SupportDefs.h>


typedef int32 area_id;
typedef int32 port_id;
typedef int32 sem_id;
typedef int32 team_id;
typedef int32 thread_id;


#define B_OS_NAME_LENGTH		32
#define B_INFINITE_TIMEOUT		(9223372036854775807LL)

// Flags of the blocking calls that take a timeout.
enum {
	B_CAN_INTERRUPT			= 0x01,
	B_CHECK_PERMISSION		= 0x04,
	B_TIMEOUT				= 0x08,
	B_RELATIVE_TIMEOUT		= 0x08,
	B_ABSOLUTE_TIMEOUT		= 0x10
};

// Time bases of snooze_until().
enum {
	B_SYSTEM_TIMEBASE		= 0
};

#define B_CURRENT_TEAM			0


#ifdef __cplusplus
extern "C" {
#endif


// #pragma mark - Ports


typedef struct port_info {
	port_id		port;
	team_id		team;
	char		name[B_OS_NAME_LENGTH];
	int32		capacity;
	int32		queue_count;
	int32		total_count;
} port_info;


port_id		create_port(int32 capacity, const char* name);
port_id		find_port(const char* name);
status_t	write_port(port_id port, int32 code, const void* buffer,
				size_t bufferSize);
status_t	write_port_etc(port_id port, int32 code, const void* buffer,
				size_t bufferSize, uint32 flags, bigtime_t timeout);
ssize_t		read_port(port_id port, int32* code, void* buffer,
				size_t bufferSize);
ssize_t		read_port_etc(port_id port, int32* code, void* buffer,
				size_t bufferSize, uint32 flags, bigtime_t timeout);
ssize_t		port_buffer_size(port_id port);
ssize_t		port_buffer_size_etc(port_id port, uint32 flags,
				bigtime_t timeout);
ssize_t		port_count(port_id port);
status_t	close_port(port_id port);
status_t	delete_port(port_id port);
status_t	get_port_info(port_id port, port_info* info);
status_t	get_next_port_info(team_id team, int32* cookie, port_info* info);


// #pragma mark - Threads


typedef int32 (*thread_func)(void* data);

typedef enum {
	B_THREAD_RUNNING	= 1,
	B_THREAD_READY,
	B_THREAD_RECEIVING,
	B_THREAD_ASLEEP,
	B_THREAD_SUSPENDED,
	B_THREAD_WAITING
} thread_state;

#define B_IDLE_PRIORITY					0
#define B_LOWEST_ACTIVE_PRIORITY		1
#define B_LOW_PRIORITY					5
#define B_NORMAL_PRIORITY				10
#define B_DISPLAY_PRIORITY				15
#define B_URGENT_DISPLAY_PRIORITY		20
#define B_REAL_TIME_DISPLAY_PRIORITY	100
#define B_URGENT_PRIORITY				110
#define B_REAL_TIME_PRIORITY			120

typedef struct thread_info {
	thread_id		thread;
	team_id			team;
	char			name[B_OS_NAME_LENGTH];
	thread_state	state;
	int32			priority;
	sem_id			sem;
	bigtime_t		user_time;
	bigtime_t		kernel_time;
	void*			stack_base;
	void*			stack_end;
} thread_info;


// A new thread starts suspended; resume_thread() (or wait_for_thread())
// lets it run.
thread_id	spawn_thread(thread_func function, const char* name, int32 priority,
				void* data);
status_t	resume_thread(thread_id thread);
status_t	wait_for_thread(thread_id thread, status_t* returnValue);
// Only a thread that has not started yet, or the calling thread, can be
// killed: a running host thread cannot be stopped safely from outside.
status_t	kill_thread(thread_id thread);
void		exit_thread(status_t status);
status_t	rename_thread(thread_id thread, const char* newName);
status_t	set_thread_priority(thread_id thread, int32 newPriority);
status_t	get_thread_info(thread_id thread, thread_info* info);
// The team's threads one by one, from a cookie that starts at 0;
// B_BAD_VALUE once there is none left.
status_t	get_next_thread_info(team_id team, int32* cookie, thread_info* info);
// NULL: the calling thread's id.
thread_id	find_thread(const char* name);


// #pragma mark - Time


bigtime_t	system_time(void);
uint32		real_time_clock(void);
bigtime_t	real_time_clock_usecs(void);
status_t	snooze(bigtime_t amount);
status_t	snooze_until(bigtime_t time, int timeBase);


// #pragma mark - Debugging


// Writes the message to standard error and aborts the team.
void		debugger(const char* message);


#ifdef __cplusplus
}
#endif


#endif	// _OS_H
