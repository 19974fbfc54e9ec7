// SPDX-License-Identifier: MIT
#include <EntryList.h>


// Constructing or destroying an entry list runs no code here.
BEntryList::BEntryList()
{
}


BEntryList::~BEntryList()
{
}
