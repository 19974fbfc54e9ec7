// SPDX-License-Identifier: MIT
/*
 * fontconfig, loaded when a face is first looked up through it. The system
 * faces come from their installed files without it (FontEngine.cpp), so a
 * program that draws only in them never loads fontconfig nor the XML
 * parser behind it, and does not pay for resolving them at every start.
 */
#ifndef FONT_CONFIG_LIBRARY_H
#define FONT_CONFIG_LIBRARY_H


#include <fontconfig/fontconfig.h>


namespace BPrivate {


struct FontConfigLibrary {
	decltype(&FcInitLoadConfigAndFonts)	initLoadConfigAndFonts;
	decltype(&FcConfigDestroy)			configDestroy;
	decltype(&FcConfigSubstitute)		configSubstitute;
	decltype(&FcDefaultSubstitute)		defaultSubstitute;
	decltype(&FcFontMatch)				fontMatch;
	decltype(&FcPatternCreate)			patternCreate;
	decltype(&FcPatternDestroy)			patternDestroy;
	decltype(&FcPatternAddString)		patternAddString;
	decltype(&FcPatternAddInteger)		patternAddInteger;
	decltype(&FcPatternAddBool)			patternAddBool;
	decltype(&FcPatternGetString)		patternGetString;
	decltype(&FcPatternGetInteger)		patternGetInteger;

	// Loaded at the first call, which the caller serialises; NULL when the
	// library or one of its functions is missing (then no face is found
	// through it, and a missing one is said as such).
	static	const FontConfigLibrary*	Get();
};


}	// namespace BPrivate


#endif	// FONT_CONFIG_LIBRARY_H
