// SPDX-License-Identifier: MIT
/*
 * Streams of bytes. BDataIO moves bytes in order; BPositionIO adds a
 * position that can be moved, and reading or writing at a given offset.
 */
#ifndef _DATA_IO_H
#define _DATA_IO_H


#include <SupportDefs.h>


class BDataIO {
public:
								BDataIO();
	virtual						~BDataIO();

	// The number of bytes moved, which may be fewer than asked (0 at the
	// end of the data), or a negative status code.
	virtual	ssize_t				Read(void* buffer, size_t size);
	virtual	ssize_t				Write(const void* buffer, size_t size);

	virtual	status_t			Flush();

private:
								BDataIO(const BDataIO&);
			BDataIO&			operator=(const BDataIO&);
};


class BPositionIO : public BDataIO {
public:
								BPositionIO();
	virtual						~BPositionIO();

	// At the current position, which then advances by the bytes moved.
	virtual	ssize_t				Read(void* buffer, size_t size);
	virtual	ssize_t				Write(const void* buffer, size_t size);

	virtual	ssize_t				ReadAt(off_t position, void* buffer,
									size_t size) = 0;
	virtual	ssize_t				WriteAt(off_t position, const void* buffer,
									size_t size) = 0;

	// seekMode is SEEK_SET, SEEK_CUR or SEEK_END; returns the new
	// position or a negative status code.
	virtual	off_t				Seek(off_t position, uint32 seekMode) = 0;
	virtual	off_t				Position() const = 0;

	virtual	status_t			SetSize(off_t size);
	virtual	status_t			GetSize(off_t* size) const;
};


#endif	// _DATA_IO_H
