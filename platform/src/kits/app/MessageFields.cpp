// SPDX-License-Identifier: MIT
#include "MessageFields.h"

#include <string.h>

#include <algorithm>
#include <new>
#include <utility>

#include <Message.h>


namespace BPrivate {


namespace {


// Enough for the fields of an input event or a control's message, so that
// those never need a second chunk.
const size_t kFirstChunkSize = 512;
// Chunks after the first grow up to this; a larger item gets its own.
const size_t kLargestChunkSize = 16384;
// A message packs itself when it has thrown away more than this and more
// than it holds: a message kept for long and changed often stays small.
const size_t kDiscardSlack = 4096;

const size_t kAlignment = alignof(max_align_t);


size_t
aligned(size_t size)
{
	return (size + kAlignment - 1) & ~(kAlignment - 1);
}


}	// namespace


// #pragma mark - ItemArena


uint8*
ItemArena::Allocate(size_t size)
{
	size = aligned(std::max(size, (size_t)1));
	if (fCurrent < fChunks.size()) {
		// The usual case: room left in the chunk in use.
		Chunk& chunk = fChunks[fCurrent];
		if (chunk.size - chunk.used >= size) {
			uint8* bytes = chunk.bytes.get() + chunk.used;
			chunk.used += size;
			fUsed += size;
			return bytes;
		}
	}
	for (; fCurrent < fChunks.size(); fCurrent++) {
		Chunk& chunk = fChunks[fCurrent];
		if (chunk.size - chunk.used >= size) {
			uint8* bytes = chunk.bytes.get() + chunk.used;
			chunk.used += size;
			fUsed += size;
			return bytes;
		}
		// Whatever is left of a chunk too small for this stays unused until
		// the next Reset(), which keeps the order of chunks simple.
	}

	size_t chunkSize = fChunks.empty() ? kFirstChunkSize
		: std::min(fChunks.back().size * 2, kLargestChunkSize);
	chunkSize = std::max(chunkSize, size);
	Chunk chunk;
	chunk.bytes.reset(new(std::nothrow) uint8[chunkSize]);
	if (!chunk.bytes)
		return NULL;
	chunk.size = chunkSize;
	chunk.used = size;
	try {
		fChunks.push_back(std::move(chunk));
	} catch (const std::bad_alloc&) {
		return NULL;
	}
	fCurrent = fChunks.size() - 1;
	fUsed += size;
	return fChunks.back().bytes.get();
}


void
ItemArena::Reset()
{
	if (fChunks.size() > 1)
		fChunks.resize(1);
	if (!fChunks.empty() && fChunks[0].size > kFirstChunkSize) {
		// A large item had the first chunk to itself; a pooled message
		// does not keep that much.
		fChunks.clear();
	}
	for (Chunk& chunk : fChunks)
		chunk.used = 0;
	fCurrent = 0;
	fUsed = 0;
}


void
ItemArena::Swap(ItemArena& other)
{
	std::swap(fChunks, other.fChunks);
	std::swap(fCurrent, other.fCurrent);
	std::swap(fUsed, other.fUsed);
}


// #pragma mark - MessageFields


int32
MessageFields::IndexOf(const char* name) const
{
	if (name == NULL)
		return -1;
	for (size_t i = 0; i < fFields.size(); i++) {
		const char* fieldName = fFields[i].name;
		if (fieldName[0] == name[0] && strcmp(fieldName, name) == 0)
			return (int32)i;
	}
	return -1;
}


status_t
MessageFields::AddField(const char* name, type_code type, bool fixedSize,
	int32* index)
{
	size_t length = strlen(name) + 1;
	uint8* copy = fArena.Allocate(length);
	if (copy == NULL)
		return B_NO_MEMORY;
	memcpy(copy, name, length);

	MessageFieldEntry field;
	field.name = reinterpret_cast<const char*>(copy);
	field.type = type;
	field.fixedSize = fixedSize;
	field.firstItem = (int32)fItems.size();
	field.count = 0;
	try {
		fFields.push_back(field);
	} catch (const std::bad_alloc&) {
		_Discarded(aligned(length));
		return B_NO_MEMORY;
	}
	*index = (int32)fFields.size() - 1;
	return B_OK;
}


status_t
MessageFields::Rename(int32 field, const char* name)
{
	size_t length = strlen(name) + 1;
	uint8* copy = fArena.Allocate(length);
	if (copy == NULL)
		return B_NO_MEMORY;
	memcpy(copy, name, length);
	_Discarded(aligned(strlen(fFields[field].name) + 1));
	fFields[field].name = reinterpret_cast<const char*>(copy);
	return B_OK;
}


void
MessageFields::RemoveField(int32 field)
{
	MessageFieldEntry& entry = fFields[field];
	size_t discarded = aligned(strlen(entry.name) + 1);
	auto first = fItems.begin() + entry.firstItem;
	for (auto item = first; item != first + entry.count; item++)
		discarded += item->capacity;
	fItems.erase(first, first + entry.count);
	_ShiftFieldsAfter(field, -entry.count);
	fFields.erase(fFields.begin() + field);
	_Discarded(discarded);
}


status_t
MessageFields::AddItem(int32 field, const void* data, size_t size)
{
	uint8* bytes = fArena.Allocate(size);
	if (bytes == NULL)
		return B_NO_MEMORY;
	if (size > 0)
		memcpy(bytes, data, size);
	const size_t capacity = aligned(std::max(size, (size_t)1));

	MessageFieldEntry& entry = fFields[field];
	if ((size_t)(entry.firstItem + entry.count) == fItems.size()) {
		// Mostly the field just added, whose items end the table.
		try {
			fItems.emplace_back();
		} catch (const std::bad_alloc&) {
			_Discarded(capacity);
			return B_NO_MEMORY;
		}
		MessageItemEntry& item = fItems.back();
		item.data = bytes;
		item.size = size;
		item.capacity = capacity;
		entry.count++;
		return B_OK;
	}

	MessageItemEntry item;
	item.data = bytes;
	item.size = size;
	item.capacity = capacity;
	status_t status = _InsertItem(field, std::move(item));
	if (status != B_OK)
		_Discarded(capacity);
	return status;
}


status_t
MessageFields::ReplaceItem(int32 field, int32 index, const void* data,
	size_t size)
{
	MessageItemEntry& item = fItems[fFields[field].firstItem + index];
	if (size <= item.capacity) {
		// In place: a pointer to it stays good.
		if (size > 0)
			memmove(item.data, data, size);
		item.size = size;
		return B_OK;
	}

	uint8* bytes = fArena.Allocate(size);
	if (bytes == NULL)
		return B_NO_MEMORY;
	memcpy(bytes, data, size);
	size_t discarded = item.capacity;
	item.data = bytes;
	item.size = size;
	item.capacity = aligned(size);
	_Discarded(discarded);
	return B_OK;
}


void
MessageFields::RemoveItem(int32 field, int32 index)
{
	MessageFieldEntry& entry = fFields[field];
	if (entry.count == 1) {
		RemoveField(field);
		return;
	}
	auto item = fItems.begin() + entry.firstItem + index;
	size_t discarded = item->capacity;
	fItems.erase(item);
	entry.count--;
	_ShiftFieldsAfter(field, -1);
	_Discarded(discarded);
}


status_t
MessageFields::AddMessage(int32 field, std::shared_ptr<const BMessage> message)
{
	MessageItemEntry item;
	item.message = std::move(message);
	return _InsertItem(field, std::move(item));
}


const BMessage&
MessageFields::MessageAt(int32 field, int32 index) const
{
	return *fItems[fFields[field].firstItem + index].message;
}


void
MessageFields::ReplaceMessage(int32 field, int32 index,
	std::shared_ptr<const BMessage> message)
{
	fItems[fFields[field].firstItem + index].message = std::move(message);
}


void
MessageFields::Clear()
{
	fFields.clear();
	fItems.clear();
	fArena.Reset();
	fDiscarded = 0;
}


status_t
MessageFields::CopyFrom(const MessageFields& other)
{
	if (&other == this)
		return B_OK;
	Clear();
	try {
		fFields = other.fFields;
		fItems = other.fItems;
	} catch (const std::bad_alloc&) {
		Clear();
		return B_NO_MEMORY;
	}

	// Packed into as few chunks as will take it: names and bytes of items,
	// each at its own aligned place.
	size_t total = 0;
	for (const MessageFieldEntry& field : fFields)
		total += aligned(strlen(field.name) + 1);
	for (const MessageItemEntry& item : fItems) {
		if (!item.message)
			total += aligned(std::max((size_t)item.size, (size_t)1));
	}
	uint8* bytes = total > 0 ? fArena.Allocate(total) : NULL;
	if (total > 0 && bytes == NULL) {
		Clear();
		return B_NO_MEMORY;
	}

	for (MessageFieldEntry& field : fFields) {
		size_t length = strlen(field.name) + 1;
		memcpy(bytes, field.name, length);
		field.name = reinterpret_cast<const char*>(bytes);
		bytes += aligned(length);
	}
	for (MessageItemEntry& item : fItems) {
		if (item.message)
			continue;
		if (item.size > 0)
			memcpy(bytes, item.data, item.size);
		item.data = bytes;
		item.capacity = aligned(std::max((size_t)item.size, (size_t)1));
		bytes += item.capacity;
	}
	return B_OK;
}


status_t
MessageFields::_InsertItem(int32 field, MessageItemEntry&& item)
{
	MessageFieldEntry& entry = fFields[field];
	try {
		fItems.insert(fItems.begin() + entry.firstItem + entry.count,
			std::move(item));
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	entry.count++;
	_ShiftFieldsAfter(field, 1);
	return B_OK;
}


void
MessageFields::_ShiftFieldsAfter(int32 field, int32 delta)
{
	// Fields lie in the item table in the order they were added.
	for (size_t i = field + 1; i < fFields.size(); i++)
		fFields[i].firstItem += delta;
}


void
MessageFields::_Discarded(size_t bytes)
{
	fDiscarded += bytes;
	size_t held = fArena.Used() - std::min(fDiscarded, fArena.Used());
	if (fDiscarded <= kDiscardSlack || fDiscarded <= held)
		return;

	MessageFields packed;
	if (packed.CopyFrom(*this) != B_OK)
		return;
	std::swap(fFields, packed.fFields);
	std::swap(fItems, packed.fItems);
	fArena.Swap(packed.fArena);
	fDiscarded = 0;
}


}	// namespace BPrivate
