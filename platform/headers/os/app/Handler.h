// SPDX-License-Identifier: MIT
/*
 * A handler: an object that receives messages in the thread of the looper
 * it belongs to. Handlers that do not understand a message pass it on to
 * their next handler.
 */
#ifndef _HANDLER_H
#define _HANDLER_H


#include <memory>
#include <string>

#include <Archivable.h>
#include <OS.h>
#include <SupportDefs.h>


class BLooper;
class BMessage;
class BMessenger;

namespace BPrivate {
	struct ObserverList;
}


// What StartWatchingAll() asks for: every notice of the handler.
#define B_OBSERVER_OBSERVE_ALL	0xffffffffUL

// Field names of a notice sent to observers.
#define B_OBSERVE_WHAT_CHANGE		"be:observe_change_what"
#define B_OBSERVE_ORIGINAL_WHAT		"be:observe_orig_what"


class BHandler : public BArchivable {
public:
								BHandler(const char* name = NULL);
	// From an archive: takes the name stored there.
								BHandler(BMessage* archive);
	virtual						~BHandler();

	static	BArchivable*		Instantiate(BMessage* archive);
	virtual	status_t			Archive(BMessage* into, bool deep = true) const;

	virtual	void				MessageReceived(BMessage* message);

			BLooper*			Looper() const;

			void				SetName(const char* name);
			const char*			Name() const;

	virtual	void				SetNextHandler(BHandler* handler);
			BHandler*			NextHandler() const;

			bool				LockLooper();
			status_t			LockLooperWithTimeout(bigtime_t timeout);
			void				UnlockLooper();

	// Observers: messengers told about changes of this handler.
			status_t			StartWatching(BMessenger target, uint32 what);
			status_t			StartWatchingAll(BMessenger target);
			status_t			StopWatching(BMessenger target, uint32 what);
			status_t			StopWatchingAll(BMessenger target);
			status_t			StartWatching(BHandler* observer,
									uint32 what);
			status_t			StartWatchingAll(BHandler* observer);
			status_t			StopWatching(BHandler* observer, uint32 what);
			status_t			StopWatchingAll(BHandler* observer);

	virtual	void				SendNotices(uint32 what,
									const BMessage* notice = NULL);
			bool				IsWatched() const;

private:
	friend class BLooper;
	friend class BMessenger;

								BHandler(const BHandler&) = delete;
			BHandler&			operator=(const BHandler&) = delete;

			void				_SetLooper(BLooper* looper);
			int32				_Token() const { return fToken; }

			std::string			fName;
			bool				fHasName;
			int32				fToken;
			BLooper*			fLooper;
			BHandler*			fNextHandler;
			std::unique_ptr<BPrivate::ObserverList> fObservers;
};


#endif	// _HANDLER_H
