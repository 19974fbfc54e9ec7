// SPDX-License-Identifier: MIT
/*
 * SipHash-2-4 as Aumasson and Bernstein describe it: two compression
 * rounds per 8-byte word, four finishing rounds, little-endian words.
 */


#include "KeyedHash.h"

#include <string.h>


namespace BPrivate {


// Mixes input into four words of state seeded from the key, a word at a time and then a last word
// carrying the length, before folding the state into one result.
static inline uint64
rotate_left(uint64 value, int bits)
{
	// Needs bits from 1 to 63, since 0 would shift by 64, which is undefined.
	return (value << bits) | (value >> (64 - bits));
}


namespace {


struct SipState {
	uint64	v0;
	uint64	v1;
	uint64	v2;
	uint64	v3;

	void Round()
	{
		v0 += v1;
		v1 = rotate_left(v1, 13);
		v1 ^= v0;
		v0 = rotate_left(v0, 32);
		v2 += v3;
		v3 = rotate_left(v3, 16);
		v3 ^= v2;
		v0 += v3;
		v3 = rotate_left(v3, 21);
		v3 ^= v0;
		v2 += v1;
		v1 = rotate_left(v1, 17);
		v1 ^= v2;
		v2 = rotate_left(v2, 32);
	}

	void Compress(uint64 word)
	{
		v3 ^= word;
		Round();
		Round();
		v0 ^= word;
	}
};


}	// namespace


// Takes at most 8 bytes; shifting them in one by one works for unaligned data and any host byte
// order.
static inline uint64
little_endian_word(const uint8* bytes, size_t count)
{
	uint64 word = 0;
	for (size_t i = 0; i < count; i++)
		word |= (uint64)bytes[i] << (8 * i);
	return word;
}


uint64
keyed_hash(const HashKey& key, const void* data, size_t length)
{
	SipState state = {
		key.first ^ 0x736f6d6570736575ULL,
		key.second ^ 0x646f72616e646f6dULL,
		key.first ^ 0x6c7967656e657261ULL,
		key.second ^ 0x7465646279746573ULL
	};
	const uint8* bytes = (const uint8*)data;
	size_t whole = length & ~(size_t)7;
	for (size_t offset = 0; offset < whole; offset += 8)
		state.Compress(little_endian_word(bytes + offset, 8));
	// At most 7 bytes remain, leaving the top byte for the length: for 11 bytes, three remain and
	// 11 goes on top.
	uint64 last = little_endian_word(bytes + whole, length - whole)
		| ((uint64)(length & 0xff) << 56);
	state.Compress(last);

	state.v2 ^= 0xff;
	for (int i = 0; i < 4; i++)
		state.Round();
	return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}


}	// namespace BPrivate
