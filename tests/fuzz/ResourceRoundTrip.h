// SPDX-License-Identifier: MIT
/*
 * The promises the resource tools make about any list they read or
 * compile: a block built from it reads back as the same list, and the
 * definitions be-listres --rdef writes for it compile to the same list and
 * so to the same block, byte for byte. Definitions cannot give two resources
 * one type and id, so a file that does (the reader takes it) has only the
 * first promise.
 */
#ifndef RESOURCE_ROUND_TRIP_H
#define RESOURCE_ROUND_TRIP_H


#include <set>
#include <string>
#include <utility>

#include "FuzzSupport.h"
#include "RdefCompiler.h"
#include "RdefDecompiler.h"
#include "ResourceReader.h"
#include "ResourceWriter.h"


namespace FuzzSupport {


inline void
CheckResourceRoundTrips(const BPrivate::ResourceList& items)
{
	using namespace BPrivate;

	ByteVector block;
	std::string error;
	// Too many resources or a name too long for the format: nothing to
	// write, and nothing to compare.
	if (build_resource_block(items, block, error) != B_OK)
		return;

	ResourceList reread;
	ResourceBlockInfo info;
	Check(parse_resource_block(block.data(), block.size(), reread, info, error) == B_OK,
		"a block the writer built can be read", error);
	Check(reread == items, "a written block reads back as the list it was built from");

	std::set<std::pair<type_code, int32>> keys;
	for (const ResourceItem& item : items) {
		if (!keys.insert(std::make_pair(item.type, item.id)).second)
			return;
	}

	std::string text = decompile_rdef("fuzz.rsrc", items);
	ResourceList compiled;
	Check(compile_rdef_text("fuzz.rdef", text, compiled, error) == B_OK,
		"decompiled definitions compile", error + "\n" + text);
	Check(compiled == items, "decompiled definitions compile to the same list", text);

	ByteVector again;
	Check(build_resource_block(compiled, again, error) == B_OK && again == block,
		"decompiled definitions compile to the same bytes");
}


}	// namespace FuzzSupport


#endif	// RESOURCE_ROUND_TRIP_H
