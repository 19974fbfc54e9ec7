// SPDX-License-Identifier: MIT
#include "PreferencesFormat.h"

#include <string.h>


static void
put_uint32(uint8* at, uint32 value)
{
	// Shifting the value rather than copying its memory fixes the byte order on any host: 0x41 is
	// stored as 41 00 00 00.
	at[0] = (uint8)value;
	at[1] = (uint8)(value >> 8);
	at[2] = (uint8)(value >> 16);
	at[3] = (uint8)(value >> 24);
}


static uint32
get_uint32(const uint8* at)
{
	// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
	// overflow at << 24.
	return (uint32)at[0] | (uint32)at[1] << 8 | (uint32)at[2] << 16
		| (uint32)at[3] << 24;
}


static void
put_float(uint8* at, float value)
{
	uint32 bits;
	// Copies the bits without converting the number: 20.0f is 0x41A00000, stored as 00 00 A0 41.
	memcpy(&bits, &value, sizeof(bits));
	put_uint32(at, bits);
}


static float
get_float(const uint8* at)
{
	uint32 bits = get_uint32(at);
	float value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}


// #pragma mark -


PreferencesValues
DefaultPreferencesValues()
{
	PreferencesValues values;
	values.fToggleMask = kDefaultToggleMask;
	values.fSecondWord = kDefaultSecondWord;
	values.fEnable = kDefaultEnable;
	values.fAcceleration = kDefaultAcceleration;
	values.fWindowCorner = kDefaultWindowCorner;
	return values;
}


void
EncodePreferences(const PreferencesValues& values, uint8 buffer[kPreferencesFileSize])
{
	// These six writes fill bytes 0 to 20 without a gap, so the buffer needs no clearing first.
	put_uint32(buffer + kToggleMaskOffset, values.fToggleMask);
	put_uint32(buffer + kSecondWordOffset, values.fSecondWord);
	buffer[kEnableOffset] = values.fEnable;
	put_float(buffer + kAccelerationOffset, values.fAcceleration);
	put_float(buffer + kCornerXOffset, values.fWindowCorner.x);
	put_float(buffer + kCornerYOffset, values.fWindowCorner.y);
}


void
DecodePreferences(const uint8* bytes, size_t length, PreferencesValues& values)
{
	// Laying the bytes over the encoding of what values holds gives each
	// field exactly the mix of file and old bytes that reading field by
	// field straight into it would.
	uint8 image[kPreferencesFileSize];
	// Must precede the copy, which may fill only part of image. With 10 bytes, the last being FF,
	// an old acceleration of 20 becomes 0x41A000FF.
	EncodePreferences(values, image);
	if (bytes != NULL)
		memcpy(image, bytes, length < sizeof(image) ? length : sizeof(image));

	values.fToggleMask = get_uint32(image + kToggleMaskOffset);
	values.fSecondWord = get_uint32(image + kSecondWordOffset);
	values.fEnable = image[kEnableOffset];
	values.fAcceleration = get_float(image + kAccelerationOffset);
	values.fWindowCorner.x = get_float(image + kCornerXOffset);
	values.fWindowCorner.y = get_float(image + kCornerYOffset);

	// Comes last to override the decoded corner: 17 bytes hold all of x, yet both coordinates
	// become 50.
	if (bytes == NULL || length < kPreferencesFileSize)
		values.fWindowCorner = kShortFileWindowCorner;
}
