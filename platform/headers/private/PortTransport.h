// SPDX-License-Identifier: MIT
/*
 * How kernel ports travel between processes: every port is a Unix datagram
 * socket in the abstract name space, bound by the process that owns it, so
 * the port vanishes with its owner. The kernel's list of bound sockets
 * (/proc/net/unix) is the index of names. docs/ports.md has the whole
 * picture; this header is shared by the kernel kit, its tests, the
 * benchmarks and tools/component.
 */
#ifndef _PORT_TRANSPORT_H
#define _PORT_TRANSPORT_H


#include <OS.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <string>
#include <vector>


namespace BPrivate {


// A datagram is the int32 code in host order followed by the payload.
static const size_t kPortHeaderSize = sizeof(int32);

// Largest payload of one port message, in bytes.
static const size_t kMaxPortMessageSize = 256 * 1024;
// Largest capacity create_port() accepts.
static const int32 kMaxPortCapacity = 4096;


// A socket address in the abstract name space.
struct PortAddress {
	struct sockaddr_un	address;
	socklen_t			length;
};


// The descriptor of one socket, closed when it goes.
class SocketDescriptor {
public:
								SocketDescriptor() = default;
	explicit					SocketDescriptor(int fd) : fFD(fd) {}
								SocketDescriptor(SocketDescriptor&& other) noexcept;
								SocketDescriptor(const SocketDescriptor&) = delete;
								~SocketDescriptor();

			SocketDescriptor&	operator=(SocketDescriptor&& other) noexcept;
			SocketDescriptor&	operator=(const SocketDescriptor&) = delete;

			int					Get() const { return fFD; }
			bool				IsValid() const { return fFD >= 0; }
			void				Reset(int fd = -1);
	// Gives up the descriptor without closing it.
			int					Release();

private:
			int					fFD = -1;
};


// A new datagram socket, close-on-exec; invalid on failure (errno set).
SocketDescriptor open_datagram_socket();

// The name space every address starts with: "libbe/u<uid>" for the user, or
// the one LIBBE_PORT_NAMESPACE names. The user is the effective one at the
// first call (or the first after a fork).
const std::string& port_namespace();

// Port names as they appear inside addresses: cut to the platform's 31
// bytes, bytes that would break an address or a line of /proc/net/unix
// percent-encoded, and a hash in place of names that would make the address
// too long. Equal names give equal forms.
std::string encode_port_name(const char* name);
std::string decode_port_name(const std::string& encoded);

// Where the port's messages go.
PortAddress port_receive_address(port_id id);
// Announces name, owner and capacity of a port, so find_port() and
// get_port_info() can see them in /proc/net/unix.
PortAddress port_marker_address(port_id id, team_id team, int32 capacity,
	const std::string& encodedName);
// Held by the port that got its name's home id (see port_home_id()).
PortAddress port_home_address(const std::string& encodedName);

// The id a port tries first: derived from its name alone, so find_port() can
// confirm a port by one connect() instead of reading the socket list.
port_id port_home_id(const std::string& encodedName);

// True when a socket is bound at the address. Sends nothing.
bool probe_address(const PortAddress& address);

// The calling thread's client socket: unbound, kept for probes and small
// sends, closed when the thread ends; -1 when none can be made.
int thread_client_socket();
// In a child made by fork(): the child's client socket would be the
// parent's, and the child may go on as another user; both are made anew.
void forget_after_fork();


// What a port's marker tells about it.
struct PortMarker {
	port_id		id;
	team_id		team;
	int32		capacity;
	std::string	encodedName;
};

// Every port of the current name space, read from the kernel's socket
// list; false when the list cannot be read.
bool list_port_markers(std::vector<PortMarker>& markers);


// Creates a port under the given id instead of a chosen one: B_NAME_IN_USE
// when a port already has it. For tools and tests that need a particular id,
// such as 0.
port_id create_port_with_id(port_id id, int32 capacity, const char* name);


}	// namespace BPrivate


#endif	// _PORT_TRANSPORT_H
