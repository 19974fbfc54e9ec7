// SPDX-License-Identifier: MIT
/*
 * Entries of the private directory: naming, telling live from dead, the
 * index of ports and the removal of what dead processes left behind.
 *
 * A socket file stays when its process dies (a SIGKILL gives no chance to
 * remove it); connect() to it then fails with ECONNREFUSED, which is how a
 * dead one is told from a live one. Removing one is only ever done under
 * the directory's lock and after looking again, so it can never take away
 * a socket that another process has just bound in its place. The owner of
 * a live socket removes its own entries before closing it.
 */


#include "PortDirectory.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "ClientSocket.h"
#include "PortState.h"


namespace BPrivate {


static const size_t kTagLength = 12;


namespace {


enum EntryKind {
	kReceiver,
	kDoorbell,
	kIndex,
	kHome,
	kLaunchLock
};


struct Entry {
	std::string	name;
	EntryKind	kind;
	port_id		id = -1;
	PortMarker	marker;
};


bool
parse_number(const char*& text, long long& value, char end)
{
	char* stop;
	errno = 0;
	value = strtoll(text, &stop, 10);
	if (stop == text || errno != 0 || *stop != end || value < 0 || value > INT32_MAX)
		return false;
	text = stop + (end != '\0' ? 1 : 0);
	return true;
}


bool
is_hex(const char* text, size_t length)
{
	for (size_t i = 0; i < length; i++) {
		if (!((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f')))
			return false;
	}
	return text[length] == '\0' || text[length] == '.' || text[length] == '~'
		|| text[length] == '!' || text[length] == '+';
}


// Which kind of entry a name of the directory is; false for names that are
// not port or launch lock entries (the key, the lock file).
bool
parse_entry(const char* name, Entry& entry)
{
	size_t length = strlen(name);
	if (length < kTagLength + 2 || !is_hex(name, kTagLength))
		return false;
	entry.name = name;
	const char* rest = name + kTagLength + 1;
	switch (name[kTagLength]) {
		case '~':
			entry.kind = kHome;
			return is_hex(rest, 16) && rest[16] == '\0';
		case '!':
			entry.kind = kLaunchLock;
			return is_hex(rest, 16) && rest[16] == '\0';
		case '.':
			break;
		default:
			return false;
	}

	long long id;
	const char* after = rest;
	if (parse_number(after, id, '\0')) {
		entry.kind = kReceiver;
		entry.id = (port_id)id;
		return true;
	}
	after = rest;
	if (parse_number(after, id, '+') && *after == '\0') {
		entry.kind = kDoorbell;
		entry.id = (port_id)id;
		return true;
	}
	after = rest;
	long long team;
	long long capacity;
	if (!parse_number(after, id, '.') || !parse_number(after, team, '.')
		|| !parse_number(after, capacity, '.')) {
		return false;
	}
	entry.kind = kIndex;
	entry.id = (port_id)id;
	entry.marker = { (port_id)id, (team_id)team, (int32)capacity, after };
	return true;
}


std::string
tag_of(const std::string& name)
{
	return name.substr(0, kTagLength);
}


std::string
receiver_of(const Entry& entry)
{
	return tag_of(entry.name) + "." + std::to_string(entry.id);
}


// Whether the entry is what a dead process left. An index entry is a link
// to its port's receiving socket: it is dead when that socket is, or when
// the receiving socket at its id is another one by now.
bool
is_dead(const Entry& entry)
{
	if (entry.kind != kIndex)
		return probe_entry(entry_address(entry.name)) == kProbeDead;

	struct stat link;
	struct stat receiver;
	if (lstat(entry_path(entry.name).c_str(), &link) != 0)
		return false;
	std::string receiverName = receiver_of(entry);
	if (lstat(entry_path(receiverName).c_str(), &receiver) != 0)
		return errno == ENOENT;
	if (link.st_ino != receiver.st_ino || link.st_dev != receiver.st_dev)
		return true;
	return probe_entry(entry_address(receiverName)) == kProbeDead;
}


// Removes entries found dead, each looked at again under the lock. It is
// tidying up on the way of a lookup, which must never wait for another
// process: when one holds the lock, the entries stay for another time
// (they count as dead to every lookup meanwhile).
void
remove_dead(const std::vector<Entry>& dead)
{
	if (dead.empty())
		return;
	DirectoryLock lock(DirectoryLock::kTry);
	if (!lock.IsLocked())
		return;
	for (const Entry& entry : dead) {
		struct stat st;
		std::string path = entry_path(entry.name);
		if (is_dead(entry) && lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
			unlink(path.c_str());
	}
}


std::string
hex_digits(uint64 value, int digits)
{
	char text[24];
	snprintf(text, sizeof(text), "%0*llx", digits, (unsigned long long)value);
	return text;
}


}	// namespace


// #pragma mark - Names


std::string
entry_path(const std::string& entry)
{
	const DirectoryState& state = directory_state();
	if (state.status != B_OK)
		return std::string();
	return state.path + "/" + entry;
}


PortAddress
entry_address(const std::string& entry)
{
	PortAddress result;
	memset(&result.address, 0, sizeof(result.address));
	result.address.sun_family = AF_UNIX;
	result.length = 0;
	const DirectoryState& state = directory_state();
	if (state.status != B_OK || entry.empty())
		return result;
	size_t length = state.path.size() + 1 + entry.size();
	if (length >= sizeof(result.address.sun_path))
		return result;
	char* path = result.address.sun_path;
	memcpy(path, state.path.data(), state.path.size());
	path[state.path.size()] = '/';
	memcpy(path + state.path.size() + 1, entry.data(), entry.size());
	result.length = (socklen_t)(offsetof(struct sockaddr_un, sun_path) + length + 1);
	return result;
}


std::string
receiver_entry(port_id id)
{
	const std::string& tag = current_tag();
	if (tag.empty())
		return tag;
	return tag + "." + std::to_string(id);
}


std::string
doorbell_entry(port_id id)
{
	std::string entry = receiver_entry(id);
	if (!entry.empty())
		entry += '+';
	return entry;
}


std::string
index_entry(port_id id, team_id team, int32 capacity, const std::string& encodedName)
{
	std::string entry = receiver_entry(id);
	if (entry.empty())
		return entry;
	return entry + "." + std::to_string(team) + "." + std::to_string(capacity) + "."
		+ encodedName;
}


std::string
home_entry(const std::string& encodedName)
{
	const std::string& tag = current_tag();
	if (tag.empty())
		return tag;
	return tag + "~" + hex_digits(directory_hash(directory_state(), "home link",
		encodedName), 16);
}


std::string
encode_port_name(const char* name)
{
	static const char kHex[] = "0123456789ABCDEF";
	size_t length = strnlen(name, B_OS_NAME_LENGTH - 1);
	std::string result;
	for (size_t i = 0; i < length; i++) {
		unsigned char c = (unsigned char)name[i];
		if (c >= 0x20 && c < 0x7f && c != '/' && c != '%') {
			result += (char)c;
		} else {
			result += '%';
			result += kHex[c >> 4];
			result += kHex[c & 0xf];
		}
	}
	return result;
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


port_id
port_home_id(const std::string& encodedName)
{
	return (port_id)(directory_hash(directory_state(), "home id", encodedName)
		% 0x7fffffffULL) + 1;
}


uint32
first_sequence_id()
{
	std::string moment = std::to_string(getpid()) + ":" + std::to_string(system_time());
	uint32 first = (uint32)directory_hash(directory_state(), "sequence", moment)
		& 0x7fffff00;
	return first != 0 ? first : 0x100;
}


// #pragma mark - Probes and the lock


ProbeResult
probe_entry(const PortAddress& address)
{
	if (address.length == 0)
		return kProbeMissing;
	int error = ClientSocket::ForThread().Connect(address, -1, std::string());
	switch (error) {
		case 0:
		case EPROTOTYPE:
			// Someone's socket, if not a datagram socket.
			return kProbeAlive;
		case ECONNREFUSED:
			return kProbeDead;
		case ENOENT:
			return kProbeMissing;
		default:
			return kProbeFailed;
	}
}


int
lock_directory(const std::string& directory, bool wait)
{
	std::string path = directory + "/lock";
	int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
	if (fd < 0)
		return -1;
	while (flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
		if (errno != EINTR) {
			close(fd);
			return -1;
		}
	}
	return fd;
}


DirectoryLock::DirectoryLock(Mode mode)
	:
	fFD(-1)
{
	const DirectoryState& state = directory_state();
	if (state.status == B_OK)
		fFD = lock_directory(state.path, mode == kWait);
}


DirectoryLock::~DirectoryLock()
{
	if (fFD >= 0)
		close(fFD);
}


// #pragma mark - Entries


bool
link_entry(const std::string& from, const std::string& entry)
{
	std::string source = entry_path(from);
	std::string target = entry_path(entry);
	if (source.empty() || target.empty())
		return false;
	if (link(source.c_str(), target.c_str()) == 0)
		return true;
	Entry existing;
	if (errno != EEXIST || !parse_entry(entry.c_str(), existing) || !is_dead(existing))
		return false;
	DirectoryLock lock;
	if (!lock.IsLocked() || !is_dead(existing))
		return false;
	unlink(target.c_str());
	return link(source.c_str(), target.c_str()) == 0;
}


void
remove_if_dead(const std::string& entry)
{
	Entry parsed;
	if (parse_entry(entry.c_str(), parsed) && is_dead(parsed))
		remove_dead({ parsed });
}


bool
list_port_markers(std::vector<PortMarker>& markers, const MarkerFilter& wanted)
{
	markers.clear();
	const DirectoryState& state = directory_state();
	const std::string& tag = current_tag();
	if (state.status != B_OK || tag.empty())
		return false;
	DIR* directory = opendir(state.path.c_str());
	if (directory == NULL)
		return false;

	std::vector<Entry> dead;
	while (struct dirent* found = readdir(directory)) {
		Entry entry;
		if (strncmp(found->d_name, tag.c_str(), tag.size()) != 0
			|| !parse_entry(found->d_name, entry) || entry.kind != kIndex
			|| !wanted(entry.marker)) {
			continue;
		}
		if (is_dead(entry))
			dead.push_back(entry);
		else
			markers.push_back(entry.marker);
	}
	closedir(directory);
	remove_dead(dead);
	return true;
}


void
sweep_directory()
{
	const DirectoryState& state = directory_state();
	if (state.status != B_OK)
		return;
	DIR* directory = opendir(state.path.c_str());
	if (directory == NULL)
		return;
	std::vector<std::pair<Entry, ino_t>> entries;
	while (struct dirent* found = readdir(directory)) {
		Entry entry;
		if (parse_entry(found->d_name, entry))
			entries.push_back({ entry, found->d_ino });
	}
	closedir(directory);

	// Entries of ports whose owner still runs are taken as live without a
	// look: all of a port's links share its receiving socket's inode, and
	// its doorbell its id. Only the rest is probed.
	std::set<ino_t> running;
	std::set<std::string> runningPorts;
	for (const auto& [entry, inode] : entries) {
		if (entry.kind == kIndex && (kill(entry.marker.team, 0) == 0 || errno == EPERM)) {
			running.insert(inode);
			runningPorts.insert(receiver_of(entry));
		}
	}
	std::vector<Entry> dead;
	for (const auto& [entry, inode] : entries) {
		bool owned = entry.kind == kDoorbell
			? runningPorts.count(receiver_of(entry)) > 0 : running.count(inode) > 0;
		if (!owned && is_dead(entry))
			dead.push_back(entry);
	}
	remove_dead(dead);
}


}	// namespace BPrivate
