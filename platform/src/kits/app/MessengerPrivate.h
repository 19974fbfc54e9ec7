// SPDX-License-Identifier: MIT
/*
 * The tokens a messenger carries, for the kit's own use.
 */
#ifndef _MESSENGER_PRIVATE_H
#define _MESSENGER_PRIVATE_H


#include <memory>

#include <Messenger.h>


namespace BPrivate {


struct ReplyChannel;


// This process's team id. Asked of the host once (and once more in a
// forked child): messengers compare it with every send.
team_id current_team();


class MessengerPrivate {
public:
	explicit					MessengerPrivate(BMessenger& messenger)
									: fMessenger(messenger) {}

			int32				LooperToken() const
									{ return fMessenger.fLooperToken; }
			int32				HandlerToken() const
									{ return fMessenger.fHandlerToken; }
			team_id				Team() const { return fMessenger.fTeam; }
			void				SetTo(team_id team, int32 looperToken,
									int32 handlerToken)
									{
										fMessenger.fTeam = team;
										fMessenger.fLooperToken = looperToken;
										fMessenger.fHandlerToken = handlerToken;
									}

	// Queues a copy of the message for the target. The copy carries the
	// reply address and, for a synchronous send, the reply channel.
			status_t			Deliver(const BMessage& message,
									const BMessenger& replyTo,
									const std::shared_ptr<ReplyChannel>&
										channel) const;
	// Queues the message itself, made for this only, as a send without a
	// reply target would queue a copy of it.
			status_t			DeliverOwned(
									std::unique_ptr<BMessage> message) const;

private:
			status_t			_Post(std::unique_ptr<BMessage> message,
									const BMessenger& replyTo,
									const std::shared_ptr<ReplyChannel>&
										channel) const;

			BMessenger&			fMessenger;
};


}	// namespace BPrivate


#endif	// _MESSENGER_PRIVATE_H
