// SPDX-License-Identifier: MIT
/*
 * The kernel kit's port calls. A port of this process is served from its
 * queue directly; any other port is reached through its socket. Reading,
 * closing and deleting need the queue, so only the owner can do them.
 */


#include <OS.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <linux/sockios.h>

#include <algorithm>

#include <ErrnoTranslation.h>
#include <PortTransport.h>

#include "ClientSocket.h"
#include "LocalPort.h"
#include "PortDirectory.h"
#include "PortState.h"
#include "PortTable.h"


using namespace BPrivate;


// Past this size the sender's socket buffer needs to grow for the datagram
// to fit at all.
static const size_t kDefaultSendLimit = 200 * 1024;
// Up to this size a message goes through the thread's client socket.
static const size_t kClientSocketSendLimit = 16 * 1024;
// The ring that asks a port's mover to take datagrams off a full socket.
static const char kRing = 'r';
// A socket's send timeout is kept in scheduler ticks: waits this long use
// it, rounded down to a step so that it rarely needs setting again.
static const bigtime_t kLongWait = 1000000;
static const bigtime_t kTimeoutStep = 100000;


static Deadline
deadline_for(uint32 flags, bigtime_t timeout)
{
	if ((flags & B_RELATIVE_TIMEOUT) != 0) {
		if (timeout <= 0)
			return 0;
		bigtime_t now = system_time();
		if (timeout >= B_INFINITE_TIMEOUT - now)
			return B_INFINITE_TIMEOUT;
		return now + timeout;
	}
	if ((flags & B_ABSOLUTE_TIMEOUT) != 0)
		return timeout;
	return B_INFINITE_TIMEOUT;
}


static bool
has_passed(Deadline deadline)
{
	return deadline != B_INFINITE_TIMEOUT && deadline <= system_time();
}


static bool
is_bad_timeout(uint32 flags, bigtime_t timeout)
{
	return (flags & (B_RELATIVE_TIMEOUT | B_ABSOLUTE_TIMEOUT)) != 0 && timeout < 0;
}


// What the caller of a call that needs the queue learns about a port that is
// not ours.
static status_t
foreign_port_status(port_id id)
{
	if (id >= 0 && probe_address(port_receive_address(id)))
		return B_NOT_ALLOWED;
	return B_BAD_PORT_ID;
}


static status_t
send_error(int error)
{
	switch (error) {
		case ECONNREFUSED:
		case ENOENT:
		case EPIPE:
		case ECONNRESET:
		case ENOTCONN:
			return B_BAD_PORT_ID;
		case EMSGSIZE:
			return B_BAD_VALUE;
		default:
			return status_from_errno(error);
	}
}


// Messages still queued in a receiver count against the socket that sent
// them: when the thread's socket has that many waiting somewhere (in some
// stuck port), it must not hold up a write to another.
static bool
is_held_up(ClientSocket& client)
{
	int pending = 0;
	int limit = client.SendBufferSize();
	if (limit <= 0 || ioctl(client.FD(), SIOCOUTQ, &pending) != 0)
		return true;
	return (int64)pending * 4 >= limit;
}


// 0: none. The thread's client socket remembers what it has.
static bool
set_send_timeout(int fd, bigtime_t timeout, ClientSocket* client)
{
	if (client != NULL && client->SendTimeout() == timeout)
		return true;
	if (client == NULL && timeout == 0)
		return true;
	struct timeval value = { (time_t)(timeout / 1000000), (suseconds_t)(timeout % 1000000) };
	if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof(value)) != 0)
		return false;
	if (client != NULL)
		client->SetSendTimeout(timeout);
	return true;
}


static void
ring_doorbell(int fd, port_id id)
{
	PortAddress doorbell = entry_address(doorbell_entry(id));
	if (doorbell.length > 0) {
		sendto(fd, &kRing, sizeof(kRing), MSG_DONTWAIT | MSG_NOSIGNAL,
			(const struct sockaddr*)&doorbell.address, doorbell.length);
	}
}


static status_t
write_foreign_port(port_id id, int32 code, const void* buffer, size_t size,
	uint32 flags, Deadline deadline)
{
	const std::string& tag = current_tag();
	if (tag.empty())
		return B_BAD_PORT_ID;
	struct iovec parts[2] = {
		{ &code, kPortHeaderSize },
		{ const_cast<void*>(buffer), size }
	};
	struct msghdr message = {};
	message.msg_iov = parts;
	message.msg_iovlen = size > 0 ? 2 : 1;

	ClientSocket& client = ClientSocket::ForThread();
	int fd = size <= kClientSocketSendLimit ? client.FD() : -1;
	// The usual case: a lookup or the last write left the socket connected.
	int firstError = 0;
	if (fd >= 0 && client.IsConnectedTo(id, tag)) {
		if (sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT) >= 0)
			return B_OK;
		firstError = errno;
	}

	PortAddress address = port_receive_address(id);
	if (address.length == 0)
		return B_BAD_PORT_ID;
	SocketDescriptor own;
	bool connected = false;
	if (fd >= 0) {
		connected = client.IsConnectedTo(id, tag);
		if (!connected && client.LastWritten() == id && client.LastWrittenTag() == tag)
			connected = client.Connect(address, id, tag) == 0;
		client.SetLastWritten(id, tag);
	} else {
		own = open_datagram_socket();
		if (!own.IsValid())
			return status_from_errno();
		fd = own.Get();
		if (size > kDefaultSendLimit) {
			int bufferSize = (int)(size + kPortHeaderSize + 64 * 1024);
			setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof(bufferSize));
		}
	}

	bool retried = false;
	for (;;) {
		message.msg_name = connected ? NULL : &address.address;
		message.msg_namelen = connected ? 0 : address.length;
		int error = firstError;
		firstError = 0;
		if (error == 0) {
			if (sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT) >= 0)
				return B_OK;
			error = errno;
		}
		if (error == EINTR)
			continue;
		if (connected && !retried && (error == ECONNREFUSED || error == ENOTCONN)) {
			// The port the socket was connected to is gone; another may
			// have its id by now.
			client.Disconnected();
			connected = false;
			retried = true;
			continue;
		}
		if (error != EAGAIN)
			return send_error(error);
		if (own.IsValid() || !is_held_up(client))
			break;
		own = open_datagram_socket();
		if (!own.IsValid())
			return status_from_errno();
		fd = own.Get();
		connected = false;
	}

	// The socket is full: its owner's mover takes what fits into the port's
	// queue; what is left waits for the reader.
	ring_doorbell(fd, id);
	if (has_passed(deadline))
		return B_WOULD_BLOCK;
	if (!connected) {
		// Only a connected socket learns when its receiver has room.
		int error = !own.IsValid() ? client.Connect(address, id, tag)
			: (connect(fd, (const struct sockaddr*)&address.address, address.length) == 0
				? 0 : errno);
		if (error != 0)
			return send_error(error);
	}
	message.msg_name = NULL;
	message.msg_namelen = 0;
	for (;;) {
		// A send that blocks waits in the kernel as one of the receiver's
		// writers, and each message read wakes only one of them; poll()
		// would wake them all. Short waits still poll, since the kernel
		// counts a socket's timeout in scheduler ticks.
		bigtime_t timeout = 0;
		if (deadline != B_INFINITE_TIMEOUT) {
			bigtime_t remaining = deadline - system_time();
			if (remaining <= 0)
				return B_TIMED_OUT;
			if (remaining < kLongWait) {
				struct pollfd waitFor = { fd, POLLOUT, 0 };
				struct timespec limit = { (time_t)(remaining / 1000000),
					(long)(remaining % 1000000) * 1000 };
				if (ppoll(&waitFor, 1, &limit, NULL) < 0 && errno == EINTR
					&& (flags & B_CAN_INTERRUPT) != 0) {
					return B_INTERRUPTED;
				}
				if (sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT) >= 0)
					return B_OK;
				if (errno != EAGAIN && errno != EINTR)
					return send_error(errno);
				continue;
			}
			timeout = remaining / kTimeoutStep * kTimeoutStep;
		}
		if (!set_send_timeout(fd, timeout, own.IsValid() ? NULL : &client))
			return status_from_errno();
		if (sendmsg(fd, &message, MSG_NOSIGNAL) >= 0)
			return B_OK;
		if (errno == EINTR) {
			if ((flags & B_CAN_INTERRUPT) != 0)
				return B_INTERRUPTED;
			continue;
		}
		if (errno != EAGAIN)
			return send_error(errno);
	}
}


// #pragma mark -


port_id
create_port(int32 capacity, const char* name)
{
	if (capacity < 1 || capacity > kMaxPortCapacity)
		return B_BAD_VALUE;
	return PortTable::Default().Create(capacity, name != NULL ? name : "unnamed port", -1);
}


port_id
BPrivate::create_port_with_id(port_id id, int32 capacity, const char* name)
{
	if (id < 0 || capacity < 1 || capacity > kMaxPortCapacity)
		return B_BAD_VALUE;
	return PortTable::Default().Create(capacity, name != NULL ? name : "unnamed port", id);
}


port_id
find_port(const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;

	port_id local = PortTable::Default().FindByName(name);
	if (local >= 0)
		return local;

	const std::string& tag = current_tag();
	if (tag.empty())
		return B_NAME_NOT_FOUND;
	// A thread tends to look one name up again and again (the panel after
	// each change): what the name gives is kept until another comes.
	static thread_local struct {
		uint32		generation = ~(uint32)0;
		std::string	tag;
		char		name[B_OS_NAME_LENGTH] = {};
		std::string	encodedName;
		port_id		home = -1;
		PortAddress	homeAddress = {};
	} sLast;
	uint32 generation = directory_state().generation;
	if (sLast.generation != generation || sLast.tag != tag
		|| strncmp(sLast.name, name, B_OS_NAME_LENGTH - 1) != 0) {
		sLast.generation = generation;
		sLast.tag = tag;
		strncpy(sLast.name, name, B_OS_NAME_LENGTH - 1);
		sLast.encodedName = encode_port_name(name);
		sLast.home = port_home_id(sLast.encodedName);
		sLast.homeAddress = entry_address(home_entry(sLast.encodedName));
	}
	const std::string& encodedName = sLast.encodedName;
	// One connect() confirms the port at the name's home id, and leaves the
	// thread's socket connected to it for the write that usually follows.
	if (ClientSocket::ForThread().Connect(sLast.homeAddress, sLast.home, tag) == 0)
		return sLast.home;

	// Not at its home id (a second port of the name, or the id was taken):
	// look through the index. The newest id wins, as it usually does on the
	// platform.
	std::vector<PortMarker> markers;
	list_port_markers(markers, [&](const PortMarker& marker) {
		return marker.encodedName == encodedName;
	});
	port_id found = B_NAME_NOT_FOUND;
	for (const PortMarker& marker : markers) {
		if (marker.id > found)
			found = marker.id;
	}
	return found;
}


status_t
write_port(port_id port, int32 code, const void* buffer, size_t bufferSize)
{
	return write_port_etc(port, code, buffer, bufferSize, 0, 0);
}


status_t
write_port_etc(port_id port, int32 code, const void* buffer, size_t bufferSize,
	uint32 flags, bigtime_t timeout)
{
	if (port < 0)
		return B_BAD_PORT_ID;
	if ((buffer == NULL && bufferSize > 0) || bufferSize > kMaxPortMessageSize)
		return B_BAD_VALUE;

	Deadline deadline = deadline_for(flags, timeout);
	if (std::shared_ptr<LocalPort> local = PortTable::Default().Get(port))
		return local->Write(code, buffer, bufferSize, deadline);
	return write_foreign_port(port, code, buffer, bufferSize, flags, deadline);
}


ssize_t
read_port(port_id port, int32* code, void* buffer, size_t bufferSize)
{
	return read_port_etc(port, code, buffer, bufferSize, 0, 0);
}


ssize_t
read_port_etc(port_id port, int32* code, void* buffer, size_t bufferSize,
	uint32 flags, bigtime_t timeout)
{
	if (port < 0)
		return B_BAD_PORT_ID;
	if ((buffer == NULL && bufferSize > 0) || is_bad_timeout(flags, timeout))
		return B_BAD_VALUE;
	std::shared_ptr<LocalPort> local = PortTable::Default().Get(port);
	if (!local)
		return foreign_port_status(port);
	return local->Read(code, buffer, bufferSize, deadline_for(flags, timeout));
}


ssize_t
port_buffer_size(port_id port)
{
	return port_buffer_size_etc(port, 0, 0);
}


ssize_t
port_buffer_size_etc(port_id port, uint32 flags, bigtime_t timeout)
{
	if (port < 0)
		return B_BAD_PORT_ID;
	if (is_bad_timeout(flags, timeout))
		return B_BAD_VALUE;
	std::shared_ptr<LocalPort> local = PortTable::Default().Get(port);
	if (!local)
		return foreign_port_status(port);
	return local->BufferSize(deadline_for(flags, timeout));
}


ssize_t
port_count(port_id port)
{
	if (port < 0)
		return B_BAD_PORT_ID;
	std::shared_ptr<LocalPort> local = PortTable::Default().Get(port);
	if (!local)
		return foreign_port_status(port);
	return local->Count();
}


status_t
close_port(port_id port)
{
	if (port < 0)
		return B_BAD_PORT_ID;
	std::shared_ptr<LocalPort> local = PortTable::Default().Get(port);
	if (!local)
		return foreign_port_status(port);
	return local->Close();
}


status_t
delete_port(port_id port)
{
	if (port < 0)
		return B_BAD_PORT_ID;
	std::shared_ptr<LocalPort> local = PortTable::Default().Remove(port);
	if (!local)
		return foreign_port_status(port);
	local->Delete();
	return B_OK;
}


status_t
get_port_info(port_id port, port_info* info)
{
	if (info == NULL)
		return B_BAD_VALUE;
	if (port < 0)
		return B_BAD_PORT_ID;
	if (std::shared_ptr<LocalPort> local = PortTable::Default().Get(port)) {
		local->GetInfo(info);
		return B_OK;
	}

	// Another team's port: its index entry has all but the queue, which
	// only the owner knows.
	std::vector<PortMarker> markers;
	list_port_markers(markers, [port](const PortMarker& marker) {
		return marker.id == port;
	});
	for (const PortMarker& marker : markers) {
		*info = port_info();
		info->port = marker.id;
		info->team = marker.team;
		info->capacity = marker.capacity;
		std::string name = decode_port_name(marker.encodedName);
		strncpy(info->name, name.c_str(), B_OS_NAME_LENGTH - 1);
		return B_OK;
	}
	return B_BAD_PORT_ID;
}


status_t
get_next_port_info(team_id team, int32* cookie, port_info* info)
{
	if (cookie == NULL || info == NULL)
		return B_BAD_VALUE;
	if (team == B_CURRENT_TEAM || team == getpid())
		return PortTable::Default().Next(cookie, info) ? (status_t)B_OK
			: (status_t)B_BAD_PORT_ID;
	if (team < 0 || (kill(team, 0) != 0 && errno == ESRCH))
		return B_BAD_TEAM_ID;

	std::vector<PortMarker> markers;
	list_port_markers(markers, [team](const PortMarker& marker) {
		return marker.team == team;
	});
	std::sort(markers.begin(), markers.end(),
		[](const PortMarker& a, const PortMarker& b) { return a.id < b.id; });
	for (const PortMarker& marker : markers) {
		if (marker.id < *cookie)
			continue;
		*cookie = marker.id + 1;
		return get_port_info(marker.id, info);
	}
	return B_BAD_PORT_ID;
}
