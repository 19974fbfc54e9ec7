// SPDX-License-Identifier: MIT
#include "TokenSpace.h"


namespace BPrivate {


// Keeps the process-wide table from handler tokens to handlers and their loopers' tokens, with
// each access under fLock. A handler is registered without a looper, tied to one by SetLooper(),
// and no longer found after Unregister(). The lock covers the lookup only, not the use of a
// handler pointer Get() returned.
HandlerTokens&
HandlerTokens::Default()
{
	// Never destroyed: looper threads may still look tokens up while the
	// process runs its exit handlers.
	static HandlerTokens* sTokens = new HandlerTokens;
	return *sTokens;
}


int32
HandlerTokens::Register(BHandler* handler)
{
	std::lock_guard<std::mutex> lock(fLock);
	int32 token = fNext;
	// Wraps from INT32_MAX to 1, so a token is never B_NULL_TOKEN (-1) or B_PREFERRED_TOKEN (-2).
	fNext = fNext == INT32_MAX ? 1 : fNext + 1;
	fEntries[token] = Entry{handler, B_NULL_TOKEN};
	return token;
}


void
HandlerTokens::Unregister(int32 token)
{
	std::lock_guard<std::mutex> lock(fLock);
	fEntries.erase(token);
}


void
HandlerTokens::SetLooper(int32 token, int32 looperToken)
{
	std::lock_guard<std::mutex> lock(fLock);
	auto found = fEntries.find(token);
	if (found != fEntries.end())
		found->second.looper = looperToken;
}


bool
HandlerTokens::Get(int32 token, BHandler** handler, int32* looperToken) const
{
	std::lock_guard<std::mutex> lock(fLock);
	auto found = fEntries.find(token);
	if (found == fEntries.end())
		return false;
	if (handler != NULL)
		*handler = found->second.handler;
	if (looperToken != NULL)
		*looperToken = found->second.looper;
	return true;
}


int32
HandlerTokens::LooperOf(int32 token) const
{
	std::lock_guard<std::mutex> lock(fLock);
	auto found = fEntries.find(token);
	return found == fEntries.end() ? B_NULL_TOKEN : found->second.looper;
}


}	// namespace BPrivate
