// SPDX-License-Identifier: MIT
/*
 * The font engine behind BFont and the painter: finds face files (the
 * system faces where they are installed, anything else through fontconfig),
 * rasterises with FreeType, and caches hinted glyphs. It knows
 * nothing about views or framebuffers, so any backend (a terminal one, too)
 * can ask it for widths.
 */
#ifndef _FONT_ENGINE_H
#define _FONT_ENGINE_H


#include <SupportDefs.h>

#include <Font.h>


namespace BPrivate {


// One rasterised glyph: 8-bit coverage, placed relative to the pen on the
// baseline. The pixels stay valid as long as the engine lives.
struct GlyphImage {
	int32			left;		// pen x to the first column
	int32			top;		// baseline to the first row, upwards
	int32			width;
	int32			height;
	int32			bytesPerRow;
	const uint8*	coverage;
	int32			advance;	// whole pixels
};


// What the engine's users need of BFont beyond its public face.
struct FontAccess {
	// A font of the given face at the given size, with every other setting
	// as a new BFont has it.
	static BFont
	Make(uint16 faceID, uint16 face, float size)
	{
		BFont font;
		font.fFaceID = faceID;
		font.fFace = face;
		font.fSize = size;
		return font;
	}

	static uint16
	FaceID(const BFont& font)
	{
		return font.fFaceID;
	}
};


// Called for each glyph of a string with the pen offset from the start.
typedef void (*glyph_visitor)(const GlyphImage& glyph, int32 penX,
	void* cookie);


class FontEngine {
public:
	// The face ids the system fonts are built with.
	enum {
		kPlainFace	= 0,
		kBoldFace	= 1,
		kFixedFace	= 2
	};

	static	FontEngine&			Default();

	// Finds or registers the face for a family and style; fails with
	// B_NAME_NOT_FOUND when no installed file has exactly that family.
			status_t			FindFace(const char* family, const char* style,
									uint16* _faceID);
			// The face of a family closest to the given face bits.
			status_t			FindFace(const char* family, uint16 face,
									uint16* _faceID);
			status_t			GetFamilyAndStyle(uint16 faceID,
									font_family* family,
									font_style* style);
			uint16				FaceBits(uint16 faceID);

			void				GetHeight(uint16 faceID, float size,
									font_height* height);
			float				StringWidth(uint16 faceID, float size,
									const char* string, int32 length);

			// Visits every glyph of the string in drawing order, holding the
			// engine's lock; returns the total advance.
			int32				VisitGlyphs(uint16 faceID, float size,
									bool antialiased, const char* string,
									int32 length, glyph_visitor visitor,
									void* cookie);

			// Whether the face's file could be loaded. Text in a face that
			// failed still measures (with rough fixed metrics) and draws
			// nothing, after one line on stderr.
			bool				IsUsable(uint16 faceID);

private:
								FontEngine();
								~FontEngine();
								FontEngine(const FontEngine&) = delete;
			FontEngine&			operator=(const FontEngine&) = delete;

			struct Data;
			Data*				fData;
};


}	// namespace BPrivate


#endif	// _FONT_ENGINE_H
