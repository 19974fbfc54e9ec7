// SPDX-License-Identifier: MIT
/*
 * Failure lines of the display.
 */
#include "DisplayFailures.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <functional>

#include <Errors.h>

#include <DisplayBackend.h>


namespace BPrivate {


namespace {


bool
IsSet(const char* name)
{
	const char* value = getenv(name);
	return value != NULL && value[0] != '\0';
}


// A setting as the line shows it, its value cut to at most limit
// characters, so that the line stays one line whatever the environment
// holds.
std::string
Shown(const char* name, size_t limit)
{
	const char* value = getenv(name);
	std::string text = PrintableText(value != NULL ? value : "");
	if (text.size() > limit)
		text = text.substr(0, limit > 3 ? limit - 3 : 0) + "...";
	return std::string(name) + "=" + text;
}


struct Part {
	std::string		found;
	std::string		advice;
};


// What the graphical display found, and what to do about it.
Part
Graphical(status_t status, size_t limit)
{
	bool x11 = IsSet("DISPLAY");
	bool wayland = IsSet("WAYLAND_DISPLAY");
	switch (status) {
		case B_ENTRY_NOT_FOUND:
			if (x11 && wayland) {
				return {"nothing answers at " + Shown("DISPLAY", limit) + " or "
					+ Shown("WAYLAND_DISPLAY", limit), "fix them"};
			}
			if (x11) {
				return {"no X server answers at " + Shown("DISPLAY", limit),
					"start it or fix DISPLAY"};
			}
			return {"no compositor answers at "
				+ Shown("WAYLAND_DISPLAY", limit), "fix or unset it"};
		case B_UNSUPPORTED:
			if (x11 && !wayland) {
				return {"the X server at " + Shown("DISPLAY", limit)
					+ " has no 24-bit true colour", "use another one"};
			}
			return {Shown("WAYLAND_DISPLAY", limit) + " cannot serve windows",
				"use another compositor"};
		case B_NAME_NOT_FOUND:
			return {"this build has no graphical display", "use a terminal"};
		case B_NO_INIT:
			return {"no DISPLAY or WAYLAND_DISPLAY",
				"run it on a desktop or in a terminal"};
		default:
		{
			char text[48];
			snprintf(text, sizeof(text), "the graphical display failed (0x%08x)",
				(unsigned)status);
			return {text, "use a terminal"};
		}
	}
}


// What the terminal display found; no advice when it found no terminal, as
// the graphical display's then stands.
Part
Terminal(status_t status, size_t limit)
{
	if (status != B_UNSUPPORTED)
		return {"no terminal either", ""};
	std::string found = IsSet("TERM") ? Shown("TERM", limit) + " cannot draw it"
		: "TERM is unset";
	return {found, "fix TERM"};
}


// The first line of compose's that fits, trying shorter values in turn.
std::string
Fitted(const std::function<std::string(size_t)>& compose)
{
	std::string line;
	for (size_t limit = 24; limit >= 4; limit -= 4) {
		line = compose(limit);
		if (line.size() <= kMaxFailureLine)
			return line;
	}
	return CutText(line, kMaxFailureLine);
}


}	// namespace


std::string
NoDisplayLine(status_t graphical, status_t terminal)
{
	if (IsSettingError("sdl", graphical))
		return DisplayFailedLine("sdl", graphical);

	return Fitted([=](size_t limit) {
		Part shown = Graphical(graphical, limit);
		Part text = Terminal(terminal, limit);
		return "libbe: " + shown.found + ", and " + text.found + "; "
			+ (text.advice.empty() ? shown.advice : text.advice);
	});
}


std::string
DisplayFailedLine(const char* name, status_t status)
{
	std::string display = name;
	return Fitted([=](size_t limit) {
		std::string prefix = "libbe: the " + display + " display cannot start: ";
		Part part;
		if (display == "x11") {
			part = Graphical(status, limit);
			if (status == B_ENTRY_NOT_FOUND) {
				part = {"no X server answers at " + Shown("DISPLAY", limit),
					"start it or fix DISPLAY"};
			} else if (status == B_UNSUPPORTED) {
				part = {"the X server at " + Shown("DISPLAY", limit)
					+ " has no 24-bit true colour", "use another one"};
			} else if (status == B_NO_INIT)
				part = {"no DISPLAY", "run it on an X desktop"};
		} else if (display == "sdl") {
			if (status == B_BAD_VALUE) {
				return "libbe: " + Shown("SDL_VIDEODRIVER", limit)
					+ " is no window system; set it to x11 or wayland, or unset it";
			}
			part = Graphical(status, limit);
			if (status == B_NO_INIT)
				part.advice = "run it on a desktop";
		} else if (display == "terminal") {
			part = Terminal(status, limit);
			if (part.advice.empty())
				part = {"stdin and stdout are not a terminal", "run it in one"};
		} else {
			char text[40];
			snprintf(text, sizeof(text), "error 0x%08x", (unsigned)status);
			part = {text, "try LIBBE_DISPLAY=auto"};
		}
		return prefix + part.found + "; " + part.advice;
	});
}


std::string
ModuleFailedLine(const char* name, const std::string& path,
	const std::string& detail)
{
	return KitModuleFailedLine(std::string("libbe: the ") + name
		+ " display cannot start: ", path, detail);
}


std::string
KitModuleFailedLine(const std::string& prefix, const std::string& path,
	const std::string& detail)
{
	bool missing = access(path.c_str(), F_OK) != 0;
	std::string suffix = missing ? " is missing; reinstall" : "; reinstall";
	std::string what = missing ? path : detail;
	// The loader starts its words with the module's path, which the line
	// has said already by naming the display.
	if (!missing && what.compare(0, path.size() + 2, path + ": ") == 0)
		what.erase(0, path.size() + 2);
	what = PrintableText(what);
	// A path is told by its end, the loader's words by their start (the
	// library it could not find, the symbol it could not resolve).
	size_t room = kMaxFailureLine > prefix.size() + suffix.size() + 3
		? kMaxFailureLine - prefix.size() - suffix.size() : 3;
	if (what.size() > room) {
		what = missing ? "..." + what.substr(what.size() - (room - 3))
			: what.substr(0, room - 3) + "...";
	}
	return CutText(prefix + what + suffix, kMaxFailureLine);
}


std::string
UnknownDisplayLine()
{
	// The displays of this build, in the order auto tries them.
	std::string names = "auto";
	int32 count = 0;
	while (kDisplayBackends[count].name != NULL)
		count++;
	for (int32 i = 0; i < count; i++) {
		names += i + 1 < count ? ", " : " or ";
		names += kDisplayBackends[i].name;
	}
	return Fitted([names](size_t limit) {
		return "libbe: " + Shown("LIBBE_DISPLAY", limit) + " is no display; use "
			+ names;
	});
}


status_t
MoreTellingFailure(status_t first, status_t second)
{
	// The display that came furthest says the most: one that answered but
	// cannot serve, one that did not answer, one with nothing named, none
	// built. A failure of another kind is the most telling of all.
	auto rank = [](status_t status) {
		switch (status) {
			case B_NAME_NOT_FOUND:
				return 0;
			case B_NO_INIT:
				return 1;
			case B_ENTRY_NOT_FOUND:
				return 2;
			case B_UNSUPPORTED:
				return 3;
			default:
				return 4;
		}
	};
	return rank(second) > rank(first) ? second : first;
}


bool
IsSettingError(const char* name, status_t status)
{
	return strcmp(name, "sdl") == 0 && status == B_BAD_VALUE;
}


}	// namespace BPrivate
