// SPDX-License-Identifier: MIT
/*
 * A messenger: the address of a handler (or of a looper's preferred
 * handler) that stays safe to use after the target is gone.
 */
#ifndef _MESSENGER_H
#define _MESSENGER_H


#include <OS.h>
#include <SupportDefs.h>

#include <Message.h>


class BHandler;
class BLooper;

namespace BPrivate {
	class MessengerPrivate;
}


class BMessenger {
public:
								BMessenger();
								BMessenger(const char* signature,
									team_id team = -1,
									status_t* result = NULL);
								BMessenger(const BHandler* handler,
									const BLooper* looper = NULL,
									status_t* result = NULL);
								BMessenger(const BMessenger& other);
								~BMessenger();

			BMessenger&			operator=(const BMessenger& other);
			bool				operator==(const BMessenger& other) const;

	// Target
			bool				IsTargetLocal() const;
			BHandler*			Target(BLooper** looper) const;
			bool				LockTarget() const;
			status_t			LockTargetWithTimeout(bigtime_t timeout) const;

	// Message sending
			status_t			SendMessage(uint32 command,
									BHandler* replyTo = NULL) const;
			status_t			SendMessage(BMessage* message,
									BHandler* replyTo = NULL,
									bigtime_t timeout
										= B_INFINITE_TIMEOUT) const;
			status_t			SendMessage(BMessage* message,
									BMessenger replyTo,
									bigtime_t timeout
										= B_INFINITE_TIMEOUT) const;
			status_t			SendMessage(uint32 command,
									BMessage* reply) const;
			status_t			SendMessage(BMessage* message,
									BMessage* reply,
									bigtime_t deliveryTimeout
										= B_INFINITE_TIMEOUT,
									bigtime_t replyTimeout
										= B_INFINITE_TIMEOUT) const;

	// Setting and getting
			bool				IsValid() const;
			team_id				Team() const;

private:
	friend class BPrivate::MessengerPrivate;
	friend bool operator<(const BMessenger& a, const BMessenger& b);

			status_t			_SetTo(const char* signature, team_id team);
			status_t			_SetTo(const BHandler* handler,
									const BLooper* looper);

			int32				fLooperToken;
			int32				fHandlerToken;
			team_id				fTeam;
};


// Free functions, so that either side may be converted. The order is
// arbitrary but total, for sorted containers.
bool	operator<(const BMessenger& a, const BMessenger& b);
bool	operator!=(const BMessenger& a, const BMessenger& b);


#endif	// _MESSENGER_H
