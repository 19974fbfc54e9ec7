// SPDX-License-Identifier: MIT
/*
 * A port owned by this process: its sockets, the queue of messages waiting
 * to be read, and the thread that moves datagrams from the socket into that
 * queue.
 */
#ifndef _KERNEL_LOCAL_PORT_H
#define _KERNEL_LOCAL_PORT_H


#include <OS.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <PortTransport.h>


namespace BPrivate {


// An absolute system_time() deadline, B_INFINITE_TIMEOUT for none; a
// deadline already past means "do not wait".
typedef bigtime_t Deadline;


class LocalPort {
public:
	// Binds the port's sockets under the given id; B_NAME_IN_USE when the
	// id is taken.
	static	status_t			Create(port_id id, int32 capacity, const char* name,
									std::shared_ptr<LocalPort>& port);
								~LocalPort();

			port_id				ID() const { return fID; }
			const char*			Name() const { return fName; }

			status_t			Write(int32 code, const void* buffer, size_t size,
									Deadline deadline);
			ssize_t				Read(int32* code, void* buffer, size_t size,
									Deadline deadline);
			ssize_t				BufferSize(Deadline deadline);
			ssize_t				Count();
			status_t			Close();
	// Drops the queue, wakes everyone waiting on the port and takes its name
	// off the machine.
			void				Delete();
			void				GetInfo(port_info* info);

	// In a child made by fork(): gives up the sockets without touching
	// anything a thread of the parent may have been holding.
			void				AbandonAfterFork();

private:
	struct Message {
		int32				code;
		std::vector<uint8>	data;
	};

								LocalPort(port_id id, int32 capacity, const char* name);

			void				_ReceiveLoop();
			bool				_ReceiveOne(Message& message, bool& done);
			bool				_WaitForMessage(std::unique_lock<std::mutex>& lock,
									Deadline deadline, status_t& error);
			bool				_IsGone() const { return fDeleted; }

			port_id				fID;
			int32				fCapacity;
			char				fName[B_OS_NAME_LENGTH];
	// Whose messages are taken: the owner's users when the port was made.
			uid_t				fUser;
			uid_t				fEffectiveUser;

			SocketDescriptor	fReceiver;
			SocketDescriptor	fMarker;
			SocketDescriptor	fHome;
			thread_id			fReader = -1;

			std::mutex			fLock;
			std::condition_variable fNotEmpty;
			std::condition_variable fNotFull;
			std::deque<Message>	fQueue;
			int32				fTotalCount = 0;
			bool				fClosed = false;
			bool				fDrained = false;
			bool				fDeleted = false;
};


}	// namespace BPrivate


#endif	// _KERNEL_LOCAL_PORT_H
