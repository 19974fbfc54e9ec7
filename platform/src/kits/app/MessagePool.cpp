// SPDX-License-Identifier: MIT
/*
 * The pool of message data (MessageData.h).
 */
#include "MessageData.h"

#include <mutex>
#include <new>
#include <vector>


namespace BPrivate {


namespace {


// Enough for every message a busy window has in flight at once; beyond it,
// data is freed as it was before there was a pool.
const size_t kPoolSize = 64;


class MessagePool {
public:
	MessagePool()
	{
		fFree.reserve(kPoolSize);
	}

	std::unique_ptr<MessageData> Acquire()
	{
		{
			std::lock_guard<std::mutex> lock(fLock);
			if (!fFree.empty()) {
				std::unique_ptr<MessageData> data(fFree.back());
				fFree.pop_back();
				return data;
			}
		}
		return std::unique_ptr<MessageData>(new MessageData);
	}

	void Release(std::unique_ptr<MessageData> data)
	{
		std::lock_guard<std::mutex> lock(fLock);
		if (fFree.size() < kPoolSize)
			fFree.push_back(data.release());
		// Otherwise it is freed, empty, once the lock is let go.
	}

private:
	std::mutex					fLock;
	// Owned; never given back, since the pool lives as long as the process.
	std::vector<MessageData*>	fFree;
};


MessagePool&
Pool()
{
	// Never destroyed: messages of threads still running may be destroyed
	// while the process runs its exit handlers.
	static MessagePool* sPool = new MessagePool;
	return *sPool;
}


}	// namespace


std::unique_ptr<MessageData>
acquire_message_data()
{
	return Pool().Acquire();
}


void
release_message_data(std::unique_ptr<MessageData> data)
{
	if (!data)
		return;
	// Emptied before it is handed back, and outside the pool's lock: a
	// previous message or a reply channel going away may release data of
	// their own.
	data->fields.Clear();
	data->target = B_NULL_TOKEN;
	data->replyTo = BMessenger();
	data->channel.reset();
	data->delivered = false;
	data->replied = false;
	data->isReply = false;
	data->previous.reset();
	Pool().Release(std::move(data));
}


}	// namespace BPrivate
