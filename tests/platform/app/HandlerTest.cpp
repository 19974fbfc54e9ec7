// SPDX-License-Identifier: MIT
#include <Handler.h>

#include <errno.h>

#include <memory>

#include <gtest/gtest.h>

#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include "AppTestSupport.h"


namespace {


// Checks how a BHandler keeps its name, passes messages on, locks its looper, notifies observers
// and archives itself. CountingHandler is the probe for delivery: it consumes one message code and
// hands other codes to the BHandler base, which forwards them along the next-handler chain. Its
// count is a plain int written in the looper's thread, so the tests wait on the event for progress
// and read the count after Quit() has returned, when that thread is gone. Quit() also deletes the
// looper, which is why loopers come from new while the handlers live on the stack.
class CountingHandler : public BHandler {
public:
	explicit CountingHandler(uint32 understood, const char* name = NULL)
		:
		BHandler(name),
		fUnderstood(understood)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == fUnderstood) {
			fCount++;
			fDone.Signal();
			return;
		}
		BHandler::MessageReceived(message);
	}

	uint32	fUnderstood;
	int		fCount = 0;
	Event	fDone;
};


}	// namespace


TEST(HandlerTest, NameCanBeUnsetOrChanged)
{
	BHandler unnamed;
	EXPECT_EQ(unnamed.Name(), nullptr);
	BHandler handler("first");
	EXPECT_STREQ(handler.Name(), "first");
	handler.SetName("second");
	EXPECT_STREQ(handler.Name(), "second");
	handler.SetName(NULL);
	EXPECT_EQ(handler.Name(), nullptr);
}


TEST(HandlerTest, UnknownMessagesTravelDownTheChain)
{
	BLooper* looper = new BLooper("chain");
	CountingHandler top('top_');
	CountingHandler middle('mid_');
	CountingHandler bottom('bot_');
	looper->AddHandler(&top);
	looper->AddHandler(&middle);
	looper->AddHandler(&bottom);
	top.SetNextHandler(&middle);
	middle.SetNextHandler(&bottom);
	// A loop back to the start is refused instead of spinning for ever.
	bottom.SetNextHandler(&top);
	// AddHandler() had made the looper bottom's next handler, and the refused call leaves that in
	// place, so the chain runs top, middle, bottom, looper.
	EXPECT_EQ(bottom.NextHandler(), looper);
	looper->Run();

	BMessenger toTop(&top);
	// Neither top nor middle understands 'bot_', so their base class calls carry it two steps down
	// before bottom counts it.
	ASSERT_EQ(toTop.SendMessage('bot_'), B_OK);
	ASSERT_TRUE(bottom.fDone.Wait());

	// The end of the chain answers a waiting sender that nobody understood.
	BMessage reply;
	ASSERT_EQ(toTop.SendMessage('unkn', &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)B_MESSAGE_NOT_UNDERSTOOD);
	EXPECT_TRUE(reply.IsReply());

	ASSERT_TRUE(looper->Lock());
	looper->RemoveHandler(&top);
	looper->RemoveHandler(&middle);
	looper->RemoveHandler(&bottom);
	looper->Quit();
	EXPECT_EQ(top.fCount + middle.fCount, 0);
	EXPECT_EQ(bottom.fCount, 1);
}


TEST(HandlerTest, LockLooperLocksTheHandlersLooper)
{
	BHandler orphan;
	EXPECT_FALSE(orphan.LockLooper());
	EXPECT_EQ(orphan.LockLooperWithTimeout(0), B_BAD_VALUE);

	BLooper* looper = new BLooper("locks");
	BHandler handler;
	looper->AddHandler(&handler);
	EXPECT_EQ(handler.Looper(), looper);
	// Run() releases the lock that a new looper holds from construction; the unlocked check
	// further down depends on it.
	looper->Run();

	ASSERT_TRUE(handler.LockLooper());
	EXPECT_TRUE(looper->IsLocked());
	handler.UnlockLooper();
	EXPECT_FALSE(looper->IsLocked());

	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	// The looper let go of the handler before it went away.
	EXPECT_EQ(handler.Looper(), nullptr);
}


TEST(HandlerTest, ObserversGetNoticesOfWhatTheyWatch)
{
	BLooper* looper = new BLooper("observer");
	CountingHandler observer(B_OBSERVER_NOTICE_CHANGE);
	looper->AddHandler(&observer);
	looper->Run();

	BHandler subject;
	ASSERT_EQ(subject.StartWatching(BMessenger(&observer), 'chng'), B_OK);
	EXPECT_TRUE(subject.IsWatched());
	// Both notices would arrive as B_OBSERVER_NOTICE_CHANGE, so the final count of 1, not the
	// message code, tells that 'othr' was filtered out.
	subject.SendNotices('othr');
	subject.SendNotices('chng');
	ASSERT_TRUE(observer.fDone.Wait());
	// This messenger is a new object; it ends the watch because it has the same target as the one
	// given to StartWatching().
	ASSERT_EQ(subject.StopWatching(BMessenger(&observer), 'chng'), B_OK);
	EXPECT_FALSE(subject.IsWatched());

	ASSERT_TRUE(looper->Lock());
	looper->RemoveHandler(&observer);
	looper->Quit();
	EXPECT_EQ(observer.fCount, 1);
}


// Outside any namespace, so that its archive names it plainly.
class HandlerTestSubclass : public BHandler {
public:
	explicit HandlerTestSubclass(const char* name) : BHandler(name) {}
};


TEST(HandlerTest, AnArchiveKeepsTheNameAndTheClass)
{
	BMessage archive;
	HandlerTestSubclass handler("keeper");
	ASSERT_EQ(handler.Archive(&archive), B_OK);

	// The most derived class is named, so that nothing else can be made
	// from this archive by mistake.
	const char* className;
	ASSERT_EQ(archive.FindString("class", &className), B_OK);
	EXPECT_STREQ(className, "HandlerTestSubclass");
	// Instantiate() returns a null pointer on failure and leaves the reason in errno, so a
	// leftover value is cleared first.
	errno = 0;
	EXPECT_EQ(BHandler::Instantiate(&archive), nullptr);
	EXPECT_EQ(errno, B_MISMATCHED_VALUES);

	BMessage plain;
	ASSERT_EQ(BHandler("plain").Archive(&plain), B_OK);
	std::unique_ptr<BArchivable> object(BHandler::Instantiate(&plain));
	BHandler* restored = dynamic_cast<BHandler*>(object.get());
	ASSERT_NE(restored, nullptr);
	EXPECT_STREQ(restored->Name(), "plain");

	BMessage unnamed;
	ASSERT_EQ(BHandler().Archive(&unnamed), B_OK);
	EXPECT_FALSE(unnamed.HasString("_name"));
	std::unique_ptr<BArchivable> nameless(BHandler::Instantiate(&unnamed));
	ASSERT_NE(nameless, nullptr);
	EXPECT_EQ(static_cast<BHandler*>(nameless.get())->Name(), nullptr);

	EXPECT_EQ(handler.Archive(NULL), B_BAD_VALUE);
	EXPECT_EQ(BArchivable::Instantiate(&plain), nullptr);
}
