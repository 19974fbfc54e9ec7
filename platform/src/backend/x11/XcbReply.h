// SPDX-License-Identifier: MIT
/*
 * What xcb hands back, a reply or an event, is malloc()ed for the caller
 * to free(): held in one of these, it is, however the function ends.
 */
#ifndef XCB_REPLY_H
#define XCB_REPLY_H


#include <stdlib.h>

#include <memory>


namespace BPrivate {


struct XcbFree {
	void operator()(void* reply) const { free(reply); }
};


template<typename Reply>
using XcbReply = std::unique_ptr<Reply, XcbFree>;


}	// namespace BPrivate


#endif	// XCB_REPLY_H
