// SPDX-License-Identifier: MIT
/*
 * Whole-file reads and writes for the tools' inputs and outputs: definition
 * text, compiled resource files, and executables being rewritten.
 */
#ifndef _RC_FILE_IO_H
#define _RC_FILE_IO_H


#include <sys/types.h>

#include <string>

#include <ByteIO.h>


namespace BPrivate {


status_t read_whole_file(const std::string& path, ByteVector& bytes,
	std::string& error);

//!	Up to \a count bytes from the start of \a path, fewer if it is shorter.
status_t read_file_start(const std::string& path, size_t count,
	ByteVector& bytes, std::string& error);

/*!	Replaces \a path by \a bytes through a temporary file in the same
	folder, so that a failure never leaves half a file behind. The mode is
	\a mode, or the old file's when it exists and \a keepMode is set.
*/
status_t write_file_atomically(const std::string& path, const ByteVector& bytes,
	mode_t mode, bool keepMode, std::string& error);


}	// namespace BPrivate


#endif	// _RC_FILE_IO_H
