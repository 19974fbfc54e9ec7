// SPDX-License-Identifier: MIT
#include <Handler.h>

#include <algorithm>
#include <new>
#include <vector>

#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include "TokenSpace.h"


// Gives a handler its identity and its links: a token held for its lifetime, an optional name that
// goes into its archive, its looper, the next handler in the chain and a list of observers. An
// unhandled message travels down the chain until the last handler answers a sender that waits.
// Locking goes through the looper, which is compared again once its lock is held. Observer calls
// that take a BHandler wrap it in a BMessenger and end in the BMessenger versions, which keep the
// list SendNotices() walks.
static const char* const kNameField = "_name";


namespace BPrivate {


// Made by the first StartWatching(), so a handler nobody has watched has none. No two entries
// share both target and what, but one target may have several entries with different codes.
struct ObserverList {
	struct Entry {
		BMessenger	target;
		uint32		what;
	};

	std::vector<Entry> entries;
};


}	// namespace BPrivate


BHandler::BHandler(const char* name)
	:
	fName(name != NULL ? name : ""),
	fHasName(name != NULL),
	fToken(BPrivate::HandlerTokens::Default().Register(this)),
	fLooper(NULL),
	fNextHandler(NULL)
{
}


BHandler::BHandler(BMessage* archive)
	:
	BArchivable(archive),
	fName(""),
	fHasName(false),
	fToken(BPrivate::HandlerTokens::Default().Register(this)),
	fLooper(NULL),
	fNextHandler(NULL)
{
	const char* name;
	if (archive != NULL && archive->FindString(kNameField, &name) == B_OK)
		SetName(name);
}


BArchivable*
BHandler::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BHandler"))
		return NULL;
	return new(std::nothrow) BHandler(archive);
}


status_t
BHandler::Archive(BMessage* into, bool deep) const
{
	status_t status = BArchivable::Archive(into, deep);
	// A handler without a name writes no name field, so one rebuilt from the archive returns NULL
	// from Name() again and not "".
	if (status != B_OK || !fHasName)
		return status;
	return into->AddString(kNameField, fName.c_str());
}


BHandler::~BHandler()
{
	// A handler still in a looper leaves it, so that the looper never
	// dispatches to freed memory.
	if (fLooper != NULL && fLooper != this)
		fLooper->RemoveHandler(this);
	BPrivate::HandlerTokens::Default().Unregister(fToken);
}


void
BHandler::MessageReceived(BMessage* message)
{
	if (message == NULL)
		return;
	if (fNextHandler != NULL) {
		fNextHandler->MessageReceived(message);
		return;
	}
	// A B_MESSAGE_NOT_UNDERSTOOD is itself never answered this way, or two handlers could send it
	// back and forth without end.
	if (message->IsSourceWaiting() && message->what != B_MESSAGE_NOT_UNDERSTOOD) {
		BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
		message->SendReply(&reply);
	}
}


BLooper*
BHandler::Looper() const
{
	return fLooper;
}


void
BHandler::SetName(const char* name)
{
	fHasName = name != NULL;
	fName = name != NULL ? name : "";
}


const char*
BHandler::Name() const
{
	return fHasName ? fName.c_str() : NULL;
}


void
BHandler::SetNextHandler(BHandler* handler)
{
	// A chain that leads back to this handler would pass an unknown
	// message round for ever.
	for (BHandler* next = handler; next != NULL; next = next->fNextHandler) {
		// The call is then ignored and the old next handler stays. With A leading to B,
		// B.SetNextHandler(A) walks A, then B, finds itself and changes nothing.
		if (next == this)
			return;
	}
	fNextHandler = handler;
}


BHandler*
BHandler::NextHandler() const
{
	return fNextHandler;
}


bool
BHandler::LockLooper()
{
	return LockLooperWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}


status_t
BHandler::LockLooperWithTimeout(bigtime_t timeout)
{
	// Kept in a local because fLooper may change during the wait: the unlock below must go to the
	// looper that was locked.
	BLooper* looper = fLooper;
	if (looper == NULL)
		return B_BAD_VALUE;
	status_t status = looper->LockWithTimeout(timeout);
	if (status != B_OK)
		return status;
	// The handler may have moved to another looper while we waited.
	if (fLooper != looper) {
		looper->Unlock();
		return B_MISMATCHED_VALUES;
	}
	return B_OK;
}


void
BHandler::UnlockLooper()
{
	if (fLooper != NULL)
		fLooper->Unlock();
}


// #pragma mark - Observers


status_t
BHandler::StartWatching(BMessenger target, uint32 what)
{
	if (!target.IsValid())
		return B_BAD_HANDLER;
	if (!fObservers)
		fObservers.reset(new BPrivate::ObserverList);
	for (const auto& entry : fObservers->entries) {
		if (entry.target == target && entry.what == what)
			return B_OK;
	}
	fObservers->entries.push_back({target, what});
	return B_OK;
}


status_t
BHandler::StartWatchingAll(BMessenger target)
{
	return StartWatching(target, B_OBSERVER_OBSERVE_ALL);
}


status_t
BHandler::StopWatching(BMessenger target, uint32 what)
{
	if (!fObservers)
		return B_BAD_HANDLER;
	auto& entries = fObservers->entries;
	// B_OBSERVER_OBSERVE_ALL matches whatever code the target registered. From (A, 1), (B, 1), (A,
	// 2), stopping all for A leaves (B, 1), while stopping 1 for A leaves (B, 1), (A, 2).
	auto end = std::remove_if(entries.begin(), entries.end(),
		[&](const BPrivate::ObserverList::Entry& entry) {
			return entry.target == target
				&& (what == B_OBSERVER_OBSERVE_ALL || entry.what == what);
		});
	if (end == entries.end())
		return B_BAD_HANDLER;
	entries.erase(end, entries.end());
	return B_OK;
}


status_t
BHandler::StopWatchingAll(BMessenger target)
{
	return StopWatching(target, B_OBSERVER_OBSERVE_ALL);
}


status_t
BHandler::StartWatching(BHandler* observer, uint32 what)
{
	status_t status;
	// An observer that gives no usable messenger is turned down here with the messenger's own
	// error, before the list is touched.
	BMessenger target(observer, NULL, &status);
	return status == B_OK ? StartWatching(target, what) : status;
}


status_t
BHandler::StartWatchingAll(BHandler* observer)
{
	return StartWatching(observer, B_OBSERVER_OBSERVE_ALL);
}


status_t
BHandler::StopWatching(BHandler* observer, uint32 what)
{
	status_t status;
	BMessenger target(observer, NULL, &status);
	return status == B_OK ? StopWatching(target, what) : status;
}


status_t
BHandler::StopWatchingAll(BHandler* observer)
{
	return StopWatching(observer, B_OBSERVER_OBSERVE_ALL);
}


void
BHandler::SendNotices(uint32 what, const BMessage* notice)
{
	if (!fObservers || fObservers->entries.empty())
		return;
	BMessage message(B_OBSERVER_NOTICE_CHANGE);
	if (notice != NULL) {
		message = *notice;
		message.what = B_OBSERVER_NOTICE_CHANGE;
		// The notice's own code would be lost under the new what. A notice with what 7 sent as
		// SendNotices(3) arrives as B_OBSERVER_NOTICE_CHANGE carrying 7 as the original code and 3
		// as the change.
		message.AddInt32(B_OBSERVE_ORIGINAL_WHAT, (int32)notice->what);
	}
	message.AddInt32(B_OBSERVE_WHAT_CHANGE, (int32)what);
	for (const auto& entry : fObservers->entries) {
		if (entry.what == what || entry.what == B_OBSERVER_OBSERVE_ALL)
			entry.target.SendMessage(&message);
	}
}


bool
BHandler::IsWatched() const
{
	return fObservers && !fObservers->entries.empty();
}


// #pragma mark - Private


void
BHandler::_SetLooper(BLooper* looper)
{
	fLooper = looper;
}
