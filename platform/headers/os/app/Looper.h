// SPDX-License-Identifier: MIT
/*
 * A looper: a thread of its own that takes messages from a queue one at a
 * time and hands each to a handler, with the looper locked.
 */
#ifndef _LOOPER_H
#define _LOOPER_H


#include <memory>
#include <vector>

#include <Handler.h>
#include <OS.h>
#include <SupportDefs.h>


// Declares a handler with a message queue and a thread of its own. Posted messages wait in the
// queue until the loop takes one, keeps it as the current message and passes it to
// DispatchMessage() with the handler it is meant for. The lock calls let other threads work on the
// looper's handlers between two messages.
class BApplication;
class BMessage;
class BMessenger;

namespace BPrivate {
	struct LooperState;
	class LooperList;
	class LooperPrivate;
	class MessagePrivate;
}


#define B_LOOPER_PORT_DEFAULT_CAPACITY	100


class BLooper : public BHandler {
public:
								BLooper(const char* name = NULL,
									int32 priority = B_NORMAL_PRIORITY,
									int32 portCapacity
										= B_LOOPER_PORT_DEFAULT_CAPACITY);
	virtual						~BLooper();

	// Message transmission
			status_t			PostMessage(uint32 command);
			status_t			PostMessage(BMessage* message);
			status_t			PostMessage(uint32 command, BHandler* handler,
									BHandler* replyTo = NULL);
			status_t			PostMessage(BMessage* message,
									BHandler* handler,
									BHandler* replyTo = NULL);

	virtual	void				DispatchMessage(BMessage* message,
									BHandler* handler);
	virtual	void				MessageReceived(BMessage* message);
			BMessage*			CurrentMessage() const;
			// The looper owns the current message through fCurrentMessage, so a handler must not
			// delete what CurrentMessage() returns. Detaching makes the message the caller's to
			// delete.
			BMessage*			DetachCurrentMessage();
			bool				IsMessageWaiting() const;

	// Handlers
			void				AddHandler(BHandler* handler);
			bool				RemoveHandler(BHandler* handler);
			int32				CountHandlers() const;
			BHandler*			HandlerAt(int32 index) const;
			int32				IndexOf(BHandler* handler) const;

			BHandler*			PreferredHandler() const;
			void				SetPreferredHandler(BHandler* handler);

	// Loop control
	virtual	thread_id			Run();
	virtual	void				Quit();
	virtual	bool				QuitRequested();
			bool				Lock();
			void				Unlock();
			bool				IsLocked() const;
			// Returns a status_t where Lock() returns a bool: B_OK is zero, so a plain truth test
			// on the result reads the wrong way round.
			status_t			LockWithTimeout(bigtime_t timeout);
			thread_id			Thread() const;
			team_id				Team() const;
	static	BLooper*			LooperForThread(thread_id thread);

	// Loop debugging
			thread_id			LockingThread() const;
			int32				CountLocks() const;
			int32				CountLockRequests() const;

private:
	friend class BApplication;
	friend class BMessenger;
	friend class BPrivate::LooperList;
	friend class BPrivate::LooperPrivate;
	friend class BPrivate::MessagePrivate;

								BLooper(const BLooper&) = delete;
			BLooper&			operator=(const BLooper&) = delete;

			status_t			_RunThread();
			void				_Loop();
			bool				_DispatchNext(bigtime_t wakeUp);
			// Goes by BHandler's token, not its address: a number can be looked up without
			// touching a handler that may be gone.
			BHandler*			_HandlerFor(int32 token) const;
			void				_QuitRequested(BMessage* message);
			void				_QuitFromOtherThread();
			void				_QuitInOwnThread();
			status_t			_Post(BMessage* message, BHandler* handler,
									BHandler* replyTo);

			// Shared, so the state lives on after the looper while another holder keeps it.
			std::shared_ptr<BPrivate::LooperState> fState;
			std::vector<BHandler*> fHandlers;
			BHandler*			fPreferred;
			std::unique_ptr<BMessage> fCurrentMessage;
			int32				fPriority;
			bool				fRunCalled;
			bool				fTerminating;
};


#endif	// _LOOPER_H
