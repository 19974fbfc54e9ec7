// SPDX-License-Identifier: MIT
/*
 * Writes resources back as definition text that compiles to the same list:
 * the built-in kinds where the bytes are exactly what they would produce,
 * plain typed data otherwise.
 */
#ifndef _RC_RDEF_DECOMPILER_H
#define _RC_RDEF_DECOMPILER_H


#include <string>

#include <ResourceItem.h>


namespace BPrivate {


std::string decompile_rdef(const std::string& fileName, const ResourceList& items);


}	// namespace BPrivate


#endif	// _RC_RDEF_DECOMPILER_H
