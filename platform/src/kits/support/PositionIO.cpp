// SPDX-License-Identifier: MIT
#include <DataIO.h>

#include <stdio.h>


BPositionIO::BPositionIO()
{
}


BPositionIO::~BPositionIO()
{
}


ssize_t
BPositionIO::Read(void* buffer, size_t size)
{
	off_t position = Position();
	if (position < 0)
		return (ssize_t)position;

	ssize_t result = ReadAt(position, buffer, size);
	if (result > 0)
		Seek(position + result, SEEK_SET);
	return result;
}


ssize_t
BPositionIO::Write(const void* buffer, size_t size)
{
	off_t position = Position();
	if (position < 0)
		return (ssize_t)position;

	ssize_t result = WriteAt(position, buffer, size);
	if (result > 0)
		Seek(position + result, SEEK_SET);
	return result;
}


status_t
BPositionIO::SetSize(off_t)
{
	return B_ERROR;
}


status_t
BPositionIO::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;

	// Seeking is not const, but the position is put back before returning,
	// so the stream is left as it was found.
	BPositionIO* self = const_cast<BPositionIO*>(this);
	off_t position = Position();
	if (position < 0)
		return (status_t)position;

	off_t end = self->Seek(0, SEEK_END);
	self->Seek(position, SEEK_SET);
	if (end < 0)
		return (status_t)end;

	*size = end;
	return B_OK;
}
