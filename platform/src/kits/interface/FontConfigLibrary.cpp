// SPDX-License-Identifier: MIT
/*
 * Loading fontconfig.
 */
#include "FontConfigLibrary.h"

#include <dlfcn.h>
#include <stddef.h>


namespace BPrivate {


namespace {


template<typename Function>
bool
Find(void* library, const char* name, Function* function)
{
	*function = (Function)dlsym(library, name);
	return *function != NULL;
}


bool
Load(FontConfigLibrary& calls)
{
	// Its own symbols stay to itself, as any library a program loads later.
	void* library = dlopen(LIBBE_FONTCONFIG_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
	if (library == NULL)
		return false;
	return Find(library, "FcInitLoadConfigAndFonts", &calls.initLoadConfigAndFonts)
		&& Find(library, "FcConfigDestroy", &calls.configDestroy)
		&& Find(library, "FcConfigSubstitute", &calls.configSubstitute)
		&& Find(library, "FcDefaultSubstitute", &calls.defaultSubstitute)
		&& Find(library, "FcFontMatch", &calls.fontMatch)
		&& Find(library, "FcPatternCreate", &calls.patternCreate)
		&& Find(library, "FcPatternDestroy", &calls.patternDestroy)
		&& Find(library, "FcPatternAddString", &calls.patternAddString)
		&& Find(library, "FcPatternAddInteger", &calls.patternAddInteger)
		&& Find(library, "FcPatternAddBool", &calls.patternAddBool)
		&& Find(library, "FcPatternGetString", &calls.patternGetString)
		&& Find(library, "FcPatternGetInteger", &calls.patternGetInteger);
}


}	// namespace


const FontConfigLibrary*
FontConfigLibrary::Get()
{
	// Loaded once for the process and kept: the library is never unloaded.
	static FontConfigLibrary sCalls;
	static bool sLoaded = Load(sCalls);
	return sLoaded ? &sCalls : NULL;
}


}	// namespace BPrivate
