// SPDX-License-Identifier: MIT
/*
 * The settings file "Tavrel": 21 bytes, no header, every multi-byte value
 * little-endian whatever the host, floats as IEEE 754 single precision.
 * The component reads the same file, so the layout never changes.
 */
#ifndef PREFERENCES_FORMAT_H
#define PREFERENCES_FORMAT_H


#include <Point.h>
#include <SupportDefs.h>


static const char* const kPreferencesFileName = "Tavrel";

static const size_t kPreferencesFileSize = 21;

static const size_t kToggleMaskOffset = 0;
static const size_t kSecondWordOffset = 4;
static const size_t kEnableOffset = 8;
static const size_t kAccelerationOffset = 9;
static const size_t kCornerXOffset = 13;
static const size_t kCornerYOffset = 17;

static const uint32 kDefaultToggleMask = 0x40;
	// B_OPTION_KEY: "Option" alone
static const uint32 kDefaultSecondWord = 32;
static const uint8 kDefaultEnable = 1;
static const float kDefaultAcceleration = 20.0f;
// Far beyond any screen, so that a first start shows the window centred.
static const BPoint kDefaultWindowCorner(10000.0f, 10000.0f);
// Where a window goes whose corner the file does not wholly hold.
static const BPoint kShortFileWindowCorner(50.0f, 50.0f);


// The five values of the file, for code that wants them without the
// loading and saving that come with a Preferences record.
struct PreferencesValues {
	uint32				fToggleMask;
	uint32				fSecondWord;
	uint8				fEnable;
	float				fAcceleration;
	BPoint				fWindowCorner;
};


PreferencesValues	DefaultPreferencesValues();

// Writes the file's 21 bytes for values into buffer. Floats go by their bit
// patterns, so every NaN keeps its payload.
void				EncodePreferences(const PreferencesValues& values,
						uint8 buffer[kPreferencesFileSize]);

// Lays length bytes of a file over values, as loading does over the
// defaults: a field the bytes wholly hold is taken from them, a field cut
// by their end gets the bytes there are over its low-order bytes, later
// fields are left alone, and unless all 21 bytes are there the corner
// becomes kShortFileWindowCorner. Bytes beyond the 21st are ignored.
void				DecodePreferences(const uint8* bytes, size_t length,
						PreferencesValues& values);


#endif	// PREFERENCES_FORMAT_H
