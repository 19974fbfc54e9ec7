// SPDX-License-Identifier: MIT
#include <Handler.h>

#include <gtest/gtest.h>

#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include "AppTestSupport.h"


namespace {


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
	EXPECT_EQ(bottom.NextHandler(), looper);
	looper->Run();

	BMessenger toTop(&top);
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
	subject.SendNotices('othr');
	subject.SendNotices('chng');
	ASSERT_TRUE(observer.fDone.Wait());
	ASSERT_EQ(subject.StopWatching(BMessenger(&observer), 'chng'), B_OK);
	EXPECT_FALSE(subject.IsWatched());

	ASSERT_TRUE(looper->Lock());
	looper->RemoveHandler(&observer);
	looper->Quit();
	EXPECT_EQ(observer.fCount, 1);
}
