// SPDX-License-Identifier: MIT
/*
 * Ids are unique across the name space because taking one means binding its
 * address, which the kernel grants to one socket only. A port first tries
 * the id its name hashes to (so find_port() can confirm it with one probe);
 * otherwise candidates follow a sequence whose start differs from process
 * to process, which keeps processes from racing for the same numbers
 * without showing their process ids in the socket paths.
 *
 * A process takes a name's home id once only. Ids must not come back soon
 * after their port is gone: a late reply to a deleted reply port would
 * otherwise land in the next one of the same name.
 *
 * A child made by fork() owns none of its parent's ports: it closes its
 * copies of their sockets, or a killed parent's ports would live on in the
 * child.
 *
 * The first port of a process clears the directory of what dead processes
 * left in it; a process that exits takes its own entries along.
 */


#include "PortTable.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <new>

#include "PortDirectory.h"
#include "ThreadTable.h"


namespace BPrivate {


static const int32 kMaxPortsPerTeam = kMaxPortCapacity;
static const int32 kMaxCandidates = 4096;
// Past this many names, new names do without a home id (find_port() then
// reads the socket list for them).
static const size_t kMaxHomeNames = 1024;

// What a forked child inherited: kept, never destroyed, since the objects
// may hold locks of threads that do not exist in the child. Raw storage, so
// that no destructor runs at exit and keeping them allocates nothing.
typedef std::multimap<port_id, std::shared_ptr<LocalPort>> AbandonedPorts;
alignas(AbandonedPorts) static unsigned char sAbandonedStorage[sizeof(AbandonedPorts)];
static AbandonedPorts* sAbandoned = nullptr;


PortTable::PortTable()
{
	// A port's mover thread is spawned with this table locked, so fork()
	// must take this table's lock before the thread table's; it prepares in
	// the reverse order of registration, so the thread table goes first.
	ThreadTable::Default();
	pthread_atfork(&PortTable::_PrepareFork, &PortTable::_ParentAfterFork,
		&PortTable::_ChildAfterFork);
	atexit(&PortTable::_RemoveEntriesAtExit);
}


PortTable&
PortTable::Default()
{
	// Never destroyed: threads may still use it while the process exits,
	// after static destructors have started to run.
	alignas(PortTable) static unsigned char sStorage[sizeof(PortTable)];
	static PortTable* sTable = new(sStorage) PortTable;
	return *sTable;
}


port_id
PortTable::Create(int32 capacity, const char* name, port_id wantedID)
{
	std::lock_guard<std::mutex> lock(fLock);
	if (!fSwept) {
		fSwept = true;
		sweep_directory();
	}
	if ((int32)fPorts.size() >= kMaxPortsPerTeam)
		return B_NO_MORE_PORTS;

	std::shared_ptr<LocalPort> port;
	if (wantedID >= 0) {
		status_t status = LocalPort::Create(wantedID, capacity, name, port);
		if (status != B_OK)
			return status;
	} else {
		std::string encodedName = encode_port_name(name);
		bool tryHome = fHomeIDsTaken.size() < kMaxHomeNames
			&& fHomeIDsTaken.count(encodedName) == 0;
		port_id candidate = tryHome ? port_home_id(encodedName) : _NextCandidate();
		for (int32 attempt = 0; attempt < kMaxCandidates; attempt++) {
			status_t status = LocalPort::Create(candidate, capacity, name, port);
			if (status == B_OK)
				break;
			if (status != B_NAME_IN_USE)
				return status;
			candidate = _NextCandidate();
		}
		if (!port)
			return B_NO_MORE_PORTS;
		if (tryHome && port->ID() == port_home_id(encodedName)) {
			try {
				fHomeIDsTaken.insert(encodedName);
			} catch (...) {
			}
		}
	}
	fPorts[port->ID()] = port;
	return port->ID();
}


std::shared_ptr<LocalPort>
PortTable::Get(port_id id)
{
	std::lock_guard<std::mutex> lock(fLock);
	auto found = fPorts.find(id);
	return found != fPorts.end() ? found->second : nullptr;
}


std::shared_ptr<LocalPort>
PortTable::Remove(port_id id)
{
	std::lock_guard<std::mutex> lock(fLock);
	auto found = fPorts.find(id);
	if (found == fPorts.end())
		return nullptr;
	std::shared_ptr<LocalPort> port = std::move(found->second);
	fPorts.erase(found);
	return port;
}


port_id
PortTable::FindByName(const char* name)
{
	std::lock_guard<std::mutex> lock(fLock);
	for (const auto& entry : fPorts) {
		if (strncmp(entry.second->Name(), name, B_OS_NAME_LENGTH - 1) == 0)
			return entry.first;
	}
	return B_NAME_NOT_FOUND;
}


bool
PortTable::Next(int32* cookie, port_info* info)
{
	std::shared_ptr<LocalPort> port;
	{
		std::lock_guard<std::mutex> lock(fLock);
		auto found = fPorts.lower_bound(*cookie);
		if (found == fPorts.end())
			return false;
		port = found->second;
	}
	port->GetInfo(info);
	*cookie = port->ID() + 1;
	return true;
}


// #pragma mark - private


port_id
PortTable::_NextCandidate()
{
	if (fNextCandidate == 0)
		fNextCandidate = first_sequence_id();
	fNextCandidate = (fNextCandidate + 1) & 0x7fffffff;
	if (fNextCandidate == 0)
		fNextCandidate = 1;
	return (port_id)fNextCandidate;
}


void
PortTable::_PrepareFork()
{
	Default().fLock.lock();
}


void
PortTable::_ParentAfterFork()
{
	Default().fLock.unlock();
}


void
PortTable::_ChildAfterFork()
{
	PortTable& table = Default();
	if (sAbandoned == nullptr)
		sAbandoned = new(sAbandonedStorage) AbandonedPorts;
	for (auto& entry : table.fPorts)
		entry.second->AbandonAfterFork();
	sAbandoned->merge(table.fPorts);
	table.fNextCandidate = 0;
	table.fSwept = false;
	table.fLock.unlock();
}


void
PortTable::_RemoveEntriesAtExit()
{
	// Whatever a thread still holds at exit is left: its entries are
	// recognised as dead later.
	PortTable& table = Default();
	std::unique_lock<std::mutex> lock(table.fLock, std::try_to_lock);
	if (!lock.owns_lock())
		return;
	for (auto& entry : table.fPorts)
		entry.second->RemoveEntries();
}


}	// namespace BPrivate
