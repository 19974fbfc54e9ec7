// SPDX-License-Identifier: MIT
/*
 * Reading is done once, at SetTo(): the whole list is parsed with the
 * platform's resource reader and kept, so every lookup afterwards is a walk
 * of a short list in index order (the first match wins, as on BeOS).
 */
#include <Resources.h>

#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <File.h>

#include "ResourceFile.h"


namespace BPrivate {


struct ResourceData {
	ResourceList	items;
};


}	// namespace BPrivate


using BPrivate::ResourceItem;


BResources::BResources()
	:
	fInitStatus(B_NO_INIT)
{
}


BResources::BResources(const BFile* file, bool clobber)
	:
	fInitStatus(B_NO_INIT)
{
	SetTo(file, clobber);
}


BResources::BResources(const char* path, bool clobber)
	:
	fInitStatus(B_NO_INIT)
{
	SetTo(path, clobber);
}


BResources::~BResources()
{
}


status_t
BResources::SetTo(const BFile* file, bool clobber)
{
	Unset();
	if (file == NULL || file->InitCheck() != B_OK)
		return fInitStatus = B_BAD_VALUE;
	if (clobber)
		return fInitStatus = B_UNSUPPORTED;

	off_t size = 0;
	status_t status = file->GetSize(&size);
	if (status != B_OK)
		return fInitStatus = status;
	if (size < 0 || (uint64)size > (uint64)SIZE_MAX)
		return fInitStatus = B_NO_MEMORY;

	BPrivate::ByteVector bytes;
	try {
		bytes.resize((size_t)size);
	} catch (...) {
		return fInitStatus = B_NO_MEMORY;
	}
	// Positioned reads leave the file as it was, so reading through a const
	// object is safe.
	BFile* readable = const_cast<BFile*>(file);
	size_t done = 0;
	while (done < bytes.size()) {
		ssize_t got = readable->ReadAt((off_t)done, bytes.data() + done,
			bytes.size() - done);
		if (got < 0)
			return fInitStatus = (status_t)got;
		if (got == 0)
			return fInitStatus = B_IO_ERROR;
		done += (size_t)got;
	}
	return fInitStatus = _SetTo(bytes.data(), bytes.size());
}


status_t
BResources::SetTo(const char* path, bool clobber)
{
	if (path == NULL) {
		Unset();
		return fInitStatus = B_BAD_VALUE;
	}
	if (clobber) {
		Unset();
		return fInitStatus = B_UNSUPPORTED;
	}

	// Mapping the file touches only the pages the reader looks at (the ELF
	// headers and the block at the end), where reading would pull a whole
	// executable into memory.
	int fd = open(path, O_RDONLY | O_CLOEXEC);
	struct stat st;
	if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
		void* mapping = mmap(NULL, (size_t)st.st_size, PROT_READ, MAP_PRIVATE,
			fd, 0);
		close(fd);
		if (mapping != MAP_FAILED) {
			Unset();
			fInitStatus = _SetTo((const uint8*)mapping, (size_t)st.st_size);
			munmap(mapping, (size_t)st.st_size);
			return fInitStatus;
		}
	} else if (fd >= 0)
		close(fd);

	BFile file(path, B_READ_ONLY);
	return SetTo(&file, clobber);
}


void
BResources::Unset()
{
	fData.reset();
	fInitStatus = B_NO_INIT;
}


status_t
BResources::InitCheck() const
{
	return fInitStatus;
}


const void*
BResources::LoadResource(type_code type, int32 id, size_t* _size)
{
	if (fData) {
		for (const ResourceItem& item : fData->items) {
			if (item.type == type && item.id == id) {
				if (_size != NULL)
					*_size = item.data.size();
				return item.data.data();
			}
		}
	}
	return NULL;
}


const void*
BResources::LoadResource(type_code type, const char* name, size_t* _size)
{
	if (fData && name != NULL) {
		for (const ResourceItem& item : fData->items) {
			if (item.type == type && item.name == name) {
				if (_size != NULL)
					*_size = item.data.size();
				return item.data.data();
			}
		}
	}
	return NULL;
}


status_t
BResources::ReadResource(type_code type, int32 id, void* data, off_t offset,
	size_t length)
{
	if (fInitStatus != B_OK)
		return fInitStatus;
	size_t size = 0;
	const void* bytes = LoadResource(type, id, &size);
	if (bytes == NULL)
		return B_BAD_VALUE;
	if (offset < 0 || (data == NULL && length > 0))
		return B_BAD_VALUE;
	if ((uint64)offset >= size || length == 0)
		return B_OK;
	size_t count = std::min(length, size - (size_t)offset);
	memcpy(data, (const uint8*)bytes + offset, count);
	return B_OK;
}


bool
BResources::HasResource(type_code type, int32 id)
{
	return LoadResource(type, id, NULL) != NULL;
}


bool
BResources::HasResource(type_code type, const char* name)
{
	return LoadResource(type, name, NULL) != NULL;
}


bool
BResources::GetResourceInfo(int32 byIndex, type_code* typeFound, int32* idFound,
	const char** nameFound, size_t* lengthFound)
{
	if (!fData || byIndex < 0 || (size_t)byIndex >= fData->items.size())
		return false;
	const ResourceItem& item = fData->items[byIndex];
	if (typeFound != NULL)
		*typeFound = item.type;
	if (idFound != NULL)
		*idFound = item.id;
	if (nameFound != NULL)
		*nameFound = item.name.c_str();
	if (lengthFound != NULL)
		*lengthFound = item.data.size();
	return true;
}


bool
BResources::GetResourceInfo(type_code byType, int32 andIndex, int32* idFound,
	const char** nameFound, size_t* lengthFound)
{
	if (!fData || andIndex < 0)
		return false;
	int32 index = 0;
	for (const ResourceItem& item : fData->items) {
		if (item.type != byType)
			continue;
		if (index++ == andIndex) {
			if (idFound != NULL)
				*idFound = item.id;
			if (nameFound != NULL)
				*nameFound = item.name.c_str();
			if (lengthFound != NULL)
				*lengthFound = item.data.size();
			return true;
		}
	}
	return false;
}


bool
BResources::GetResourceInfo(type_code byType, int32 andID,
	const char** nameFound, size_t* lengthFound)
{
	if (!fData)
		return false;
	for (const ResourceItem& item : fData->items) {
		if (item.type == byType && item.id == andID) {
			if (nameFound != NULL)
				*nameFound = item.name.c_str();
			if (lengthFound != NULL)
				*lengthFound = item.data.size();
			return true;
		}
	}
	return false;
}


bool
BResources::GetResourceInfo(type_code byType, const char* andName,
	int32* idFound, size_t* lengthFound)
{
	if (!fData || andName == NULL)
		return false;
	for (const ResourceItem& item : fData->items) {
		if (item.type == byType && item.name == andName) {
			if (idFound != NULL)
				*idFound = item.id;
			if (lengthFound != NULL)
				*lengthFound = item.data.size();
			return true;
		}
	}
	return false;
}


status_t
BResources::_SetTo(const uint8* bytes, size_t size)
{
	std::unique_ptr<BPrivate::ResourceData> data(
		new(std::nothrow) BPrivate::ResourceData);
	if (!data)
		return B_NO_MEMORY;
	BPrivate::ResourceFileInfo info;
	std::string error;
	status_t status = BPrivate::read_resources(bytes, size, data->items, info,
		error);
	if (status != B_OK)
		return status;
	fData = std::move(data);
	return B_OK;
}
