// SPDX-License-Identifier: MIT
/*
 * The named, typed fields of a message, kept flat: a table of fields, a
 * table of items (each field's items side by side, in field order), and
 * their names and bytes in chunks of memory of the message's own. So a
 * message can be emptied and filled again without giving back or asking for
 * memory, which is what lets the kit keep messages in a pool.
 *
 * A pointer FindData() handed out stays good until its item is replaced by
 * a larger one or removed, or the message is emptied or destroyed; as on
 * the platform, one should not count on it across other changes either,
 * since a message that has thrown away much more than it holds is packed
 * again.
 */
#ifndef _MESSAGE_FIELDS_H
#define _MESSAGE_FIELDS_H


#include <memory>
#include <vector>

#include <SupportDefs.h>


class BMessage;


namespace BPrivate {


// Bytes handed out in chunks that stay where they are until Reset().
class ItemArena {
public:
	// size bytes aligned for any scalar; NULL when out of memory.
			uint8*				Allocate(size_t size);
	// Takes everything back. The first chunk stays for the next use, so a
	// message of the usual size is filled without asking for memory.
			void				Reset();
	// Bytes handed out since the last Reset(), alignment included.
			size_t				Used() const { return fUsed; }
			void				Swap(ItemArena& other);

private:
			struct Chunk {
				std::unique_ptr<uint8[]> bytes;
				size_t			size;
				size_t			used;
			};

			std::vector<Chunk>	fChunks;
			size_t				fCurrent = 0;
			size_t				fUsed = 0;
};


struct MessageFieldEntry {
			const char*			name;		// in the arena, NUL-terminated
			type_code			type;
			bool				fixedSize;
			int32				firstItem;
			int32				count;
};


struct MessageItemEntry {
			uint8*				data = NULL;	// in the arena
			size_t				size = 0;
			size_t				capacity = 0;
	// Nested messages are kept as objects; they are never changed in
	// place, so copies of the outer message share them.
			std::shared_ptr<const BMessage> message;
};


class MessageFields {
public:
								MessageFields() = default;
								MessageFields(const MessageFields&) = delete;
			MessageFields&		operator=(const MessageFields&) = delete;

			int32				CountFields() const
									{ return (int32)fFields.size(); }
			const MessageFieldEntry& FieldAt(int32 field) const
									{ return fFields[field]; }
	// The field of that name, or -1.
			int32				IndexOf(const char* name) const;

	// A new, empty field at the end; B_NO_MEMORY, or B_OK with its index.
			status_t			AddField(const char* name, type_code type,
									bool fixedSize, int32* index);
			status_t			Rename(int32 field, const char* name);
			void				RemoveField(int32 field);

			const MessageItemEntry& ItemAt(int32 field, int32 index) const
									{ return fItems[
										fFields[field].firstItem + index]; }
			status_t			AddItem(int32 field, const void* data,
									size_t size);
			status_t			ReplaceItem(int32 field, int32 index,
									const void* data, size_t size);
	// Removes the field too once it has no item left.
			void				RemoveItem(int32 field, int32 index);

			status_t			AddMessage(int32 field,
									std::shared_ptr<const BMessage> message);
			const BMessage&		MessageAt(int32 field, int32 index) const;
			void				ReplaceMessage(int32 field, int32 index,
									std::shared_ptr<const BMessage> message);

	// Drops every field and keeps the memory for the next use.
			void				Clear();
	// Makes this a copy of other; B_NO_MEMORY leaves it empty.
			status_t			CopyFrom(const MessageFields& other);

private:
			status_t			_InsertItem(int32 field,
									MessageItemEntry&& item);
			void				_ShiftFieldsAfter(int32 field, int32 delta);
			void				_Discarded(size_t bytes);

			std::vector<MessageFieldEntry> fFields;
			std::vector<MessageItemEntry> fItems;
			ItemArena			fArena;
			// What of the arena is no longer any item's or name's.
			size_t				fDiscarded = 0;
};


}	// namespace BPrivate


#endif	// _MESSAGE_FIELDS_H
