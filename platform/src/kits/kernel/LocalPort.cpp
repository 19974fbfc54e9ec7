// SPDX-License-Identifier: MIT
/*
 * The owner's side of a port.
 *
 * A reader that finds nothing queued takes the next datagram straight from
 * the socket into its own buffer: one system call and one wake-up, as for
 * a bare datagram. One thread at a time receives from the socket, so
 * messages keep the order the kernel gives them.
 *
 * The kernel holds only a handful of datagrams per socket whatever the
 * port's capacity, so when a writer in another process finds the socket
 * full it rings the port's doorbell, and the port's own thread (the mover)
 * moves datagrams into the queue while it has room. Writers then block in
 * the kernel only once the queue is full too, which is the platform's "a
 * full port blocks its writers". Writers in this process put their
 * messages straight into the queue, so for them the capacity is exact.
 *
 * Who may send is the private directory's business (PortTransport.cpp);
 * the port checks only that a datagram is a message: a code, and at most
 * kMaxPortMessageSize bytes after it. Descriptors passed along are closed
 * by the kernel, since no control buffer is given to take them.
 */


#include "LocalPort.h"

#include <errno.h>
#include <poll.h>
#include <sys/resource.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <new>

#include <ErrnoTranslation.h>
#include <ThreadPrivate.h>

#include "ClientSocket.h"
#include "PortDirectory.h"


namespace BPrivate {


// One datagram as it comes: a code, the largest payload, and a byte more to
// tell a datagram that is too long.
static const size_t kScratchSize = kPortHeaderSize + kMaxPortMessageSize + 1;

// The kernel keeps a socket's receive timeout in scheduler ticks. Long waits
// use it, rounded down to a step so that it rarely needs setting again (one
// system call per read); what is left of the wait goes to ppoll(), which is
// exact.
static const bigtime_t kLongWait = 1000000;
static const bigtime_t kTimeoutStep = 100000;

// A datagram shorter than a code: it only wakes a reader asleep in recv().
static const char kWakeUp = 'w';


static void
wait_for_change(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
	Deadline deadline)
{
	if (deadline == B_INFINITE_TIMEOUT) {
		condition.wait(lock);
		return;
	}
	// steady_clock is the monotonic clock system_time() reads.
	std::chrono::steady_clock::time_point until{std::chrono::microseconds(deadline)};
	condition.wait_until(lock, until);
}


static bool
has_passed(Deadline deadline)
{
	return deadline != B_INFINITE_TIMEOUT && deadline <= system_time();
}


// The receiving thread's buffer for one datagram as it comes: made at its
// first receive and kept while the thread lives; only the pages that
// messages touch become resident.
static uint8*
receive_buffer()
{
	static thread_local std::unique_ptr<uint8[]> sBuffer;
	if (!sBuffer)
		sBuffer.reset(new(std::nothrow) uint8[kScratchSize]);
	return sBuffer.get();
}


// How many datagrams the kernel holds for a socket before its writers
// block (net.unix.max_dgram_qlen, read once); 0 when unknown.
static int32
kernel_queue_length()
{
	static const int32 sLength = [] {
		FILE* setting = fopen("/proc/sys/net/unix/max_dgram_qlen", "re");
		int value = 0;
		if (setting != NULL) {
			if (fscanf(setting, "%d", &value) != 1)
				value = 0;
			fclose(setting);
		}
		return (int32)std::max(value, 0);
	}();
	return sLength;
}


// #pragma mark -


LocalPort::LocalPort(port_id id, int32 capacity, const char* name)
	:
	fID(id),
	fCapacity(capacity)
{
	size_t length = strnlen(name, B_OS_NAME_LENGTH - 1);
	memcpy(fName, name, length);
	fName[length] = '\0';
}


LocalPort::~LocalPort()
{
	Delete();
}


status_t
LocalPort::Create(port_id id, int32 capacity, const char* name,
	std::shared_ptr<LocalPort>& port)
{
	std::shared_ptr<LocalPort> created(new(std::nothrow) LocalPort(id, capacity, name));
	if (!created)
		return B_NO_MEMORY;
	// When the kernel's own queue holds the whole capacity, writers block no
	// earlier than they may anyway: the port needs no mover.
	bool moves = capacity > kernel_queue_length();
	created->fReceiver = open_datagram_socket();
	if (moves)
		created->fDoorbell = open_datagram_socket();
	if (!created->fReceiver.IsValid() || (moves && !created->fDoorbell.IsValid()))
		return B_NO_MORE_PORTS;
	created->fReceiverAddress = port_receive_address(id);
	status_t status = bind_replacing_dead(created->fReceiver.Get(),
		created->fReceiverAddress);
	if (status != B_OK)
		return status;
	// From here on the entries are ours; should anything fail, the object
	// takes them away again as it goes.
	created->fReceiverEntry = receiver_entry(id);

	if (moves) {
		std::string doorbell = doorbell_entry(id);
		status = bind_replacing_dead(created->fDoorbell.Get(), entry_address(doorbell));
		if (status != B_OK)
			return status;
		created->fDoorbellEntry = doorbell;
	}

	std::string encodedName = encode_port_name(created->fName);
	std::string index = index_entry(id, getpid(), capacity, encodedName);
	if (!link_entry(created->fReceiverEntry, index))
		return B_NO_MORE_PORTS;
	created->fIndexEntry = index;

	if (id == port_home_id(encodedName)) {
		// Optional: without it find_port() reads the index.
		std::string home = home_entry(encodedName);
		if (link_entry(created->fReceiverEntry, home))
			created->fHomeEntry = home;
	}

	if (moves) {
		LocalPort* mover = created.get();
		std::string threadName = std::string("port>") + created->fName;
		created->fMover = spawn_callable_thread(
			[mover] { mover->_MoveWhenRung(); return B_OK; }, threadName.c_str(),
			B_LOW_PRIORITY);
		if (created->fMover < 0)
			return B_NO_MORE_PORTS;
		resume_thread(created->fMover);
	}
	port = std::move(created);
	return B_OK;
}


status_t
LocalPort::Write(int32 code, const void* buffer, size_t size, Deadline deadline)
{
	Message message;
	message.code = code;
	try {
		if (size > 0)
			message.data.assign((const uint8*)buffer, (const uint8*)buffer + size);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}

	std::unique_lock<std::mutex> lock(fLock);
	bool waited = false;
	for (;;) {
		// What other processes sent before is still in the socket: it takes
		// its places in the queue first.
		if (!fDeleted && !fClosed && !fReceiving && fQueue.size() < (size_t)fCapacity) {
			fReceiving = true;
			_MoveWaiting(lock);
			_ReleaseReceiving(lock);
		}
		if (fDeleted || fClosed)
			return B_BAD_PORT_ID;
		if (fQueue.size() < (size_t)fCapacity)
			break;
		if (has_passed(deadline))
			return waited ? B_TIMED_OUT : B_WOULD_BLOCK;
		waited = true;
		wait_for_change(fNotFull, lock, deadline);
	}
	try {
		fQueue.push_back(std::move(message));
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	fTotalCount++;
	bool wake = fInKernel;
	fNotEmpty.notify_all();
	lock.unlock();
	if (wake)
		_WakeReceiver();
	return B_OK;
}


ssize_t
LocalPort::Read(int32* code, void* buffer, size_t size, Deadline deadline)
{
	std::unique_lock<std::mutex> lock(fLock);
	bool waited = false;
	for (;;) {
		if (fDeleted)
			return B_BAD_PORT_ID;
		if (!fQueue.empty()) {
			Message message = std::move(fQueue.front());
			fQueue.pop_front();
			if (fBehind && !fReceiving) {
				// The place just freed goes to what waits in the socket, and
				// so to one writer blocked on it.
				fReceiving = true;
				_MoveWaiting(lock);
				_ReleaseReceiving(lock);
			} else
				fNotFull.notify_all();
			lock.unlock();
			// What does not fit is lost, as on the platform.
			size_t copied = std::min(size, message.data.size());
			if (copied > 0)
				memcpy(buffer, message.data.data(), copied);
			if (code != NULL)
				*code = message.code;
			return (ssize_t)copied;
		}
		if (fClosed && fDrained)
			return B_BAD_PORT_ID;

		status_t error;
		if (!_TakeReceiving(lock, deadline, waited, error)) {
			if (error != B_OK)
				return error;
			continue;
		}
		Delivery delivery;
		delivery.code = code;
		delivery.buffer = buffer;
		delivery.size = size;
		ReceiveResult result = _ReceiveOne(lock, deadline, waited, delivery);
		_ReleaseReceiving(lock);
		switch (result) {
			case kReceived:
				return delivery.copied;
			case kEmpty:
				return waited ? B_TIMED_OUT : B_WOULD_BLOCK;
			case kFailed:
				return delivery.error;
			default:
				// A message of this process came, or the port closed: look
				// again.
				break;
		}
	}
}


ssize_t
LocalPort::BufferSize(Deadline deadline)
{
	std::unique_lock<std::mutex> lock(fLock);
	bool waited = false;
	for (;;) {
		if (fDeleted)
			return B_BAD_PORT_ID;
		if (!fQueue.empty())
			return (ssize_t)fQueue.front().data.size();
		if (fClosed && fDrained)
			return B_BAD_PORT_ID;

		status_t error;
		if (!_TakeReceiving(lock, deadline, waited, error)) {
			if (error != B_OK)
				return error;
			continue;
		}
		// Into the queue: a write of this process must not get ahead of it
		// before it is read.
		Delivery delivery;
		delivery.toQueue = true;
		ReceiveResult result = _ReceiveOne(lock, deadline, waited, delivery);
		_ReleaseReceiving(lock);
		if (result == kEmpty)
			return waited ? B_TIMED_OUT : B_WOULD_BLOCK;
		if (result == kFailed)
			return delivery.error;
	}
}


ssize_t
LocalPort::Count()
{
	std::unique_lock<std::mutex> lock(fLock);
	if (fDeleted)
		return B_BAD_PORT_ID;
	if (!fReceiving) {
		fReceiving = true;
		_MoveWaiting(lock);
		_ReleaseReceiving(lock);
	}
	return (ssize_t)fQueue.size();
}


status_t
LocalPort::Close()
{
	std::unique_lock<std::mutex> lock(fLock);
	if (fDeleted || fClosed)
		return B_BAD_PORT_ID;
	fClosed = true;
	// Writers get EPIPE from now on, and a reader asleep in recv() wakes.
	// What the kernel already holds can still be read: it goes into the
	// queue regardless of the capacity, which also releases writers blocked
	// on a full socket. Whoever receives now (a reader, the mover) does
	// that when it is done.
	shutdown(fReceiver.Get(), SHUT_RD);
	if (fDoorbell.IsValid())
		shutdown(fDoorbell.Get(), SHUT_RD);
	if (!fReceiving) {
		fReceiving = true;
		_MoveWaiting(lock);
		_ReleaseReceiving(lock);
	}
	fNotEmpty.notify_all();
	fNotFull.notify_all();
	fCaughtUp.notify_all();
	return B_OK;
}


void
LocalPort::Delete()
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		if (fDeleted)
			return;
		fDeleted = true;
		fQueue.clear();
		_RemoveEntries();
		// Wakes readers and the mover out of recv().
		if (fReceiver.IsValid())
			shutdown(fReceiver.Get(), SHUT_RDWR);
		if (fDoorbell.IsValid())
			shutdown(fDoorbell.Get(), SHUT_RDWR);
		fNotEmpty.notify_all();
		fNotFull.notify_all();
		fCaughtUp.notify_all();
	}
	if (fMover >= 0)
		wait_for_thread(fMover, NULL);
	// The descriptors close with the object, once no reader can be inside
	// recv() on them: closing earlier could hand their numbers to someone
	// else. Closing the receiving socket releases writers blocked in the
	// kernel with ECONNREFUSED.
}


void
LocalPort::GetInfo(port_info* info)
{
	std::unique_lock<std::mutex> lock(fLock);
	if (!fDeleted && !fReceiving) {
		fReceiving = true;
		_MoveWaiting(lock);
		_ReleaseReceiving(lock);
	}
	*info = port_info();
	info->port = fID;
	info->team = getpid();
	memcpy(info->name, fName, sizeof(fName));
	info->capacity = fClosed ? 0 : fCapacity;
	info->queue_count = (int32)fQueue.size();
	info->total_count = fTotalCount;
}


void
LocalPort::RemoveEntries()
{
	std::lock_guard<std::mutex> lock(fLock);
	_RemoveEntries();
}


void
LocalPort::_RemoveEntries()
{
	// The receiving socket's entry goes last: until it goes, nobody else can
	// take the id and meet the others.
	for (std::string* entry : { &fDoorbellEntry, &fIndexEntry, &fHomeEntry,
			&fReceiverEntry }) {
		if (entry->empty())
			continue;
		std::string path = entry_path(*entry);
		if (!path.empty())
			unlink(path.c_str());
		// Once only: after this the name may be someone else's.
		entry->clear();
	}
}


void
LocalPort::AbandonAfterFork()
{
	// The mover does not exist in the child, and a lock may have been held
	// by some other thread of the parent at fork time: touch nothing but
	// the child's own copies of the descriptors. The entries stay the
	// parent's.
	close(fReceiver.Release());
	if (fDoorbell.IsValid())
		close(fDoorbell.Release());
}


// #pragma mark - private


bool
LocalPort::_TakeReceiving(std::unique_lock<std::mutex>& lock, Deadline deadline,
	bool& waited, status_t& error)
{
	error = B_OK;
	if (!fReceiving) {
		fReceiving = true;
		return true;
	}
	// Someone else takes the next datagram; wait for what it leaves.
	if (has_passed(deadline)) {
		error = waited ? B_TIMED_OUT : B_WOULD_BLOCK;
		return false;
	}
	waited = true;
	wait_for_change(fNotEmpty, lock, deadline);
	return false;
}


void
LocalPort::_ReleaseReceiving(std::unique_lock<std::mutex>& lock)
{
	// A writer rang while this thread received: what the socket holds is
	// moved now, before anyone can leave it there.
	if (fRung) {
		fRung = false;
		_MoveWaiting(lock);
	}
	fReceiving = false;
	// Readers, writers of this process and the mover may all wait for it.
	fNotEmpty.notify_all();
	fNotFull.notify_all();
}


LocalPort::ReceiveResult
LocalPort::_ReceiveOne(std::unique_lock<std::mutex>& lock, Deadline deadline,
	bool& waited, Delivery& delivery)
{
	for (;;) {
		fInKernel = true;
		lock.unlock();

		size_t length = 0;
		const uint8* datagram = NULL;
		ReceiveResult result = _ReceiveDatagram(deadline, waited, datagram, length,
			delivery.error);
		Message message;
		if (result == kReceived) {
			int32 code;
			memcpy(&code, datagram, sizeof(code));
			size_t payload = length - kPortHeaderSize;
			if (delivery.toQueue) {
				message.code = code;
				try {
					message.data.assign(datagram + kPortHeaderSize, datagram + length);
				} catch (const std::bad_alloc&) {
					result = kSkipped;
				}
			} else {
				size_t copied = std::min(delivery.size, payload);
				if (copied > 0)
					memcpy(delivery.buffer, datagram + kPortHeaderSize, copied);
				if (delivery.code != NULL)
					*delivery.code = code;
				delivery.copied = (ssize_t)copied;
			}
		}

		lock.lock();
		fInKernel = false;
		switch (result) {
			case kReceived:
				fTotalCount++;
				if (delivery.toQueue) {
					try {
						fQueue.push_back(std::move(message));
					} catch (const std::bad_alloc&) {
						return kSkipped;
					}
					fNotEmpty.notify_all();
				}
				return kReceived;
			case kFailed:
				return kFailed;
			case kEnded:
				// recv() gives 0 both for an empty datagram and once a shut
				// down socket is empty; the port's state tells which.
				if (fDeleted || fClosed) {
					if (fClosed)
						fDrained = true;
					return kEnded;
				}
				break;
			case kEmpty:
				if (has_passed(deadline))
					return kEmpty;
				break;
			case kSkipped:
				break;
		}
		if (!fQueue.empty() || fDeleted || fClosed)
			return kSkipped;
	}
}


LocalPort::ReceiveResult
LocalPort::_ReceiveDatagram(Deadline deadline, bool& waited, const uint8*& datagram,
	size_t& length, status_t& error)
{
	uint8* buffer = receive_buffer();
	if (buffer == NULL) {
		error = B_NO_MEMORY;
		return kFailed;
	}
	int fd = fReceiver.Get();
	int flags = MSG_TRUNC;
	if (deadline == B_INFINITE_TIMEOUT)
		_SetReceiveTimeout(0);
	else {
		bigtime_t remaining = deadline - system_time();
		if (remaining <= 0)
			flags |= MSG_DONTWAIT;
		else if (remaining >= kLongWait) {
			_SetReceiveTimeout(remaining / kTimeoutStep * kTimeoutStep);
			waited = true;
		} else {
			struct pollfd waitFor = { fd, POLLIN, 0 };
			struct timespec limit = { (time_t)(remaining / 1000000),
				(long)(remaining % 1000000) * 1000 };
			int ready = ppoll(&waitFor, 1, &limit, NULL);
			waited = true;
			if (ready == 0)
				return kEmpty;
			if (ready < 0) {
				if (errno == EINTR)
					return kSkipped;
				error = status_from_errno();
				return kFailed;
			}
			flags |= MSG_DONTWAIT;
		}
	}

	ssize_t received = recv(fd, buffer, kScratchSize, flags);
	if (received < 0) {
		if (errno == EAGAIN || errno == EWOULDBLOCK)
			return kEmpty;
		if (errno == EINTR)
			return kSkipped;
		error = status_from_errno();
		return kFailed;
	}
	if (received == 0)
		return kEnded;
	// A datagram too long for a message is refused whole, not cut to size.
	if ((size_t)received < kPortHeaderSize
		|| (size_t)received > kPortHeaderSize + kMaxPortMessageSize) {
		return kSkipped;
	}
	datagram = buffer;
	length = (size_t)received;
	return kReceived;
}


void
LocalPort::_MoveWaiting(std::unique_lock<std::mutex>& lock)
{
	fRung = false;
	for (;;) {
		if (fDeleted)
			return;
		if (!fClosed && fQueue.size() >= (size_t)fCapacity) {
			// The socket may hold more: each read takes one in.
			fBehind = true;
			return;
		}
		Delivery delivery;
		delivery.toQueue = true;
		bool waited = false;
		ReceiveResult result = _ReceiveOne(lock, 0, waited, delivery);
		if (result != kReceived && result != kSkipped) {
			if (fBehind) {
				fBehind = false;
				fCaughtUp.notify_all();
			}
			return;
		}
	}
}


void
LocalPort::_SetReceiveTimeout(bigtime_t timeout)
{
	if (timeout == fReceiveTimeout)
		return;
	struct timeval value = { (time_t)(timeout / 1000000),
		(suseconds_t)(timeout % 1000000) };
	if (setsockopt(fReceiver.Get(), SOL_SOCKET, SO_RCVTIMEO, &value, sizeof(value)) == 0)
		fReceiveTimeout = timeout;
}


void
LocalPort::_WakeReceiver()
{
	int fd = ClientSocket::ForThread().FD();
	if (fd < 0 || sendto(fd, &kWakeUp, sizeof(kWakeUp), MSG_DONTWAIT | MSG_NOSIGNAL,
			(const struct sockaddr*)&fReceiverAddress.address,
			fReceiverAddress.length) < 0) {
		// The thread's socket may be held up by some stuck port.
		SocketDescriptor own = open_datagram_socket();
		if (own.IsValid()) {
			sendto(own.Get(), &kWakeUp, sizeof(kWakeUp), MSG_DONTWAIT | MSG_NOSIGNAL,
				(const struct sockaddr*)&fReceiverAddress.address,
				fReceiverAddress.length);
		}
	}
}


void
LocalPort::_MoveWhenRung()
{
	// Moving can wait while the port's readers are busy, since they take
	// the datagrams themselves: the mover runs at the lowest priority, so
	// that while a reader keeps up writers block in the kernel, as with a
	// bare socket, and go on as soon as the reader stops.
	setpriority(PRIO_PROCESS, (id_t)gettid(), 19);
	for (;;) {
		char ring[16];
		ssize_t got = recv(fDoorbell.Get(), ring, sizeof(ring), 0);
		if (got < 0 && errno == EINTR)
			continue;
		bool broken = got < 0;
		// Rings that came meanwhile ask for the same.
		while (got > 0 && recv(fDoorbell.Get(), ring, sizeof(ring), MSG_DONTWAIT) > 0)
			;

		std::unique_lock<std::mutex> lock(fLock);
		if (fDeleted)
			return;
		if (fReceiving) {
			// Whoever receives moves it as it finishes.
			fRung = true;
		} else {
			fReceiving = true;
			_MoveWaiting(lock);
			_ReleaseReceiving(lock);
		}
		// After a close nothing more can come.
		if (fClosed || broken)
			return;
		// While the queue is full, reads take in what the socket holds, and
		// rings can ask for nothing more: they wait in the doorbell (whose
		// own queue, once full, turns more away at once) until the reads
		// have caught up with the socket.
		while (fBehind && !fClosed && !fDeleted)
			fCaughtUp.wait(lock);
	}
}


}	// namespace BPrivate
