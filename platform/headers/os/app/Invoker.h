// SPDX-License-Identifier: MIT
/*
 * An invoker: an object that sends a model message of its own to a target
 * when it is invoked, the way a control tells its target of a change.
 */
#ifndef _INVOKER_H
#define _INVOKER_H


#include <memory>

#include <AppDefs.h>
#include <Messenger.h>
#include <SupportDefs.h>


class BHandler;
class BLooper;
class BMessage;


class BInvoker {
public:
								BInvoker();
								BInvoker(BMessage* message,
									const BHandler* handler,
									const BLooper* looper = NULL);
								BInvoker(BMessage* message, BMessenger target);
	virtual						~BInvoker();

	// The invoker owns the message from then on.
	virtual	status_t			SetMessage(BMessage* message);
			BMessage*			Message() const;
			uint32				Command() const;

	virtual	status_t			SetTarget(const BHandler* handler,
									const BLooper* looper = NULL);
	virtual	status_t			SetTarget(BMessenger messenger);
			bool				IsTargetLocal() const;
			BHandler*			Target(BLooper** looper = NULL) const;
			BMessenger			Messenger() const;

	virtual	status_t			SetHandlerForReply(BHandler* handler);
			BHandler*			HandlerForReply() const;

	virtual	status_t			Invoke(BMessage* message = NULL);
			status_t			InvokeNotify(BMessage* message,
									uint32 kind = B_CONTROL_INVOKED);
			status_t			SetTimeout(bigtime_t timeout);
			bigtime_t			Timeout() const;

protected:
			uint32				InvokeKind(bool* notify = NULL);
			void				BeginInvokeNotify(
									uint32 kind = B_CONTROL_INVOKED);
			void				EndInvokeNotify();

private:
								BInvoker(const BInvoker&) = delete;
			BInvoker&			operator=(const BInvoker&) = delete;

			std::unique_ptr<BMessage> fMessage;
			BMessenger			fMessenger;
			BHandler*			fReplyTo;
			bigtime_t			fTimeout;
			uint32				fNotifyKind;
};


#endif	// _INVOKER_H
