// SPDX-License-Identifier: MIT
#include <Messenger.h>

#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>

#include <MessageUtils.h>

#include "AppTestSupport.h"


namespace {


// Each message code plays out one scenario in the looper's thread. A case stores its results in
// the atomics first and signals an Event afterwards, so a test that has waited for the Event reads
// finished values.
class ReplyingLooper : public BLooper {
public:
	ReplyingLooper() : BLooper("replying") {}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case 'echo':
			{
				BMessage reply('ecko');
				reply.AddInt32("value", BPrivate::get_int32(*message, "value", 0) + 1);
				// Asked before the reply goes out, because the first answer ends the sender's
				// wait.
				fWaiting = message->IsSourceWaiting();
				message->SendReply(&reply);
				// The first reply has already used up the message's one answer. The sender may be
				// running again by now, so a test must wait for fEchoed before it reads this
				// status.
				fSecondReply = message->SendReply('agan');
				fEchoed.Signal();
				break;
			}
			case 'slow':
				fSlowStarted.Signal();
				// Keeps the looper's thread busy, and later messages queued, until a test or
				// TearDown() signals fRelease.
				fRelease.Wait();
				break;
			case 'ask_':
			{
				// Answer with a question and wait for the answer to it.
				BMessage question('qstn');
				BMessage answer;
				// Blocks this thread until the test answers the question; with 'answ' as the
				// answer, fAnswer becomes 'answ'.
				fAskStatus = message->SendReply(&question, &answer);
				fAnswer = answer.what;
				fDone.Signal();
				break;
			}
			case 'drop':
				// No answer: the sender is told B_NO_REPLY when the
				// message is deleted.
				break;
			case 'sync':
			{
				// Waiting for our own answer could never end.
				BMessage reply;
				fSelfSend = BMessenger(this).SendMessage('echo', &reply);
				fDone.Signal();
				break;
			}
			default:
				BLooper::MessageReceived(message);
		}
	}

	std::atomic<bool>		fWaiting{false};
	// Each status starts at a value its test does not expect, B_OK where an error is due and
	// B_ERROR where B_OK is, so a case that never ran cannot pass.
	std::atomic<status_t>	fSecondReply{B_OK};
	std::atomic<status_t>	fSelfSend{B_OK};
	std::atomic<status_t>	fAskStatus{B_ERROR};
	std::atomic<uint32>		fAnswer{0};
	Event					fRelease;
	Event					fSlowStarted;
	Event					fEchoed;
	Event					fDone;
};


class MessengerTest : public testing::Test {
protected:
	void SetUp() override
	{
		fLooper = new ReplyingLooper;
		fLooper->Run();
		fMessenger = BMessenger(fLooper);
	}

	void TearDown() override
	{
		// NULL means the test has already quit the looper itself.
		if (fLooper != NULL) {
			// Must come before Lock(): a handler runs with its looper locked, so one still blocked
			// in 'slow' would keep Lock() waiting.
			fLooper->fRelease.Signal();
			Watchdog watchdog("BLooper::Quit");
			ASSERT_TRUE(fLooper->Lock());
			// Needs the lock taken above and deletes the looper, so there is no delete here.
			fLooper->Quit();
		}
	}

	ReplyingLooper*	fLooper = NULL;
	BMessenger		fMessenger;
};


}	// namespace


TEST_F(MessengerTest, SynchronousReplyArrivesOnce)
{
	BMessage message('echo');
	message.AddInt32("value", 41);
	BMessage reply;
	ASSERT_EQ(fMessenger.SendMessage(&message, &reply), B_OK);
	EXPECT_EQ(reply.what, 'ecko');
	EXPECT_EQ(BPrivate::get_int32(reply, "value", 0), 42);
	EXPECT_TRUE(reply.IsReply());
	ASSERT_NE(reply.Previous(), nullptr);
	EXPECT_EQ(reply.Previous()->what, 'echo');
	ASSERT_TRUE(fLooper->fEchoed.Wait());
	EXPECT_TRUE(fLooper->fWaiting.load());
	EXPECT_EQ(fLooper->fSecondReply.load(), B_DUPLICATE_REPLY);
}


TEST_F(MessengerTest, AReplyCanItselfBeAnswered)
{
	BMessage reply;
	ASSERT_EQ(fMessenger.SendMessage('ask_', &reply), B_OK);
	EXPECT_EQ(reply.what, 'qstn');
	// The looper is itself waiting inside SendReply() for an answer to 'qstn'.
	EXPECT_TRUE(reply.IsSourceWaiting());
	ASSERT_EQ(reply.SendReply('answ'), B_OK);
	ASSERT_TRUE(fLooper->fDone.Wait());
	EXPECT_EQ(fLooper->fAskStatus.load(), B_OK);
	EXPECT_EQ(fLooper->fAnswer.load(), 'answ');
}


TEST_F(MessengerTest, UnansweredMessageGivesNoReply)
{
	BMessage reply;
	// Delivery succeeded, so the status is B_OK; the absence of an answer shows only in the
	// reply's code.
	ASSERT_EQ(fMessenger.SendMessage('drop', &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)B_NO_REPLY);
}


TEST_F(MessengerTest, ReplyTimeoutEndsTheWait)
{
	BMessage reply;
	BMessage slow('slow');
	// Delivery may take forever, but the answer only 30000 microseconds (30 ms), and 'slow' cannot
	// finish before fRelease is signalled.
	EXPECT_EQ(fMessenger.SendMessage(&slow, &reply, B_INFINITE_TIMEOUT,
		30000), B_TIMED_OUT);
	fLooper->fRelease.Signal();
	// The late answer to the abandoned send harms nobody.
	ASSERT_EQ(fMessenger.SendMessage('drop', &reply), B_OK);
}


TEST_F(MessengerTest, SendingToOwnLooperAndWaitingIsRefused)
{
	// Sent without waiting, so the looper's own result comes back through fDone.
	ASSERT_EQ(fMessenger.SendMessage('sync'), B_OK);
	ASSERT_TRUE(fLooper->fDone.Wait());
	EXPECT_EQ(fLooper->fSelfSend.load(), B_WOULD_BLOCK);
}


TEST_F(MessengerTest, AsynchronousRepliesGoToTheReplyHandler)
{
	class Collector : public BHandler {
	public:
		void MessageReceived(BMessage* message) override
		{
			fWhat = message->what;
			fReply = message->IsReply();
			fGot.Signal();
		}
		std::atomic<uint32>	fWhat{0};
		std::atomic<bool>	fReply{false};
		Event				fGot;
	};

	BLooper* other = new BLooper("reply target");
	Collector collector;
	other->AddHandler(&collector);
	other->Run();

	BMessage message('echo');
	// Passing a handler instead of a reply message makes the send return at once, which is why
	// fWaiting stays false.
	ASSERT_EQ(fMessenger.SendMessage(&message, &collector), B_OK);
	ASSERT_TRUE(collector.fGot.Wait());
	EXPECT_EQ(collector.fWhat.load(), 'ecko');
	EXPECT_TRUE(collector.fReply.load());
	EXPECT_FALSE(fLooper->fWaiting.load());

	Watchdog watchdog("BLooper::Quit");
	ASSERT_TRUE(other->Lock());
	// The collector lives on the stack, so it has to leave the looper, under the lock, before
	// either of them goes away.
	other->RemoveHandler(&collector);
	other->Quit();
}


TEST_F(MessengerTest, TargetsFollowThePlatformsRules)
{
	BLooper* looper;
	EXPECT_EQ(fMessenger.Target(&looper), fLooper);
	EXPECT_EQ(looper, fLooper);
	EXPECT_TRUE(fMessenger.IsTargetLocal());

	BHandler handler;
	status_t status;
	// The handler belongs to no looper yet, so there is nothing to deliver to.
	BMessenger orphan(&handler, NULL, &status);
	EXPECT_EQ(status, B_MISMATCHED_VALUES);
	EXPECT_FALSE(orphan.IsValid());
	EXPECT_EQ(orphan.SendMessage('none'), B_BAD_PORT_ID);

	// The cast picks the handler constructor; a bare NULL would also fit the one taking a
	// signature.
	BMessenger none((const BHandler*)NULL, NULL, &status);
	EXPECT_EQ(status, B_BAD_VALUE);

	ASSERT_TRUE(fLooper->Lock());
	fLooper->AddHandler(&handler);
	fLooper->Unlock();
	BMessenger toHandler(&handler, NULL, &status);
	EXPECT_EQ(status, B_OK);
	EXPECT_EQ(toHandler.Target(&looper), &handler);
	EXPECT_EQ(looper, fLooper);

	BLooper* stranger = new BLooper("stranger");
	BMessenger mismatch(&handler, stranger, &status);
	EXPECT_EQ(status, B_MISMATCHED_VALUES);
	// A new BLooper starts out locked, and this one never ran, so Quit() needs no Lock() and
	// deletes it right here.
	stranger->Quit();

	// The preferred handler: no handler is named.
	BMessenger preferred(NULL, fLooper, &status);
	EXPECT_EQ(status, B_OK);
	EXPECT_EQ(preferred.Target(&looper), nullptr);
	EXPECT_EQ(looper, fLooper);
	// Both lead to the same looper, but fMessenger names the looper itself as the handler.
	EXPECT_NE(preferred, fMessenger);

	// Locks the looper that owns the handler, which the Unlock() below balances.
	ASSERT_TRUE(toHandler.LockTarget());
	EXPECT_TRUE(fLooper->IsLocked());
	fLooper->RemoveHandler(&handler);
	fLooper->Unlock();
	EXPECT_EQ(toHandler.Target(NULL), nullptr);
}


TEST_F(MessengerTest, MessengerToAQuitLooperIsInvalid)
{
	BMessage reply;
	{
		Watchdog watchdog("BLooper::Quit");
		ASSERT_TRUE(fLooper->Lock());
		fLooper->Quit();
		// Keeps TearDown() from touching the deleted looper.
		fLooper = NULL;
	}
	EXPECT_FALSE(fMessenger.IsValid());
	EXPECT_EQ(fMessenger.Target(NULL), nullptr);
	EXPECT_FALSE(fMessenger.LockTarget());
	EXPECT_EQ(fMessenger.SendMessage('gone'), B_BAD_PORT_ID);
	EXPECT_EQ(fMessenger.SendMessage('gone', &reply), B_BAD_PORT_ID);
}


TEST_F(MessengerTest, WaitingSenderIsAnsweredWhenTheLooperQuits)
{
	BMessage slow('slow');
	// Queued before the sender thread starts, so 'slow' is handled first and 'drop' has to wait
	// behind it.
	fMessenger.SendMessage(&slow);
	status_t status = B_ERROR;
	BMessage reply;
	std::thread sender([&] {
		status = fMessenger.SendMessage('drop', &reply);
	});
	// Wait until 'drop' is queued behind the busy 'slow'.
	ASSERT_TRUE(fLooper->fSlowStarted.Wait());
	bigtime_t deadline = system_time() + 20000000;
	while (!fLooper->IsMessageWaiting() && system_time() < deadline)
		snooze(1000);
	ASSERT_TRUE(fLooper->IsMessageWaiting());
	{
		Watchdog watchdog("BLooper::Quit");
		// Released before Lock(), which 'slow' would otherwise block. Whether 'drop' is still
		// handled or is discarded by Quit(), its sender gets B_NO_REPLY.
		fLooper->fRelease.Signal();
		ASSERT_TRUE(fLooper->Lock());
		fLooper->Quit();
		fLooper = NULL;
	}
	{
		Watchdog watchdog("the waiting sender");
		sender.join();
	}
	// The plain variables status and reply may be read only after the join.
	EXPECT_EQ(status, B_OK);
	EXPECT_EQ(reply.what, (uint32)B_NO_REPLY);
}
