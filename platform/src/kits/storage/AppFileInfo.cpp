// SPDX-License-Identifier: MIT
/*
 * Each item is looked up by type and name, then held to its usual id, the
 * way the platform's own identity lookups work; a resource under the right
 * name but another id does not count.
 */
#include <AppFileInfo.h>

#include <string.h>

#include <File.h>
#include <Resources.h>

#include <ErrorsPrivate.h>


// Reads an application's type, signature, flags, version and icons from the resources of a file.
// SetTo() loads the resources and records the outcome in fStatus, which the public getters check
// before they search. Each lookup goes through _Find(), and the caller then checks the size of
// what it found. An item that is absent gives B_ENTRY_NOT_FOUND, while a string, flags or version
// item of the wrong size or length gives kBadData. The setters write nothing.
static const uint32 kVersionRecordSize = sizeof(version_info);
// The id both standard icons have.
static const int32 kIconID = 101;


BAppFileInfo::BAppFileInfo()
{
	// GetVersionInfo() copies records byte for byte from the file into this struct, so padding or
	// a changed field would shift every text in it.
	static_assert(sizeof(version_info) == 340, "version records are 340 bytes");
}


BAppFileInfo::BAppFileInfo(BFile* file)
{
	SetTo(file);
}


BAppFileInfo::~BAppFileInfo()
{
}


status_t
BAppFileInfo::SetTo(BFile* file)
{
	// The old resources go first, so a failed SetTo() leaves nothing of the previous file to be
	// found.
	fResources.reset();
	fNode = NULL;
	std::unique_ptr<BResources> resources(new(std::nothrow) BResources);
	if (!resources)
		return fStatus = B_NO_MEMORY;
	status_t status = resources->SetTo(file);
	if (status != B_OK)
		return fStatus = status;
	fResources = std::move(resources);
	fNode = file;
	return fStatus = B_OK;
}


status_t
BAppFileInfo::GetType(char* type) const
{
	return _GetString("BEOS:TYPE", 2, type);
}


status_t
BAppFileInfo::GetSignature(char* signature) const
{
	return _GetString("BEOS:APP_SIG", 1, signature);
}


status_t
BAppFileInfo::GetAppFlags(uint32* flags) const
{
	if (flags == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	size_t size = 0;
	const void* data = _Find('APPF', "BEOS:APP_FLAGS", 1, &size);
	if (data == NULL)
		return B_ENTRY_NOT_FOUND;
	if (size != sizeof(uint32))
		return BPrivate::kBadData;
	memcpy(flags, data, sizeof(uint32));
	return B_OK;
}


status_t
BAppFileInfo::GetVersionInfo(version_info* info, version_kind kind) const
{
	if (info == NULL
		|| (kind != B_APP_VERSION_KIND && kind != B_SYSTEM_VERSION_KIND)) {
		return B_BAD_VALUE;
	}
	if (fStatus != B_OK)
		return fStatus;
	size_t size = 0;
	const uint8* data = (const uint8*)_Find('APPV', "BEOS:APP_VERSION", 1, &size);
	if (data == NULL)
		return B_ENTRY_NOT_FOUND;
	// One record is 340 bytes and a pair is 680, application first and system second; no other
	// size is accepted.
	if (size != kVersionRecordSize && size != 2 * kVersionRecordSize)
		return BPrivate::kBadData;

	// A lone application record means a system version of all zeros.
	version_info result;
	memset(&result, 0, sizeof(result));
	if (kind == B_APP_VERSION_KIND)
		memcpy(&result, data, kVersionRecordSize);
	else if (size == 2 * kVersionRecordSize)
		memcpy(&result, data + kVersionRecordSize, kVersionRecordSize);
	// Texts from a file are not trusted to end in a NUL.
	result.short_info[sizeof(result.short_info) - 1] = '\0';
	result.long_info[sizeof(result.long_info) - 1] = '\0';
	*info = result;
	return B_OK;
}


status_t
BAppFileInfo::GetIcon(BBitmap* icon, icon_size which) const
{
	if (icon == NULL || (which != B_LARGE_ICON && which != B_MINI_ICON))
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	if (_IconBits(which) == NULL)
		return B_ENTRY_NOT_FOUND;
	return B_UNSUPPORTED;
}


status_t
BAppFileInfo::SetType(const char*)
{
	return fStatus != B_OK ? fStatus : B_UNSUPPORTED;
}


status_t
BAppFileInfo::SetIcon(const BBitmap*, icon_size)
{
	return fStatus != B_OK ? fStatus : B_UNSUPPORTED;
}


status_t
BAppFileInfo::_GetString(const char* name, int32 id, char* string) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	size_t size = 0;
	const char* data = (const char*)_Find('MIMS', name, id, &size);
	if (data == NULL)
		return B_ENTRY_NOT_FOUND;
	// The data may lack a NUL, so the search stops at the item's size. A length of
	// B_MIME_TYPE_LENGTH or more is refused because the caller's buffer must also hold the NUL
	// added below.
	size_t length = strnlen(data, size);
	if (length == 0 || length >= B_MIME_TYPE_LENGTH)
		return BPrivate::kBadData;
	memcpy(string, data, length);
	string[length] = '\0';
	return B_OK;
}


const void*
BAppFileInfo::_Find(type_code type, const char* name, int32 id,
	size_t* size) const
{
	int32 foundID;
	// The test for missing resources lets _IconBits() call this without looking at fStatus.
	if (!fResources || !fResources->GetResourceInfo(type, name, &foundID, NULL)
		|| foundID != id) {
		return NULL;
	}
	return fResources->LoadResource(type, name, size);
}


const uint8*
BAppFileInfo::_IconBits(icon_size which) const
{
	if (which != B_LARGE_ICON && which != B_MINI_ICON)
		return NULL;
	const bool large = which == B_LARGE_ICON;
	size_t size = 0;
	const void* bits = _Find(large ? 'ICON' : 'MICN',
		large ? "BEOS:L:STD_ICON" : "BEOS:M:STD_ICON", kIconID, &size);
	// The enum value doubles as the edge length, at one byte per pixel: an edge of 32 needs
	// exactly 1024 bytes.
	if (bits == NULL || size != (size_t)which * which)
		return NULL;
	return (const uint8*)bits;
}
