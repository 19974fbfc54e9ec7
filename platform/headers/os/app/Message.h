// SPDX-License-Identifier: MIT
/*
 * A message: a command code and any number of named, typed data fields.
 * Messages travel between loopers of this team; a message sent with a
 * request for a reply carries the way back to its sender.
 */
#ifndef _MESSAGE_H
#define _MESSAGE_H


#include <memory>

#include <OS.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

#include <AppDefs.h>


// Declares a container that joins a public command code to named fields, each an array of values
// of one type. Senders fill it with the Add methods; receivers read it with the Find methods,
// which return a status and write the value through a pointer. The methods for single types mirror
// the raw AddData(), FindData() and ReplaceData(), which take the type code as an argument. A
// delivered message also knows its way back, which the SendReply() family uses. All fields live
// behind one private pointer, so their layout stays out of this header.
class BHandler;
class BLooper;
class BMessenger;
class BPoint;
class BRect;

namespace BPrivate {
	struct MessageData;
	class MessagePrivate;
}


// The name of the field that names the sender of a notification.
#define B_NOTIFICATION_SENDER	"be:sender"


class BMessage {
public:
			// Often four characters packed into 32 bits, first character highest with the usual
			// compilers: 'modc' is 0x6D6F6463.
			uint32				what;

								BMessage();
								// Not explicit, so a bare uint32 turns into a message wherever a
								// BMessage is taken by value or const reference.
								BMessage(uint32 what);
								// Written by hand, as is the assignment, because the unique_ptr in
								// fData cannot be copied. Declaring them also leaves the class
								// without move operations, so std::move() on a message still
								// copies it.
								BMessage(const BMessage& other);
	virtual						~BMessage();

			BMessage&			operator=(const BMessage& other);

	// Statistics and miscellany
			status_t			GetInfo(type_code typeRequested, int32 index,
									char** nameFound, type_code* typeFound,
									int32* countFound = NULL) const;
			status_t			GetInfo(const char* name, type_code* typeFound,
									int32* countFound = NULL) const;
			// Differs from the form above only in the third pointer. Leaving that argument out
			// picks the int32 form, while a literal NULL there is ambiguous and does not compile.
			status_t			GetInfo(const char* name, type_code* typeFound,
									bool* fixedSize) const;

			int32				CountNames(type_code type) const;
			bool				IsEmpty() const;
			bool				IsSystem() const;
			bool				IsReply() const;
			void				PrintToStream() const;

			status_t			Rename(const char* oldEntry,
									const char* newEntry);

	// Delivery
			bool				WasDelivered() const;
			bool				IsSourceWaiting() const;
			bool				IsSourceRemote() const;
			// Returned by value although BMessenger is only declared here, so callers have to
			// include Messenger.h. BRect and BPoint arguments below need their headers in the same
			// way.
			BMessenger			ReturnAddress() const;
			const BMessage*		Previous() const;
			bool				WasDropped() const;

	// Replying (synchronous and asynchronous)
			status_t			SendReply(uint32 command,
									BHandler* replyTo = NULL);
			// The form chosen for SendReply(reply) alone, since the other two that take a message
			// demand a second argument. A literal NULL as that argument is ambiguous between
			// BHandler* and BMessage*.
			status_t			SendReply(BMessage* reply,
									BHandler* replyTo = NULL,
									bigtime_t timeout = B_INFINITE_TIMEOUT);
			status_t			SendReply(BMessage* reply, BMessenger replyTo,
									bigtime_t timeout = B_INFINITE_TIMEOUT);

			// The synchronous form: the answer to this reply is written into replyToReply, which
			// the caller provides and keeps.
			status_t			SendReply(uint32 command,
									BMessage* replyToReply);
			// Sending and waiting for the answer have separate limits, in microseconds: 50000 and
			// 100000 allow about 0.15 s together. With the defaults a receiver that never answers
			// holds the caller for good.
			status_t			SendReply(BMessage* reply,
									BMessage* replyToReply,
									bigtime_t sendTimeout = B_INFINITE_TIMEOUT,
									bigtime_t replyTimeout
										= B_INFINITE_TIMEOUT);

	// Data
			status_t			AddData(const char* name, type_code type,
									const void* data, ssize_t numBytes,
									bool isFixedSize = true, int32 count = 1);

			// Without an index only the first value goes; RemoveName() drops the whole field.
			// Later values move down one place, so removing index 0 and then 1 from three values
			// leaves the middle one. Remove from the highest index down instead.
			status_t			RemoveData(const char* name, int32 index = 0);
			status_t			RemoveName(const char* name);
			status_t			MakeEmpty();

			status_t			AddRect(const char* name, BRect rect);
			status_t			AddPoint(const char* name, BPoint point);
			status_t			AddString(const char* name,
									const char* string);
			// Adding under a name already in use appends: two calls give the field indexes 0 and
			// 1. Signed and unsigned types are distinct, so a value added here is not found by
			// FindUInt8().
			status_t			AddInt8(const char* name, int8 value);
			status_t			AddUInt8(const char* name, uint8 value);
			status_t			AddInt16(const char* name, int16 value);
			status_t			AddUInt16(const char* name, uint16 value);
			status_t			AddInt32(const char* name, int32 value);
			status_t			AddUInt32(const char* name, uint32 value);
			status_t			AddInt64(const char* name, int64 value);
			status_t			AddUInt64(const char* name, uint64 value);
			status_t			AddBool(const char* name, bool value);
			status_t			AddFloat(const char* name, float value);
			status_t			AddDouble(const char* name, double value);
			// Stores the address alone, so the object must outlive the message's use.
			// FindPointer() gives it back without the const.
			status_t			AddPointer(const char* name,
									const void* pointer);
			status_t			AddMessenger(const char* name,
									BMessenger messenger);
			status_t			AddMessage(const char* name,
									const BMessage* message);

			status_t			FindRect(const char* name, BRect* rect) const;
			// Indexes start at 0; a loop over a field can count up until the status is no longer
			// B_OK.
			status_t			FindRect(const char* name, int32 index,
									BRect* rect) const;
			status_t			FindPoint(const char* name,
									BPoint* point) const;
			status_t			FindPoint(const char* name, int32 index,
									BPoint* point) const;
			// The string stays the message's property: do not free it, and copy it if it must
			// outlast the message or a change to the field.
			status_t			FindString(const char* name,
									const char** string) const;
			status_t			FindString(const char* name, int32 index,
									const char** string) const;
			status_t			FindInt8(const char* name, int8* value) const;
			status_t			FindInt8(const char* name, int32 index,
									int8* value) const;
			status_t			FindUInt8(const char* name,
									uint8* value) const;
			status_t			FindUInt8(const char* name, int32 index,
									uint8* value) const;
			status_t			FindInt16(const char* name,
									int16* value) const;
			status_t			FindInt16(const char* name, int32 index,
									int16* value) const;
			status_t			FindUInt16(const char* name,
									uint16* value) const;
			status_t			FindUInt16(const char* name, int32 index,
									uint16* value) const;
			status_t			FindInt32(const char* name,
									int32* value) const;
			status_t			FindInt32(const char* name, int32 index,
									int32* value) const;
			status_t			FindUInt32(const char* name,
									uint32* value) const;
			status_t			FindUInt32(const char* name, int32 index,
									uint32* value) const;
			status_t			FindInt64(const char* name,
									int64* value) const;
			status_t			FindInt64(const char* name, int32 index,
									int64* value) const;
			status_t			FindUInt64(const char* name,
									uint64* value) const;
			status_t			FindUInt64(const char* name, int32 index,
									uint64* value) const;
			status_t			FindBool(const char* name, bool* value) const;
			status_t			FindBool(const char* name, int32 index,
									bool* value) const;
			status_t			FindFloat(const char* name,
									float* value) const;
			status_t			FindFloat(const char* name, int32 index,
									float* value) const;
			status_t			FindDouble(const char* name,
									double* value) const;
			status_t			FindDouble(const char* name, int32 index,
									double* value) const;
			status_t			FindPointer(const char* name,
									void** pointer) const;
			status_t			FindPointer(const char* name, int32 index,
									void** pointer) const;
			status_t			FindMessenger(const char* name,
									BMessenger* messenger) const;
			status_t			FindMessenger(const char* name, int32 index,
									BMessenger* messenger) const;
			// Fills a message the caller provides, unlike FindString() and FindData(), which point
			// into this one.
			status_t			FindMessage(const char* name,
									BMessage* message) const;
			status_t			FindMessage(const char* name, int32 index,
									BMessage* message) const;
			// The pointer leads into the message's own storage, and numBytes receives the size of
			// that one value.
			status_t			FindData(const char* name, type_code type,
									const void** data,
									ssize_t* numBytes) const;
			status_t			FindData(const char* name, type_code type,
									int32 index, const void** data,
									ssize_t* numBytes) const;

			// Replacing needs an existing value of the same type; a missing name is an error, not
			// an addition.
			status_t			ReplaceRect(const char* name, BRect rect);
			status_t			ReplaceRect(const char* name, int32 index,
									BRect rect);
			status_t			ReplacePoint(const char* name, BPoint point);
			status_t			ReplacePoint(const char* name, int32 index,
									BPoint point);
			status_t			ReplaceString(const char* name,
									const char* string);
			status_t			ReplaceString(const char* name, int32 index,
									const char* string);
			status_t			ReplaceInt8(const char* name, int8 value);
			status_t			ReplaceInt8(const char* name, int32 index,
									int8 value);
			status_t			ReplaceUInt8(const char* name, uint8 value);
			status_t			ReplaceUInt8(const char* name, int32 index,
									uint8 value);
			status_t			ReplaceInt16(const char* name, int16 value);
			status_t			ReplaceInt16(const char* name, int32 index,
									int16 value);
			status_t			ReplaceUInt16(const char* name, uint16 value);
			status_t			ReplaceUInt16(const char* name, int32 index,
									uint16 value);
			status_t			ReplaceInt32(const char* name, int32 value);
			// Index comes before value, and both are int32, so swapped arguments compile:
			// ReplaceInt32("x", 1, 5) puts 5 into the second value.
			status_t			ReplaceInt32(const char* name, int32 index,
									int32 value);
			status_t			ReplaceUInt32(const char* name, uint32 value);
			status_t			ReplaceUInt32(const char* name, int32 index,
									uint32 value);
			status_t			ReplaceInt64(const char* name, int64 value);
			status_t			ReplaceInt64(const char* name, int32 index,
									int64 value);
			status_t			ReplaceUInt64(const char* name, uint64 value);
			status_t			ReplaceUInt64(const char* name, int32 index,
									uint64 value);
			status_t			ReplaceBool(const char* name, bool value);
			status_t			ReplaceBool(const char* name, int32 index,
									bool value);
			status_t			ReplaceFloat(const char* name, float value);
			status_t			ReplaceFloat(const char* name, int32 index,
									float value);
			status_t			ReplaceDouble(const char* name, double value);
			status_t			ReplaceDouble(const char* name, int32 index,
									double value);
			status_t			ReplacePointer(const char* name,
									const void* pointer);
			status_t			ReplacePointer(const char* name, int32 index,
									const void* pointer);
			status_t			ReplaceMessenger(const char* name,
									BMessenger messenger);
			status_t			ReplaceMessenger(const char* name,
									int32 index, BMessenger messenger);
			status_t			ReplaceMessage(const char* name,
									const BMessage* message);
			status_t			ReplaceMessage(const char* name, int32 index,
									const BMessage* message);
			status_t			ReplaceData(const char* name, type_code type,
									const void* data, ssize_t numBytes);
			status_t			ReplaceData(const char* name, type_code type,
									int32 index, const void* data,
									ssize_t numBytes);

			// The default index asks for at least one value; index 2 is true only if the field
			// holds three or more.
			bool				HasRect(const char* name,
									int32 index = 0) const;
			bool				HasPoint(const char* name,
									int32 index = 0) const;
			bool				HasString(const char* name,
									int32 index = 0) const;
			bool				HasInt8(const char* name,
									int32 index = 0) const;
			bool				HasUInt8(const char* name,
									int32 index = 0) const;
			bool				HasInt16(const char* name,
									int32 index = 0) const;
			bool				HasUInt16(const char* name,
									int32 index = 0) const;
			bool				HasInt32(const char* name,
									int32 index = 0) const;
			bool				HasUInt32(const char* name,
									int32 index = 0) const;
			bool				HasInt64(const char* name,
									int32 index = 0) const;
			bool				HasUInt64(const char* name,
									int32 index = 0) const;
			// Tells whether a bool is present, not what it is: a stored false still gives true.
			bool				HasBool(const char* name,
									int32 index = 0) const;
			bool				HasFloat(const char* name,
									int32 index = 0) const;
			bool				HasDouble(const char* name,
									int32 index = 0) const;
			bool				HasPointer(const char* name,
									int32 index = 0) const;
			bool				HasMessenger(const char* name,
									int32 index = 0) const;
			bool				HasMessage(const char* name,
									int32 index = 0) const;
			bool				HasData(const char* name, type_code type,
									int32 index = 0) const;

private:
	friend class BPrivate::MessagePrivate;

			// Its parameters cover what the public forms differ in: the reply's target, the
			// message for an answer and both timeouts.
			status_t			_SendReply(BMessage* reply,
									const BMessenger& replyTo,
									BMessage* replyToReply,
									bigtime_t sendTimeout,
									bigtime_t replyTimeout);

			// MessageData is incomplete here, so the destructor must be defined where the full
			// type is known.
			std::unique_ptr<BPrivate::MessageData> fData;
};


#endif	// _MESSAGE_H
