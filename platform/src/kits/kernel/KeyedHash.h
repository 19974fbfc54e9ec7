// SPDX-License-Identifier: MIT
/*
 * SipHash-2-4: a 64-bit hash keyed with 128 secret bits. Without the key,
 * the hash of a guessed input cannot be computed, so names turned into
 * socket paths with it tell nothing to whoever reads the kernel's list of
 * bound sockets.
 */
#ifndef _KERNEL_KEYED_HASH_H
#define _KERNEL_KEYED_HASH_H


#include <SupportDefs.h>

#include <stddef.h>


namespace BPrivate {


struct HashKey {
	uint64	first = 0;
	uint64	second = 0;
};


uint64 keyed_hash(const HashKey& key, const void* data, size_t length);


}	// namespace BPrivate


#endif	// _KERNEL_KEYED_HASH_H
