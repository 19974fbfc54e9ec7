// SPDX-License-Identifier: MIT
/*
 * Tokens that name handlers and loopers inside the team. Messengers and
 * messages carry tokens instead of pointers, so that an address outlives
 * the object it names and is found stale instead of dangling.
 */
#ifndef _TOKEN_SPACE_H
#define _TOKEN_SPACE_H


#include <map>
#include <mutex>

#include <SupportDefs.h>


class BHandler;


namespace BPrivate {


// A messenger with no target, and one aimed at its looper's preferred
// handler.
static const int32 B_NULL_TOKEN = -1;
static const int32 B_PREFERRED_TOKEN = -2;


class HandlerTokens {
public:
	static	HandlerTokens&		Default();

			int32				Register(BHandler* handler);
			void				Unregister(int32 token);

			void				SetLooper(int32 token, int32 looperToken);
			// The handler and the token of its looper, or false when the
			// token names no handler any more.
			bool				Get(int32 token, BHandler** handler,
									int32* looperToken) const;
			int32				LooperOf(int32 token) const;

private:
	struct Entry {
		BHandler*	handler;
		int32		looper;
	};

	mutable	std::mutex			fLock;
			std::map<int32, Entry> fEntries;
			int32				fNext = 1;
};


}	// namespace BPrivate


#endif	// _TOKEN_SPACE_H
