// SPDX-License-Identifier: MIT
/*
 * The text listres prints: one line per resource in index order (type, id,
 * size, name), and under it what the known kinds of the application's
 * identity say: signature, launch flags, versions, file types, icons.
 */
#ifndef _RC_RESOURCE_LISTER_H
#define _RC_RESOURCE_LISTER_H


#include <string>

#include <ResourceFile.h>


namespace BPrivate {


std::string list_resources(const std::string& fileName, const ResourceList& items,
	const ResourceFileInfo& info, bool decode);

//!	One or more indented lines describing \a item, or "" for unknown kinds.
std::string describe_resource(const ResourceItem& item, bool bigEndian);


}	// namespace BPrivate


#endif	// _RC_RESOURCE_LISTER_H
