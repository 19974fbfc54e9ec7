// SPDX-License-Identifier: MIT
/*
 * Reading a message field in one expression: the value, or a default when
 * the message has no such field (or one of another type).
 */
#ifndef _MESSAGE_UTILS_H
#define _MESSAGE_UTILS_H


#include <Message.h>


namespace BPrivate {


inline int32
get_int32(const BMessage& message, const char* name, int32 defaultValue)
{
	int32 value;
	return message.FindInt32(name, &value) == B_OK ? value : defaultValue;
}


inline const char*
get_string(const BMessage& message, const char* name,
	const char* defaultValue = NULL)
{
	const char* value;
	return message.FindString(name, &value) == B_OK ? value : defaultValue;
}


}	// namespace BPrivate


#endif	// _MESSAGE_UTILS_H
