// SPDX-License-Identifier: MIT
#include <DataIO.h>


// Supplies defaults: Read() and Write() fail as unsupported, while Flush() succeeds without doing
// anything.
BDataIO::BDataIO()
{
}


BDataIO::~BDataIO()
{
}


ssize_t
BDataIO::Read(void*, size_t)
{
	return B_UNSUPPORTED;
}


ssize_t
BDataIO::Write(const void*, size_t)
{
	return B_UNSUPPORTED;
}


status_t
BDataIO::Flush()
{
	return B_OK;
}
