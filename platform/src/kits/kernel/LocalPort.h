// SPDX-License-Identifier: MIT
/*
 * A port owned by this process: its sockets, the messages taken off the
 * socket but not yet read, and the thread that takes them off when writers
 * find the socket full (for a capacity beyond what the kernel holds).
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

	// Removes the port's entries from the directory while its sockets are
	// still open: at exit, so that nothing is left behind.
			void				RemoveEntries();
	// In a child made by fork(): gives up the sockets without touching
	// anything a thread of the parent may have been holding.
			void				AbandonAfterFork();

private:
	struct Message {
		int32				code;
		std::vector<uint8>	data;
	};

	// Where a received message goes: straight into a reader's buffer, or
	// into the queue.
	struct Delivery {
		int32*				code = NULL;
		void*				buffer = NULL;
		size_t				size = 0;
		ssize_t				copied = 0;
		bool				toQueue = false;
		status_t			error = B_OK;
	};

	enum ReceiveResult {
		kReceived,
		kSkipped,		// no message: too short, too long, a wake-up
		kEmpty,			// nothing came before the deadline
		kEnded,			// recv() gave 0: an empty datagram, or the end
		kFailed
	};

								LocalPort(port_id id, int32 capacity, const char* name);

			bool				_TakeReceiving(std::unique_lock<std::mutex>& lock,
									Deadline deadline, bool& waited, status_t& error);
			void				_ReleaseReceiving(std::unique_lock<std::mutex>& lock);
			ReceiveResult		_ReceiveOne(std::unique_lock<std::mutex>& lock,
									Deadline deadline, bool& waited, Delivery& delivery);
			ReceiveResult		_ReceiveDatagram(Deadline deadline, bool& waited,
									const uint8*& datagram, size_t& length,
									status_t& error);
	// Moves datagrams from the socket into the queue while it has room.
			void				_MoveWaiting(std::unique_lock<std::mutex>& lock);
			void				_SetReceiveTimeout(bigtime_t timeout);
			void				_RemoveEntries();
			void				_WakeReceiver();
			void				_MoveWhenRung();

			port_id				fID;
			int32				fCapacity;
			char				fName[B_OS_NAME_LENGTH];

			PortAddress			fReceiverAddress;
			std::string			fDoorbellEntry;
			std::string			fIndexEntry;
			std::string			fHomeEntry;
			std::string			fReceiverEntry;
			SocketDescriptor	fReceiver;
			SocketDescriptor	fDoorbell;
			thread_id			fMover = -1;

			std::mutex			fLock;
	// Readers wait for messages, writers of this process and the mover for
	// room; both for the socket to be free to receive from.
			std::condition_variable fNotEmpty;
			std::condition_variable fNotFull;
	// The mover waits for reads to catch up with a full socket.
			std::condition_variable fCaughtUp;
			std::deque<Message>	fQueue;
			int32				fTotalCount = 0;
			bool				fClosed = false;
			bool				fDrained = false;
			bool				fDeleted = false;
	// One thread at a time takes datagrams off the socket, so that they
	// keep their order.
			bool				fReceiving = false;
	// It sleeps in the kernel: a write of this process must wake it.
			bool				fInKernel = false;
	// The queue filled up while the socket may hold more; every read then
	// takes the next one in, which lets a blocked writer on.
			bool				fBehind = false;
	// A writer rang while the socket was being received from.
			bool				fRung = false;
			bigtime_t			fReceiveTimeout = 0;
};


}	// namespace BPrivate


#endif	// _KERNEL_LOCAL_PORT_H
