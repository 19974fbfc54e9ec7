// SPDX-License-Identifier: MIT
/*
 * One resource as the tools handle it: its type, id, name and bytes. The
 * position in a list is the position in the file's index.
 */
#ifndef _RESOURCE_ITEM_H
#define _RESOURCE_ITEM_H


#include <string>
#include <vector>

#include "ByteIO.h"


namespace BPrivate {


struct ResourceItem {
	type_code		type = 0;
	int32			id = 0;
	std::string		name;
	ByteVector		data;

	bool			operator==(const ResourceItem& other) const
					{
						return type == other.type && id == other.id
							&& name == other.name && data == other.data;
					}
};


typedef std::vector<ResourceItem> ResourceList;


}	// namespace BPrivate


#endif	// _RESOURCE_ITEM_H
