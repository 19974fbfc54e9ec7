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
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include <ErrnoTranslation.h>
#include <PortTransport.h>

#include "LocalPort.h"
#include "PortTable.h"


using namespace BPrivate;


// Past this size the sender's socket buffer needs to grow for the datagram
// to fit at all.
static const size_t kDefaultSendLimit = 200 * 1024;
// Up to this size a message goes through the thread's client socket first.
static const size_t kClientSocketSendLimit = 16 * 1024;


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


// Tries the thread's client socket, without waiting. Messages still in a
// receiver's kernel queue count against the socket that sent them, so a
// shared socket could be held up by some other, stuck port: when it cannot
// send at once, the caller goes on with a socket of its own.
static bool
write_through_client_socket(const struct msghdr& message, status_t& status)
{
	int client = thread_client_socket();
	if (client < 0)
		return false;
	for (;;) {
		if (sendmsg(client, &message, MSG_NOSIGNAL | MSG_DONTWAIT) >= 0) {
			status = B_OK;
			return true;
		}
		if (errno == EINTR)
			continue;
		if (errno == EAGAIN)
			return false;
		status = send_error(errno);
		return true;
	}
}


static status_t
write_foreign_port(port_id id, int32 code, const void* buffer, size_t size,
	uint32 flags, Deadline deadline)
{
	PortAddress address = port_receive_address(id);
	struct iovec parts[2] = {
		{ &code, kPortHeaderSize },
		{ const_cast<void*>(buffer), size }
	};
	struct msghdr message = {};
	message.msg_name = &address.address;
	message.msg_namelen = address.length;
	message.msg_iov = parts;
	message.msg_iovlen = size > 0 ? 2 : 1;

	status_t status;
	if (size <= kClientSocketSendLimit && write_through_client_socket(message, status))
		return status;

	SocketDescriptor socket = open_datagram_socket();
	if (!socket.IsValid())
		return status_from_errno();
	if (size > kDefaultSendLimit) {
		int bufferSize = (int)(size + kPortHeaderSize + 64 * 1024);
		setsockopt(socket.Get(), SOL_SOCKET, SO_SNDBUF, &bufferSize,
			sizeof(bufferSize));
	}

	bool connected = false;
	bool waited = false;
	int sendFlags = MSG_NOSIGNAL | (deadline == B_INFINITE_TIMEOUT ? 0 : MSG_DONTWAIT);
	for (;;) {
		if (sendmsg(socket.Get(), &message, sendFlags) >= 0)
			return B_OK;
		int error = errno;
		if (error == EINTR) {
			if ((flags & B_CAN_INTERRUPT) != 0)
				return B_INTERRUPTED;
			continue;
		}
		if (error != EAGAIN)
			return send_error(error);

		// The port is full: wait for room until the deadline.
		bigtime_t now = system_time();
		if (deadline <= now)
			return waited ? B_TIMED_OUT : B_WOULD_BLOCK;
		if (!connected) {
			// poll() follows the receiver's queue only on a connected
			// socket.
			if (connect(socket.Get(), (const struct sockaddr*)&address.address,
					address.length) != 0) {
				return send_error(errno);
			}
			connected = true;
		}
		struct pollfd waitFor = { socket.Get(), POLLOUT, 0 };
		bigtime_t remaining = deadline - now;
		struct timespec limit = { (time_t)(remaining / 1000000),
			(long)(remaining % 1000000) * 1000 };
		int result = ppoll(&waitFor, 1, &limit, NULL);
		waited = true;
		if (result < 0 && errno == EINTR && (flags & B_CAN_INTERRUPT) != 0)
			return B_INTERRUPTED;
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

	std::string encodedName = encode_port_name(name);
	if (probe_address(port_home_address(encodedName)))
		return port_home_id(encodedName);

	// Not at its home id (a second port of the name, or the id was taken):
	// look through the list of sockets. The newest id wins, as it usually
	// does on the platform.
	std::vector<PortMarker> markers;
	list_port_markers(markers);
	port_id found = B_NAME_NOT_FOUND;
	for (const PortMarker& marker : markers) {
		if (marker.encodedName == encodedName && marker.id > found)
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

	// Another team's port: its marker has all but the queue, which only
	// the owner knows.
	std::vector<PortMarker> markers;
	list_port_markers(markers);
	for (const PortMarker& marker : markers) {
		if (marker.id != port)
			continue;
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
	list_port_markers(markers);
	std::sort(markers.begin(), markers.end(),
		[](const PortMarker& a, const PortMarker& b) { return a.id < b.id; });
	for (const PortMarker& marker : markers) {
		if (marker.team != team || marker.id < *cookie)
			continue;
		*cookie = marker.id + 1;
		return get_port_info(marker.id, info);
	}
	return B_BAD_PORT_ID;
}
