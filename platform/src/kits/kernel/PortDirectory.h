// SPDX-License-Identifier: MIT
/*
 * The kernel kit's view of the private directory: the names of a port's
 * entries in it, the key that hides names in paths, the lock under which
 * dead sockets are replaced, and the index of ports that only the user can
 * read.
 *
 * A port of id N in name space T has, relative to the directory:
 *   T.N                         the receiving socket (bound: the only name
 *                               the kernel shows in /proc/net/unix)
 *   T.N+                        the doorbell (bound), rung by writers that
 *                               find the socket's queue full
 *   T.N.<team>.<capacity>.<name> a hard link to the receiving socket: the
 *                               index entry, never bound, so never shown
 *   T~<hash of the name>        a hard link to it too, for the one port of
 *                               the name that got its home id
 * T!<hash of a key> is a launch lock of the application kit.
 */
#ifndef _KERNEL_PORT_DIRECTORY_H
#define _KERNEL_PORT_DIRECTORY_H


#include <OS.h>

#include <functional>
#include <string>
#include <vector>

#include <PortTransport.h>


namespace BPrivate {


// The path of an entry of the directory; empty without a directory.
std::string entry_path(const std::string& entry);
// The same as a socket address; length 0 without a directory, or when the
// path does not fit.
PortAddress entry_address(const std::string& entry);

// Entry names in the current name space.
std::string receiver_entry(port_id id);
std::string doorbell_entry(port_id id);
std::string index_entry(port_id id, team_id team, int32 capacity,
	const std::string& encodedName);
std::string home_entry(const std::string& encodedName);

// Port names as they appear in index entries: cut to the platform's 31
// bytes, bytes that would break a file name percent-encoded. Equal names
// give equal forms.
std::string encode_port_name(const char* name);
std::string decode_port_name(const std::string& encoded);

// The id a port tries first: derived from its name and the user's key, so
// find_port() can confirm it with one connect(), while the ids in
// /proc/net/unix say nothing about names.
port_id port_home_id(const std::string& encodedName);

// Where a process starts looking for free ids; differs from process to
// process (and says nothing about the process id).
uint32 first_sequence_id();


enum ProbeResult {
	kProbeAlive,
	kProbeDead,		// a socket file whose socket has closed
	kProbeMissing,
	kProbeFailed	// could not tell
};

// Connects the calling thread's client socket to the address (a receiving
// socket or a link to one). Sends nothing.
ProbeResult probe_entry(const PortAddress& address);


// Held while dead sockets are replaced or removed: flock() on the
// directory's "lock" file, released with the object. kTry takes it only
// when no other process holds it: tidying up can wait for another time,
// a lookup on its way to a port must not wait for another process.
class DirectoryLock {
public:
			enum Mode {
				kWait,
				kTry
			};

								DirectoryLock(Mode mode = kWait);
								~DirectoryLock();
								DirectoryLock(const DirectoryLock&) = delete;
			DirectoryLock&		operator=(const DirectoryLock&) = delete;

			bool				IsLocked() const { return fFD >= 0; }

private:
			int					fFD;
};


// Links the socket bound at `from` under a second entry, replacing a link
// to a dead socket there. False when a live socket holds the entry.
bool link_entry(const std::string& from, const std::string& entry);

// Removes the entry when it is a socket (or a link to one) whose socket
// has closed; checked again under the directory's lock.
void remove_if_dead(const std::string& entry);


// What an index entry tells about a port.
struct PortMarker {
	port_id		id;
	team_id		team;
	int32		capacity;
	std::string	encodedName;
};

typedef std::function<bool(const PortMarker&)> MarkerFilter;

/*!	The live ports of the current name space that the filter accepts, read
	from the directory's index entries. Index entries of ports that have
	died are removed on the way. False when the directory cannot be read.
*/
bool list_port_markers(std::vector<PortMarker>& markers, const MarkerFilter& wanted);

// Removes every entry of the directory, of any name space, whose socket
// has closed.
void sweep_directory();


}	// namespace BPrivate


#endif	// _KERNEL_PORT_DIRECTORY_H
