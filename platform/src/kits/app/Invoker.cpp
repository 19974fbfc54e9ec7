// SPDX-License-Identifier: MIT
#include <Invoker.h>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>


// Holds a message, a target and a timeout, and sends the message to the target when invoked. The
// other constructors start from this one and then use the setters, so the defaults stand in one
// place. InvokeNotify() wraps Invoke() between BeginInvokeNotify() and EndInvokeNotify(), and
// InvokeKind() reports the kind set between those two.
BInvoker::BInvoker()
	:
	fReplyTo(NULL),
	fTimeout(B_INFINITE_TIMEOUT),
	fNotifyKind(0)
{
}


BInvoker::BInvoker(BMessage* message, const BHandler* handler,
	const BLooper* looper)
	:
	BInvoker()
{
	SetMessage(message);
	SetTarget(handler, looper);
}


BInvoker::BInvoker(BMessage* message, BMessenger target)
	:
	BInvoker()
{
	SetMessage(message);
	SetTarget(target);
}


BInvoker::~BInvoker()
{
}


status_t
BInvoker::SetMessage(BMessage* message)
{
	// The invoker owns its message, and replacing it deletes the old one. Setting the same message
	// again must therefore do nothing, or the invoker would keep a pointer to a deleted message.
	if (fMessage.get() != message)
		fMessage.reset(message);
	return B_OK;
}


BMessage*
BInvoker::Message() const
{
	return fMessage.get();
}


uint32
BInvoker::Command() const
{
	return fMessage ? fMessage->what : 0;
}


status_t
BInvoker::SetTarget(const BHandler* handler, const BLooper* looper)
{
	// A failed call leaves no target at all, never the previous one: a
	// control then falls back to its window when it is attached.
	status_t status;
	fMessenger = BMessenger(handler, looper, &status);
	return status;
}


status_t
BInvoker::SetTarget(BMessenger messenger)
{
	fMessenger = messenger;
	return B_OK;
}


bool
BInvoker::IsTargetLocal() const
{
	return fMessenger.IsTargetLocal();
}


BHandler*
BInvoker::Target(BLooper** looper) const
{
	return fMessenger.Target(looper);
}


BMessenger
BInvoker::Messenger() const
{
	return fMessenger;
}


status_t
BInvoker::SetHandlerForReply(BHandler* handler)
{
	fReplyTo = handler;
	return B_OK;
}


BHandler*
BInvoker::HandlerForReply() const
{
	return fReplyTo;
}


status_t
BInvoker::Invoke(BMessage* message)
{
	if (message == NULL)
		message = Message();
	if (message == NULL)
		return B_BAD_VALUE;
	return fMessenger.SendMessage(message, fReplyTo, fTimeout);
}


status_t
BInvoker::InvokeNotify(BMessage* message, uint32 kind)
{
	// A second call made while a kind is set is refused, because its end would clear the kind the
	// outer one still needs.
	if (fNotifyKind != 0)
		return B_WOULD_BLOCK;
	BeginInvokeNotify(kind);
	status_t status = Invoke(message);
	EndInvokeNotify();
	return status;
}


status_t
BInvoker::SetTimeout(bigtime_t timeout)
{
	fTimeout = timeout;
	return B_OK;
}


bigtime_t
BInvoker::Timeout() const
{
	return fTimeout;
}


uint32
BInvoker::InvokeKind(bool* notify)
{
	if (notify != NULL)
		*notify = fNotifyKind != 0;
	// Zero stands for no notification, so a plain Invoke() reads as B_CONTROL_INVOKED.
	return fNotifyKind != 0 ? fNotifyKind : (uint32)B_CONTROL_INVOKED;
}


void
BInvoker::BeginInvokeNotify(uint32 kind)
{
	fNotifyKind = kind;
}


void
BInvoker::EndInvokeNotify()
{
	fNotifyKind = 0;
}
