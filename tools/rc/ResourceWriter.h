// SPDX-License-Identifier: MIT
/*
 * Builds the x86 (little-endian) resource block for a list of resources, in
 * the list's order: index entries, data and infos all follow it.
 */
#ifndef _RC_RESOURCE_WRITER_H
#define _RC_RESOURCE_WRITER_H


#include <string>

#include <ResourceItem.h>


namespace BPrivate {


/*!	On success \a block holds the whole block; on failure it is left empty
	and \a error says why (too many resources, a name too long, a block that
	would not fit 32-bit offsets).
*/
status_t build_resource_block(const ResourceList& items, ByteVector& block,
	std::string& error);


}	// namespace BPrivate


#endif	// _RC_RESOURCE_WRITER_H
