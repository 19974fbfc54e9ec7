// SPDX-License-Identifier: MIT
/*
 * The one line a process prints when it cannot show its windows at all:
 * what was tried, what failed, and what the user can do, in at most 100
 * characters. Made from the reasons the backends gave (the statuses their
 * factories return) and the settings they read.
 *
 * The reasons: the graphical displays ("x11", "sdl") return B_NO_INIT
 * when DISPLAY (and for sdl WAYLAND_DISPLAY) name nothing,
 * B_ENTRY_NOT_FOUND when nothing answers there, B_UNSUPPORTED for a
 * server or compositor that cannot serve windows, and (sdl) B_BAD_VALUE
 * for an SDL_VIDEODRIVER that is no window system; the
 * "terminal" display B_NO_INIT when standard input and output are not one
 * terminal and B_UNSUPPORTED when TERM names none it can draw on.
 */
#ifndef DISPLAY_FAILURES_H
#define DISPLAY_FAILURES_H


#include <string>

#include <FailureLine.h>
#include <SupportDefs.h>


namespace BPrivate {


// LIBBE_DISPLAY=auto: neither display could start. A status of B_NAME_NOT_FOUND
// stands for a display this build does not have; graphical is the most
// telling of the graphical displays' (MoreTellingFailure()).
std::string		NoDisplayLine(status_t graphical, status_t terminal);

// LIBBE_DISPLAY named the display (its name), which could not start.
std::string		DisplayFailedLine(const char* name, status_t status);

// The display's module (at path) is missing or does not load (the
// loader's words in detail).
std::string		ModuleFailedLine(const char* name, const std::string& path,
					const std::string& detail);
// The same for another module of the kit, after prefix ("libbe: ...: ").
std::string		KitModuleFailedLine(const std::string& prefix,
					const std::string& path, const std::string& detail);

// LIBBE_DISPLAY names no display there is.
std::string		UnknownDisplayLine();

// Of two graphical displays' reasons, the one that tells the user more.
status_t		MoreTellingFailure(status_t first, status_t second);

// Whether a backend's status ends the search for a display at once, since
// the user's own setting is wrong (SDL_VIDEODRIVER).
bool			IsSettingError(const char* name, status_t status);


}	// namespace BPrivate


#endif	// DISPLAY_FAILURES_H
