// SPDX-License-Identifier: MIT
/*
 * The private directory of the user's sockets, and the addresses in it.
 *
 * The kernel checks the directory's permissions on every bind(),
 * connect() and sendto() to a path inside it, so with mode 0700 no other
 * user can take a name first, find a port, or send a single datagram to
 * one (root aside, who can do anything anyway). That is why nothing else
 * checks who is on the other end: SO_PEERCRED says nothing about the
 * sender of a datagram, and SO_PASSCRED would cost every message.
 *
 * /proc/net/unix shows every user the paths sockets were bound at. Ours are
 * the directory, a name space tag and an id: the tag is a keyed hash
 * (KeyedHash.h) with a key that lives in the directory, and home ids are
 * keyed hashes of names, so neither says what the ports are called. The
 * names themselves are in hard links, which the kernel does not list, in a
 * directory nobody else can read.
 */


#include <PortTransport.h>

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "ClientSocket.h"
#include "KeyedHash.h"
#include "PortDirectory.h"
#include "PortState.h"


namespace BPrivate {


// The longest entry bound or connected to is a launch lock: the tag, '!'
// and 16 digits; the directory's path must leave room for it in sun_path.
static const size_t kMaxDirectoryLength
	= sizeof(((struct sockaddr_un*)NULL)->sun_path) - 1 - 31;
static const size_t kKeySize = 16;

static std::atomic<const DirectoryState*> sState(nullptr);
static std::atomic<uint32> sGeneration(0);
static std::atomic<bool> sComplained(false);

static thread_local ClientSocket sClient;


// #pragma mark - SocketDescriptor


SocketDescriptor::SocketDescriptor(SocketDescriptor&& other) noexcept
	:
	fFD(other.Release())
{
}


SocketDescriptor::~SocketDescriptor()
{
	Reset();
}


SocketDescriptor&
SocketDescriptor::operator=(SocketDescriptor&& other) noexcept
{
	if (this != &other)
		Reset(other.Release());
	return *this;
}


void
SocketDescriptor::Reset(int fd)
{
	if (fFD >= 0)
		close(fFD);
	fFD = fd;
}


int
SocketDescriptor::Release()
{
	int fd = fFD;
	fFD = -1;
	return fd;
}


SocketDescriptor
open_datagram_socket()
{
	return SocketDescriptor(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
}


// #pragma mark - ClientSocket


ClientSocket&
ClientSocket::ForThread()
{
	return sClient;
}


int
ClientSocket::FD()
{
	if (!fSocket.IsValid())
		fSocket = open_datagram_socket();
	return fSocket.Get();
}


int
ClientSocket::Connect(const PortAddress& address, port_id id, const std::string& tag)
{
	int fd = FD();
	if (fd < 0)
		return errno;
	if (connect(fd, (const struct sockaddr*)&address.address, address.length) != 0)
		return errno;
	fConnectedPort = id;
	if (id >= 0)
		fConnectedTag = tag;
	return 0;
}


int
ClientSocket::SendBufferSize()
{
	if (fSendBufferSize == 0 && FD() >= 0) {
		socklen_t length = sizeof(fSendBufferSize);
		if (getsockopt(fSocket.Get(), SOL_SOCKET, SO_SNDBUF, &fSendBufferSize, &length) != 0)
			fSendBufferSize = 0;
	}
	return fSendBufferSize;
}


void
ClientSocket::SetLastWritten(port_id id, const std::string& tag)
{
	fLastWritten = id;
	if (fLastWrittenTag != tag)
		fLastWrittenTag = tag;
}


void
ClientSocket::Forget()
{
	fSocket.Reset();
	fConnectedPort = -1;
	fLastWritten = -1;
	fSendTimeout = 0;
	fSendBufferSize = 0;
}


// #pragma mark - The directory


static void
complain(const std::string& path, const std::string& problem, const char* remedy)
{
	if (sComplained.exchange(true))
		return;
	fprintf(stderr, "libbe: no ports: %s %s; %s\n", path.c_str(), problem.c_str(), remedy);
}


static bool
read_key(const std::string& path, HashKey& key)
{
	int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
	if (fd < 0)
		return false;
	uint8 bytes[kKeySize];
	ssize_t got = read(fd, bytes, sizeof(bytes));
	close(fd);
	if (got != (ssize_t)sizeof(bytes))
		return false;
	memcpy(&key.first, bytes, 8);
	memcpy(&key.second, bytes + 8, 8);
	return true;
}


// The key is made once per directory, by whichever process comes first:
// written under a name of its own and then linked in place, so nobody ever
// reads half a key.
static bool
make_key(const std::string& directory, HashKey& key)
{
	std::string path = directory + "/key";
	if (read_key(path, key))
		return true;

	uint8 bytes[kKeySize];
	if (getrandom(bytes, sizeof(bytes), 0) != (ssize_t)sizeof(bytes))
		return false;
	std::string draft = path + "." + std::to_string(getpid());
	unlink(draft.c_str());
	int fd = open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
		0600);
	if (fd < 0)
		return false;
	bool written = write(fd, bytes, sizeof(bytes)) == (ssize_t)sizeof(bytes);
	close(fd);
	if (written && link(draft.c_str(), path.c_str()) != 0 && errno == EEXIST) {
		// Another process was first, or a key file is broken: a broken one
		// is replaced under the lock, so all later processes agree.
		struct stat existing;
		if (lstat(path.c_str(), &existing) == 0 && existing.st_size != (off_t)kKeySize) {
			int lock = lock_directory(directory);
			if (!read_key(path, key))
				rename(draft.c_str(), path.c_str());
			if (lock >= 0)
				close(lock);
		}
	}
	unlink(draft.c_str());
	return read_key(path, key);
}


static std::string
directory_path(uid_t user)
{
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	if (runtime != NULL && runtime[0] == '/'
		&& strlen(runtime) + strlen("/libbe") <= kMaxDirectoryLength) {
		return std::string(runtime) + "/libbe";
	}
	return "/tmp/libbe-" + std::to_string(user);
}


static void
resolve(DirectoryState& state)
{
	uid_t user = geteuid();
	state.path = directory_path(user);
	state.status = B_NOT_ALLOWED;

	// mkdir() never follows a link at the path, and in /tmp (sticky)
	// nobody else can move a directory of ours away.
	if (mkdir(state.path.c_str(), 0700) == 0)
		chmod(state.path.c_str(), 0700);
	else if (errno != EEXIST) {
		complain(state.path, std::string("cannot be made (") + strerror(errno) + ")",
			"check its parent");
		return;
	}
	struct stat st;
	if (lstat(state.path.c_str(), &st) != 0) {
		complain(state.path, std::string("cannot be read (") + strerror(errno) + ")",
			"check its parent");
		return;
	}
	if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
		complain(state.path, S_ISLNK(st.st_mode) ? "is a symbolic link" : "is no directory",
			"remove it");
		return;
	}
	if (st.st_uid != user) {
		complain(state.path, "belongs to uid " + std::to_string(st.st_uid) + ", not "
			+ std::to_string(user), "remove it");
		return;
	}
	if ((st.st_mode & 07777) != 0700) {
		char mode[16];
		snprintf(mode, sizeof(mode), "%04o", (unsigned)(st.st_mode & 07777));
		complain(state.path, std::string("has mode ") + mode + ", not 0700",
			"chmod 700 it");
		return;
	}
	if (!make_key(state.path, state.key)) {
		complain(state.path, std::string("holds no readable key (") + strerror(errno) + ")",
			"remove it");
		return;
	}
	state.status = B_OK;
}


const DirectoryState&
directory_state()
{
	const DirectoryState* state = sState.load(std::memory_order_acquire);
	if (state != nullptr)
		return *state;

	DirectoryState* made = new DirectoryState;
	made->generation = sGeneration.load(std::memory_order_relaxed);
	resolve(*made);
	const DirectoryState* expected = nullptr;
	if (!sState.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
		delete made;
		return *expected;
	}
	return *made;
}


uint64
directory_hash(const DirectoryState& state, const char* purpose, const std::string& text)
{
	std::string input = purpose;
	input += '\0';
	input += text;
	return keyed_hash(state.key, input.data(), input.size());
}


status_t
port_directory(std::string* path)
{
	const DirectoryState& state = directory_state();
	if (path != NULL)
		*path = state.path;
	return state.status;
}


std::string
port_namespace_tag()
{
	return current_tag();
}


const std::string&
current_tag()
{
	// Asked for on every port call: the hash is made again only when the
	// setting changes (tests change it as they run) or after a fork.
	static thread_local std::string sSetting;
	static thread_local std::string sTag;
	static thread_local uint32 sTagGeneration = ~(uint32)0;

	const DirectoryState& state = directory_state();
	const char* setting = getenv("LIBBE_PORT_NAMESPACE");
	if (setting == NULL)
		setting = "";
	if (sTagGeneration == state.generation && sSetting == setting)
		return sTag;
	sSetting = setting;
	sTagGeneration = state.generation;
	sTag.clear();
	if (state.status != B_OK)
		return sTag;
	char text[20];
	snprintf(text, sizeof(text), "%012llx",
		(unsigned long long)(directory_hash(state, "namespace", sSetting) >> 16));
	sTag = text;
	return sTag;
}


PortAddress
port_receive_address(port_id id)
{
	return entry_address(receiver_entry(id));
}


PortAddress
launch_lock_address(const std::string& key)
{
	const DirectoryState& state = directory_state();
	if (state.status != B_OK)
		return entry_address("");
	char text[24];
	snprintf(text, sizeof(text), "!%016llx",
		(unsigned long long)directory_hash(state, "launch", key));
	return entry_address(current_tag() + text);
}


bool
probe_address(const PortAddress& address)
{
	return probe_entry(address) == kProbeAlive;
}


status_t
bind_replacing_dead(int fd, const PortAddress& address)
{
	if (address.length == 0)
		return B_NOT_ALLOWED;
	for (int attempt = 0; attempt < 3; attempt++) {
		if (bind(fd, (const struct sockaddr*)&address.address, address.length) == 0)
			return B_OK;
		if (errno != EADDRINUSE)
			return errno == EACCES ? (status_t)B_NOT_ALLOWED : (status_t)B_NO_MORE_PORTS;
		if (probe_entry(address) != kProbeDead)
			return B_NAME_IN_USE;

		// Only a dead socket is removed, and only under the lock: two
		// processes could otherwise both find it dead, and the second
		// would remove the socket the first had just bound.
		DirectoryLock lock;
		if (!lock.IsLocked())
			return B_NO_MORE_PORTS;
		ProbeResult again = probe_entry(address);
		if (again == kProbeAlive || again == kProbeFailed)
			return B_NAME_IN_USE;
		struct stat st;
		if (again == kProbeDead && lstat(address.Path(), &st) == 0 && S_ISSOCK(st.st_mode))
			unlink(address.Path());
		if (bind(fd, (const struct sockaddr*)&address.address, address.length) == 0)
			return B_OK;
	}
	return B_NAME_IN_USE;
}


void
unlink_address(const PortAddress& address)
{
	if (address.length > 0)
		unlink(address.Path());
}


// Registered before any port is made, so that no child of any thread ever
// sees its parent's user or directory.
static const int sForkHandler = pthread_atfork(NULL, NULL, &forget_after_fork);


void
forget_after_fork()
{
	sClient.Forget();
	// The child may go on as another user: it looks again. The old state is
	// left as it is, since a thread of the parent may have been reading it.
	sGeneration.fetch_add(1, std::memory_order_relaxed);
	sState.store(nullptr, std::memory_order_release);
	sComplained = false;
}


}	// namespace BPrivate
