// SPDX-License-Identifier: MIT
#include <Message.h>

#include <string.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <Messenger.h>
#include <Point.h>
#include <Rect.h>

#include <MessageUtils.h>


namespace {


// One typed family of BMessage calls: add two values, find them back by
// index, replace the second, and check Has and the type code.
struct TypedCase {
	const char*	name;
	type_code	type;
	// The last int chooses a test value by number; it is not an index in the message. Number 3 for
	// int32, for example, is -210000.
	std::function<status_t(BMessage&, const char*, int)> add;
	// Takes the index in the field first and the number of the expected value second. The two
	// differ after a replacement, when index 1 holds value 3.
	std::function<bool(const BMessage&, const char*, int32, int)> findIs;
	std::function<status_t(BMessage&, const char*, int32, int)> replace;
	std::function<bool(const BMessage&, const char*, int32)> has;
};


// Builds the case for one type from the matching BMessage methods. T is given explicitly by the
// callers: a lambda cannot be deduced into std::function<T(int)>, and the parameter types then
// pick the indexed overloads of Find and Has.
template<typename T>
TypedCase
make_case(const char* name, type_code type,
	status_t (BMessage::*add)(const char*, T),
	status_t (BMessage::*find)(const char*, int32, T*) const,
	status_t (BMessage::*replace)(const char*, int32, T),
	bool (BMessage::*has)(const char*, int32) const,
	std::function<T(int)> value)
{
	// The lambdas capture by copy, because the method pointers and the value function are locals
	// that are gone when the case is used.
	return TypedCase{name, type,
		[=](BMessage& m, const char* n, int i) { return (m.*add)(n, value(i)); },
		[=](const BMessage& m, const char* n, int32 index, int i) {
			// Left unset, since the comparison is skipped unless the lookup succeeds. The bytes
			// are compared, so floating-point values must come back exactly. The cast binds the
			// temporary to a reference so that its address can be taken; it lives until the
			// expression ends.
			T found;
			return (m.*find)(n, index, &found) == B_OK
				&& memcmp(&found, &(const T&)value(i), sizeof(T)) == 0;
		},
		[=](BMessage& m, const char* n, int32 index, int i) {
			return (m.*replace)(n, index, value(i));
		},
		[=](const BMessage& m, const char* n, int32 index) {
			return (m.*has)(n, index);
		}};
}


std::vector<TypedCase>
typed_cases()
{
	// Many generators use values that a wrong width or sign would change: 200 and up does not fit
	// int8, 60000 and up does not fit int16, and the 64-bit ones start at 2 to the power of 40 and
	// 50. Value 0 is used as well, so a generator must accept it.
	return {
		make_case<int8>("int8", B_INT8_TYPE, &BMessage::AddInt8,
			&BMessage::FindInt8, &BMessage::ReplaceInt8, &BMessage::HasInt8,
			[](int i) { return int8(-5 * i); }),
		make_case<uint8>("uint8", B_UINT8_TYPE, &BMessage::AddUInt8,
			&BMessage::FindUInt8, &BMessage::ReplaceUInt8, &BMessage::HasUInt8,
			[](int i) { return uint8(200 + i); }),
		make_case<int16>("int16", B_INT16_TYPE, &BMessage::AddInt16,
			&BMessage::FindInt16, &BMessage::ReplaceInt16, &BMessage::HasInt16,
			[](int i) { return int16(-1000 * i); }),
		make_case<uint16>("uint16", B_UINT16_TYPE, &BMessage::AddUInt16,
			&BMessage::FindUInt16, &BMessage::ReplaceUInt16,
			&BMessage::HasUInt16, [](int i) { return uint16(60000 + i); }),
		make_case<int32>("int32", B_INT32_TYPE, &BMessage::AddInt32,
			&BMessage::FindInt32, &BMessage::ReplaceInt32, &BMessage::HasInt32,
			[](int i) { return int32(-70000 * i); }),
		make_case<uint32>("uint32", B_UINT32_TYPE, &BMessage::AddUInt32,
			&BMessage::FindUInt32, &BMessage::ReplaceUInt32,
			&BMessage::HasUInt32, [](int i) { return uint32(0xC7000000u + i); }),
		make_case<int64>("int64", B_INT64_TYPE, &BMessage::AddInt64,
			&BMessage::FindInt64, &BMessage::ReplaceInt64, &BMessage::HasInt64,
			[](int i) { return -(int64(1) << (40 + i)); }),
		make_case<uint64>("uint64", B_UINT64_TYPE, &BMessage::AddUInt64,
			&BMessage::FindUInt64, &BMessage::ReplaceUInt64,
			&BMessage::HasUInt64, [](int i) { return uint64(1) << (50 + i); }),
		make_case<bool>("bool", B_BOOL_TYPE, &BMessage::AddBool,
			&BMessage::FindBool, &BMessage::ReplaceBool, &BMessage::HasBool,
			[](int i) { return i % 2 == 0; }),
		make_case<float>("float", B_FLOAT_TYPE, &BMessage::AddFloat,
			&BMessage::FindFloat, &BMessage::ReplaceFloat, &BMessage::HasFloat,
			[](int i) { return 0.5f + i; }),
		make_case<double>("double", B_DOUBLE_TYPE, &BMessage::AddDouble,
			&BMessage::FindDouble, &BMessage::ReplaceDouble,
			&BMessage::HasDouble, [](int i) { return 1e300 / (i + 1); }),
		make_case<BPoint>("point", B_POINT_TYPE, &BMessage::AddPoint,
			&BMessage::FindPoint, &BMessage::ReplacePoint, &BMessage::HasPoint,
			[](int i) { return BPoint(i, -i * 2.5f); }),
		make_case<BRect>("rect", B_RECT_TYPE, &BMessage::AddRect,
			&BMessage::FindRect, &BMessage::ReplaceRect, &BMessage::HasRect,
			[](int i) { return BRect(i, 2 * i, 10 + i, 20 + i); }),
	};
}


}	// namespace


TEST(MessageTest, EveryTypedFieldRoundTrips)
{
	for (const TypedCase& c : typed_cases()) {
		SCOPED_TRACE(c.name);
		BMessage message('test');
		// Values 0 and 1 go to indexes 0 and 1, so at this point the number of a value equals its
		// index.
		ASSERT_EQ(c.add(message, c.name, 0), B_OK);
		ASSERT_EQ(c.add(message, c.name, 1), B_OK);

		EXPECT_TRUE(c.findIs(message, c.name, 0, 0));
		EXPECT_TRUE(c.findIs(message, c.name, 1, 1));
		EXPECT_TRUE(c.has(message, c.name, 1));
		EXPECT_FALSE(c.has(message, c.name, 2));

		type_code type;
		int32 count;
		ASSERT_EQ(message.GetInfo(c.name, &type, &count), B_OK);
		EXPECT_EQ(type, c.type);
		EXPECT_EQ(count, 2);

		// Writes value 3 over index 1; for int32 that turns -70000 into -210000. Index 0 must keep
		// its value.
		EXPECT_EQ(c.replace(message, c.name, 1, 3), B_OK);
		EXPECT_TRUE(c.findIs(message, c.name, 1, 3));
		EXPECT_TRUE(c.findIs(message, c.name, 0, 0));
		// Replacing just past the end fails and does not append.
		EXPECT_EQ(c.replace(message, c.name, 2, 3), B_BAD_INDEX);
	}
}


TEST(MessageTest, FailedLookupsSayWhy)
{
	BMessage message;
	message.AddInt32("value", 7);

	// None of the failing lookups may write to it, which the last check confirms by finding 0
	// still there.
	int32 value = 0;
	float wrong;
	EXPECT_EQ(message.FindInt32("missing", &value), B_NAME_NOT_FOUND);
	EXPECT_EQ(message.FindFloat("value", &wrong), B_BAD_TYPE);
	EXPECT_EQ(message.FindInt32("value", 1, &value), B_BAD_INDEX);
	EXPECT_EQ(message.FindInt32("value", -1, &value), B_BAD_INDEX);
	EXPECT_EQ(message.FindInt32(NULL, &value), B_NAME_NOT_FOUND);
	// The cast tells the compiler which overload is meant, as a bare NULL could also be taken for
	// an index.
	EXPECT_EQ(message.FindInt32("value", (int32*)NULL), B_BAD_VALUE);
	// A name holds one type only.
	EXPECT_EQ(message.AddFloat("value", 1.0f), B_BAD_TYPE);
	EXPECT_EQ(message.ReplaceFloat("value", 1.0f), B_BAD_TYPE);
	EXPECT_EQ(message.AddString("text", NULL), B_BAD_VALUE);
	EXPECT_EQ(message.AddInt32("", 1), B_BAD_VALUE);
	EXPECT_EQ(value, 0);
}


TEST(MessageTest, StringsPointersMessengersAndMessages)
{
	BMessage inner('innr');
	inner.AddString("label", "Option");

	BMessage message('outr');
	ASSERT_EQ(message.AddString("label", "Shift"), B_OK);
	// An empty string is a proper item with an index of its own, unlike NULL, which AddString()
	// refuses.
	ASSERT_EQ(message.AddString("label", ""), B_OK);
	// Stores the address itself, so the lookup gives back the same object. AddMessage() stores the
	// contents, which come back in a separate message.
	ASSERT_EQ(message.AddPointer("source", &inner), B_OK);
	ASSERT_EQ(message.AddMessage("inner", &inner), B_OK);
	ASSERT_EQ(message.AddMessenger("target", BMessenger()), B_OK);

	const char* label;
	ASSERT_EQ(message.FindString("label", &label), B_OK);
	EXPECT_STREQ(label, "Shift");
	ASSERT_EQ(message.FindString("label", 1, &label), B_OK);
	EXPECT_STREQ(label, "");
	// Without an index the first item is replaced, here by a text longer than the 5 characters it
	// had.
	ASSERT_EQ(message.ReplaceString("label", "Control and more"), B_OK);
	EXPECT_STREQ(BPrivate::get_string(message, "label"), "Control and more");

	void* pointer = NULL;
	ASSERT_EQ(message.FindPointer("source", &pointer), B_OK);
	EXPECT_EQ(pointer, &inner);

	BMessage found;
	ASSERT_EQ(message.FindMessage("inner", &found), B_OK);
	EXPECT_EQ(found.what, inner.what);
	EXPECT_STREQ(BPrivate::get_string(found, "label"), "Option");

	BMessenger messenger;
	// Finding the field and having a valid target are separate matters: the invalid messenger is
	// stored and found without an error.
	EXPECT_EQ(message.FindMessenger("target", &messenger), B_OK);
	EXPECT_FALSE(messenger.IsValid());
}


TEST(MessageTest, RawDataKeepsSizeRules)
{
	BMessage message;
	const char bytes[] = { 1, 2, 3 };
	// The last argument says that items need not have one size, which lets 3 bytes and then 1 byte
	// share a name.
	ASSERT_EQ(message.AddData("raw", B_RAW_TYPE, bytes, 3, false), B_OK);
	ASSERT_EQ(message.AddData("raw", B_RAW_TYPE, bytes, 1, false), B_OK);
	// Fixed size is the default. This first item sets it to 2 bytes, so the 3 bytes that follow
	// are refused.
	ASSERT_EQ(message.AddData("fixed", 'fixd', bytes, 2), B_OK);
	EXPECT_EQ(message.AddData("fixed", 'fixd', bytes, 3), B_BAD_VALUE);

	const void* data;
	ssize_t size;
	ASSERT_EQ(message.FindData("raw", B_RAW_TYPE, 1, &data, &size), B_OK);
	EXPECT_EQ(size, 1);
	ASSERT_EQ(message.FindData("raw", B_ANY_TYPE, 0, &data, &size), B_OK);
	EXPECT_EQ(size, 3);
	EXPECT_EQ(memcmp(data, bytes, 3), 0);
	EXPECT_TRUE(message.HasData("fixed", 'fixd'));
}


TEST(MessageTest, CopiesAreDeepAndIndependent)
{
	BMessage original('orig');
	original.AddInt32("value", 1);

	BMessage copy(original);
	copy.ReplaceInt32("value", 2);
	copy.AddBool("extra", true);

	BMessage assigned('othr');
	// Assignment replaces the whole contents and does not merge, so this field has to be gone
	// afterwards.
	assigned.AddFloat("gone", 1.0f);
	assigned = original;

	EXPECT_EQ(BPrivate::get_int32(original, "value", 0), 1);
	EXPECT_FALSE(original.HasBool("extra"));
	EXPECT_EQ(BPrivate::get_int32(copy, "value", 0), 2);
	EXPECT_EQ(assigned.what, original.what);
	EXPECT_FALSE(assigned.HasFloat("gone"));
	EXPECT_EQ(BPrivate::get_int32(assigned, "value", 0), 1);
}


TEST(MessageTest, NamesCanBeCountedListedAndRemoved)
{
	BMessage message;
	EXPECT_TRUE(message.IsEmpty());
	message.AddInt32("a", 1);
	message.AddInt32("a", 2);
	message.AddString("b", "x");
	message.AddInt32("c", 3);

	// Names are counted, not items: "a" holds two values but counts once, which gives 3 names in
	// all and 2 of type int32.
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);
	EXPECT_EQ(message.CountNames(B_INT32_TYPE), 2);

	char* name;
	type_code type;
	int32 count;
	// The index runs over the names of the requested type alone. Among the int32 names "a" is 0
	// and "c" is 1, with the string "b" passed over.
	ASSERT_EQ(message.GetInfo(B_INT32_TYPE, 1, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "c");
	EXPECT_EQ(count, 1);
	// An index past the last match and a type with no match at all give different errors.
	EXPECT_EQ(message.GetInfo(B_INT32_TYPE, 2, &name, &type), B_BAD_INDEX);
	EXPECT_EQ(message.GetInfo(B_FLOAT_TYPE, 0, &name, &type), B_BAD_TYPE);

	EXPECT_EQ(message.RemoveData("a", 0), B_OK);
	// Removing index 0 moves the later items up, so the former second value is now the first.
	EXPECT_EQ(BPrivate::get_int32(message, "a", 0), 2);
	EXPECT_EQ(message.RemoveName("b"), B_OK);
	EXPECT_EQ(message.RemoveName("b"), B_NAME_NOT_FOUND);
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 2);
	message.MakeEmpty();
	EXPECT_TRUE(message.IsEmpty());
}


TEST(MessageTest, UnsentMessageHasNoSender)
{
	BMessage message(B_QUIT_REQUESTED);
	EXPECT_TRUE(message.IsSystem());
	EXPECT_FALSE(BMessage('tvPC').IsSystem());
	EXPECT_FALSE(message.WasDelivered());
	EXPECT_FALSE(message.IsSourceWaiting());
	EXPECT_FALSE(message.IsReply());
	EXPECT_FALSE(message.ReturnAddress().IsValid());
	// A reply needs a delivered message with a sender to go back to; this one was made here and
	// not sent.
	EXPECT_EQ(message.SendReply(B_REPLY), B_BAD_REPLY);
}


// Message data is pooled: what the next message gets is data given back by
// a message that is gone, and nothing of that one may show through.
TEST(MessageTest, AMessageMadeAfterOthersWentStartsEmpty)
{
	// The first round fills the pool; the later ones can then get data that went through a full
	// message before.
	for (int round = 0; round < 3; round++) {
		{
			BMessage inner('innr');
			inner.AddString("label", "Option");
			BMessage used('used');
			used.AddInt32("value", 7);
			used.AddString("text", "left over");
			used.AddMessage("inner", &inner);
			// The temporary string ends with this statement, so the message has to take its own
			// copy of the 9000 bytes.
			used.AddData("big", B_RAW_TYPE, std::string(9000, 'x').data(), 9000);
			used.Rename("value", "renamed");
			// A copy that dies together with its original covers the return of data that two
			// messages have used.
			BMessage copy(used);
		}

		BMessage fresh;
		EXPECT_EQ(fresh.what, 0u);
		EXPECT_TRUE(fresh.IsEmpty());
		EXPECT_EQ(fresh.CountNames(B_ANY_TYPE), 0);
		EXPECT_FALSE(fresh.WasDelivered());
		EXPECT_FALSE(fresh.IsReply());
		EXPECT_FALSE(fresh.IsSourceWaiting());
		EXPECT_EQ(fresh.Previous(), nullptr);
		EXPECT_FALSE(fresh.ReturnAddress().IsValid());
		EXPECT_FALSE(fresh.HasString("text"));
	}
}


TEST(MessageTest, DataStaysWhileTheMessageLivesWhateverElseComesAndGoes)
{
	BMessage kept('kept');
	kept.AddString("label", "Command");
	kept.AddInt64("when", 12345);
	const char* label = NULL;
	// The pointer leads into the message's own data and is kept across everything below, so moving
	// or reusing that data would show.
	ASSERT_EQ(kept.FindString("label", &label), B_OK);

	// Enough messages made, copied and destroyed to go through the pool
	// many times over.
	for (int i = 0; i < 1000; i++) {
		// The same field names and types as in the kept message, so data mixed up between the two
		// would turn "Command" into "Shift" or "Menu".
		BMessage other('othr');
		other.AddString("label", "Shift");
		other.AddInt64("when", i);
		BMessage copy(other);
		copy.ReplaceString("label", "Menu");
	}
	// And the kept one grown past what it started with.
	for (int i = 0; i < 200; i++)
		kept.AddInt32("more", i);

	// Reads through the pointer taken before the 200 additions, so growing the message must not
	// have invalidated it.
	EXPECT_STREQ(label, "Command");
	EXPECT_STREQ(BPrivate::get_string(kept, "label"), "Command");
	int64 when = 0;
	EXPECT_EQ(kept.FindInt64("when", &when), B_OK);
	EXPECT_EQ(when, 12345);
	int32 last = -1;
	EXPECT_EQ(kept.FindInt32("more", 199, &last), B_OK);
	EXPECT_EQ(last, 199);
}


TEST(MessageTest, AMessageChangedOverAndOverKeepsItsValues)
{
	// Long-lived and rewritten: what it throws away is packed away again,
	// which must keep every field, its order and its items.
	BMessage message('long');
	message.AddInt32("first", 1);
	message.AddString("name", "start");
	message.AddInt32("last", 2);
	for (int i = 0; i < 5000; i++) {
		// Lengths go from 1 to 97 and letters from a to z, so the replaced string keeps growing
		// and shrinking: round 0 gives "a", round 96 gives 97 times "s", round 97 a single letter
		// again.
		std::string text(i % 97 + 1, char('a' + i % 26));
		ASSERT_EQ(message.ReplaceString("name", text.c_str()), B_OK);
		ASSERT_EQ(message.AddString("scratch", text.c_str()), B_OK);
		ASSERT_EQ(message.AddInt32("scratch2", i), B_OK);
		// The field is added and removed in the same round, so it leaves discarded data behind
		// 5000 times over.
		ASSERT_EQ(message.RemoveName("scratch"), B_OK);
		if (i % 3 == 0) {
			// Without an index this removes item 0, the oldest one, while new items are added at
			// the end.
			ASSERT_EQ(message.RemoveData("scratch2"), B_OK);
		}
		ASSERT_STREQ(BPrivate::get_string(message, "name"), text.c_str());
	}

	EXPECT_EQ(BPrivate::get_int32(message, "first", 0), 1);
	EXPECT_EQ(BPrivate::get_int32(message, "last", 0), 2);
	char* name = NULL;
	type_code type;
	ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 0, &name, &type), B_OK);
	EXPECT_STREQ(name, "first");
	// Index 2 is still "last", so neither the replacements of "name" nor the fields added behind
	// it have changed the order.
	ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 2, &name, &type), B_OK);
	EXPECT_STREQ(name, "last");
	type_code scratchType;
	int32 count = 0;
	ASSERT_EQ(message.GetInfo("scratch2", &scratchType, &count), B_OK);
	// Of 5000 added, every third one removed again.
	EXPECT_EQ(count, 5000 - 1667);
	int32 value = -1;
	// Removals took the front, and round 4999 is not divisible by 3, so the last item is the value
	// added in the last round.
	EXPECT_EQ(message.FindInt32("scratch2", count - 1, &value), B_OK);
	EXPECT_EQ(value, 4999);
}
