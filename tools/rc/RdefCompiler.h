// SPDX-License-Identifier: MIT
/*
 * Compiles resource definition text into resources, in the order the
 * statements appear. Nothing is written anywhere: a caller gets either the
 * whole list or one error naming file, line and column.
 */
#ifndef _RC_RDEF_COMPILER_H
#define _RC_RDEF_COMPILER_H


#include <string>

#include <ResourceItem.h>


namespace BPrivate {


//!	\a error has the form "file:line:col: error: what went wrong".
status_t compile_rdef_text(const std::string& fileName, const std::string& text,
	ResourceList& items, std::string& error);

status_t compile_rdef_file(const std::string& path, ResourceList& items,
	std::string& error);


// The content of an empty message in the R5 flattened form, what code 0.
ByteVector empty_r5_message(uint32 what);


}	// namespace BPrivate


#endif	// _RC_RDEF_COMPILER_H
