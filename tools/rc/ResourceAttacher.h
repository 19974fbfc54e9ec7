// SPDX-License-Identifier: MIT
/*
 * Puts a compiled resource block where readers look for it: after the ELF
 * data of an executable, or behind the header of a standalone x86 file.
 */
#ifndef _RC_RESOURCE_ATTACHER_H
#define _RC_RESOURCE_ATTACHER_H


#include <string>

#include <ByteIO.h>


namespace BPrivate {


/*!	Puts \a block on the ELF file \a path at the next 4096-byte boundary
	after its ELF data, zero bytes in between. Anything that followed the
	ELF data before, such as an earlier block, is dropped.
*/
status_t attach_resources(const std::string& path, const ByteVector& block,
	uint64* blockOffset, std::string& error);

status_t write_resource_file(const std::string& path, const ByteVector& block,
	std::string& error);


}	// namespace BPrivate


#endif	// _RC_RESOURCE_ATTACHER_H
