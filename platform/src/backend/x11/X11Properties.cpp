// SPDX-License-Identifier: MIT
/*
 * Window properties, written and read.
 */
#include "X11Properties.h"

#include <string.h>

#include <InterfaceDefs.h>
#include <Window.h>


namespace BPrivate {


namespace {


// WM_SIZE_HINTS flags.
const uint32 kUSPosition = 1 << 0;
const uint32 kPPosition = 1 << 2;
const uint32 kPSize = 1 << 3;
const uint32 kPMinSize = 1 << 4;
const uint32 kPMaxSize = 1 << 5;
const uint32 kPWinGravity = 1 << 9;

// _MOTIF_WM_HINTS.
const uint32 kMotifFunctions = 1 << 0;
const uint32 kMotifDecorations = 1 << 1;
const uint32 kFunctionMove = 1 << 2;
const uint32 kFunctionMinimize = 1 << 3;
const uint32 kFunctionMaximize = 1 << 4;
const uint32 kFunctionClose = 1 << 5;
const uint32 kDecorationBorder = 1 << 1;
const uint32 kDecorationTitle = 1 << 3;
const uint32 kDecorationMenu = 1 << 4;
const uint32 kDecorationMinimize = 1 << 5;
const uint32 kDecorationMaximize = 1 << 6;

// Wider than any frame a manager draws; more is not a frame.
const uint32 kMaxFrameExtent = 4096;


}	// namespace


std::vector<uint32>
x11_size_hints(int32 x, int32 y, int32 width, int32 height, uint32 gravity)
{
	// Eighteen words, all zero to begin with: the increment, aspect and base size words stay zero,
	// and their flag bits stay clear so that the manager ignores them.
	std::vector<uint32> hints(18, 0);
	// The position is the user's: where the window was when they last
	// closed it, or where the program put it for them.
	hints[0] = kUSPosition | kPPosition | kPSize | kPMinSize | kPMaxSize
		| kPWinGravity;
	// A negative coordinate keeps its bits: -10 goes out as 0xfffffff6, which the reader takes as
	// signed again.
	hints[1] = (uint32)x;
	hints[2] = (uint32)y;
	hints[3] = (uint32)width;
	hints[4] = (uint32)height;
	hints[5] = (uint32)width;
	hints[6] = (uint32)height;
	hints[7] = (uint32)width;
	hints[8] = (uint32)height;
	hints[17] = gravity;
	return hints;
}


std::vector<uint32>
x11_motif_hints(uint32 windowFlags)
{
	uint32 functions = 0;
	uint32 decorations = kDecorationBorder | kDecorationTitle | kDecorationMenu;
	if ((windowFlags & B_NOT_MOVABLE) == 0)
		functions |= kFunctionMove;
	if ((windowFlags & B_NOT_MINIMIZABLE) == 0) {
		functions |= kFunctionMinimize;
		decorations |= kDecorationMinimize;
	}
	if ((windowFlags & B_NOT_ZOOMABLE) == 0) {
		functions |= kFunctionMaximize;
		decorations |= kDecorationMaximize;
	}
	if ((windowFlags & B_NOT_CLOSABLE) == 0)
		functions |= kFunctionClose;
	// The first word marks both masks as given, so a functions mask of 0 means that none is
	// offered, not that nothing was said. The last two words, input mode and status, have no flag
	// set and do not count.
	return {kMotifFunctions | kMotifDecorations, functions, decorations, 0, 0};
}


std::vector<uint32>
x11_icon_property(const std::vector<uint32>& pixels, int32 size)
{
	std::vector<uint32> value;
	// Checked before the cast, as a negative size would turn huge; the product is then taken in
	// size_t. A size of 48 needs exactly 2304 pixels, and any mismatch gives an empty value.
	if (size <= 0 || pixels.size() != (size_t)size * size)
		return value;
	value.reserve(pixels.size() + 2);
	value.push_back((uint32)size);
	value.push_back((uint32)size);
	value.insert(value.end(), pixels.begin(), pixels.end());
	return value;
}


bool
x11_latin1_text(const std::string& utf8, std::string* latin1)
{
	latin1->clear();
	bool plain = true;
	for (size_t i = 0; i < utf8.size(); i++) {
		unsigned char c = utf8[i];
		if (c < 0x80) {
			*latin1 += (char)c;
			continue;
		}
		// Two bytes from 0xc2 0x80 to 0xc3 0xbf are Latin-1's upper half.
		if ((c == 0xc2 || c == 0xc3) && i + 1 < utf8.size()
			&& ((unsigned char)utf8[i + 1] & 0xc0) == 0x80) {
			*latin1 += (char)(((c & 0x03) << 6) | (utf8[i + 1] & 0x3f));
			// Steps over the second byte, already used: 0xc3 0xa9 gave (3 << 6) | 0x29, which is
			// 0xe9.
			i++;
			continue;
		}
		// One '?' stands for a whole character, so the three bytes 0xe2 0x82 0xac give a single
		// one. A stray continuation byte or a lead byte at the end of the text lands here too.
		plain = false;
		*latin1 += '?';
		// The rest of the character.
		while (i + 1 < utf8.size() && ((unsigned char)utf8[i + 1] & 0xc0) == 0x80)
			i++;
	}
	return plain;
}


bool
x11_read_frame_extents(uint8 format, const void* value, size_t length,
	FrameExtents* extents)
{
	std::vector<uint32> words = x11_read_words(format, value, length);
	if (words.size() != 4)
		return false;
	// All four are checked before extents is touched. The comparison is unsigned, so a -1 sent as
	// 0xffffffff fails as well.
	for (uint32 word : words) {
		if (word > kMaxFrameExtent)
			return false;
	}
	extents->left = (int32)words[0];
	extents->right = (int32)words[1];
	extents->top = (int32)words[2];
	extents->bottom = (int32)words[3];
	return true;
}


std::vector<uint32>
x11_read_words(uint8 format, const void* value, size_t length)
{
	std::vector<uint32> words;
	if (format != 32 || value == NULL || length < 4)
		return words;
	// Rounds down: 10 bytes give two words and the last two bytes are dropped, so the copy never
	// reads past length.
	words.resize(length / 4);
	memcpy(words.data(), value, words.size() * 4);
	return words;
}


}	// namespace BPrivate
