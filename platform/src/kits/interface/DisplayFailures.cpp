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


// What the wayland display found, and what to do about it.
Part
Wayland(status_t status, size_t limit)
{
	switch (status) {
		case B_ENTRY_NOT_FOUND:
			return {"no compositor answers at " + Shown("WAYLAND_DISPLAY", limit),
				"fix or unset it"};
		case B_UNSUPPORTED:
			return {Shown("WAYLAND_DISPLAY", limit) + " cannot serve windows",
				"use another compositor"};
		case B_NO_INIT:
			return {"no WAYLAND_DISPLAY", "run it on a Wayland desktop"};
		default:
		{
			char text[48];
			snprintf(text, sizeof(text), "the wayland display failed (0x%08x)",
				(unsigned)status);
			return {text, "use another display"};
		}
	}
}


// What the x11 display found, and what to do about it.
Part
X11(status_t status, size_t limit)
{
	switch (status) {
		case B_ENTRY_NOT_FOUND:
			return {"no X server answers at " + Shown("DISPLAY", limit),
				"start it or fix DISPLAY"};
		case B_UNSUPPORTED:
			return {"the X server at " + Shown("DISPLAY", limit)
				+ " has no 24-bit true colour", "use another one"};
		case B_NO_INIT:
			return {"no DISPLAY", "run it on an X desktop"};
		default:
		{
			char text[48];
			snprintf(text, sizeof(text), "the x11 display failed (0x%08x)",
				(unsigned)status);
			return {text, "use another display"};
		}
	}
}


// Whether a window system's display was named a host to try.
bool
Tried(status_t status)
{
	return status != B_NO_INIT && status != B_NAME_NOT_FOUND;
}


// What the window systems' displays found, and what to do about it.
Part
Graphical(status_t wayland, status_t x11, size_t limit)
{
	if (!Tried(wayland) && !Tried(x11)) {
		if (wayland == B_NAME_NOT_FOUND && x11 == B_NAME_NOT_FOUND)
			return {"this build has no graphical display", "use a terminal"};
		return {"no DISPLAY or WAYLAND_DISPLAY",
			"run it on a desktop or in a terminal"};
	}
	if (!Tried(x11))
		return Wayland(wayland, limit);
	if (!Tried(wayland))
		return X11(x11, limit);
	if (wayland == B_ENTRY_NOT_FOUND && x11 == B_ENTRY_NOT_FOUND) {
		return {"nothing answers at " + Shown("WAYLAND_DISPLAY", limit) + " or "
			+ Shown("DISPLAY", limit), "fix them"};
	}
	// The one that came further tells what to do, the other is named.
	bool waylandFurther = wayland != B_ENTRY_NOT_FOUND;
	Part further = waylandFurther ? Wayland(wayland, limit) : X11(x11, limit);
	const char* other = waylandFurther ? "DISPLAY" : "WAYLAND_DISPLAY";
	return {further.found + ", " + Shown(other, limit) + " neither",
		further.advice};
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


void
DisplayAttempts::Record(const char* name, status_t status)
{
	if (strcmp(name, "wayland") == 0)
		wayland = status;
	else if (strcmp(name, "x11") == 0)
		x11 = status;
	else if (strcmp(name, "terminal") == 0)
		terminal = status;
}


std::string
NoDisplayLine(const DisplayAttempts& attempts)
{
	auto compose = [=](size_t limit, bool terminal) {
		Part shown = Graphical(attempts.wayland, attempts.x11, limit);
		Part text = Terminal(attempts.terminal, limit);
		if (!terminal)
			return "libbe: " + shown.found + "; " + shown.advice;
		return "libbe: " + shown.found + ", and " + text.found + "; "
			+ (text.advice.empty() ? shown.advice : text.advice);
	};
	// Where both window systems had something to say and the line cannot
	// hold that there is no terminal besides, the terminal goes: on a
	// desktop, the desktop is what matters.
	if (compose(4, true).size() > kMaxFailureLine
		&& attempts.terminal != B_UNSUPPORTED) {
		return Fitted([=](size_t limit) { return compose(limit, false); });
	}
	return Fitted([=](size_t limit) { return compose(limit, true); });
}


std::string
DisplayFailedLine(const char* name, status_t status)
{
	std::string display = name;
	return Fitted([=](size_t limit) {
		std::string prefix = "libbe: the " + display + " display cannot start: ";
		Part part;
		if (display == "x11")
			part = X11(status, limit);
		else if (display == "wayland") {
			part = Wayland(status, limit);
			if (status == B_ENTRY_NOT_FOUND)
				part.advice = "fix it";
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


}	// namespace BPrivate
