// SPDX-License-Identifier: MIT
#include <LooperPrivate.h>

#include <Looper.h>
#include <OS.h>

#include "LooperList.h"
#include "MessengerPrivate.h"


namespace BPrivate {


void
LooperPrivate::RegisterWindow(BLooper* looper, BWindow* window)
{
	if (looper == NULL || window == NULL)
		return;
	LooperList::Default().SetWindow(looper, window);
}


void
LooperPrivate::UnregisterWindow(BLooper* looper)
{
	if (looper == NULL)
		return;
	// The looper stays on the list and can still be posted to; with its window cleared, Windows()
	// leaves it out.
	LooperList::Default().SetWindow(looper, NULL);
}


int32
LooperPrivate::CountWindows()
{
	return (int32)LooperList::Default().Windows().size();
}


BWindow*
LooperPrivate::WindowAt(int32 index)
{
	std::vector<std::shared_ptr<LooperState>> windows
		= LooperList::Default().Windows();
	if (index < 0 || index >= (int32)windows.size())
		return NULL;
	// The states are a snapshot, so the window is read again under the list's lock: one
	// unregistered in between yields NULL.
	return LooperList::Default().WindowOf(*windows[index]);
}


BMessenger
LooperPrivate::WindowMessengerAt(int32 index)
{
	std::vector<std::shared_ptr<LooperState>> windows
		= LooperList::Default().Windows();
	if (index < 0 || index >= (int32)windows.size())
		return BMessenger();
	return BMessenger(NULL, windows[index]->looper);
}


bool
LooperPrivate::IsWindow(const BLooper* looper)
{
	std::shared_ptr<LooperState> state = LooperList::Default().Find(looper);
	return state && LooperList::Default().IsWindowState(*state);
}


bool
LooperPrivate::IsQuitting(const BLooper* looper)
{
	// A looper that is not on the list, a deleted one or NULL included, counts as quitting.
	return LooperList::Default().IsQuitting(looper);
}


status_t
LooperPrivate::PostOwned(const BMessenger& target,
	std::unique_ptr<BMessage> message)
{
	BMessenger messenger(target);
	return MessengerPrivate(messenger).DeliverOwned(std::move(message));
}


// Written without a lock, since the hook belongs to the looper's own thread, which reads it while
// dispatching. NULL turns it off.
void
LooperPrivate::SetIdleHook(BLooper* looper, idle_hook hook)
{
	if (looper != NULL)
		looper->fState->idleHook = hook;
}


void
LooperPrivate::SetThreadName(BLooper* looper, const char* name)
{
	if (looper == NULL)
		return;
	// Kept in the state even before the thread exists: Run() picks it up from there, and the -1
	// returned then skips the rename.
	thread_id thread = LooperList::Default().SetThreadName(*looper->fState, name);
	if (thread >= 0)
		rename_thread(thread, name);
}


}	// namespace BPrivate
