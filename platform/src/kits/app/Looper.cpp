// SPDX-License-Identifier: MIT
#include <Looper.h>

#include <unistd.h>

#include <algorithm>
#include <string>

#include <Message.h>
#include <Messenger.h>
#include <ThreadPrivate.h>

#include "LooperList.h"
#include "MessageData.h"
#include "MessengerPrivate.h"
#include "TokenSpace.h"


using BPrivate::B_NULL_TOKEN;
using BPrivate::B_PREFERRED_TOKEN;
using BPrivate::HandlerTokens;
using BPrivate::kQuitLooper;
using BPrivate::kWakeLooper;
using BPrivate::LooperList;
using BPrivate::LooperState;
using BPrivate::MessagePrivate;


namespace {


// How many messages in a row a looper with an idle hook handles before it
// runs the hook anyway.
const int32 kBusyMessages = 16;


// Ends a looper's thread: deletes the looper and only then tells those who
// wait that the thread is done. It lives in the thread's outermost frame so
// that when Quit() ends the thread from deep inside a handler, every frame
// above it has been unwound, with the looper still alive, before the
// looper goes.
class ThreadEnd {
public:
	ThreadEnd(BLooper* looper, std::shared_ptr<LooperState> state)
		:
		fLooper(looper),
		fState(std::move(state))
	{
	}

	~ThreadEnd()
	{
		delete fLooper;
		LooperList::Default().ThreadEnded(fState);
	}

private:
	BLooper*					fLooper;
	std::shared_ptr<LooperState> fState;
};


}	// namespace


BLooper::BLooper(const char* name, int32 priority, int32 portCapacity)
	:
	BHandler(name),
	fState(std::make_shared<LooperState>()),
	fPreferred(NULL),
	fPriority(priority),
	fRunCalled(false),
	fTerminating(false)
{
	// The queue is unbounded; the capacity is accepted for the platform's
	// signature only.
	(void)portCapacity;

	fState->looper = this;
	fState->handlerToken = _Token();
	LooperList::Default().Add(fState);

	HandlerTokens::Default().SetLooper(_Token(), fState->token);
	_SetLooper(this);
	fHandlers.push_back(this);

	fState->lock.Acquire(B_INFINITE_TIMEOUT);
}


BLooper::~BLooper()
{
	// Refuse new messages first; those still queued are dropped, which
	// answers any sender that waits for a reply.
	{
		auto dropped = fState->queue.Close();
	}
	fCurrentMessage.reset();

	for (BHandler* handler : fHandlers) {
		if (handler == this)
			continue;
		handler->_SetLooper(NULL);
		HandlerTokens::Default().SetLooper(handler->_Token(), B_NULL_TOKEN);
	}
	fHandlers.clear();
	fPreferred = NULL;
	_SetLooper(NULL);
	HandlerTokens::Default().SetLooper(_Token(), B_NULL_TOKEN);

	LooperList::Default().Remove(fState);
	fState->lock.Kill();
}


// #pragma mark - Message transmission


status_t
BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return _Post(&message, this, NULL);
}


status_t
BLooper::PostMessage(BMessage* message)
{
	return _Post(message, this, NULL);
}


status_t
BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo)
{
	BMessage message(command);
	return _Post(&message, handler, replyTo);
}


status_t
BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo)
{
	return _Post(message, handler, replyTo);
}


void
BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message == NULL || handler == NULL)
		return;
	if (message->what == B_QUIT_REQUESTED && handler == this) {
		_QuitRequested(message);
		return;
	}
	handler->MessageReceived(message);
}


void
BLooper::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}


BMessage*
BLooper::CurrentMessage() const
{
	return fCurrentMessage.get();
}


BMessage*
BLooper::DetachCurrentMessage()
{
	return fCurrentMessage.release();
}


bool
BLooper::IsMessageWaiting() const
{
	return !fState->queue.IsEmpty();
}


// #pragma mark - Handlers


void
BLooper::AddHandler(BHandler* handler)
{
	if (handler == NULL || handler->Looper() != NULL)
		return;
	fHandlers.push_back(handler);
	handler->_SetLooper(this);
	HandlerTokens::Default().SetLooper(handler->_Token(), fState->token);
	if (handler->NextHandler() == NULL)
		handler->SetNextHandler(this);
}


bool
BLooper::RemoveHandler(BHandler* handler)
{
	if (handler == NULL || handler == this || handler->Looper() != this)
		return false;
	auto found = std::find(fHandlers.begin(), fHandlers.end(), handler);
	if (found == fHandlers.end())
		return false;
	fHandlers.erase(found);
	handler->_SetLooper(NULL);
	HandlerTokens::Default().SetLooper(handler->_Token(), B_NULL_TOKEN);
	if (handler->NextHandler() == this)
		handler->SetNextHandler(NULL);
	if (fPreferred == handler)
		fPreferred = NULL;
	return true;
}


int32
BLooper::CountHandlers() const
{
	return (int32)fHandlers.size();
}


BHandler*
BLooper::HandlerAt(int32 index) const
{
	if (index < 0 || index >= (int32)fHandlers.size())
		return NULL;
	return fHandlers[index];
}


int32
BLooper::IndexOf(BHandler* handler) const
{
	auto found = std::find(fHandlers.begin(), fHandlers.end(), handler);
	if (found == fHandlers.end())
		return -1;
	return (int32)(found - fHandlers.begin());
}


BHandler*
BLooper::PreferredHandler() const
{
	return fPreferred;
}


void
BLooper::SetPreferredHandler(BHandler* handler)
{
	if (handler != NULL && handler->Looper() != this)
		handler = NULL;
	fPreferred = handler;
}


// #pragma mark - Loop control


thread_id
BLooper::Run()
{
	if (fRunCalled)
		return B_ALREADY_RUNNING;
	fRunCalled = true;

	std::string name = LooperList::Default().ThreadName(*fState);
	if (name.empty() && Name() != NULL)
		name = Name();
	thread_id thread = BPrivate::spawn_callable_thread([this] { return _RunThread(); },
		name.empty() ? NULL : name.c_str(), fPriority);
	if (thread < 0) {
		fRunCalled = false;
		return B_NO_MORE_THREADS;
	}

	// The thread counts as running before Run() returns, so that a Quit()
	// right after Run() finds it, and before it runs, so that it knows
	// itself from its first message on.
	LooperList::Default().ThreadStarted(fState, thread);
	resume_thread(thread);
	fState->lock.Release();
	return thread;
}


void
BLooper::Quit()
{
	LooperList& list = LooperList::Default();
	if (!list.IsThreadRunning(*fState)) {
		// Never run: nothing to wait for, the caller's thread deletes it.
		list.SetQuitting(*fState);
		delete this;
		return;
	}
	if (list.Thread(*fState) == find_thread(NULL))
		_QuitInOwnThread();
	else
		_QuitFromOtherThread();
}


bool
BLooper::QuitRequested()
{
	return true;
}


bool
BLooper::Lock()
{
	return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}


void
BLooper::Unlock()
{
	fState->lock.Release();
}


bool
BLooper::IsLocked() const
{
	std::shared_ptr<LooperState> state = LooperList::Default().Find(this);
	return state && state->lock.IsHeldByCaller();
}


status_t
BLooper::LockWithTimeout(bigtime_t timeout)
{
	// Looked up first, so that locking a looper that is gone fails.
	std::shared_ptr<LooperState> state = LooperList::Default().Find(this);
	if (!state)
		return B_BAD_VALUE;
	return state->lock.Acquire(timeout);
}


thread_id
BLooper::Thread() const
{
	LooperList& list = LooperList::Default();
	return list.IsThreadRunning(*fState) ? list.Thread(*fState) : B_ERROR;
}


team_id
BLooper::Team() const
{
	return BPrivate::current_team();
}


BLooper*
BLooper::LooperForThread(thread_id thread)
{
	std::shared_ptr<LooperState> state
		= LooperList::Default().FindByThread(thread);
	return state ? state->looper : NULL;
}


thread_id
BLooper::LockingThread() const
{
	return fState->lock.Owner();
}


int32
BLooper::CountLocks() const
{
	return fState->lock.Count();
}


int32
BLooper::CountLockRequests() const
{
	return fState->lock.Requests();
}


// #pragma mark - Private


status_t
BLooper::_RunThread()
{
	ThreadEnd end(this, fState);
	_Loop();
	return B_OK;
}


void
BLooper::_Loop()
{
	bigtime_t nextPulse = 0;
	while (true) {
		bigtime_t pulseRate = LooperList::Default().PulseRate(*fState);
		bigtime_t deadline = B_INFINITE_TIMEOUT;
		if (pulseRate > 0) {
			if (nextPulse == 0)
				nextPulse = system_time() + pulseRate;
			deadline = nextPulse;
		}
		if (!_DispatchNext(deadline)) {
			// The loop ends with the looper still locked: it is deleted, or
			// for the application Run() returns, in this thread.
			return;
		}
		if (pulseRate > 0 && system_time() >= nextPulse)
			nextPulse = 0;
	}
}


bool
BLooper::_DispatchNext(bigtime_t deadline)
{
	std::unique_ptr<BMessage> message = fState->queue.Pop(deadline);
	if (!message) {
		if (deadline == B_INFINITE_TIMEOUT)
			return true;
		message.reset(new BMessage(B_PULSE));
		MessagePrivate(message.get()).SetTarget(_Token());
	}

	if (fState->lock.Acquire(B_INFINITE_TIMEOUT) != B_OK)
		return false;

	fCurrentMessage = std::move(message);
	BMessage* current = fCurrentMessage.get();
	if (current->what == kQuitLooper) {
		LooperList::Default().SetQuitting(*fState);
		fTerminating = true;
	} else if (current->what == kWakeLooper) {
		// Nothing to do: the loop reads the pulse rate again.
	} else {
		BHandler* handler = _HandlerFor(MessagePrivate(current).Target());
		if (handler != NULL)
			DispatchMessage(current, handler);
	}
	fCurrentMessage.reset();

	if (fTerminating)
		return false;
	if (fState->idleHook != NULL) {
		// A busy looper still gets to its idle work now and then.
		if (++fState->messagesSinceIdle >= kBusyMessages
			|| fState->queue.IsEmpty()) {
			fState->messagesSinceIdle = 0;
			if (!fState->quitting.load())
				fState->idleHook(this);
		}
	}
	fState->lock.Release();
	return true;
}


BHandler*
BLooper::_HandlerFor(int32 token) const
{
	if (token == B_PREFERRED_TOKEN)
		return fPreferred != NULL ? fPreferred : const_cast<BLooper*>(this);
	BHandler* handler;
	int32 looperToken;
	if (!HandlerTokens::Default().Get(token, &handler, &looperToken)
		|| looperToken != fState->token) {
		// Addressed to a handler that has left this looper: dropped.
		return NULL;
	}
	return handler;
}


void
BLooper::_QuitRequested(BMessage* message)
{
	bool agreed = QuitRequested();
	// Counted as quitting before the answer goes out: an application that
	// hears "yes" must find this looper among those it waits for.
	if (agreed)
		LooperList::Default().SetQuitting(*fState);
	if (message->IsSourceWaiting()) {
		BMessage reply(B_REPLY);
		reply.AddBool("result", agreed);
		reply.AddInt32("thread", find_thread(NULL));
		message->SendReply(&reply);
	}
	if (agreed)
		Quit();
}


void
BLooper::_QuitFromOtherThread()
{
	LooperList& list = LooperList::Default();
	list.SetQuitting(*fState);
	std::shared_ptr<LooperState> state = fState;
	state->queue.Push(std::unique_ptr<BMessage>(new BMessage(kQuitLooper)));
	// The caller holds the lock, as it must to call Quit(); the loop needs it
	// to get to the end.
	state->lock.ReleaseAll();
	list.WaitForThreadEnd(*state);
}


void
BLooper::_QuitInOwnThread()
{
	LooperList::Default().SetQuitting(*fState);
	fTerminating = true;
	// Never returns: unwinding runs up to the thread's outermost frame,
	// which deletes the looper.
	exit_thread(B_OK);
}


status_t
BLooper::_Post(BMessage* message, BHandler* handler, BHandler* replyTo)
{
	if (message == NULL)
		return B_BAD_VALUE;

	int32 handlerToken = B_PREFERRED_TOKEN;
	if (handler != NULL) {
		if (HandlerTokens::Default().LooperOf(handler->_Token())
				!= fState->token) {
			return B_MISMATCHED_VALUES;
		}
		handlerToken = handler->_Token();
	}

	BMessenger target;
	BPrivate::MessengerPrivate(target).SetTo(BPrivate::current_team(), fState->token,
		handlerToken);
	BMessenger replyMessenger;
	if (replyTo != NULL)
		replyMessenger = BMessenger(replyTo);
	return BPrivate::MessengerPrivate(target).Deliver(*message, replyMessenger,
		NULL);
}
