// SPDX-License-Identifier: MIT
/*
 * The interface of objects that store themselves in a message, so that an
 * equal object can be made from it again, in this team or another one.
 */
#ifndef _ARCHIVABLE_H
#define _ARCHIVABLE_H


#include <SupportDefs.h>


class BMessage;


class BArchivable {
public:
								BArchivable();
								BArchivable(BMessage* from);
	virtual						~BArchivable();

	// Adds the object's class name to the "class" field; a subclass adds
	// its own data after calling its parent's Archive().
	virtual	status_t			Archive(BMessage* into, bool deep = true) const;
	// NULL: a bare BArchivable has nothing to be made from.
	static	BArchivable*		Instantiate(BMessage* from);

	virtual	status_t			Perform(perform_code code, void* argument);
};


// Whether from is an archive of className (or of a class derived from it).
// When it is not, errno is set to B_MISMATCHED_VALUES.
bool		validate_instantiation(BMessage* from, const char* className);


#endif	// _ARCHIVABLE_H
