// SPDX-License-Identifier: MIT
/*
 * The interface of objects that turn themselves into a run of bytes and
 * back, under a type code that tells what the bytes hold.
 */
#ifndef _FLATTENABLE_H
#define _FLATTENABLE_H


#include <SupportDefs.h>


class BFlattenable {
public:
	virtual						~BFlattenable();

	virtual	bool				IsFixedSize() const = 0;
	virtual	type_code			TypeCode() const = 0;
	virtual	ssize_t				FlattenedSize() const = 0;
	virtual	status_t			Flatten(void* buffer, ssize_t size) const = 0;
	// True for TypeCode() alone, unless a class accepts more.
	virtual	bool				AllowsTypeCode(type_code code) const;
	virtual	status_t			Unflatten(type_code code, const void* buffer,
									ssize_t size) = 0;
};


#endif	// _FLATTENABLE_H
