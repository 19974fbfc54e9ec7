// SPDX-License-Identifier: MIT
#include <ErrnoTranslation.h>

#include <errno.h>


namespace BPrivate {


// Maps host errno values to the kit's status codes. Several errors can share one status, so the
// original errno cannot be recovered from the result.
status_t
status_from_errno(int error)
{
	switch (error) {
		case ENOENT:
			return B_ENTRY_NOT_FOUND;
		case EACCES:
		case EPERM:
			return B_PERMISSION_DENIED;
		case EEXIST:
			return B_FILE_EXISTS;
		case ENOTDIR:
			return B_NOT_A_DIRECTORY;
		case EISDIR:
			return B_IS_A_DIRECTORY;
		case ENOTEMPTY:
			return B_DIRECTORY_NOT_EMPTY;
		case ENOSPC:
		case EDQUOT:
			return B_DEVICE_FULL;
		case EROFS:
			return B_READ_ONLY_DEVICE;
		case ENAMETOOLONG:
			return B_NAME_TOO_LONG;
		case EMFILE:
		case ENFILE:
			return B_NO_MORE_FDS;
		case EXDEV:
			return B_CROSS_DEVICE_LINK;
		case ELOOP:
			return B_LINK_LIMIT;
		case ENOMEM:
		case ENOBUFS:
			return B_NO_MEMORY;
		case EINVAL:
			return B_BAD_VALUE;
		case EAGAIN:
			return B_WOULD_BLOCK;
		case ETIMEDOUT:
			return B_TIMED_OUT;
		case EINTR:
			return B_INTERRUPTED;
		case EBADF:
			return B_FILE_ERROR;
		case EIO:
			return B_IO_ERROR;
		case EPIPE:
			return B_BUSTED_PIPE;
		case EBUSY:
			return B_BUSY;
		case ECANCELED:
			return B_CANCELED;
		case EFAULT:
			return B_BAD_ADDRESS;
		case ENOSYS:
		case ENOTSUP:
			return B_UNSUPPORTED;
		// Everything unlisted ends here, even 0, so the result is never B_OK.
		default:
			return B_ERROR;
	}
}


// Call it directly after the failed host call, since another library call in between may overwrite
// errno.
status_t
status_from_errno()
{
	return status_from_errno(errno);
}


}	// namespace BPrivate
