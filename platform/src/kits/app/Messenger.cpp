// SPDX-License-Identifier: MIT
#include <Messenger.h>

#include <pthread.h>
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include <Application.h>
#include <Handler.h>
#include <Looper.h>

#include "Deadline.h"
#include "LooperList.h"
#include "MessageData.h"
#include "MessengerPrivate.h"
#include "TokenSpace.h"


using BPrivate::B_NULL_TOKEN;
using BPrivate::B_PREFERRED_TOKEN;
using BPrivate::LooperList;
using BPrivate::LooperState;
using BPrivate::MessageData;
using BPrivate::MessagePrivate;
using BPrivate::ReplyChannel;


namespace {


// Implements messengers as plain values: a team id, a looper token and a handler token, looked up
// afresh on each use instead of held as pointers. Construction from a target goes through
// _SetTo(), which resets to the null messenger and fills it only once the target has been found.
// Sends meet in MessengerPrivate::Deliver(), which copies the message, and _Post(), which stamps
// the copy with its target and reply route and queues it on the looper. A synchronous send then
// blocks on a ReplyChannel until the answer is in.
std::atomic<team_id> sTeam(-1);


void
forget_team()
{
	// Runs in the child after a fork, where the id cached by the parent is wrong; -1 makes the
	// next current_team() ask again.
	sTeam.store(-1, std::memory_order_relaxed);
}


}	// namespace


team_id
BPrivate::current_team()
{
	team_id team = sTeam.load(std::memory_order_relaxed);
	if (team >= 0)
		return team;
	static std::once_flag sForkHandler;
	// Registered before the id is first cached, so a cached id is never carried into a child
	// without the handler that clears it. The once flag also keeps a child, which comes through
	// here again, from registering a second time.
	std::call_once(sForkHandler, [] { pthread_atfork(NULL, NULL, forget_team); });
	team = getpid();
	// Threads racing here store the same id, and no other data is published through sTeam, so
	// relaxed order is enough.
	sTeam.store(team, std::memory_order_relaxed);
	return team;
}


// The null messenger. Its team of -1 never equals current_team(), so IsValid() is false and
// Deliver() answers B_BAD_PORT_ID.
BMessenger::BMessenger()
	:
	fLooperToken(B_NULL_TOKEN),
	fHandlerToken(B_NULL_TOKEN),
	fTeam(-1)
{
}


BMessenger::BMessenger(const char* signature, team_id team, status_t* result)
	:
	BMessenger()
{
	// On failure the object is still usable as a null messenger; the status is the only place the
	// reason is kept.
	status_t status = _SetTo(signature, team);
	if (result != NULL)
		*result = status;
}


BMessenger::BMessenger(const BHandler* handler, const BLooper* looper,
	status_t* result)
	:
	BMessenger()
{
	status_t status = _SetTo(handler, looper);
	if (result != NULL)
		*result = status;
}


BMessenger::BMessenger(const BMessenger& other)
	:
	fLooperToken(other.fLooperToken),
	fHandlerToken(other.fHandlerToken),
	fTeam(other.fTeam)
{
}


BMessenger::~BMessenger()
{
}


BMessenger&
BMessenger::operator=(const BMessenger& other)
{
	fLooperToken = other.fLooperToken;
	fHandlerToken = other.fHandlerToken;
	fTeam = other.fTeam;
	return *this;
}


bool
BMessenger::operator==(const BMessenger& other) const
{
	// Compares addresses, not the objects behind them: a messenger for a looper's preferred
	// handler differs from one that names that same handler by its token.
	return fTeam == other.fTeam && fLooperToken == other.fLooperToken
		&& fHandlerToken == other.fHandlerToken;
}


bool
operator!=(const BMessenger& a, const BMessenger& b)
{
	return !(a == b);
}


bool
operator<(const BMessenger& a, const BMessenger& b)
{
	// Orders by team, then looper, then handler, the same three fields operator== compares, so
	// neither of two messengers is less exactly when they are equal. Team 5, looper 9 comes before
	// team 6, looper 1.
	if (a.fTeam != b.fTeam)
		return a.fTeam < b.fTeam;
	if (a.fLooperToken != b.fLooperToken)
		return a.fLooperToken < b.fLooperToken;
	return a.fHandlerToken < b.fHandlerToken;
}


// #pragma mark - Target


bool
BMessenger::IsTargetLocal() const
{
	return fTeam == BPrivate::current_team() && IsValid();
}


BHandler*
BMessenger::Target(BLooper** looper) const
{
	std::shared_ptr<LooperState> state = LooperList::Default().Find(fLooperToken);
	if (looper != NULL)
		*looper = state ? state->looper : NULL;
	// The looper has been handed out by now, so a caller can tell a preferred target (NULL with a
	// looper) from a looper that is gone (NULL without one).
	if (!state || fHandlerToken == B_PREFERRED_TOKEN)
		return NULL;
	BHandler* handler;
	int32 handlerLooper;
	// The handler must still belong to the looper this messenger was made for. If fLooperToken is
	// 3 and the handler has since moved to looper 7, the target counts as lost.
	if (!BPrivate::HandlerTokens::Default().Get(fHandlerToken, &handler,
			&handlerLooper) || handlerLooper != fLooperToken) {
		return NULL;
	}
	return handler;
}


bool
BMessenger::LockTarget() const
{
	return LockTargetWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}


status_t
BMessenger::LockTargetWithTimeout(bigtime_t timeout) const
{
	std::shared_ptr<LooperState> state = LooperList::Default().Find(fLooperToken);
	if (!state)
		return B_BAD_VALUE;
	// The lock outlives the looper: a looper deleted meanwhile makes the
	// wait fail instead of leaving us holding freed memory.
	status_t status = state->lock.Acquire(timeout);
	if (status != B_OK)
		return status;
	// The looper may have gone from the list while we waited, so it is looked up again with the
	// lock held. B_OK therefore means the caller now holds the lock; every other result leaves it
	// released.
	if (!LooperList::Default().Find(fLooperToken)) {
		state->lock.Release();
		return B_BAD_VALUE;
	}
	return B_OK;
}


// #pragma mark - Sending


status_t
BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
	BMessage message(command);
	return SendMessage(&message, replyTo);
}


status_t
BMessenger::SendMessage(BMessage* message, BHandler* replyTo,
	bigtime_t timeout) const
{
	// Stays null without a reply handler; _Post() then falls back to the application.
	BMessenger replyMessenger;
	if (replyTo != NULL)
		replyMessenger = BMessenger(replyTo);
	return SendMessage(message, replyMessenger, timeout);
}


status_t
BMessenger::SendMessage(BMessage* message, BMessenger replyTo,
	bigtime_t timeout) const
{
	(void)timeout;
	if (message == NULL)
		return B_BAD_VALUE;
	// MessengerPrivate takes a non-const reference and this method is const, so it works on a
	// copy, which carries the same tokens.
	BMessenger self(*this);
	return BPrivate::MessengerPrivate(self).Deliver(*message, replyTo, NULL);
}


status_t
BMessenger::SendMessage(uint32 command, BMessage* reply) const
{
	BMessage message(command);
	return SendMessage(&message, reply);
}


status_t
BMessenger::SendMessage(BMessage* message, BMessage* reply,
	bigtime_t deliveryTimeout, bigtime_t replyTimeout) const
{
	(void)deliveryTimeout;
	if (message == NULL || reply == NULL)
		return B_BAD_VALUE;

	std::shared_ptr<LooperState> state = LooperList::Default().Find(fLooperToken);
	if (!state)
		return B_BAD_PORT_ID;
	{
		// Waiting in the target's own thread for it to answer could only
		// end in a deadlock.
		std::shared_ptr<LooperState> own
			= LooperList::Default().FindByThread(find_thread(NULL));
		// state is not empty here, so a calling thread that runs no looper, for which own is
		// empty, passes.
		if (own == state)
			return B_WOULD_BLOCK;
	}

	// Shared with the queued message: after a timeout this call returns while the channel lives on
	// for whoever still holds it.
	auto channel = std::make_shared<ReplyChannel>();
	BMessenger self(*this);
	status_t status = BPrivate::MessengerPrivate(self).Deliver(*message,
		BMessenger(), channel);
	if (status != B_OK)
		return status;

	std::unique_lock<std::mutex> lock(channel->lock);
	// The answer may come before we get to wait. The done flag, checked under the channel's lock,
	// keeps that early wakeup from being lost.
	if (!BPrivate::wait_until_deadline(channel->arrived, lock,
			BPrivate::deadline_after(replyTimeout),
			[&channel] { return channel->done; })) {
		return B_TIMED_OUT;
	}

	MessagePrivate replyPrivate(reply);
	MessageData& replyData = replyPrivate.Data();
	if (replyData.channel && !replyData.replied) {
		// The reply object is being reused while its last sender still
		// waits for an answer: that sender is told nobody will give one.
		std::unique_ptr<BMessage> noReply(new BMessage(B_NO_REPLY));
		MessagePrivate(noReply.get()).SetIsReply(true);
		replyData.channel->Deliver(std::move(noReply));
	}
	*reply = *channel->reply;
	// The assignment above copies the message; the delivery state is carried over by hand from
	// here on. Clearing replied lets the check above notice, when this object is reused, that its
	// sender is still waiting.
	MessageData& sentData = MessagePrivate(channel->reply.get()).Data();
	replyData.isReply = true;
	replyData.delivered = true;
	replyData.replyTo = sentData.replyTo;
	replyData.replied = false;
	// A reply that itself wants an answer hands its channel on.
	replyData.channel = std::move(sentData.channel);
	replyData.previous = std::move(sentData.previous);
	return B_OK;
}


// #pragma mark - Setting


status_t
BMessenger::_SetTo(const char* signature, team_id team)
{
	*this = BMessenger();
	if (signature == NULL)
		return B_BAD_VALUE;
	// Only this team's own application can be reached: there is no
	// registrar to find other teams by signature.
	if (be_app == NULL || strcasecmp(signature, be_app->Signature()) != 0
		|| (team >= 0 && team != BPrivate::current_team())) {
		return B_BAD_VALUE;
	}
	*this = be_app_messenger;
	return B_OK;
}


status_t
BMessenger::_SetTo(const BHandler* handler, const BLooper* looper)
{
	*this = BMessenger();
	if (handler == NULL && looper == NULL)
		return B_BAD_VALUE;

	// Kept when only a looper is given, so the messenger then aims at the looper's preferred
	// handler.
	int32 handlerToken = B_PREFERRED_TOKEN;
	if (handler != NULL) {
		// The handler's looper comes from the token table, not from the caller; a looper passed as
		// well only has to agree with it.
		int32 looperToken = BPrivate::HandlerTokens::Default().LooperOf(
			handler->fToken);
		std::shared_ptr<LooperState> handlerLooper
			= LooperList::Default().Find(looperToken);
		if (!handlerLooper)
			return B_MISMATCHED_VALUES;
		if (looper != NULL && handlerLooper->looper != looper)
			return B_MISMATCHED_VALUES;
		fLooperToken = looperToken;
		handlerToken = handler->fToken;
	} else {
		std::shared_ptr<LooperState> state = LooperList::Default().Find(looper);
		if (!state)
			return B_BAD_VALUE;
		fLooperToken = state->token;
	}
	fHandlerToken = handlerToken;
	fTeam = BPrivate::current_team();
	return B_OK;
}


bool
BMessenger::IsValid() const
{
	// The team is compared first because tokens mean something only within their own team: the
	// same number could name an unrelated looper here.
	return fTeam == BPrivate::current_team() && LooperList::Default().Find(fLooperToken) != NULL;
}


team_id
BMessenger::Team() const
{
	return fTeam;
}


// #pragma mark - BPrivate::MessengerPrivate


status_t
BPrivate::MessengerPrivate::Deliver(const BMessage& message,
	const BMessenger& replyTo, const std::shared_ptr<ReplyChannel>& channel) const
{
	if (fMessenger.fTeam != BPrivate::current_team())
		return B_BAD_PORT_ID;

	std::unique_ptr<BMessage> copy(new BMessage(message));
	MessagePrivate copyPrivate(copy.get());
	// Reply flag and previous message are set on the copy explicitly, so that forwarding a reply
	// keeps both.
	copyPrivate.SetIsReply(message.IsReply());
	if (message.Previous() != NULL)
		copyPrivate.SetPrevious(*message.Previous());
	return _Post(std::move(copy), replyTo, channel);
}


status_t
BPrivate::MessengerPrivate::DeliverOwned(std::unique_ptr<BMessage> message) const
{
	if (!message)
		return B_BAD_VALUE;
	if (fMessenger.fTeam != BPrivate::current_team())
		return B_BAD_PORT_ID;
	return _Post(std::move(message), BMessenger(), NULL);
}


status_t
BPrivate::MessengerPrivate::_Post(std::unique_ptr<BMessage> message,
	const BMessenger& replyTo, const std::shared_ptr<ReplyChannel>& channel) const
{
	MessagePrivate messagePrivate(message.get());
	messagePrivate.SetTarget(fMessenger.fHandlerToken);
	messagePrivate.SetDelivered();
	// Answers to a message sent without a reply target go to the
	// application, as on the platform.
	if (replyTo.IsValid())
		messagePrivate.SetReplyTo(replyTo);
	else if (be_app != NULL && !channel)
		messagePrivate.SetReplyTo(be_app_messenger);
	// A synchronous send passes a null reply address along with its channel, so neither branch
	// above sets one and the channel is the route for the answer.
	messagePrivate.SetChannel(channel);
	return LooperList::Default().Post(fMessenger.fLooperToken,
		std::move(message));
}
