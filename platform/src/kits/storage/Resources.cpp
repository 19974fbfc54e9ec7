// SPDX-License-Identifier: MIT
/*
 * Reading is done once, at SetTo(): the whole list is parsed with the
 * storage kit's resource reader and kept, so every lookup afterwards is a
 * walk of a short list in index order (the first match wins, as on BeOS).
 * The reader reads only the file's headers and its block, so an executable
 * is never pulled into memory whole.
 */
#include <Resources.h>

#include <string.h>

#include <algorithm>
#include <new>

#include <File.h>

#include <ResourceFile.h>


namespace BPrivate {


// Holds the parsed resources of one file and answers lookups by index, or by type with an id, a
// name or a position. SetTo() fills a new ResourceData and hands it to fData only when reading
// succeeded, so fData is NULL in every other state. Lookups go through find_item() or walk the
// items themselves, and the pointers they return point into that list. Those pointers stay valid
// until the next SetTo() or Unset(), or until the object is destroyed.
struct ResourceData {
	ResourceList	items;
};


}	// namespace BPrivate


using BPrivate::ResourceItem;


// An empty resource exists although its data pointer is NULL, so lookups
// go by the item, never by the pointer LoadResource() hands out.
static const ResourceItem*
find_item(const BPrivate::ResourceData* data, type_code type, int32 id)
{
	// No data is the state after a failed or missing SetTo(); the lookup then simply finds
	// nothing.
	if (data == NULL)
		return NULL;
	for (const ResourceItem& item : data->items) {
		if (item.type == type && item.id == id)
			return &item;
	}
	return NULL;
}


static const ResourceItem*
find_item(const BPrivate::ResourceData* data, type_code type, const char* name)
{
	if (data == NULL || name == NULL)
		return NULL;
	for (const ResourceItem& item : data->items) {
		if (item.type == type && item.name == name)
			return &item;
	}
	return NULL;
}


BResources::BResources()
	:
	fInitStatus(B_NO_INIT)
{
}


// A constructor cannot return the status of SetTo(), so callers get it from InitCheck().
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


// Defined here, where ResourceData is a complete type, as deleting it through fData requires.
BResources::~BResources()
{
}


status_t
BResources::SetTo(const BFile* file, bool clobber)
{
	// The old resources go first, so a failed SetTo() leaves the object empty and not with its
	// former contents.
	Unset();
	if (file == NULL || file->InitCheck() != B_OK)
		return fInitStatus = B_BAD_VALUE;
	if (clobber)
		return fInitStatus = B_UNSUPPORTED;

	std::unique_ptr<BPrivate::ResourceData> data(
		new(std::nothrow) BPrivate::ResourceData);
	if (!data)
		return fInitStatus = B_NO_MEMORY;
	// Positioned reads leave the file as it was, so reading through a const
	// object is safe.
	BFile* readable = const_cast<BFile*>(file);
	BPrivate::ResourceFileInfo info;
	std::string error;
	// An ELF file without a resource block also gives B_OK, so success can mean an empty list.
	status_t status = BPrivate::read_resources(*readable, data->items, info,
		error);
	if (status != B_OK)
		return fInitStatus = status;
	fData = std::move(data);
	return fInitStatus = B_OK;
}


status_t
BResources::SetTo(const char* path, bool clobber)
{
	if (path == NULL) {
		Unset();
		return fInitStatus = B_BAD_VALUE;
	}
	// Refused before the file is opened.
	if (clobber) {
		Unset();
		return fInitStatus = B_UNSUPPORTED;
	}
	BFile file(path, B_READ_ONLY);
	// The file can close on return, because the items hold their own copies of the data.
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


// The object keeps ownership of the data, so callers must not free it. If nothing is found, *_size
// is left unchanged.
const void*
BResources::LoadResource(type_code type, int32 id, size_t* _size)
{
	const ResourceItem* item = find_item(fData.get(), type, id);
	if (item == NULL)
		return NULL;
	if (_size != NULL)
		*_size = item->data.size();
	return item->data.data();
}


const void*
BResources::LoadResource(type_code type, const char* name, size_t* _size)
{
	const ResourceItem* item = find_item(fData.get(), type, name);
	if (item == NULL)
		return NULL;
	if (_size != NULL)
		*_size = item->data.size();
	return item->data.data();
}


// Copies what lies between offset and the end of the resource, at most length bytes, and does not
// report how many.
status_t
BResources::ReadResource(type_code type, int32 id, void* data, off_t offset,
	size_t length)
{
	if (fInitStatus != B_OK)
		return fInitStatus;
	const ResourceItem* item = find_item(fData.get(), type, id);
	if (item == NULL)
		return B_BAD_VALUE;
	if (offset < 0 || (data == NULL && length > 0))
		return B_BAD_VALUE;
	size_t size = item->data.size();
	// Reading at or past the end is a success that copies nothing. The cast is sound because
	// negative offsets were turned away above.
	if ((uint64)offset >= size || length == 0)
		return B_OK;
	// With 10 bytes of data, offset 6 and length 8, min(8, 4) copies 4 bytes.
	size_t count = std::min(length, size - (size_t)offset);
	memcpy(data, item->data.data() + offset, count);
	return B_OK;
}


bool
BResources::HasResource(type_code type, int32 id)
{
	return find_item(fData.get(), type, id) != NULL;
}


bool
BResources::HasResource(type_code type, const char* name)
{
	return find_item(fData.get(), type, name) != NULL;
}


// byIndex counts from 0 over the resources of all types. Each result pointer may be NULL if that
// value is not wanted.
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
		// index counts only items of byType: with types A, B, A, a search for A with andIndex 1
		// yields the third item.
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


// Takes an id where the overload above takes a position. With duplicate ids the first item in the
// list is reported.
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


// Lets a caller turn a name into an id; as in the other overloads, the results are written only on
// a match.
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
