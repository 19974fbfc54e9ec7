// SPDX-License-Identifier: MIT
/*
 * A regular file opened for reading, writing or both. The file is closed
 * when the object is unset or destroyed.
 */
#ifndef _FILE_H
#define _FILE_H


#include <DataIO.h>
#include <Node.h>


class BFile : public BNode, public BPositionIO {
public:
								BFile();
								BFile(const char* path, uint32 openMode);
								BFile(const BEntry* entry, uint32 openMode);
								BFile(const BDirectory* dir, const char* path,
									uint32 openMode);
	virtual						~BFile();

	// openMode: B_READ_ONLY, B_WRITE_ONLY or B_READ_WRITE, with any of
	// B_CREATE_FILE, B_FAIL_IF_EXISTS, B_ERASE_FILE and B_OPEN_AT_END.
	// A new file gets the host's default permissions less the umask.
			status_t			SetTo(const char* path, uint32 openMode);
			status_t			SetTo(const BEntry* entry, uint32 openMode);
			status_t			SetTo(const BDirectory* dir, const char* path,
									uint32 openMode);

			bool				IsReadable() const;
			bool				IsWritable() const;

	virtual	ssize_t				Read(void* buffer, size_t size);
	virtual	ssize_t				Write(const void* buffer, size_t size);
	virtual	ssize_t				ReadAt(off_t position, void* buffer, size_t size);
	virtual	ssize_t				WriteAt(off_t position, const void* buffer,
									size_t size);

	virtual	off_t				Seek(off_t position, uint32 seekMode);
	virtual	off_t				Position() const;

	virtual	status_t			SetSize(off_t size);
	virtual	status_t			GetSize(off_t* size) const;

private:
			status_t			_SetTo(int dirFD, const char* path, uint32 openMode);

			uint32				fMode;
};


#endif	// _FILE_H
