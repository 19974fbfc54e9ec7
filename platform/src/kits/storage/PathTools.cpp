// SPDX-License-Identifier: MIT
#include "PathTools.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <sys/stat.h>

#include <StorageDefs.h>

#include <ErrnoTranslation.h>


namespace BPrivate {


static status_t
append_components(const char* path, std::string& result)
{
	const char* cursor = path;
	while (*cursor != '\0') {
		while (*cursor == '/')
			cursor++;
		const char* end = cursor;
		while (*end != '\0' && *end != '/')
			end++;

		size_t length = end - cursor;
		if (length == 0 || (length == 1 && cursor[0] == '.')) {
			// nothing to add
		} else if (length == 2 && cursor[0] == '.' && cursor[1] == '.') {
			size_t slash = result.rfind('/');
			result.erase(slash == std::string::npos ? 0 : slash);
		} else if (length >= B_FILE_NAME_LENGTH) {
			return B_NAME_TOO_LONG;
		} else {
			result += '/';
			result.append(cursor, length);
		}
		cursor = end;
	}
	return B_OK;
}


status_t
tidy_path(const char* base, const char* leaf, std::string& result)
{
	if (base == NULL || base[0] == '\0' || (leaf != NULL && leaf[0] == '/'))
		return B_BAD_VALUE;

	// Components are collected without the root's slash, so that ".."
	// at the top simply stays at the root.
	std::string tidy;
	if (base[0] != '/') {
		char current[PATH_MAX];
		if (getcwd(current, sizeof(current)) == NULL)
			return status_from_errno();
		status_t status = append_components(current, tidy);
		if (status != B_OK)
			return status;
	}

	status_t status = append_components(base, tidy);
	if (status == B_OK && leaf != NULL)
		status = append_components(leaf, tidy);
	if (status != B_OK)
		return status;

	if (tidy.empty())
		tidy = "/";
	if (tidy.size() >= B_PATH_NAME_LENGTH)
		return B_NAME_TOO_LONG;

	result.swap(tidy);
	return B_OK;
}


// Whether an absolute path other than "/" is tidy as it stands: every name
// non-empty, neither "." nor "..", and short enough; *_length is then its
// length. Names are short: a plain loop is quicker here than calls into the
// C library.
static bool
is_tidy(const char* path, size_t* _length)
{
	const char* name = path + 1;
	const char* cursor = name;
	while (true) {
		if (*cursor != '/' && *cursor != '\0') {
			cursor++;
			continue;
		}
		size_t length = cursor - name;
		if (length == 0 || length >= B_FILE_NAME_LENGTH
			|| (name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.')))) {
			return false;
		}
		if (*cursor == '\0')
			break;
		name = ++cursor;
	}
	*_length = cursor - path;
	return true;
}


status_t
tidy_path_below(const char* base, std::initializer_list<std::string_view> names,
	std::string& result)
{
	// The usual base, an absolute path from the environment, is tidy already:
	// then the path is put together in one go.
	size_t baseLength = 0;
	if (base == NULL || base[0] != '/' || (base[1] != '\0' && !is_tidy(base, &baseLength))) {
		std::string tidyBase;
		status_t status = tidy_path(base, NULL, tidyBase);
		if (status != B_OK)
			return status;
		return tidy_path_below(tidyBase.c_str(), names, result);
	}

	// The root's own slash is left to the first name.
	size_t total = baseLength;
	for (std::string_view name : names)
		total += name.empty() ? 0 : 1 + name.size();
	if (total == 0) {
		result = "/";
		return B_OK;
	}
	if (total >= B_PATH_NAME_LENGTH)
		return B_NAME_TOO_LONG;

	std::string joined(total, '\0');
	char* out = &joined[0];
	memcpy(out, base, baseLength);
	out += baseLength;
	for (std::string_view name : names) {
		if (name.empty())
			continue;
		*out++ = '/';
		memcpy(out, name.data(), name.size());
		out += name.size();
	}
	result = std::move(joined);
	return B_OK;
}


status_t
descriptor_path(int fd, std::string& result)
{
	if (fd < 0)
		return B_BAD_VALUE;

	// A node that was removed while open keeps no name worth handing out
	// (the link then reads "<old path> (deleted)").
	struct stat st;
	if (fstat(fd, &st) != 0)
		return status_from_errno();
	if (st.st_nlink == 0)
		return B_ENTRY_NOT_FOUND;

	char link[64];
	snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);

	char target[PATH_MAX];
	ssize_t length = readlink(link, target, sizeof(target));
	if (length < 0)
		return status_from_errno();
	if ((size_t)length >= sizeof(target))
		return B_NAME_TOO_LONG;
	if (target[0] != '/')
		return B_ENTRY_NOT_FOUND;

	result.assign(target, length);
	return B_OK;
}


}	// namespace BPrivate
