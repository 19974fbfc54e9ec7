// SPDX-License-Identifier: MIT
/*
 * A flattened path, as a message or a file may carry one: any bytes under
 * any type code and any declared size, given to BPath::Unflatten(). And the
 * same bytes, up to their first NUL, as a path name (relative ones from a
 * scratch directory with a few real entries in it), flattened and read back.
 *
 * The promises of Unflatten(): nothing read outside the declared bytes; the
 * answer is B_BAD_VALUE for anything malformed (another type, too short, no
 * NUL, an empty name, a '/' in it, one longer than a file name can be) and
 * B_UNSUPPORTED for the rest, never B_OK, as the host cannot find a
 * directory by its inode number; the path is then unset with that status.
 * Of Flatten(): exactly FlattenedSize() bytes, the device and inode number
 * of the path's directory when that is a directory and a failure when not,
 * never a byte past the buffer, B_BAD_VALUE for a buffer one byte short;
 * and Unflatten() takes what Flatten() made as well-formed.
 */
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include <Path.h>
#include <TypeConstants.h>

#include "FuzzSupport.h"


using FuzzSupport::Check;


namespace {


const size_t kNameOffset = 12;

// Where relative names start (not the current directory, which libFuzzer's
// own relative paths need).
std::string sBase;


// Bytes on the heap with nothing after them, so that a read or a write
// past their end is caught.
std::unique_ptr<uint8_t[]>
Exactly(const uint8_t* data, size_t size)
{
	std::unique_ptr<uint8_t[]> bytes(new uint8_t[size > 0 ? size : 1]);
	if (data != NULL && size > 0)
		memcpy(bytes.get(), data, size);
	return bytes;
}


// What Unflatten() must answer, read here on its own.
status_t
ExpectedUnflatten(type_code code, const uint8_t* data, ssize_t size)
{
	if (code != B_REF_TYPE || size < (ssize_t)kNameOffset + 2)
		return B_BAD_VALUE;
	const uint8_t* name = data + kNameOffset;
	size_t space = (size_t)size - kNameOffset;
	const void* end = memchr(name, '\0', space);
	if (end == NULL)
		return B_BAD_VALUE;
	size_t length = (const uint8_t*)end - name;
	if (length == 0 || length >= B_FILE_NAME_LENGTH || memchr(name, '/', length) != NULL)
		return B_BAD_VALUE;
	return B_UNSUPPORTED;
}


void
CheckUnset(const BPath& path, status_t status)
{
	Check(path.InitCheck() == status, "a path that did not unflatten has that status",
		std::to_string(path.InitCheck()));
	Check(path.Path() == NULL && path.Leaf() == NULL,
		"a path that did not unflatten names nothing");
	Check(path.FlattenedSize() == B_NO_INIT, "an unset path has no flattened size");
}


void
UnflattenAny(type_code code, const uint8_t* data, size_t size, ssize_t declared)
{
	std::unique_ptr<uint8_t[]> bytes = Exactly(data, size);
	BPath path("/somewhere");
	status_t status = path.Unflatten(code, bytes.get(), declared);
	status_t expected = ExpectedUnflatten(code, bytes.get(), declared);
	Check(status == expected, "Unflatten() refuses exactly what is malformed",
		std::to_string(status) + " where " + std::to_string(expected) + " was due");
	CheckUnset(path, status);
}


void
FlattenAndBack(const std::string& name)
{
	BPath path = name[0] == '/' ? BPath(name.c_str()) : BPath(sBase.c_str(), name.c_str());
	if (path.InitCheck() != B_OK) {
		uint8_t buffer[kNameOffset + B_FILE_NAME_LENGTH];
		Check(path.FlattenedSize() == B_NO_INIT
			&& path.Flatten(buffer, sizeof(buffer)) == B_NO_INIT,
			"an unset path does not flatten");
		return;
	}

	std::string full = path.Path();
	std::string leaf = path.Leaf();
	std::string refName = leaf.empty() ? "." : leaf;
	size_t slash = full.rfind('/');
	std::string directory = full == "/" || slash == 0 ? "/" : full.substr(0, slash);
	ssize_t size = path.FlattenedSize();
	Check(size == (ssize_t)(kNameOffset + refName.size() + 1),
		"the flattened size is the header and the name", std::to_string(size));

	std::unique_ptr<uint8_t[]> shortBuffer = Exactly(NULL, size - 1);
	Check(path.Flatten(shortBuffer.get(), size - 1) == B_BAD_VALUE,
		"a buffer one byte short is refused");

	std::unique_ptr<uint8_t[]> bytes = Exactly(NULL, size);
	status_t status = path.Flatten(bytes.get(), size);
	struct stat st;
	bool isDirectory = stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
	if (!isDirectory) {
		Check(status != B_OK, "a path whose directory is none does not flatten",
			directory);
		return;
	}
	Check(status == B_OK, "a path in a directory flattens", std::to_string(status));
	int32 device;
	int64 inode;
	memcpy(&device, bytes.get(), sizeof(device));
	memcpy(&inode, bytes.get() + 4, sizeof(inode));
	Check(device == (int32)st.st_dev && inode == (int64)st.st_ino,
		"the flattened path names its directory", directory);
	Check(memcmp(bytes.get() + kNameOffset, refName.c_str(), refName.size() + 1) == 0,
		"the flattened path holds its name");

	BPath back("/somewhere");
	Check(back.Unflatten(B_REF_TYPE, bytes.get(), size) == B_UNSUPPORTED,
		"what Flatten() makes is well-formed");
	CheckUnset(back, B_UNSUPPORTED);
	Check(back.Unflatten(B_REF_TYPE, bytes.get(), size - 1) == B_BAD_VALUE,
		"a flattened path without its last byte is malformed");
}


}	// namespace


extern "C" int
LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
	// Relative names start in a directory of a few real entries: a
	// directory in a directory, a file, a link to a directory, a link to
	// nothing.
	std::string root = FuzzSupport::MakePrivateRoot("flattened_path");
	std::string base = root + "/paths";
	bool made = mkdir(base.c_str(), 0700) == 0 && mkdir((base + "/a").c_str(), 0700) == 0
		&& mkdir((base + "/a/b").c_str(), 0700) == 0
		&& close(creat((base + "/f").c_str(), 0600)) == 0
		&& symlink("a", (base + "/l").c_str()) == 0
		&& symlink("missing", (base + "/d").c_str()) == 0;
	Check(made, "a scratch directory of entries to flatten", base);
	sBase = base;
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	FuzzedDataProvider input(data, size);
	// The type code: mostly the right one.
	uint8_t codeChoice = input.ConsumeIntegral<uint8_t>();
	type_code code = codeChoice < 0xC0 ? B_REF_TYPE
		: codeChoice < 0xE0 ? B_STRING_TYPE : input.ConsumeIntegral<uint32_t>();
	// The declared size: the bytes' own, fewer, or a negative one.
	int8_t fewer = input.ConsumeIntegral<int8_t>();
	std::vector<uint8_t> bytes = input.ConsumeRemainingBytes<uint8_t>();

	ssize_t declared = (ssize_t)bytes.size();
	if (fewer < 0)
		declared = fewer;
	else if (fewer > 0)
		declared = fewer > declared ? 0 : declared - fewer;
	UnflattenAny(code, bytes.data(), bytes.size(), declared);

	std::string name(bytes.begin(), bytes.end());
	FlattenAndBack(name.substr(0, name.find('\0')));
	return 0;
}
