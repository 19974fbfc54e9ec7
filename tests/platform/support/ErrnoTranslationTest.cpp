// SPDX-License-Identifier: MIT
#include <ErrnoTranslation.h>

#include <errno.h>

#include <gtest/gtest.h>


namespace {


// Runs errno values through status_from_errno() and compares each result with the expected status,
// including numbers that are no errno at all. The table covers the call with an explicit error,
// and the last test the call that takes the current errno.
struct Translation {
	int			error;
	status_t	status;
};


// Several errors may share a status, as EACCES and EPERM do, so a status cannot be turned back
// into its errno.
const Translation kTranslations[] = {
	{ ENOENT, B_ENTRY_NOT_FOUND },
	{ EACCES, B_PERMISSION_DENIED },
	{ EPERM, B_PERMISSION_DENIED },
	{ EEXIST, B_FILE_EXISTS },
	{ ENOTDIR, B_NOT_A_DIRECTORY },
	{ EISDIR, B_IS_A_DIRECTORY },
	{ ENOTEMPTY, B_DIRECTORY_NOT_EMPTY },
	{ ENOSPC, B_DEVICE_FULL },
	{ EROFS, B_READ_ONLY_DEVICE },
	{ ENAMETOOLONG, B_NAME_TOO_LONG },
	{ EMFILE, B_NO_MORE_FDS },
	{ ENFILE, B_NO_MORE_FDS },
	{ EXDEV, B_CROSS_DEVICE_LINK },
	{ ELOOP, B_LINK_LIMIT },
	{ ENOMEM, B_NO_MEMORY },
	{ EINVAL, B_BAD_VALUE },
	{ EAGAIN, B_WOULD_BLOCK },
	{ ETIMEDOUT, B_TIMED_OUT },
	{ EINTR, B_INTERRUPTED },
	{ EBADF, B_FILE_ERROR },
	{ EIO, B_IO_ERROR },
	{ EPIPE, B_BUSTED_PIPE },
	{ EBUSY, B_BUSY },
	{ ENOTSUP, B_UNSUPPORTED },
	// Failures without a counterpart, and a "failure" that left errno at
	// 0, must never come out as success.
	{ EDOM, B_ERROR },
	{ 0, B_ERROR },
	{ -5, B_ERROR },
	{ 100000, B_ERROR },
};


}	// namespace


TEST(ErrnoTranslation, MapsEachErrnoToItsStatus)
{
	for (const Translation& translation : kTranslations) {
		EXPECT_EQ(BPrivate::status_from_errno(translation.error), translation.status)
			<< "errno " << translation.error;
	}
}


TEST(ErrnoTranslation, ReadsTheCurrentErrno)
{
	// Nothing that might change errno may come between this line and the call.
	errno = EROFS;
	EXPECT_EQ(BPrivate::status_from_errno(), B_READ_ONLY_DEVICE);
}
