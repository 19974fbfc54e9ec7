// SPDX-License-Identifier: MIT
/*
 * Reads a resource block the way the platform's own reader does, so that
 * files from Be's tools list the same here as there: a header count smaller
 * than the entries, infos in any order and tables without their end marker
 * are accepted; anything that would read outside the file is refused.
 */
#ifndef _RESOURCE_READER_H
#define _RESOURCE_READER_H


#include <string>

#include <ResourceItem.h>


class BPositionIO;


namespace BPrivate {


struct ResourceBlockInfo {
	bool			bigEndian = false;
	uint32			headerCount = 0;
	uint32			entryCount = 0;
	uint32			infoTableOffset = 0;
	uint32			infoTableSize = 0;
	bool			hasTableEnd = false;
	uint32			checksum = 0;
	// From the block start to the furthest byte any offset points at.
	uint64			extent = 0;
};


/*!	\a block points at the resources header; \a available counts the bytes
	from there to the end of the file, which bounds every offset. Items come
	back in index order; entries without an info are dropped. Anything
	refused is kBadData with a message naming what is wrong and where.
*/
status_t parse_resource_block(const uint8* block, size_t available,
	ResourceList& items, ResourceBlockInfo& info, std::string& error);

/*!	The same for a block at \a blockOffset of \a file: only the block's
	admin section, its info table and the data of its resources are read.
*/
status_t parse_resource_block(BPositionIO& file, uint64 blockOffset,
	uint64 available, ResourceList& items, ResourceBlockInfo& info,
	std::string& error);


}	// namespace BPrivate


#endif	// _RESOURCE_READER_H
