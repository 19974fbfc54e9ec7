// SPDX-License-Identifier: MIT
/*
 * Addresses, names and the socket list behind the kernel kit's ports.
 *
 * Abstract socket names carry no permissions and vanish with the last
 * descriptor, which is what makes a port die with its owner without leaving
 * anything to clean up. The user's id is part of the default name space so
 * that users of one machine do not see each other's ports.
 */


#include <PortTransport.h>

#include <errno.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>


namespace BPrivate {


// Longest encoded name kept as it is; longer ones become a hash, so that
// the longest address (a marker) stays within sun_path.
static const size_t kMaxEncodedName = 40;
static const size_t kMaxEncodedNamespace = 30;

// Making a socket costs several times what using one does, and a lookup
// plus a write would otherwise make two.
static thread_local SocketDescriptor sClientSocket;

// Every port call needs the name space; asking the host for the user each
// time would cost a system call per call.
static std::atomic<uid_t> sNamespaceUser((uid_t)-1);
static thread_local std::string sNamespaceSetting;
static thread_local std::string sNamespace;


static uint64
fnv1a(const std::string& text)
{
	uint64 hash = 14695981039346656037ULL;
	for (unsigned char c : text) {
		hash ^= c;
		hash *= 1099511628211ULL;
	}
	return hash;
}


static std::string
hash_form(const std::string& text)
{
	char buffer[20];
	snprintf(buffer, sizeof(buffer), "#%016llx", (unsigned long long)fnv1a(text));
	return buffer;
}


static std::string
percent_encode(const char* text, size_t length)
{
	static const char kHex[] = "0123456789ABCDEF";
	std::string result;
	for (size_t i = 0; i < length; i++) {
		unsigned char c = (unsigned char)text[i];
		if (c >= 0x20 && c < 0x7f && c != '/' && c != '%' && c != '#') {
			result += (char)c;
		} else {
			result += '%';
			result += kHex[c >> 4];
			result += kHex[c & 0xf];
		}
	}
	return result;
}


static PortAddress
make_address(const std::string& name)
{
	PortAddress result;
	memset(&result.address, 0, sizeof(result.address));
	result.address.sun_family = AF_UNIX;
	// sun_path[0] stays NUL: the abstract name space.
	size_t length = std::min(name.size(), sizeof(result.address.sun_path) - 1);
	memcpy(result.address.sun_path + 1, name.data(), length);
	result.length = (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + length);
	return result;
}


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


// #pragma mark -


SocketDescriptor
open_datagram_socket()
{
	return SocketDescriptor(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
}


const std::string&
port_namespace()
{
	const char* chosen = getenv("LIBBE_PORT_NAMESPACE");
	if (chosen == NULL)
		chosen = "";
	if (!sNamespace.empty() && sNamespaceSetting == chosen)
		return sNamespace;

	sNamespaceSetting = chosen;
	if (chosen[0] == '\0') {
		uid_t user = sNamespaceUser.load(std::memory_order_relaxed);
		if (user == (uid_t)-1) {
			user = geteuid();
			sNamespaceUser.store(user, std::memory_order_relaxed);
		}
		sNamespace = "libbe/u" + std::to_string(user);
		return sNamespace;
	}
	std::string encoded = percent_encode(chosen, strlen(chosen));
	if (encoded.size() > kMaxEncodedNamespace)
		encoded = hash_form(chosen);
	sNamespace = "libbe/n/" + encoded;
	return sNamespace;
}


std::string
encode_port_name(const char* name)
{
	size_t length = strnlen(name, B_OS_NAME_LENGTH - 1);
	std::string encoded = percent_encode(name, length);
	if (encoded.size() > kMaxEncodedName)
		return hash_form(std::string(name, length));
	return encoded;
}


std::string
decode_port_name(const std::string& encoded)
{
	std::string result;
	for (size_t i = 0; i < encoded.size(); i++) {
		if (encoded[i] == '%' && i + 2 < encoded.size()) {
			result += (char)strtol(encoded.substr(i + 1, 2).c_str(), NULL, 16);
			i += 2;
		} else
			result += encoded[i];
	}
	return result;
}


PortAddress
port_receive_address(port_id id)
{
	return make_address(port_namespace() + "/id/" + std::to_string(id));
}


PortAddress
port_marker_address(port_id id, team_id team, int32 capacity,
	const std::string& encodedName)
{
	return make_address(port_namespace() + "/port/" + std::to_string(id) + "/"
		+ std::to_string(team) + "/" + std::to_string(capacity) + "/" + encodedName);
}


PortAddress
port_home_address(const std::string& encodedName)
{
	return make_address(port_namespace() + "/home/" + encodedName);
}


port_id
port_home_id(const std::string& encodedName)
{
	return (port_id)(fnv1a(encodedName) % 0x7fffffffULL) + 1;
}


int
thread_client_socket()
{
	if (!sClientSocket.IsValid())
		sClientSocket = open_datagram_socket();
	return sClientSocket.Get();
}


void
forget_after_fork()
{
	sClientSocket.Reset();
	sNamespaceUser = (uid_t)-1;
	sNamespace.clear();
}


bool
probe_address(const PortAddress& address)
{
	// Connecting a datagram socket only checks that someone is bound there
	// and sends nothing; a failed connect leaves the socket as it was.
	int client = thread_client_socket();
	if (client >= 0) {
		return connect(client, (const struct sockaddr*)&address.address,
			address.length) == 0;
	}
	SocketDescriptor probe = open_datagram_socket();
	return probe.IsValid() && connect(probe.Get(),
		(const struct sockaddr*)&address.address, address.length) == 0;
}


bool
list_port_markers(std::vector<PortMarker>& markers)
{
	markers.clear();
	FILE* list = fopen("/proc/net/unix", "re");
	if (list == NULL)
		return false;

	const std::string prefix = "@" + port_namespace() + "/port/";
	char line[512];
	while (fgets(line, sizeof(line), list) != NULL) {
		line[strcspn(line, "\n")] = '\0';
		// The path is the last column and the only one that may start with
		// '@'; the columns before it are hexadecimal numbers.
		const char* path = strstr(line, " @");
		if (path == NULL || strncmp(path + 1, prefix.c_str(), prefix.size()) != 0)
			continue;
		const char* rest = path + 1 + prefix.size();
		long long id;
		long long team;
		long long capacity;
		int consumed = 0;
		if (sscanf(rest, "%lld/%lld/%lld/%n", &id, &team, &capacity, &consumed) != 3
			|| consumed == 0 || id < 0 || id > INT32_MAX) {
			continue;
		}
		markers.push_back({(port_id)id, (team_id)team, (int32)capacity,
			std::string(rest + consumed)});
	}
	fclose(list);
	return true;
}


}	// namespace BPrivate
