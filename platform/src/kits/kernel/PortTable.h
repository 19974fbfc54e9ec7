// SPDX-License-Identifier: MIT
/*
 * The ports this process owns, by id.
 */
#ifndef _KERNEL_PORT_TABLE_H
#define _KERNEL_PORT_TABLE_H


#include <OS.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "LocalPort.h"


namespace BPrivate {


class PortTable {
public:
	static	PortTable&			Default();

	// wantedID < 0: the name's home id if it is free and this process has
	// not had it before, else the next free one.
			port_id				Create(int32 capacity, const char* name,
									port_id wantedID);
			std::shared_ptr<LocalPort> Get(port_id id);
			std::shared_ptr<LocalPort> Remove(port_id id);
			port_id				FindByName(const char* name);
	// The first port with an id >= *cookie; advances the cookie.
			bool				Next(int32* cookie, port_info* info);

private:
								PortTable();

	static	void				_PrepareFork();
	static	void				_ParentAfterFork();
	static	void				_ChildAfterFork();
	static	void				_RemoveEntriesAtExit();

			port_id				_NextCandidate();

			std::mutex			fLock;
			std::map<port_id, std::shared_ptr<LocalPort>> fPorts;
			std::set<std::string> fHomeIDsTaken;
	// 0 until the first port needs an id from the sequence.
			uint32				fNextCandidate = 0;
	// Whether this process has cleared the directory of dead entries.
			bool				fSwept = false;
};


}	// namespace BPrivate


#endif	// _KERNEL_PORT_TABLE_H
