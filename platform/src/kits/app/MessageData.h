// SPDX-License-Identifier: MIT
/*
 * What a BMessage holds besides its code: its fields, and for a message
 * that was sent, where it goes and how to answer it.
 */
#ifndef _MESSAGE_DATA_H
#define _MESSAGE_DATA_H


#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <Message.h>
#include <Messenger.h>

#include "MessageFields.h"
#include "TokenSpace.h"


namespace BPrivate {


// Where the answer to a synchronous send goes: the sender waits on it.
struct ReplyChannel {
			std::mutex			lock;
			std::condition_variable arrived;
			std::unique_ptr<BMessage> reply;
			bool				done = false;

			void				Deliver(std::unique_ptr<BMessage> message);
};


struct MessageData {
			MessageFields		fields;

	// Delivery: set on the copy that travels, never copied along.
			int32				target = B_NULL_TOKEN;
			BMessenger			replyTo;
			std::shared_ptr<ReplyChannel> channel;
			bool				delivered = false;
			bool				replied = false;
			bool				isReply = false;
			std::unique_ptr<BMessage> previous;
};


// Every message's data comes from here and goes back here: the data of a
// message that is gone is emptied, keeping its memory, and handed to the
// next one, so that the messages of the hot paths (input events, a
// control's invocations, the copies posted to a looper) ask for no memory
// beyond the BMessage object itself. Data is only ever taken back from a
// message being destroyed, so nothing still in use is handed out again.
std::unique_ptr<MessageData> acquire_message_data();
void release_message_data(std::unique_ptr<MessageData> data);


class MessagePrivate {
public:
	explicit					MessagePrivate(BMessage* message)
									: fMessage(message) {}

			MessageData&		Data() { return *fMessage->fData; }

			void				SetTarget(int32 token)
									{ Data().target = token; }
			int32				Target() { return Data().target; }
			void				SetReplyTo(const BMessenger& replyTo)
									{ Data().replyTo = replyTo; }
			void				SetChannel(
									const std::shared_ptr<ReplyChannel>& channel)
									{ Data().channel = channel; }
			void				SetDelivered() { Data().delivered = true; }
			void				SetIsReply(bool isReply)
									{ Data().isReply = isReply; }
			void				SetPrevious(const BMessage& previous);
			// Detaches the reply channel so that destroying the message
			// does not answer anyone.
			void				ForgetSender();

private:
			BMessage*			fMessage;
};


}	// namespace BPrivate


#endif	// _MESSAGE_DATA_H
