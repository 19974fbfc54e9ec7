// SPDX-License-Identifier: MIT
#include <Invoker.h>

#include <atomic>

#include <gtest/gtest.h>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>

#include <MessageUtils.h>

#include "AppTestSupport.h"


namespace {


// Checks how a BInvoker picks its target, sends its message and reports the kind of a
// notification. The fixture runs one looper with a Receiver in it; an invocation crosses into the
// looper's thread, where the Receiver stores the code and value and then signals. The event counts
// signals over a whole test, so later waits ask for the running total, not for one more.
// TearDown() takes the Receiver out under the lock before Quit() deletes the looper, as the
// Receiver belongs to the fixture.
class Receiver : public BHandler {
public:
	void MessageReceived(BMessage* message) override
	{
		fWhat = message->what;
		// A message without a "value" field is recorded as -1. Both fields are stored before the
		// signal, so a thread back from Wait() sees them set.
		fValue = BPrivate::get_int32(*message, "value", -1);
		fGot.Signal();
	}

	std::atomic<uint32>	fWhat{0};
	std::atomic<int32>	fValue{0};
	Event				fGot;
};


// Records the kind its Invoke() sees, as a control reads it.
class KindInvoker : public BInvoker {
public:
	// InvokeNotify() arrives here through the virtual call, while its notify context is still
	// open. That is the moment at which InvokeKind() can tell a notification from a plain
	// invocation.
	status_t Invoke(BMessage* message) override
	{
		fKind = InvokeKind(&fNotify);
		if (fNotify)
			fNested = InvokeNotify(message, B_CONTROL_MODIFIED);
		return BInvoker::Invoke(message);
	}

	uint32		fKind = 0;
	bool		fNotify = false;
	status_t	fNested = B_OK;
};


class InvokerTest : public testing::Test {
protected:
	void SetUp() override
	{
		fLooper = new BLooper("invoker target");
		fLooper->AddHandler(&fReceiver);
		fLooper->Run();
	}

	void TearDown() override
	{
		Watchdog watchdog("BLooper::Quit");
		ASSERT_TRUE(fLooper->Lock());
		fLooper->RemoveHandler(&fReceiver);
		fLooper->Quit();
	}

	BLooper*	fLooper;
	Receiver	fReceiver;
};


}	// namespace


TEST_F(InvokerTest, TargetRules)
{
	BHandler orphan;
	// Not run, so this thread still holds the lock from construction and the Quit() at the end
	// needs no Lock().
	BLooper* other = new BLooper("other");

	struct Case {
		const char*		what;
		const BHandler*	handler;
		const BLooper*	looper;
		status_t		status;
		bool			valid;
		const BHandler*	target;
	} cases[] = {
		{ "handler in a looper", &fReceiver, NULL, B_OK, true, &fReceiver },
		{ "handler and its looper", &fReceiver, fLooper, B_OK, true,
			&fReceiver },
		{ "looper's preferred handler", NULL, fLooper, B_OK, true, NULL },
		{ "handler without a looper", &orphan, NULL, B_MISMATCHED_VALUES,
			false, NULL },
		{ "handler and another looper", &fReceiver, other,
			B_MISMATCHED_VALUES, false, NULL },
		{ "nothing", NULL, NULL, B_BAD_VALUE, false, NULL },
	};

	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		BInvoker invoker;
		// Start from a valid target: a failed call must not keep it.
		ASSERT_EQ(invoker.SetTarget(&fReceiver), B_OK);
		EXPECT_EQ(invoker.SetTarget(c.handler, c.looper), c.status);
		EXPECT_EQ(invoker.Messenger().IsValid(), c.valid);
		EXPECT_EQ(invoker.IsTargetLocal(), c.valid);
		BLooper* looper = NULL;
		// For a looper's preferred handler the returned handler is NULL although the target is
		// valid; the looper handed back through the argument tells this case from having no
		// target.
		EXPECT_EQ(invoker.Target(&looper), c.target);
		EXPECT_EQ(looper, c.valid ? fLooper : NULL);
	}
	other->Quit();
}


TEST_F(InvokerTest, InvokeSendsACopyOfItsMessage)
{
	// The invoker takes ownership of the model, so the pointer must not be used once SetMessage()
	// has replaced it.
	BMessage* model = new BMessage('tvEC');
	model->AddInt32("value", 7);
	BInvoker invoker(model, &fReceiver);
	EXPECT_EQ(invoker.Message(), model);
	EXPECT_EQ(invoker.Command(), 'tvEC');

	ASSERT_EQ(invoker.Invoke(), B_OK);
	ASSERT_TRUE(fReceiver.fGot.Wait());
	EXPECT_EQ(fReceiver.fWhat.load(), 'tvEC');
	EXPECT_EQ(fReceiver.fValue.load(), 7);

	BMessage other('othr');
	ASSERT_EQ(invoker.Invoke(&other), B_OK);
	ASSERT_TRUE(fReceiver.fGot.Wait(2));
	EXPECT_EQ(fReceiver.fWhat.load(), 'othr');

	// A new message replaces (and frees) the old one; none means nothing
	// to send.
	invoker.SetMessage(new BMessage('tvAC'));
	EXPECT_EQ(invoker.Command(), 'tvAC');
	invoker.SetMessage(NULL);
	EXPECT_EQ(invoker.Invoke(), B_BAD_VALUE);

	// Here there is a message but no target, which gives a different error from a target without a
	// message.
	BInvoker untargeted(new BMessage('none'), BMessenger());
	EXPECT_EQ(untargeted.Invoke(), B_BAD_PORT_ID);
}


TEST_F(InvokerTest, InvokeNotifyCarriesItsKind)
{
	struct Case {
		uint32	kind;
	} cases[] = { { B_CONTROL_INVOKED }, { B_CONTROL_MODIFIED } };

	int sent = 0;
	for (const Case& c : cases) {
		KindInvoker invoker;
		invoker.SetMessage(new BMessage('tvAC'));
		invoker.SetTarget(&fReceiver);
		ASSERT_EQ(invoker.InvokeNotify(invoker.Message(), c.kind), B_OK);
		EXPECT_EQ(invoker.fKind, c.kind);
		EXPECT_TRUE(invoker.fNotify);
		// A notification inside a notification is refused.
		EXPECT_EQ(invoker.fNested, B_WOULD_BLOCK);
		// The refused inner call sends nothing, so an InvokeNotify() adds one message: the totals
		// waited for are 1 and 2 in the first case, 3 and 4 in the second.
		ASSERT_TRUE(fReceiver.fGot.Wait(++sent));

		// Outside a notify context the kind is a plain invocation.
		ASSERT_EQ(invoker.Invoke(NULL), B_OK);
		EXPECT_EQ(invoker.fKind, (uint32)B_CONTROL_INVOKED);
		EXPECT_FALSE(invoker.fNotify);
		ASSERT_TRUE(fReceiver.fGot.Wait(++sent));
	}
}


TEST_F(InvokerTest, TimeoutAndReplyHandlerAreKept)
{
	BInvoker invoker;
	EXPECT_EQ(invoker.Timeout(), B_INFINITE_TIMEOUT);
	invoker.SetTimeout(1000);
	EXPECT_EQ(invoker.Timeout(), 1000);
	EXPECT_EQ(invoker.HandlerForReply(), nullptr);
	invoker.SetHandlerForReply(&fReceiver);
	EXPECT_EQ(invoker.HandlerForReply(), &fReceiver);
}
