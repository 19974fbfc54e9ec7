// SPDX-License-Identifier: MIT
#include <Message.h>

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <new>

#include <Application.h>
#include <Handler.h>
#include <Looper.h>
#include <Messenger.h>
#include <Point.h>
#include <Rect.h>

#include <ErrorsPrivate.h>

#include "Deadline.h"
#include "MessageData.h"
#include "MessengerPrivate.h"


using BPrivate::MessageData;
using BPrivate::MessageFieldEntry;
using BPrivate::MessageFields;
using BPrivate::MessageItemEntry;
using BPrivate::MessagePrivate;


namespace {


// The field and item a Find or Replace call names, with the platform's
// codes for each way the lookup can fail.
status_t
locate(const MessageData& data, const char* name, type_code type,
	int32 index, int32* fieldFound)
{
	// The order of the checks decides the error: name first, then type, then index. With two int32
	// items under a name, asking for a string at index 5 gives B_BAD_TYPE, not B_BAD_INDEX. The
	// field index is written only on success.
	int32 field = data.fields.IndexOf(name);
	if (field < 0)
		return B_NAME_NOT_FOUND;
	const MessageFieldEntry& entry = data.fields.FieldAt(field);
	if (type != B_ANY_TYPE && entry.type != type)
		return B_BAD_TYPE;
	if (index < 0 || index >= entry.count)
		return B_BAD_INDEX;
	*fieldFound = field;
	return B_OK;
}


// Copies one item of a fixed-size type out of the message. Value may be an array type: the
// rectangle and point lookups pass a pointer to a whole float array, so that sizeof covers all of
// its elements.
template<typename Value>
status_t
find_value(const MessageData& data, const char* name, type_code type,
	int32 index, Value* value)
{
	if (value == NULL)
		return B_BAD_VALUE;
	int32 field;
	status_t status = locate(data, name, type, index, &field);
	if (status != B_OK)
		return status;
	const MessageItemEntry& item = data.fields.ItemAt(field, index);
	// AddData() takes a size of the caller's choosing for a type code, so two bytes stored as
	// B_INT32_TYPE do get this far. Without the check the copy would read past the item.
	if (item.size != sizeof(Value))
		return BPrivate::kBadData;
	memcpy(value, item.data, sizeof(Value));
	return B_OK;
}


}	// namespace


// #pragma mark - BPrivate


namespace BPrivate {


// Hands the waiting sender its answer. The first delivery wins and later ones are dropped, so a
// reply once stored does not change under the thread that reads it.
void
ReplyChannel::Deliver(std::unique_ptr<BMessage> message)
{
	std::lock_guard<std::mutex> guard(lock);
	if (done)
		return;
	reply = std::move(message);
	// Set under the same lock as the reply, so a waiter that sees the flag also finds the message
	// in place.
	done = true;
	arrived.notify_all();
}


// Keeps a copy, which carries the command and the fields but not the reply channel. Destroying it
// therefore cannot answer the original's sender.
void
MessagePrivate::SetPrevious(const BMessage& previous)
{
	Data().previous.reset(new BMessage(previous));
}


// Cuts the message off from its sender: with the channel gone, the destructor no longer delivers
// B_NO_REPLY. A sender that still waits on that channel has to get its answer some other way.
void
MessagePrivate::ForgetSender()
{
	Data().channel.reset();
	Data().replyTo = BMessenger();
}


}	// namespace BPrivate


// #pragma mark - BMessage


BMessage::BMessage()
	:
	what(0),
	fData(BPrivate::acquire_message_data())
{
}


BMessage::BMessage(uint32 command)
	:
	what(command),
	fData(BPrivate::acquire_message_data())
{
}


// Takes the command and the fields only. The channel, return address and other delivery state stay
// with the original, so a copy neither owes the sender an answer nor can give one.
BMessage::BMessage(const BMessage& other)
	:
	what(other.what),
	fData(BPrivate::acquire_message_data())
{
	fData->fields.CopyFrom(other.fData->fields);
}


BMessage::~BMessage()
{
	// A sender still waiting must not wait for ever for a message that
	// nobody will answer.
	if (fData->channel && !fData->replied) {
		std::unique_ptr<BMessage> noReply(new BMessage(B_NO_REPLY));
		// The sender sees an ordinary reply whose command is B_NO_REPLY, so IsReply() must hold
		// for it too.
		MessagePrivate(noReply.get()).SetIsReply(true);
		fData->channel->Deliver(std::move(noReply));
	}
	// Comes last, since the channel and the replied flag used above live in the data given away
	// here.
	BPrivate::release_message_data(std::move(fData));
}


// Like the copy constructor, replaces the command and the fields alone. If a sender waits on this
// message, it still does after the assignment.
BMessage&
BMessage::operator=(const BMessage& other)
{
	if (this != &other) {
		what = other.what;
		fData->fields.CopyFrom(other.fData->fields);
	}
	return *this;
}


// #pragma mark - Statistics


status_t
BMessage::GetInfo(type_code typeRequested, int32 index, char** nameFound,
	type_code* typeFound, int32* countFound) const
{
	if (index < 0)
		return B_BAD_INDEX;
	// The index counts matching fields, not all of them. With an int32, a string and another int32
	// field, index 1 of B_INT32_TYPE is the third field: the first raises the count to 1, the
	// string is skipped, and the third matches.
	int32 matching = 0;
	const MessageFields& fields = fData->fields;
	for (int32 i = 0; i < fields.CountFields(); i++) {
		const MessageFieldEntry& field = fields.FieldAt(i);
		if (typeRequested != B_ANY_TYPE && field.type != typeRequested)
			continue;
		if (matching++ != index)
			continue;
		// The caller gets the message's own name rather than a copy. The cast serves the
		// signature; the text must not be written to.
		if (nameFound != NULL)
			*nameFound = const_cast<char*>(field.name);
		if (typeFound != NULL)
			*typeFound = field.type;
		if (countFound != NULL)
			*countFound = field.count;
		return B_OK;
	}
	// No field of the type at all is a type error, which an empty message gives even for
	// B_ANY_TYPE. If some matched but fewer than asked for, the index was at fault.
	return matching == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}


status_t
BMessage::GetInfo(const char* name, type_code* typeFound,
	int32* countFound) const
{
	int32 index = fData->fields.IndexOf(name);
	// An unknown name and a NULL one both end up here and are told apart only for the error code.
	if (index < 0)
		return name == NULL ? B_BAD_VALUE : B_NAME_NOT_FOUND;
	const MessageFieldEntry& field = fData->fields.FieldAt(index);
	if (typeFound != NULL)
		*typeFound = field.type;
	if (countFound != NULL)
		*countFound = field.count;
	return B_OK;
}


status_t
BMessage::GetInfo(const char* name, type_code* typeFound,
	bool* fixedSize) const
{
	int32 index = fData->fields.IndexOf(name);
	if (index < 0)
		return name == NULL ? B_BAD_VALUE : B_NAME_NOT_FOUND;
	const MessageFieldEntry& field = fData->fields.FieldAt(index);
	if (typeFound != NULL)
		*typeFound = field.type;
	if (fixedSize != NULL)
		*fixedSize = field.fixedSize;
	return B_OK;
}


// Counts fields, not items: a name that holds three values adds one.
int32
BMessage::CountNames(type_code type) const
{
	int32 count = 0;
	const MessageFields& fields = fData->fields;
	for (int32 i = 0; i < fields.CountFields(); i++) {
		if (type == B_ANY_TYPE || fields.FieldAt(i).type == type)
			count++;
	}
	return count;
}


bool
BMessage::IsEmpty() const
{
	return fData->fields.CountFields() == 0;
}


// True for commands made of an underscore and three capital letters, highest byte first: '_QIT'
// qualifies, '_Qit' does not.
bool
BMessage::IsSystem() const
{
	char a = char(what >> 24);
	char b = char(what >> 16);
	char c = char(what >> 8);
	char d = char(what);
	// The casts matter: isupper() is undefined for negative values, which a plain char above 127
	// may be.
	return a == '_' && isupper((uchar)b) && isupper((uchar)c)
		&& isupper((uchar)d);
}


bool
BMessage::IsReply() const
{
	return fData->isReply;
}


void
BMessage::PrintToStream() const
{
	// The command's four bytes, highest first, with a terminator so that they print as a string.
	char code[5] = {
		char(what >> 24), char(what >> 16), char(what >> 8), char(what), 0
	};
	bool printable = true;
	for (int i = 0; i < 4; i++) {
		// One byte that cannot be printed is enough to show the whole command in hexadecimal; a
		// command of 0 comes out as 0x00000000.
		if (!isprint((uchar)code[i]))
			printable = false;
	}
	if (printable)
		printf("BMessage('%s') {\n", code);
	else
		printf("BMessage(0x%08x) {\n", (unsigned)what);

	const MessageFields& fields = fData->fields;
	for (int32 index = 0; index < fields.CountFields(); index++) {
		const MessageFieldEntry& field = fields.FieldAt(index);
		uint32 type = field.type;
		char typeCode[5] = {
			char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0
		};
		for (int32 i = 0; i < field.count; i++) {
			printf("        %s[%d] = '%s' ", field.name, (int)i, typeCode);
			// Nested messages are kept as objects and not as bytes, so they must be handled before
			// ItemAt() is asked for data. Only their command is shown, not their fields.
			if (field.type == B_MESSAGE_TYPE) {
				printf("(message 0x%08x)\n",
					(unsigned)fields.MessageAt(index, i).what);
				continue;
			}
			const MessageItemEntry& item = fields.ItemAt(index, i);
			const void* bytes = item.data;
			switch (field.type) {
				case B_INT32_TYPE:
					printf("%d\n", (int)*(const int32*)bytes);
					break;
				case B_INT64_TYPE:
					printf("%lld\n", (long long)*(const int64*)bytes);
					break;
				case B_BOOL_TYPE:
					printf("%s\n", *(const bool*)bytes ? "true" : "false");
					break;
				case B_FLOAT_TYPE:
					printf("%g\n", (double)*(const float*)bytes);
					break;
				case B_DOUBLE_TYPE:
					printf("%g\n", *(const double*)bytes);
					break;
				case B_STRING_TYPE:
					printf("\"%s\"\n", (const char*)bytes);
					break;
				default:
					printf("(%zu bytes)\n", (size_t)item.size);
					break;
			}
		}
	}
	printf("    }\n");
}


status_t
BMessage::Rename(const char* oldEntry, const char* newEntry)
{
	if (oldEntry == NULL || newEntry == NULL)
		return B_BAD_VALUE;
	// Checked before anything is removed, so that a rename that fails for want of the old name
	// leaves a field called newEntry alone.
	if (fData->fields.IndexOf(oldEntry) < 0)
		return B_NAME_NOT_FOUND;
	// Without this, the removal below would delete the very field that is to be renamed.
	if (strcmp(oldEntry, newEntry) == 0)
		return B_OK;
	// An existing field of the new name gives way. That there is none is no error, so the result
	// is ignored.
	RemoveName(newEntry);
	// Looked up again, because the removal may have moved the field to another index.
	return fData->fields.Rename(fData->fields.IndexOf(oldEntry), newEntry);
}


// #pragma mark - Delivery


bool
BMessage::WasDelivered() const
{
	return fData->delivered;
}


// True while a sender blocks on the reply channel. A sender that merely left a return address does
// not count, though it can be replied to as well.
bool
BMessage::IsSourceWaiting() const
{
	return fData->channel && !fData->replied;
}


bool
BMessage::IsSourceRemote() const
{
	// Messages travel inside the team only.
	return false;
}


BMessenger
BMessage::ReturnAddress() const
{
	return fData->replyTo;
}


// The message this one replies to, or NULL. It belongs to this message and goes away with it.
const BMessage*
BMessage::Previous() const
{
	return fData->previous.get();
}


bool
BMessage::WasDropped() const
{
	return false;
}


// #pragma mark - Replying


status_t
BMessage::SendReply(uint32 command, BHandler* replyTo)
{
	BMessage reply(command);
	// The local message may go out of scope afterwards, since _SendReply() sends a copy.
	return SendReply(&reply, replyTo);
}


status_t
BMessage::SendReply(BMessage* reply, BHandler* replyTo, bigtime_t timeout)
{
	BMessenger messenger;
	if (replyTo != NULL)
		messenger = BMessenger(replyTo);
	// No reply to the reply is asked for here, so the reply timeout has no effect.
	return _SendReply(reply, messenger, NULL, timeout, B_INFINITE_TIMEOUT);
}


status_t
BMessage::SendReply(BMessage* reply, BMessenger replyTo, bigtime_t timeout)
{
	return _SendReply(reply, replyTo, NULL, timeout, B_INFINITE_TIMEOUT);
}


status_t
BMessage::SendReply(uint32 command, BMessage* replyToReply)
{
	BMessage reply(command);
	return SendReply(&reply, replyToReply);
}


status_t
BMessage::SendReply(BMessage* reply, BMessage* replyToReply,
	bigtime_t sendTimeout, bigtime_t replyTimeout)
{
	// Refused here, because _SendReply() reads NULL as "do not wait for an answer" and would
	// report success without one.
	if (replyToReply == NULL)
		return B_BAD_VALUE;
	return _SendReply(reply, BMessenger(), replyToReply, sendTimeout,
		replyTimeout);
}


// Replies by one of two routes. If the sender blocks on a channel, the copy is put straight into
// it; otherwise it is sent to the return address. A message can be answered successfully once, and
// later attempts get B_DUPLICATE_REPLY.
status_t
BMessage::_SendReply(BMessage* reply, const BMessenger& replyTo,
	BMessage* replyToReply, bigtime_t sendTimeout, bigtime_t replyTimeout)
{
	if (reply == NULL)
		return B_BAD_VALUE;
	if (fData->replied)
		return B_DUPLICATE_REPLY;

	if (fData->channel) {
		// The sender waits in SendMessage(): hand the answer over directly.
		std::unique_ptr<BMessage> copy(new BMessage(*reply));
		MessagePrivate copyPrivate(copy.get());
		copyPrivate.SetIsReply(true);
		copyPrivate.SetDelivered();
		copyPrivate.SetPrevious(*this);
		copyPrivate.SetReplyTo(replyTo);
		std::shared_ptr<BPrivate::ReplyChannel> answer;
		// The waiting sender may answer in turn, so the copy gets a channel of its own. Should it
		// be destroyed unanswered, its destructor delivers B_NO_REPLY there and ends the wait
		// below.
		if (replyToReply != NULL) {
			answer = std::make_shared<BPrivate::ReplyChannel>();
			copyPrivate.SetChannel(answer);
		}
		// Tells the destructor that the sender has been served, so that it does not deliver
		// B_NO_REPLY as well.
		fData->replied = true;
		fData->channel->Deliver(std::move(copy));
		if (answer) {
			std::unique_lock<std::mutex> lock(answer->lock);
			// The done flag is tested as part of the wait, so an answer that arrived before the
			// lock was taken is not missed. The send timeout plays no part on this route, as
			// handing over the copy does not wait for room.
			if (!BPrivate::wait_until_deadline(answer->arrived, lock,
					BPrivate::deadline_after(replyTimeout),
					[&answer] { return answer->done; })) {
				// The reply itself did arrive and only its answer is late, so the message stays
				// marked as replied.
				return B_TIMED_OUT;
			}
			*replyToReply = *answer->reply;
			// The assignment above carries over the command and the fields, so the reply mark has
			// to be set separately.
			MessagePrivate(replyToReply).SetIsReply(true);
		}
		return B_OK;
	}

	// Nobody waits and no valid return address was left, so there is nowhere to send the reply.
	if (!fData->replyTo.IsValid())
		return B_BAD_REPLY;

	fData->replied = true;
	// The marks below go on a copy and the caller's message stays as it was.
	BMessage copy(*reply);
	MessagePrivate(&copy).SetIsReply(true);
	MessagePrivate(&copy).SetPrevious(*this);
	status_t status;
	if (replyToReply != NULL) {
		status = fData->replyTo.SendMessage(&copy, replyToReply, sendTimeout,
			replyTimeout);
	} else
		status = fData->replyTo.SendMessage(&copy, replyTo, sendTimeout);
	// A failed send takes the mark back, so that the caller can try again without getting
	// B_DUPLICATE_REPLY.
	if (status != B_OK)
		fData->replied = false;
	return status;
}


// #pragma mark - Data


status_t
BMessage::AddData(const char* name, type_code type, const void* data,
	ssize_t numBytes, bool isFixedSize, int32 count)
{
	(void)count;
	// Nested messages are turned away, as they are stored as objects through AddMessage(). NULL
	// data is accepted with a size of zero, which adds an empty item.
	if (name == NULL || name[0] == '\0' || numBytes < 0
		|| (data == NULL && numBytes > 0) || type == B_MESSAGE_TYPE) {
		return B_BAD_VALUE;
	}
	MessageFields& fields = fData->fields;
	int32 field = fields.IndexOf(name);
	if (field < 0) {
		status_t status = fields.AddField(name, type, isFixedSize, &field);
		if (status != B_OK)
			return status;
	} else {
		// An existing field keeps the type and the fixed-size setting it was created with; the
		// flag passed now is ignored.
		const MessageFieldEntry& entry = fields.FieldAt(field);
		if (entry.type != type)
			return B_BAD_TYPE;
		// Items of a fixed-size field must match the first one: after a 4-byte item, an 8-byte one
		// is refused. The count is tested first so that item 0 is not read from an empty field.
		if (entry.fixedSize && entry.count > 0
			&& (ssize_t)fields.ItemAt(field, 0).size != numBytes) {
			return B_BAD_VALUE;
		}
	}
	status_t status = fields.AddItem(field, data, numBytes);
	// A field just created for an item that could not be stored must not stay behind empty, or its
	// name would show up in the message without a value.
	if (status != B_OK && fields.FieldAt(field).count == 0)
		fields.RemoveField(field);
	return status;
}


status_t
BMessage::RemoveData(const char* name, int32 index)
{
	// A negative index is a bad value here, while one past the end gives B_BAD_INDEX; the Find and
	// Replace calls use B_BAD_INDEX for both.
	if (name == NULL || index < 0)
		return B_BAD_VALUE;
	int32 field = fData->fields.IndexOf(name);
	if (field < 0)
		return B_NAME_NOT_FOUND;
	if (index >= fData->fields.FieldAt(field).count)
		return B_BAD_INDEX;
	fData->fields.RemoveItem(field, index);
	return B_OK;
}


status_t
BMessage::RemoveName(const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	int32 field = fData->fields.IndexOf(name);
	if (field < 0)
		return B_NAME_NOT_FOUND;
	fData->fields.RemoveField(field);
	return B_OK;
}


// Clears the fields alone. The command and any debt of a reply to a waiting sender remain.
status_t
BMessage::MakeEmpty()
{
	fData->fields.Clear();
	return B_OK;
}


status_t
BMessage::FindData(const char* name, type_code type, const void** data,
	ssize_t* numBytes) const
{
	return FindData(name, type, 0, data, numBytes);
}


// Hands out a pointer into the message, not a copy: it must not be used once the message is gone
// or the item is changed. On failure the pointer is NULL, unless its address was itself NULL, and
// numBytes is left untouched.
status_t
BMessage::FindData(const char* name, type_code type, int32 index,
	const void** data, ssize_t* numBytes) const
{
	if (data == NULL)
		return B_BAD_VALUE;
	*data = NULL;
	int32 field;
	status_t status = locate(*fData, name, type, index, &field);
	if (status != B_OK)
		return status;
	// B_ANY_TYPE lets a nested message through the lookup, but there are no raw bytes to point to.
	if (fData->fields.FieldAt(field).type == B_MESSAGE_TYPE)
		return B_BAD_TYPE;
	const MessageItemEntry& item = fData->fields.ItemAt(field, index);
	*data = item.data;
	if (numBytes != NULL)
		*numBytes = (ssize_t)item.size;
	return B_OK;
}


status_t
BMessage::ReplaceData(const char* name, type_code type, const void* data,
	ssize_t numBytes)
{
	return ReplaceData(name, type, 0, data, numBytes);
}


// Changes an item that is already there. A missing name or index is an error and adds nothing.
status_t
BMessage::ReplaceData(const char* name, type_code type, int32 index,
	const void* data, ssize_t numBytes)
{
	if (numBytes < 0 || (data == NULL && numBytes > 0))
		return B_BAD_VALUE;
	int32 field;
	status_t status = locate(*fData, name, type, index, &field);
	if (status != B_OK)
		return status;
	MessageFields& fields = fData->fields;
	const MessageFieldEntry& entry = fields.FieldAt(field);
	if (entry.type == B_MESSAGE_TYPE)
		return B_BAD_TYPE;
	// Fixed-size items keep their size, while those of other fields, such as strings, may grow or
	// shrink.
	if (entry.fixedSize && (ssize_t)fields.ItemAt(field, index).size != numBytes)
		return B_BAD_VALUE;
	return fields.ReplaceItem(field, index, data, numBytes);
}


// Tests with the same lookup as the Find calls but without looking at the item, so it can be true
// where a typed Find then reports bad data. Nested messages are found too, which HasMessage()
// relies on.
bool
BMessage::HasData(const char* name, type_code type, int32 index) const
{
	int32 field;
	return locate(*fData, name, type, index, &field) == B_OK;
}


// #pragma mark - Typed fields


#define DEFINE_TYPED_FIELD(TYPENAME, TYPE, TYPECODE)						\
status_t																	\
BMessage::Add##TYPENAME(const char* name, TYPE value)						\
{																			\
	return AddData(name, TYPECODE, &value, sizeof(TYPE), true);			\
}																			\
																			\
																			\
status_t																	\
BMessage::Find##TYPENAME(const char* name, TYPE* value) const				\
{																			\
	return find_value(*fData, name, TYPECODE, 0, value);					\
}																			\
																			\
																			\
status_t																	\
BMessage::Find##TYPENAME(const char* name, int32 index, TYPE* value) const	\
{																			\
	return find_value(*fData, name, TYPECODE, index, value);				\
}																			\
																			\
																			\
status_t																	\
BMessage::Replace##TYPENAME(const char* name, TYPE value)					\
{																			\
	return ReplaceData(name, TYPECODE, 0, &value, sizeof(TYPE));			\
}																			\
																			\
																			\
status_t																	\
BMessage::Replace##TYPENAME(const char* name, int32 index, TYPE value)		\
{																			\
	return ReplaceData(name, TYPECODE, index, &value, sizeof(TYPE));		\
}																			\
																			\
																			\
bool																		\
BMessage::Has##TYPENAME(const char* name, int32 index) const				\
{																			\
	return HasData(name, TYPECODE, index);									\
}

// Each line defines the Add, Find, Replace and Has methods of one type; those without an index use
// item 0. Types are matched strictly and not converted: a value added with AddInt32() gives
// B_BAD_TYPE when read with FindUInt32().
DEFINE_TYPED_FIELD(Int8, int8, B_INT8_TYPE)
DEFINE_TYPED_FIELD(UInt8, uint8, B_UINT8_TYPE)
DEFINE_TYPED_FIELD(Int16, int16, B_INT16_TYPE)
DEFINE_TYPED_FIELD(UInt16, uint16, B_UINT16_TYPE)
DEFINE_TYPED_FIELD(Int32, int32, B_INT32_TYPE)
DEFINE_TYPED_FIELD(UInt32, uint32, B_UINT32_TYPE)
DEFINE_TYPED_FIELD(Int64, int64, B_INT64_TYPE)
DEFINE_TYPED_FIELD(UInt64, uint64, B_UINT64_TYPE)
DEFINE_TYPED_FIELD(Bool, bool, B_BOOL_TYPE)
DEFINE_TYPED_FIELD(Float, float, B_FLOAT_TYPE)
DEFINE_TYPED_FIELD(Double, double, B_DOUBLE_TYPE)

#undef DEFINE_TYPED_FIELD


status_t
BMessage::AddRect(const char* name, BRect rect)
{
	// Stored as four floats in the order left, top, right, bottom, 16 bytes in all. FindRect() and
	// ReplaceRect() depend on the same order.
	float values[4] = { rect.left, rect.top, rect.right, rect.bottom };
	return AddData(name, B_RECT_TYPE, values, sizeof(values), true);
}


status_t
BMessage::FindRect(const char* name, BRect* rect) const
{
	return FindRect(name, 0, rect);
}


status_t
BMessage::FindRect(const char* name, int32 index, BRect* rect) const
{
	if (rect == NULL)
		return B_BAD_VALUE;
	float values[4];
	// The address of the array makes the expected size 16 bytes. Passing plain values would ask
	// for a single float and fail on every stored rectangle.
	status_t status = find_value(*fData, name, B_RECT_TYPE, index, &values);
	if (status == B_OK)
		*rect = BRect(values[0], values[1], values[2], values[3]);
	return status;
}


status_t
BMessage::ReplaceRect(const char* name, BRect rect)
{
	return ReplaceRect(name, 0, rect);
}


status_t
BMessage::ReplaceRect(const char* name, int32 index, BRect rect)
{
	float values[4] = { rect.left, rect.top, rect.right, rect.bottom };
	return ReplaceData(name, B_RECT_TYPE, index, values, sizeof(values));
}


bool
BMessage::HasRect(const char* name, int32 index) const
{
	return HasData(name, B_RECT_TYPE, index);
}


status_t
BMessage::AddPoint(const char* name, BPoint point)
{
	// Two floats, x before y, as FindPoint() reads them back.
	float values[2] = { point.x, point.y };
	return AddData(name, B_POINT_TYPE, values, sizeof(values), true);
}


status_t
BMessage::FindPoint(const char* name, BPoint* point) const
{
	return FindPoint(name, 0, point);
}


status_t
BMessage::FindPoint(const char* name, int32 index, BPoint* point) const
{
	if (point == NULL)
		return B_BAD_VALUE;
	float values[2];
	status_t status = find_value(*fData, name, B_POINT_TYPE, index, &values);
	if (status == B_OK)
		*point = BPoint(values[0], values[1]);
	return status;
}


status_t
BMessage::ReplacePoint(const char* name, BPoint point)
{
	return ReplacePoint(name, 0, point);
}


status_t
BMessage::ReplacePoint(const char* name, int32 index, BPoint point)
{
	float values[2] = { point.x, point.y };
	return ReplaceData(name, B_POINT_TYPE, index, values, sizeof(values));
}


bool
BMessage::HasPoint(const char* name, int32 index) const
{
	return HasData(name, B_POINT_TYPE, index);
}


status_t
BMessage::AddString(const char* name, const char* string)
{
	if (string == NULL)
		return B_BAD_VALUE;
	// The terminator is stored too, so "abc" takes four bytes and an empty string one. The field
	// is not fixed-size, since its strings may differ in length.
	return AddData(name, B_STRING_TYPE, string, strlen(string) + 1, false);
}


status_t
BMessage::FindString(const char* name, const char** string) const
{
	return FindString(name, 0, string);
}


// The string returned is the message's own storage and follows the rules of FindData(). On failure
// the caller's pointer is not changed.
status_t
BMessage::FindString(const char* name, int32 index, const char** string) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_STRING_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	// Strings added as raw data may lack their terminator.
	if (size == 0 || static_cast<const char*>(data)[size - 1] != '\0')
		return BPrivate::kBadData;
	*string = static_cast<const char*>(data);
	return B_OK;
}


status_t
BMessage::ReplaceString(const char* name, const char* string)
{
	return ReplaceString(name, 0, string);
}


status_t
BMessage::ReplaceString(const char* name, int32 index, const char* string)
{
	if (string == NULL)
		return B_BAD_VALUE;
	return ReplaceData(name, B_STRING_TYPE, index, string, strlen(string) + 1);
}


bool
BMessage::HasString(const char* name, int32 index) const
{
	return HasData(name, B_STRING_TYPE, index);
}


status_t
BMessage::AddPointer(const char* name, const void* pointer)
{
	// Stores the address itself, hence the &pointer. What it points to is neither copied nor
	// owned, and has to outlive its use by the receiver.
	return AddData(name, B_POINTER_TYPE, &pointer, sizeof(pointer), true);
}


status_t
BMessage::FindPointer(const char* name, void** pointer) const
{
	return FindPointer(name, 0, pointer);
}


status_t
BMessage::FindPointer(const char* name, int32 index, void** pointer) const
{
	return find_value(*fData, name, B_POINTER_TYPE, index, pointer);
}


status_t
BMessage::ReplacePointer(const char* name, const void* pointer)
{
	return ReplacePointer(name, 0, pointer);
}


status_t
BMessage::ReplacePointer(const char* name, int32 index, const void* pointer)
{
	return ReplaceData(name, B_POINTER_TYPE, index, &pointer,
		sizeof(pointer));
}


bool
BMessage::HasPointer(const char* name, int32 index) const
{
	return HasData(name, B_POINTER_TYPE, index);
}


namespace {


// The form in which a messenger is stored in a field: three plain numbers, no pointers. Adding,
// finding and replacing share this layout, and the size check in find_value() rests on it.
struct FlatMessenger {
	int32	team;
	int32	looper;
	int32	handler;
};


FlatMessenger
flatten_messenger(BMessenger messenger)
{
	BPrivate::MessengerPrivate access(messenger);
	return FlatMessenger{access.Team(), access.LooperToken(),
		access.HandlerToken()};
}


}	// namespace


status_t
BMessage::AddMessenger(const char* name, BMessenger messenger)
{
	FlatMessenger flat = flatten_messenger(messenger);
	return AddData(name, B_MESSENGER_TYPE, &flat, sizeof(flat), true);
}


status_t
BMessage::FindMessenger(const char* name, BMessenger* messenger) const
{
	return FindMessenger(name, 0, messenger);
}


status_t
BMessage::FindMessenger(const char* name, int32 index,
	BMessenger* messenger) const
{
	if (messenger == NULL)
		return B_BAD_VALUE;
	FlatMessenger flat;
	status_t status = find_value(*fData, name, B_MESSENGER_TYPE, index, &flat);
	// The messenger is rebuilt from its tokens only if the lookup worked; otherwise the caller's
	// one keeps its old target.
	if (status == B_OK)
		BPrivate::MessengerPrivate(*messenger).SetTo(flat.team, flat.looper,
			flat.handler);
	return status;
}


status_t
BMessage::ReplaceMessenger(const char* name, BMessenger messenger)
{
	return ReplaceMessenger(name, 0, messenger);
}


status_t
BMessage::ReplaceMessenger(const char* name, int32 index,
	BMessenger messenger)
{
	FlatMessenger flat = flatten_messenger(messenger);
	return ReplaceData(name, B_MESSENGER_TYPE, index, &flat, sizeof(flat));
}


bool
BMessage::HasMessenger(const char* name, int32 index) const
{
	return HasData(name, B_MESSENGER_TYPE, index);
}


status_t
BMessage::AddMessage(const char* name, const BMessage* message)
{
	if (name == NULL || name[0] == '\0' || message == NULL)
		return B_BAD_VALUE;
	// The copy is made before the fields are touched. Running out of memory here leaves the
	// message as it was, and a message can even be added to itself, since the copy holds the state
	// from before.
	std::shared_ptr<const BMessage> copy;
	try {
		copy = std::make_shared<const BMessage>(*message);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	MessageFields& fields = fData->fields;
	int32 field = fields.IndexOf(name);
	if (field < 0) {
		status_t status = fields.AddField(name, B_MESSAGE_TYPE, false, &field);
		if (status != B_OK)
			return status;
	} else if (fields.FieldAt(field).type != B_MESSAGE_TYPE)
		return B_BAD_TYPE;
	status_t status = fields.AddMessage(field, std::move(copy));
	// As in AddData(), a field that ended up without items is taken out again.
	if (status != B_OK && fields.FieldAt(field).count == 0)
		fields.RemoveField(field);
	return status;
}


status_t
BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}


status_t
BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	if (message == NULL)
		return B_BAD_VALUE;
	int32 field;
	status_t status = locate(*fData, name, B_MESSAGE_TYPE, index, &field);
	// The caller gets the command and fields in its own message and may change them freely; the
	// nested one stays as it is.
	if (status == B_OK)
		*message = fData->fields.MessageAt(field, index);
	return status;
}


status_t
BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
	return ReplaceMessage(name, 0, message);
}


status_t
BMessage::ReplaceMessage(const char* name, int32 index,
	const BMessage* message)
{
	if (message == NULL)
		return B_BAD_VALUE;
	int32 field;
	status_t status = locate(*fData, name, B_MESSAGE_TYPE, index, &field);
	if (status != B_OK)
		return status;
	try {
		// The new copy is complete before the old message is replaced, so a failed allocation
		// while copying keeps the old one.
		fData->fields.ReplaceMessage(field, index,
			std::make_shared<const BMessage>(*message));
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return B_OK;
}


bool
BMessage::HasMessage(const char* name, int32 index) const
{
	return HasData(name, B_MESSAGE_TYPE, index);
}
