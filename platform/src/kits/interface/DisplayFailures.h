// SPDX-License-Identifier: MIT
/*
 * The one line a process prints when it cannot show its windows at all:
 * what was tried, what failed, and what the user can do, in at most 100
 * characters. Made from the reasons the backends gave (the statuses their
 * factories return) and the settings they read.
 *
 * The reasons: the window systems' displays return B_NO_INIT when their
 * setting (WAYLAND_DISPLAY, DISPLAY) names nothing, B_ENTRY_NOT_FOUND when
 * nothing answers there, and B_UNSUPPORTED for a compositor or X server
 * that cannot serve the kit's windows (no xdg-shell or shared memory; no
 * 24-bit true colour); the "terminal" display B_NO_INIT when standard
 * input and output are not one terminal and B_UNSUPPORTED when TERM names
 * none it can draw on.
 */
#ifndef DISPLAY_FAILURES_H
#define DISPLAY_FAILURES_H


#include <string>

#include <FailureLine.h>
#include <SupportDefs.h>


namespace BPrivate {


// Why each display LIBBE_DISPLAY=auto tried could not start; B_NAME_NOT_FOUND
// for one this build does not have.
struct DisplayAttempts {
	status_t		wayland = B_NAME_NOT_FOUND;
	status_t		x11 = B_NAME_NOT_FOUND;
	status_t		terminal = B_NAME_NOT_FOUND;

	// The reason of the display of that name; others are not told.
	void			Record(const char* name, status_t status);
};


// LIBBE_DISPLAY=auto: no display could start. Names each that was tried,
// what it found and what to do.
std::string		NoDisplayLine(const DisplayAttempts& attempts);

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

}	// namespace BPrivate


#endif	// DISPLAY_FAILURES_H
