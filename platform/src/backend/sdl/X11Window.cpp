// SPDX-License-Identifier: MIT
/*
 * EWMH requests SDL does not make.
 */
#include "X11Window.h"

#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>

#include <SDL_syswm.h>
#include <X11/Xatom.h>


namespace BPrivate {


#if defined(SDL_VIDEO_DRIVER_X11)


namespace {


struct Target {
	Display*	display = NULL;
	Window		window = 0;
	Window		root = 0;
};


bool
GetTarget(SDL_Window* window, Target* target)
{
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (window == NULL || !SDL_GetWindowWMInfo(window, &info)
		|| info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == NULL) {
		return false;
	}
	target->display = info.info.x11.display;
	target->window = info.info.x11.window;
	target->root = DefaultRootWindow(target->display);
	return true;
}


bool
HasProperty(const Target& target, Atom property)
{
	Atom type = 0;
	int format = 0;
	unsigned long count = 0, after = 0;
	unsigned char* data = NULL;
	bool found = XGetWindowProperty(target.display, target.window, property, 0,
		4, False, AnyPropertyType, &type, &format, &count, &after, &data)
			== Success && type != 0;
	if (data != NULL)
		XFree(data);
	return found;
}


int
IgnoreError(Display* /*display*/, XErrorEvent* /*error*/)
{
	return 0;
}


// Whether a manager that follows EWMH runs: one that has gone leaves its
// properties behind, so its check window must still be there too.
bool
ManagerRuns(const Target& target)
{
	Display* display = target.display;
	Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
	Atom type = 0;
	int format = 0;
	unsigned long count = 0, after = 0;
	unsigned char* data = NULL;
	if (XGetWindowProperty(display, target.root, check, 0, 1, False,
			XA_WINDOW, &type, &format, &count, &after, &data) != Success
		|| data == NULL || count != 1 || format != 32) {
		if (data != NULL)
			XFree(data);
		return false;
	}
	Window manager = *(Window*)data;
	XFree(data);
	data = NULL;
	// The manager's own window says the same, unless it is a leftover, and
	// then it may be gone: the error that would be is expected.
	Window checked = 0;
	XSync(display, False);
	XErrorHandler previous = XSetErrorHandler(IgnoreError);
	if (XGetWindowProperty(display, manager, check, 0, 1, False, XA_WINDOW,
			&type, &format, &count, &after, &data) == Success && data != NULL
		&& count == 1 && format == 32) {
		checked = *(Window*)data;
	}
	XSync(display, False);
	XSetErrorHandler(previous);
	if (data != NULL)
		XFree(data);
	return checked == manager;
}


// Whether the running manager lists the request in _NET_SUPPORTED.
bool
ManagerSupports(const Target& target, const char* request)
{
	if (!ManagerRuns(target))
		return false;

	Display* display = target.display;
	Atom type = 0;
	int format = 0;
	unsigned long count = 0, after = 0;
	unsigned char* data = NULL;
	Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
	Atom wanted = XInternAtom(display, request, False);
	bool found = false;
	if (XGetWindowProperty(display, target.root, supported, 0, 4096, False,
			XA_ATOM, &type, &format, &count, &after, &data) == Success
		&& data != NULL && format == 32) {
		Atom* atoms = (Atom*)data;
		for (unsigned long i = 0; i < count && !found; i++)
			found = atoms[i] == wanted;
	}
	if (data != NULL)
		XFree(data);
	return found;
}


void
SendToRoot(const Target& target, Atom type, long first, long second)
{
	XEvent event = {};
	event.xclient.type = ClientMessage;
	event.xclient.window = target.window;
	event.xclient.message_type = type;
	event.xclient.format = 32;
	event.xclient.data.l[0] = first;
	event.xclient.data.l[1] = second;
	XSendEvent(target.display, target.root, False,
		SubstructureRedirectMask | SubstructureNotifyMask, &event);
}


int64_t
NowMilliseconds()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}


struct StampWanted {
	Window		window;
	Atom		property;
};


Bool
IsStamp(Display* /*display*/, XEvent* event, XPointer argument)
{
	const StampWanted* wanted = (const StampWanted*)argument;
	return event->type == PropertyNotify
		&& event->xproperty.window == wanted->window
		&& event->xproperty.atom == wanted->property;
}


// The server's time now: the time of a property change, the one way X has
// to tell it. SDL selects property changes on its windows.
Time
ServerTime(const Target& target)
{
	StampWanted wanted = {target.window,
		XInternAtom(target.display, "_LIBBE_TIME_STAMP", False)};
	XChangeProperty(target.display, target.window, wanted.property, XA_STRING,
		8, PropModeAppend, (const unsigned char*)"", 0);
	XEvent event;
	XIfEvent(target.display, &event, IsStamp, (XPointer)&wanted);
	return event.xproperty.time;
}


}	// namespace


bool
X11LearnFrameExtents(SDL_Window* window, int timeoutMs)
{
	Target target;
	if (!GetTarget(window, &target))
		return false;
	Atom extents = XInternAtom(target.display, "_NET_FRAME_EXTENTS", False);
	if (HasProperty(target, extents))
		return true;
	// Without a manager the window goes exactly where it asks to.
	if (!ManagerRuns(target))
		return true;
	if (!ManagerSupports(target, "_NET_REQUEST_FRAME_EXTENTS"))
		return false;

	SendToRoot(target, XInternAtom(target.display,
		"_NET_REQUEST_FRAME_EXTENTS", False), 0, 0);
	XFlush(target.display);
	int64_t deadline = NowMilliseconds() + timeoutMs;
	while (true) {
		SDL_PumpEvents();
		if (HasProperty(target, extents)) {
			// Its PropertyNotify came before the answer: SDL reads it now.
			SDL_PumpEvents();
			return true;
		}
		int64_t left = deadline - NowMilliseconds();
		if (left <= 0)
			return false;
		struct pollfd connection = {ConnectionNumber(target.display), POLLIN,
			0};
		poll(&connection, 1, (int)left);
	}
}


bool
X11ManagerActivates(SDL_Window* window)
{
	Target target;
	return GetTarget(window, &target)
		&& ManagerSupports(target, "_NET_ACTIVE_WINDOW");
}


void
X11ActivateWindow(SDL_Window* window, uint32 timestamp)
{
	Target target;
	if (!GetTarget(window, &target))
		return;
	Time when = timestamp != 0 ? timestamp : ServerTime(target);

	long userTime = (long)when;
	XChangeProperty(target.display, target.window,
		XInternAtom(target.display, "_NET_WM_USER_TIME", False), XA_CARDINAL,
		32, PropModeReplace, (const unsigned char*)&userTime, 1);
	// 1: a request of the application itself, which the manager weighs
	// against the user's last input by its timestamp.
	SendToRoot(target, XInternAtom(target.display, "_NET_ACTIVE_WINDOW",
		False), 1, (long)when);
	XFlush(target.display);
}


void
X11SetStartupID(SDL_Window* window, const std::string& id)
{
	Target target;
	if (!GetTarget(window, &target) || id.empty())
		return;
	XChangeProperty(target.display, target.window,
		XInternAtom(target.display, "_NET_STARTUP_ID", False),
		XInternAtom(target.display, "UTF8_STRING", False), 8, PropModeReplace,
		(const unsigned char*)id.data(), (int)id.size());
}


void
X11CompleteStartup(SDL_Window* window, const std::string& id)
{
	Target target;
	if (!GetTarget(window, &target) || id.empty())
		return;

	// A value with a space, a quote or a backslash in it is quoted.
	std::string value;
	bool quoted = id.find_first_of(" \"\\") != std::string::npos;
	for (char c : id) {
		if (quoted && (c == '"' || c == '\\'))
			value += '\\';
		value += c;
	}
	if (quoted)
		value = "\"" + value + "\"";
	std::string text = "remove: ID=" + value;
	// The message goes in pieces of 20 bytes, the last ending in a NUL.
	text += '\0';

	Atom begin = XInternAtom(target.display, "_NET_STARTUP_INFO_BEGIN", False);
	Atom more = XInternAtom(target.display, "_NET_STARTUP_INFO", False);
	for (size_t offset = 0; offset < text.size(); offset += 20) {
		XEvent event = {};
		event.xclient.type = ClientMessage;
		event.xclient.window = target.window;
		event.xclient.message_type = offset == 0 ? begin : more;
		event.xclient.format = 8;
		memcpy(event.xclient.data.b, text.data() + offset,
			std::min<size_t>(20, text.size() - offset));
		XSendEvent(target.display, target.root, False, PropertyChangeMask,
			&event);
	}
	XFlush(target.display);
}


#else	// SDL_VIDEO_DRIVER_X11


void
X11SetStartupID(SDL_Window* /*window*/, const std::string& /*id*/)
{
}


void
X11CompleteStartup(SDL_Window* /*window*/, const std::string& /*id*/)
{
}


bool
X11LearnFrameExtents(SDL_Window* /*window*/, int /*timeoutMs*/)
{
	return false;
}


bool
X11ManagerActivates(SDL_Window* /*window*/)
{
	return false;
}


void
X11ActivateWindow(SDL_Window* /*window*/, uint32 /*timestamp*/)
{
}


#endif	// SDL_VIDEO_DRIVER_X11


uint32
StartupTime(const std::string& id)
{
	size_t at = id.rfind("_TIME");
	if (at == std::string::npos)
		return 0;
	const char* digits = id.c_str() + at + 5;
	if (*digits < '0' || *digits > '9')
		return 0;
	char* end = NULL;
	unsigned long long time = strtoull(digits, &end, 10);
	// A time is 32 bits and ends the id.
	if (*end != '\0' || time > 0xffffffffULL)
		return 0;
	return (uint32)time;
}


}	// namespace BPrivate
