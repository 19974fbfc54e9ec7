// SPDX-License-Identifier: MIT
/*
 * The owner's side of a port.
 *
 * The kernel holds only a handful of datagrams per socket whatever the
 * port's capacity, so the owner keeps the real queue: a reader thread moves
 * datagrams from the socket into it while it has room and stops when it is
 * full. Writers in other processes then block in the kernel, which is the
 * platform's "a full port blocks its writers". Writers in this process put
 * their messages straight into the queue, so for them the capacity is exact.
 *
 * Every datagram carries the sender's credentials; the reader drops those of
 * other users, since abstract socket names are open to anyone on the host.
 */


#include "LocalPort.h"

#include <errno.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <new>

#include <ErrnoTranslation.h>
#include <ThreadPrivate.h>


namespace BPrivate {


enum WaitResult {
	kReady,
	kWouldBlock,
	kTimedOut
};


template<typename Predicate>
static WaitResult
wait_until(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
	Deadline deadline, Predicate ready)
{
	if (ready())
		return kReady;
	if (deadline == B_INFINITE_TIMEOUT) {
		condition.wait(lock, ready);
		return kReady;
	}
	if (deadline <= system_time())
		return kWouldBlock;
	// steady_clock is the monotonic clock system_time() reads.
	std::chrono::steady_clock::time_point until{std::chrono::microseconds(deadline)};
	return condition.wait_until(lock, until, ready) ? kReady : kTimedOut;
}


static status_t
wait_error(WaitResult result)
{
	return result == kWouldBlock ? B_WOULD_BLOCK : B_TIMED_OUT;
}


// #pragma mark -


LocalPort::LocalPort(port_id id, int32 capacity, const char* name)
	:
	fID(id),
	fCapacity(capacity),
	fUser(getuid()),
	fEffectiveUser(geteuid())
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

	SocketDescriptor receiver = open_datagram_socket();
	if (!receiver.IsValid())
		return B_NO_MORE_PORTS;
	// Before the bind, so that no datagram can arrive without credentials.
	int on = 1;
	if (setsockopt(receiver.Get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof(on)) != 0)
		return B_NO_MORE_PORTS;
	PortAddress address = port_receive_address(id);
	if (bind(receiver.Get(), (const struct sockaddr*)&address.address,
			address.length) != 0) {
		return errno == EADDRINUSE ? (status_t)B_NAME_IN_USE : (status_t)B_NO_MORE_PORTS;
	}

	std::string encodedName = encode_port_name(created->fName);
	SocketDescriptor marker = open_datagram_socket();
	PortAddress markerAddress = port_marker_address(id, getpid(), capacity,
		encodedName);
	if (!marker.IsValid() || bind(marker.Get(),
			(const struct sockaddr*)&markerAddress.address, markerAddress.length) != 0) {
		return B_NO_MORE_PORTS;
	}

	SocketDescriptor home;
	if (id == port_home_id(encodedName)) {
		// Optional: without it find_port() falls back to the socket list.
		home = open_datagram_socket();
		PortAddress homeAddress = port_home_address(encodedName);
		if (home.IsValid() && bind(home.Get(),
				(const struct sockaddr*)&homeAddress.address, homeAddress.length) != 0) {
			home.Reset();
		}
	}

	created->fReceiver = std::move(receiver);
	created->fMarker = std::move(marker);
	created->fHome = std::move(home);
	LocalPort* reader = created.get();
	std::string threadName = std::string("port>") + created->fName;
	created->fReader = spawn_callable_thread(
		[reader] { reader->_ReceiveLoop(); return B_OK; }, threadName.c_str(),
		B_NORMAL_PRIORITY);
	if (created->fReader < 0)
		return B_NO_MORE_PORTS;
	resume_thread(created->fReader);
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
	WaitResult result = wait_until(fNotFull, lock, deadline, [this] {
		return fDeleted || fClosed || fQueue.size() < (size_t)fCapacity;
	});
	if (fDeleted || fClosed)
		return B_BAD_PORT_ID;
	if (result != kReady)
		return wait_error(result);
	try {
		fQueue.push_back(std::move(message));
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	fTotalCount++;
	fNotEmpty.notify_all();
	return B_OK;
}


ssize_t
LocalPort::Read(int32* code, void* buffer, size_t size, Deadline deadline)
{
	std::unique_lock<std::mutex> lock(fLock);
	status_t error;
	if (!_WaitForMessage(lock, deadline, error))
		return error;

	Message message = std::move(fQueue.front());
	fQueue.pop_front();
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


ssize_t
LocalPort::BufferSize(Deadline deadline)
{
	std::unique_lock<std::mutex> lock(fLock);
	status_t error;
	if (!_WaitForMessage(lock, deadline, error))
		return error;
	return (ssize_t)fQueue.front().data.size();
}


ssize_t
LocalPort::Count()
{
	std::lock_guard<std::mutex> lock(fLock);
	if (fDeleted)
		return B_BAD_PORT_ID;
	return (ssize_t)fQueue.size();
}


status_t
LocalPort::Close()
{
	std::lock_guard<std::mutex> lock(fLock);
	if (fDeleted || fClosed)
		return B_BAD_PORT_ID;
	fClosed = true;
	// Senders get EPIPE from now on; what the kernel already holds can
	// still be read, and the reader thread drains it regardless of the
	// capacity, which also releases blocked senders.
	shutdown(fReceiver.Get(), SHUT_RD);
	fNotFull.notify_all();
	fNotEmpty.notify_all();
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
		// Wakes the reader thread out of its recv().
		if (fReceiver.IsValid())
			shutdown(fReceiver.Get(), SHUT_RDWR);
		fMarker.Reset();
		fHome.Reset();
		fNotFull.notify_all();
		fNotEmpty.notify_all();
	}
	if (fReader >= 0)
		wait_for_thread(fReader, NULL);
	// Only now: closing earlier could hand the descriptor's number to
	// someone else while the reader still uses it. Closing the last
	// descriptor also sends ECONNREFUSED to writers blocked in the kernel.
	fReceiver.Reset();
}


void
LocalPort::GetInfo(port_info* info)
{
	std::lock_guard<std::mutex> lock(fLock);
	*info = port_info();
	info->port = fID;
	info->team = getpid();
	memcpy(info->name, fName, sizeof(fName));
	info->capacity = fClosed ? 0 : fCapacity;
	info->queue_count = (int32)fQueue.size();
	info->total_count = fTotalCount;
}


void
LocalPort::AbandonAfterFork()
{
	// The reader thread does not exist in the child, and a lock may have
	// been held by some other thread of the parent at fork time: touch
	// nothing but the child's own copies of the descriptors.
	close(fReceiver.Release());
	if (fMarker.IsValid())
		close(fMarker.Release());
	if (fHome.IsValid())
		close(fHome.Release());
}


// #pragma mark - private


void
LocalPort::_ReceiveLoop()
{
	auto hasRoom = [this] {
		return fDeleted || fClosed || fQueue.size() < (size_t)fCapacity;
	};
	for (;;) {
		{
			std::unique_lock<std::mutex> lock(fLock);
			fNotFull.wait(lock, hasRoom);
			if (fDeleted)
				return;
		}

		Message message;
		bool done = false;
		if (!_ReceiveOne(message, done)) {
			if (!done)
				continue;
			std::lock_guard<std::mutex> lock(fLock);
			fDrained = true;
			fNotEmpty.notify_all();
			return;
		}

		std::unique_lock<std::mutex> lock(fLock);
		// A writer of this process may have taken the free place meanwhile.
		fNotFull.wait(lock, hasRoom);
		if (fDeleted)
			return;
		try {
			fQueue.push_back(std::move(message));
		} catch (const std::bad_alloc&) {
			continue;
		}
		fTotalCount++;
		fNotEmpty.notify_all();
	}
}


bool
LocalPort::_ReceiveOne(Message& message, bool& done)
{
	int fd = fReceiver.Get();
	ssize_t length = recv(fd, NULL, 0, MSG_PEEK | MSG_TRUNC);
	if (length < 0) {
		done = errno != EINTR;
		return false;
	}
	if (length == 0) {
		// Either the socket was shut down and nothing is left, or someone
		// sent an empty datagram, which is no message of ours.
		{
			std::lock_guard<std::mutex> lock(fLock);
			if (fClosed || fDeleted) {
				done = true;
				return false;
			}
		}
		recv(fd, NULL, 0, MSG_DONTWAIT);
		return false;
	}

	std::vector<uint8> buffer;
	try {
		buffer.resize((size_t)length);
	} catch (const std::bad_alloc&) {
		recv(fd, NULL, 0, MSG_DONTWAIT);
		return false;
	}
	struct iovec part = { buffer.data(), buffer.size() };
	union {
		struct cmsghdr	align;
		char			data[CMSG_SPACE(sizeof(struct ucred))
							+ CMSG_SPACE(16 * sizeof(int))];
	} control;
	struct msghdr header = {};
	header.msg_iov = &part;
	header.msg_iovlen = 1;
	header.msg_control = control.data;
	header.msg_controllen = sizeof(control.data);
	ssize_t received = recvmsg(fd, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
	if (received < 0)
		return false;

	bool trusted = false;
	for (struct cmsghdr* item = CMSG_FIRSTHDR(&header); item != NULL;
			item = CMSG_NXTHDR(&header, item)) {
		if (item->cmsg_level != SOL_SOCKET)
			continue;
		if (item->cmsg_type == SCM_CREDENTIALS) {
			struct ucred credentials;
			memcpy(&credentials, CMSG_DATA(item), sizeof(credentials));
			trusted = credentials.uid == fUser || credentials.uid == fEffectiveUser;
		} else if (item->cmsg_type == SCM_RIGHTS) {
			// Nobody sends descriptors to a port; do not keep them open.
			size_t count = (item->cmsg_len - CMSG_LEN(0)) / sizeof(int);
			for (size_t i = 0; i < count; i++) {
				int passed;
				memcpy(&passed, CMSG_DATA(item) + i * sizeof(int), sizeof(int));
				close(passed);
			}
		}
	}
	if (!trusted || (size_t)received < kPortHeaderSize)
		return false;

	memcpy(&message.code, buffer.data(), kPortHeaderSize);
	message.data.assign(buffer.begin() + kPortHeaderSize, buffer.begin() + received);
	return true;
}


bool
LocalPort::_WaitForMessage(std::unique_lock<std::mutex>& lock, Deadline deadline,
	status_t& error)
{
	WaitResult result = wait_until(fNotEmpty, lock, deadline, [this] {
		return fDeleted || !fQueue.empty() || (fClosed && fDrained);
	});
	if (fDeleted || (fQueue.empty() && fClosed && fDrained)) {
		error = B_BAD_PORT_ID;
		return false;
	}
	if (result != kReady) {
		error = wait_error(result);
		return false;
	}
	return true;
}


}	// namespace BPrivate
