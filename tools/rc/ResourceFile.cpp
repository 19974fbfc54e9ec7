// SPDX-License-Identifier: MIT
/*
 * A 64-bit executable is looked at in two places: right after its ELF data
 * rounded to 8 bytes (where newer readers expect it) and at the next 4096
 * boundary (where our writer and the older rule put it). 32-bit files follow
 * their largest segment alignment, as every reader since R5 does.
 */
#include "ResourceFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ResourceFormat.h"


namespace BPrivate {


namespace {


// Locates the resource block in a file held in memory, and writes executables and resource files
// to disk. Reading collects candidate offsets by container kind, takes the first that carries a
// magic and passes the bytes from there on to the block parser. Attaching loads an executable
// whole, cuts it at the end of its ELF data, pads it and appends the block. Both ways of writing
// finish in write_file_atomically().
const uint64 kMinElf32Alignment = 32;
const uint64 kMaxElf32Alignment = 10 * 1024 * 1024;


// Compares the offset first so that size - offset cannot wrap: with size 10 and offset 8 only 2
// bytes remain and the answer is false. Either byte order of the magic counts.
bool
has_magic_at(const uint8* bytes, size_t size, uint64 offset)
{
	if (offset > size || size - offset < 4)
		return false;
	uint32 magic = read_uint32(bytes + offset, false);
	return magic == kResourcesMagic || magic == kResourcesMagicSwapped;
}


// Reads errno, so it must run before a call such as close() can change it.
std::string
system_error(const std::string& what, const std::string& path)
{
	return what + " " + path + ": " + strerror(errno);
}


}	// namespace


// Smallest multiple of alignment not below value: 5000 with 4096 gives 9095 / 4096 * 4096 = 8192,
// and 8192 stays as it is. The alignment must not be zero.
uint64
round_up(uint64 value, uint64 alignment)
{
	return (value + alignment - 1) / alignment * alignment;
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
	if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
		error = "not a regular file: " + path;
		close(fd);
		return B_BAD_VALUE;
	}
	uint8 buffer[65536];
	// Reads up to the end of the file rather than relying on st_size. After a read error bytes
	// keeps what had arrived, so callers must go by the status.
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
read_resources(const ByteVector& bytes, ResourceList& items,
	ResourceFileInfo& info, std::string& error)
{
	return read_resources(bytes.data(), bytes.size(), items, info, error);
}


status_t
read_resources(const uint8* bytes, size_t size, ResourceList& items,
	ResourceFileInfo& info, std::string& error)
{
	items.clear();
	info = ResourceFileInfo();
	std::vector<uint64> candidates;
	if (is_elf(bytes, size)) {
		info.container = B_RESOURCE_CONTAINER_ELF;
		status_t status = read_elf_layout(bytes, size, info.elf,
			error);
		if (status != B_OK)
			return status;
		uint64 end = info.elf.dataEnd;
		if (info.elf.is64)
			candidates.push_back(round_up(end, 8));
		else {
			// The lower bound also keeps a zero alignment away from the division in round_up().
			uint64 align = std::max(info.elf.maxSegmentAlign, kMinElf32Alignment);
			if (align > kMaxElf32Alignment) {
				error = "segment alignment too large";
				return B_BAD_DATA;
			}
			candidates.push_back(round_up(end, align));
		}
		candidates.push_back(round_up(end, kElfResourceAlignment));
		if (candidates[0] >= size)
			return B_OK;
	} else if (size >= kResourceFileHeaderSize
		&& memcmp(bytes, kResourceFileMagic, 4) == 0) {
		info.container = B_RESOURCE_CONTAINER_RSRC;
		candidates.push_back(kResourceFileHeaderSize);
	} else if (size >= 8 && memcmp(bytes, "Joy!resf", 8) == 0) {
		info.container = B_RESOURCE_CONTAINER_PEF;
		candidates.push_back(kPefResourceOffset);
	} else {
		error = "neither an ELF file nor a resource file";
		return B_BAD_DATA;
	}

	// If no candidate carries a magic, the first one stands and the parser judges the bytes there.
	uint64 offset = candidates[0];
	for (uint64 candidate : candidates) {
		if (has_magic_at(bytes, size, candidate)) {
			offset = candidate;
			break;
		}
	}
	// Keeps size - offset from wrapping below. ELF offsets are within the file by now, but a short
	// PEF file can end here.
	if (offset > size) {
		error = "file too short for its resources";
		return B_BAD_DATA;
	}
	info.blockOffset = offset;
	status_t status = parse_resource_block(bytes + offset,
		size - offset, items, info.block, error);
	if (status != B_OK)
		return status;
	info.hasResources = true;
	return B_OK;
}


status_t
write_file_atomically(const std::string& path, const ByteVector& bytes,
	mode_t mode, bool keepMode, std::string& error)
{
	struct stat st;
	if (keepMode && stat(path.c_str(), &st) == 0)
		mode = st.st_mode & 07777;

	// rename() cannot cross file systems, hence the same folder. mkstemp() needs the six X at the
	// end and overwrites them, so the name goes into a writable buffer with its own NUL.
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
	// mkstemp() creates a file private to its owner, so the wanted mode has to be set explicitly.
	bool ok = written == bytes.size() && fchmod(fd, mode) == 0;
	if (!ok)
		error = system_error("cannot write", name.data());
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


status_t
attach_resources(const std::string& path, const ByteVector& block,
	uint64* blockOffset, std::string& error)
{
	ByteVector bytes;
	status_t status = read_whole_file(path, bytes, error);
	if (status != B_OK)
		return status;
	if (!is_elf(bytes.data(), bytes.size())) {
		error = path + ": not an ELF file";
		return B_BAD_VALUE;
	}
	ElfLayout layout;
	status = read_elf_layout(bytes.data(), bytes.size(), layout, error);
	if (status != B_OK) {
		error = path + ": " + error;
		return status;
	}
	if (layout.bigEndian) {
		// Our block is little-endian; a big-endian system would not read it.
		error = path + ": big-endian ELF files are not supported";
		return B_BAD_VALUE;
	}

	uint64 offset = round_up(layout.dataEnd, kElfResourceAlignment);
	// Cutting comes before padding: with dataEnd 0x1234 and offset 0x2000, old bytes past 0x1234
	// go first and the gap is then filled with zeros. Otherwise remains of an earlier block could
	// stay in the gap.
	bytes.resize(layout.dataEnd);
	bytes.resize(offset, 0);
	bytes.insert(bytes.end(), block.begin(), block.end());
	status = write_file_atomically(path, bytes, 0755, true, error);
	if (status == B_OK && blockOffset != NULL)
		*blockOffset = offset;
	return status;
}


status_t
write_resource_file(const std::string& path, const ByteVector& block,
	std::string& error)
{
	// The block lands at kResourceFileHeaderSize, the offset read_resources() uses for this
	// container.
	ByteVector bytes(kResourceFileMagic, kResourceFileMagic
		+ kResourceFileHeaderSize);
	bytes.insert(bytes.end(), block.begin(), block.end());
	return write_file_atomically(path, bytes, 0644, false, error);
}


}	// namespace BPrivate
