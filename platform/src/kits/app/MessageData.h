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

#include "TokenSpace.h"


namespace BPrivate {


struct MessageField {
			std::string			name;
			type_code			type;
			bool				fixedSize;
			std::vector<std::vector<uint8>> items;
	// Nested messages are kept as objects; they are never changed in place,
	// so copies of the outer message can share them.
			std::vector<std::shared_ptr<const BMessage>> messages;

			int32				Count() const
									{ return type == B_MESSAGE_TYPE
										? (int32)messages.size()
										: (int32)items.size(); }
};


// Where the answer to a synchronous send goes: the sender waits on it.
struct ReplyChannel {
			std::mutex			lock;
			std::condition_variable arrived;
			std::unique_ptr<BMessage> reply;
			bool				done = false;

			void				Deliver(std::unique_ptr<BMessage> message);
};


struct MessageData {
			std::vector<MessageField> fields;

	// Delivery: set on the copy that travels, never copied along.
			int32				target = B_NULL_TOKEN;
			BMessenger			replyTo;
			std::shared_ptr<ReplyChannel> channel;
			bool				delivered = false;
			bool				replied = false;
			bool				isReply = false;
			std::unique_ptr<BMessage> previous;
};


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
