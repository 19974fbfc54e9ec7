// SPDX-License-Identifier: MIT
/*
 * Fonts of the interface kit: a BFont names a face (family and style) at a
 * size, and answers metric questions about text in it. The three system
 * fonts keep the sizes of the original desktop: plain 10, bold 12, fixed 12.
 */
#ifndef _FONT_H
#define _FONT_H


#include <SupportDefs.h>


namespace BPrivate {
	struct FontAccess;
}


#define B_FONT_FAMILY_LENGTH	63
#define B_FONT_STYLE_LENGTH		63

typedef char font_family[B_FONT_FAMILY_LENGTH + 1];
typedef char font_style[B_FONT_STYLE_LENGTH + 1];


// Spacing modes. Only B_BITMAP_SPACING changes anything here: every mode
// measures with whole-pixel advances, which is what the screen shows.
enum {
	B_CHAR_SPACING		= 0,
	B_STRING_SPACING	= 1,
	B_BITMAP_SPACING	= 2,
	B_FIXED_SPACING		= 3
};

// Face bits.
enum {
	B_ITALIC_FACE		= 0x0001,
	B_UNDERSCORE_FACE	= 0x0002,
	B_NEGATIVE_FACE		= 0x0004,
	B_OUTLINED_FACE		= 0x0008,
	B_STRIKEOUT_FACE	= 0x0010,
	B_BOLD_FACE			= 0x0020,
	B_REGULAR_FACE		= 0x0040
};

// Font flags.
enum {
	B_DISABLE_ANTIALIASING	= 0x00000001,
	B_FORCE_ANTIALIASING	= 0x00000002
};

enum {
	B_UNICODE_UTF8			= 0
};


struct font_height {
	float	ascent;
	float	descent;
	float	leading;
};


struct escapement_delta {
	float	nonspace;
	float	space;
};


class BFont {
public:
								BFont();
								BFont(const BFont& font);
								BFont(const BFont* font);

			status_t			SetFamilyAndStyle(const font_family family,
									const font_style style);
			status_t			SetFamilyAndFace(const font_family family,
									uint16 face);
			void				GetFamilyAndStyle(font_family* family,
									font_style* style) const;

			void				SetSize(float size);
			void				SetShear(float shear);
			void				SetRotation(float rotation);
			void				SetSpacing(uint8 spacing);
			void				SetEncoding(uint8 encoding);
			void				SetFace(uint16 face);
			void				SetFlags(uint32 flags);

			float				Size() const;
			float				Shear() const;
			float				Rotation() const;
			uint8				Spacing() const;
			uint8				Encoding() const;
			uint16				Face() const;
			uint32				Flags() const;

			// Widths are sums of whole-pixel glyph advances, exactly the
			// distance DrawString() moves the pen.
			float				StringWidth(const char* string) const;
			float				StringWidth(const char* string,
									int32 length) const;
			void				GetStringWidths(const char* stringArray[],
									const int32 lengthArray[],
									int32 numStrings,
									float widthArray[]) const;

			void				GetHeight(font_height* height) const;

			BFont&				operator=(const BFont& font);
			bool				operator==(const BFont& font) const;
			bool				operator!=(const BFont& font) const;

			void				PrintToStream() const;

private:
	friend struct BPrivate::FontAccess;

			uint16				fFaceID;
			uint16				fFace;
			float				fSize;
			float				fShear;
			float				fRotation;
			uint8				fSpacing;
			uint8				fEncoding;
			uint32				fFlags;
};


extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;


#endif	// _FONT_H
