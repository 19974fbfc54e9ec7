// SPDX-License-Identifier: MIT
#include <Flattenable.h>


// Type codes match by default on plain equality with the object's own TypeCode().
BFlattenable::~BFlattenable()
{
}


bool
BFlattenable::AllowsTypeCode(type_code code) const
{
	return code == TypeCode();
}
