// SPDX-License-Identifier: MIT
/*
 * Display backends built as modules: shared objects installed beside the
 * program (lib/libbe/display-<name>.so) that the interface kit loads only
 * when their display is tried, so that the headless and terminal displays
 * do not load a window system's libraries, nor a graphical start
 * ncurses. The accessibility module (accessibility.so) lives in the same
 * folder and is loaded the same way. A module shows one symbol,
 * libbe_display_module_factory(), and
 * calls nothing of the program but the kernel kit's thread functions
 * (platform/src/backend/DisplayModule.list); the C++ runtime in it is its
 * own.
 */
#ifndef _DISPLAY_MODULE_H
#define _DISPLAY_MODULE_H


#include <string>

#include <DisplayBackend.h>


// A module's entry: its factory.
extern "C" BPrivate::display_backend_factory libbe_display_module_factory();


namespace BPrivate {


typedef display_backend_factory (*display_module_entry)();

const char* const kDisplayModuleEntry = "libbe_display_module_factory";


// Where the module file is taken from: the module folder beside the
// program's own (as installed, ../lib/libbe from bin/), or where the
// modules were installed when there is none there.
std::string		display_module_path(const char* file);

// Loads the module file (a name display_module_path() places, or a path)
// once per process, where it stays, and returns its factory. NULL when
// there is none, with *error set to B_MISSING_LIBRARY (no such file, or it
// does not load: *detail gets the loader's words) or B_MISSING_SYMBOL (it
// is no display module).
display_backend_factory	load_display_module(const char* file,
							status_t* error, std::string* detail);

// The same for any module of the kit in that folder (the accessibility
// module, AccessibilityModule.h): the address of its symbol name, NULL with
// the errors above.
void*			load_module_symbol(const char* file, const char* name,
					status_t* error, std::string* detail);


}	// namespace BPrivate


#endif	// _DISPLAY_MODULE_H
