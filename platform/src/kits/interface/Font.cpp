// SPDX-License-Identifier: MIT
/*
 * BFont is a small value: a face id of the font engine plus the size and
 * style settings. All measuring goes through the engine.
 */


#include <Font.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <FontEngine.h>


using BPrivate::FontAccess;
using BPrivate::FontEngine;


// The system fonts are made before any static object of the program's
// other files (which may well measure text in them), and the pointers to
// them are constants the linker fills in.
__attribute__((init_priority(101))) static const BFont sPlainFont;
__attribute__((init_priority(101))) static const BFont sBoldFont
	= FontAccess::Make(FontEngine::kBoldFace, B_BOLD_FACE, 12.0f);
__attribute__((init_priority(101))) static const BFont sFixedFont
	= FontAccess::Make(FontEngine::kFixedFace, B_REGULAR_FACE, 12.0f);

const BFont* be_plain_font = &sPlainFont;
const BFont* be_bold_font = &sBoldFont;
const BFont* be_fixed_font = &sFixedFont;


// The plain font, from constants alone: it must not wait for sPlainFont.
BFont::BFont()
	:
	fFaceID(FontEngine::kPlainFace),
	fFace(B_REGULAR_FACE),
	fSize(10.0f),
	fShear(90.0f),
	fRotation(0.0f),
	fSpacing(B_BITMAP_SPACING),
	fEncoding(B_UNICODE_UTF8),
	fFlags(0)
{
}


// Copies field by field, as operator= does, so a field added to the class has to be added in both
// places and in operator== too.
BFont::BFont(const BFont& font)
	:
	fFaceID(font.fFaceID),
	fFace(font.fFace),
	fSize(font.fSize),
	fShear(font.fShear),
	fRotation(font.fRotation),
	fSpacing(font.fSpacing),
	fEncoding(font.fEncoding),
	fFlags(font.fFlags)
{
}


// Accepts NULL, which yields the same settings as the default constructor. Delegating to the copy
// constructor keeps the list of fields in one place.
BFont::BFont(const BFont* font)
	:
	BFont(font != NULL ? *font : BFont())
{
}


// Either name may be NULL to keep the current one, but not both. On failure the font is left
// exactly as it was.
status_t
BFont::SetFamilyAndStyle(const font_family family, const font_style style)
{
	if (family == NULL && style == NULL)
		return B_BAD_VALUE;

	font_family currentFamily;
	font_style currentStyle;
	FontEngine& engine = FontEngine::Default();
	// Read before the lookup, since the current names fill in for whichever argument is NULL.
	engine.GetFamilyAndStyle(fFaceID, &currentFamily, &currentStyle);

	uint16 faceID;
	status_t status = engine.FindFace(family != NULL ? family : currentFamily,
		style != NULL ? style : currentStyle, &faceID);
	if (status != B_OK)
		return status;

	fFaceID = faceID;
	// The style bits follow the face that was found, so asking for "DejaVu Sans" in "Bold" also
	// makes Face() return B_BOLD_FACE.
	fFace = engine.FaceBits(faceID);
	return B_OK;
}


// Unlike in SetFamilyAndStyle(), a NULL family is enough here: it changes the face within the
// current family.
status_t
BFont::SetFamilyAndFace(const font_family family, uint16 face)
{
	font_family currentFamily;
	FontEngine& engine = FontEngine::Default();
	engine.GetFamilyAndStyle(fFaceID, &currentFamily, NULL);

	uint16 faceID;
	status_t status = engine.FindFace(family != NULL ? family : currentFamily,
		face, &faceID);
	if (status != B_OK)
		return status;

	fFaceID = faceID;
	// The engine looks only at the bold and italic bits when choosing a file. The caller's value
	// is kept whole, so Face() returns other bits unchanged.
	fFace = face;
	return B_OK;
}


// Either pointer may be NULL. When the engine does not know the face id, the names come back as
// empty strings, so callers can print them without checking.
void
BFont::GetFamilyAndStyle(font_family* family, font_style* style) const
{
	if (FontEngine::Default().GetFamilyAndStyle(fFaceID, family, style)
			== B_OK)
		return;
	if (family != NULL)
		(*family)[0] = '\0';
	if (style != NULL)
		(*style)[0] = '\0';
}


void
BFont::SetSize(float size)
{
	// NaN and negative sizes would make every width meaningless.
	fSize = size > 0.0f ? size : 0.0f;
}


void
BFont::SetShear(float shear)
{
	// Limits the angle to 45 through 135 degrees around the default of 90: 20 becomes 45 and 150
	// becomes 135. A NaN ends up as 135, because fminf() returns its other argument.
	fShear = fmaxf(45.0f, fminf(135.0f, shear));
}


void
BFont::SetRotation(float rotation)
{
	fRotation = rotation;
}


void
BFont::SetSpacing(uint8 spacing)
{
	fSpacing = spacing;
}


void
BFont::SetEncoding(uint8 encoding)
{
	fEncoding = encoding;
}


void
BFont::SetFace(uint16 face)
{
	// Spares the engine's lock and a possible fontconfig lookup when nothing changes.
	if (face == fFace)
		return;

	font_family family;
	FontEngine& engine = FontEngine::Default();
	engine.GetFamilyAndStyle(fFaceID, &family, NULL);

	uint16 faceID;
	// If the family has no such face, the old face id stays and text is measured with it, yet
	// Face() still reports the bits asked for.
	if (engine.FindFace(family, face, &faceID) == B_OK)
		fFaceID = faceID;
	fFace = face;
}


void
BFont::SetFlags(uint32 flags)
{
	fFlags = flags;
}


float
BFont::Size() const
{
	return fSize;
}


float
BFont::Shear() const
{
	return fShear;
}


float
BFont::Rotation() const
{
	return fRotation;
}


uint8
BFont::Spacing() const
{
	return fSpacing;
}


uint8
BFont::Encoding() const
{
	return fEncoding;
}


uint16
BFont::Face() const
{
	return fFace;
}


uint32
BFont::Flags() const
{
	return fFlags;
}


float
BFont::StringWidth(const char* string) const
{
	// This check is for strlen(); the engine itself returns 0 for a NULL string.
	if (string == NULL)
		return 0.0f;
	return StringWidth(string, (int32)strlen(string));
}


float
BFont::StringWidth(const char* string, int32 length) const
{
	// Only face and size enter the width; shear, rotation and spacing do not. The length counts
	// bytes and is an upper limit, as the engine stops at a NUL byte before it.
	return FontEngine::Default().StringWidth(fFaceID, fSize, string, length);
}


void
BFont::GetStringWidths(const char* stringArray[], const int32 lengthArray[],
	int32 numStrings, float widthArray[]) const
{
	if (stringArray == NULL || lengthArray == NULL || widthArray == NULL)
		return;
	// A NULL string in the array gets width 0, and a count of zero or less writes nothing.
	for (int32 i = 0; i < numStrings; i++)
		widthArray[i] = StringWidth(stringArray[i], lengthArray[i]);
}


void
BFont::GetHeight(font_height* height) const
{
	FontEngine::Default().GetHeight(fFaceID, fSize, height);
}


BFont&
BFont::operator=(const BFont& font)
{
	fFaceID = font.fFaceID;
	fFace = font.fFace;
	fSize = font.fSize;
	fShear = font.fShear;
	fRotation = font.fRotation;
	fSpacing = font.fSpacing;
	fEncoding = font.fEncoding;
	fFlags = font.fFlags;
	return *this;
}


bool
BFont::operator==(const BFont& font) const
{
	// Sizes and angles are compared exactly, and fonts sharing a face id still differ when their
	// style bits do.
	return fFaceID == font.fFaceID && fFace == font.fFace
		&& fSize == font.fSize && fShear == font.fShear
		&& fRotation == font.fRotation && fSpacing == font.fSpacing
		&& fEncoding == font.fEncoding && fFlags == font.fFlags;
}


bool
BFont::operator!=(const BFont& font) const
{
	return !(*this == font);
}


void
BFont::PrintToStream() const
{
	font_family family;
	font_style style;
	GetFamilyAndStyle(&family, &style);
	printf("BFont(\"%s\" \"%s\", %.1f pt, face 0x%x, spacing %u)\n", family,
		style, fSize, fFace, fSpacing);
}
