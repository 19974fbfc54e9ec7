// SPDX-License-Identifier: MIT
/*
 * The archive names the class it was made from, spelled as in the source
 * ("BHandler", "MyView"), so that any team can tell what it holds.
 */


#include <Archivable.h>

#include <cxxabi.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <typeinfo>

#include <Message.h>


static const char* const kClassField = "class";


BArchivable::BArchivable()
{
}


BArchivable::BArchivable(BMessage*)
{
}


BArchivable::~BArchivable()
{
}


status_t
BArchivable::Archive(BMessage* into, bool) const
{
	if (into == NULL)
		return B_BAD_VALUE;

	const char* mangled = typeid(*this).name();
	int result = 0;
	char* name = abi::__cxa_demangle(mangled, NULL, NULL, &result);
	status_t status = into->AddString(kClassField,
		result == 0 && name != NULL ? name : mangled);
	free(name);
	return status;
}


BArchivable*
BArchivable::Instantiate(BMessage*)
{
	return NULL;
}


status_t
BArchivable::Perform(perform_code, void*)
{
	return B_ERROR;
}


// #pragma mark -


bool
validate_instantiation(BMessage* from, const char* className)
{
	if (from == NULL || className == NULL) {
		errno = B_BAD_VALUE;
		return false;
	}

	const char* name;
	for (int32 i = 0; from->FindString(kClassField, i, &name) == B_OK; i++) {
		if (strcmp(name, className) == 0)
			return true;
	}
	errno = B_MISMATCHED_VALUES;
	return false;
}
