// SPDX-License-Identifier: MIT
/*
 * How kernel ports travel between processes: every port is a Unix datagram
 * socket bound in a directory that only its user can enter, so the kernel
 * itself keeps every other user from finding, taking or writing to it. The
 * socket dies with the process that owns it; the file it leaves behind is
 * recognised as dead and replaced. docs/ports.md has the whole picture;
 * this header is shared by the kernel kit, the application kit's launch
 * lock, tests and fuzz targets.
 */
#ifndef _PORT_TRANSPORT_H
#define _PORT_TRANSPORT_H


#include <OS.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <string>


namespace BPrivate {


// A datagram is the int32 code in host order followed by the payload.
static const size_t kPortHeaderSize = sizeof(int32);

// Largest payload of one port message, in bytes.
static const size_t kMaxPortMessageSize = 256 * 1024;
// Largest capacity create_port() accepts.
static const int32 kMaxPortCapacity = 4096;


// A socket address: a path inside the private directory.
struct PortAddress {
	struct sockaddr_un	address;
	socklen_t			length;

	const char*			Path() const { return address.sun_path; }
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


// #pragma mark - The private directory


/*!	The directory of the effective user's sockets: $XDG_RUNTIME_DIR/libbe
	when that variable names a directory (and the path is short enough for
	socket addresses), else /tmp/libbe-<uid>. It is made with mode 0700 when
	missing and used only while lstat() shows a directory, not a link, owned
	by the user, with mode 0700. B_OK and its path; otherwise
	B_NOT_ALLOWED, after one line on stderr (once per process) that says
	what is wrong with it. Looked at once per process (again after fork()).
*/
status_t port_directory(std::string* path = NULL);

// Every port of the current name space (LIBBE_PORT_NAMESPACE, or the
// user's default) has entries in the directory that start with this tag:
// a keyed hash of the name space, so the paths the kernel shows every user
// in /proc/net/unix tell nothing about it. Empty without a directory.
std::string port_namespace_tag();

// Where the port's messages go. An empty path (length 0) without a
// directory.
PortAddress port_receive_address(port_id id);

// The launch lock of an application: the socket a running instance binds
// and later starts send B_SILENT_RELAUNCH to. The key says what is
// launched once (an executable file, a signature).
PortAddress launch_lock_address(const std::string& key);

// True when a live socket is bound at the address. Sends nothing.
bool probe_address(const PortAddress& address);

/*!	Binds the socket at the address. A socket file whose owner has died is
	recognised and replaced, under the directory's lock, so that of many
	processes meeting one dead socket exactly one takes its place. Returns
	B_OK, B_NAME_IN_USE when a live socket holds the address, or another
	error.
*/
status_t bind_replacing_dead(int fd, const PortAddress& address);

// Removes the socket file of a socket of ours that is still open, so that
// nothing is left once it closes.
void unlink_address(const PortAddress& address);

// Forgets what the process learnt about its user and directory: in a child
// made by fork(), which may go on as another user.
void forget_after_fork();


// Creates a port under the given id instead of a chosen one: B_NAME_IN_USE
// when a port already has it. For tools and tests that need a particular id,
// such as 0.
port_id create_port_with_id(port_id id, int32 capacity, const char* name);


}	// namespace BPrivate


#endif	// _PORT_TRANSPORT_H
