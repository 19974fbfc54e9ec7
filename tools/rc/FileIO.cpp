// SPDX-License-Identifier: MIT
#include "FileIO.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>


namespace BPrivate {


// Uses the current errno, so it must be called right after the failing call, before close() or
// anything else can change it.
static std::string
system_error(const std::string& what, const std::string& path)
{
	return what + " " + path + ": " + strerror(errno);
}


status_t
read_whole_file(const std::string& path, ByteVector& bytes, std::string& error)
{
	bytes.clear();
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0) {
		error = system_error("cannot open", path);
		return B_ENTRY_NOT_FOUND;
	}
	struct stat st;
	// The test is made on the open descriptor, not on the path, so it holds for the very file that
	// is read below.
	if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
		error = "not a regular file: " + path;
		close(fd);
		return B_BAD_VALUE;
	}
	// Reads until the end of the file and does not rely on st_size, so a file that changes its
	// length meanwhile is no special case.
	uint8 buffer[65536];
	for (;;) {
		ssize_t got = read(fd, buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0) {
			error = system_error("cannot read", path);
			close(fd);
			return B_IO_ERROR;
		}
		if (got == 0)
			break;
		bytes.insert(bytes.end(), buffer, buffer + got);
	}
	close(fd);
	return B_OK;
}


status_t
read_file_start(const std::string& path, size_t count, ByteVector& bytes,
	std::string& error)
{
	// The buffer gets its full size up front so that pread can fill it in place; the resize at the
	// end cuts off what a shorter file did not supply.
	bytes.assign(count, 0);
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0) {
		error = system_error("cannot open", path);
		bytes.clear();
		return B_ENTRY_NOT_FOUND;
	}
	size_t done = 0;
	while (done < count) {
		ssize_t got = pread(fd, bytes.data() + done, count - done, (off_t)done);
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0) {
			error = system_error("cannot read", path);
			close(fd);
			bytes.clear();
			return B_IO_ERROR;
		}
		if (got == 0)
			break;
		done += (size_t)got;
	}
	close(fd);
	bytes.resize(done);
	return B_OK;
}


status_t
write_file_atomically(const std::string& path, const ByteVector& bytes,
	mode_t mode, bool keepMode, std::string& error)
{
	struct stat st;
	// When stat fails, as for a new file, the given mode stands. The mask drops the file type
	// bits: 0100755 becomes 0755.
	if (keepMode && stat(path.c_str(), &st) == 0)
		mode = st.st_mode & 07777;

	// The temporary file shares the target's folder because rename cannot cross file systems.
	// mkstemp writes the final name into its argument, hence the writable copy.
	std::string temporary = path + ".rc-XXXXXX";
	std::vector<char> name(temporary.begin(), temporary.end());
	name.push_back('\0');
	int fd = mkstemp(name.data());
	if (fd < 0) {
		error = system_error("cannot create a temporary file for", path);
		return B_IO_ERROR;
	}

	size_t written = 0;
	while (written < bytes.size()) {
		ssize_t result = write(fd, bytes.data() + written, bytes.size() - written);
		if (result < 0 && errno == EINTR)
			continue;
		if (result <= 0)
			break;
		written += result;
	}
	// mkstemp creates the file for its owner only; fchmod then sets the exact mode, which the
	// umask does not reduce.
	bool ok = written == bytes.size() && fchmod(fd, mode) == 0;
	if (!ok)
		error = system_error("cannot write", name.data());
	// close() can report a write error that came late, so it is checked before the rename. An
	// earlier error keeps its message.
	if (close(fd) != 0 && ok) {
		error = system_error("cannot write", name.data());
		ok = false;
	}
	if (ok && rename(name.data(), path.c_str()) != 0) {
		error = system_error("cannot replace", path);
		ok = false;
	}
	if (!ok) {
		unlink(name.data());
		return B_IO_ERROR;
	}
	return B_OK;
}


}	// namespace BPrivate
