// SPDX-License-Identifier: MIT
/*
 * The test driver: a user made of function calls.
 */
#include <TestDriver.h>

#include <string.h>

#include <DriverQueries.h>
#include <InputChannel.h>

#include "Desktop.h"


namespace BPrivate {


// Plays the part of a user against the default desktop. Pointer, key and close calls become
// DisplayEvents handed straight to Desktop, while named-view clicks, frame lookups and Sync() go
// through DriverQueries, bounded by the one timeout kept here.
TestDriver::TestDriver(bigtime_t timeout)
	:
	fTimeout(timeout)
{
}


// Shared by the three pointer calls, so they differ only in kind and button state.
static void
SendPointer(int32 kind, BPoint where, uint32 buttons, uint32 modifiers)
{
	DisplayEvent event;
	event.kind = kind;
	event.where = where;
	event.buttons = buttons;
	event.modifiers = modifiers;
	Desktop::Default().DispatchDriverEvent(event);
}


void
TestDriver::MouseDown(BPoint where, uint32 buttons, uint32 modifiers)
{
	SendPointer(kPointerDown, where, buttons, modifiers);
}


void
TestDriver::MouseUp(BPoint where, uint32 modifiers)
{
	// A release reports no buttons held, whichever button went down before.
	SendPointer(kPointerUp, where, 0, modifiers);
}


void
TestDriver::MouseMoved(BPoint where, uint32 buttons, uint32 modifiers)
{
	SendPointer(kPointerMoved, where, buttons, modifiers);
}


void
TestDriver::Click(BPoint where, uint32 modifiers)
{
	// Both events carry the same point and modifiers; no move is sent ahead of them.
	MouseDown(where, B_PRIMARY_MOUSE_BUTTON, modifiers);
	MouseUp(where, modifiers);
}


status_t
TestDriver::Click(const char* viewName)
{
	return DriverQueries::Default().ClickView(viewName, fTimeout);
}


// Parses the key before anything is sent, so a name ParseKey() rejects returns its error and
// dispatches no event.
status_t
TestDriver::_Key(const char* key, bool down, bool up)
{
	InputRequest request;
	status_t status = ParseKey(key, request);
	if (status != B_OK)
		return status;

	DisplayEvent event;
	event.key = request.key;
	event.modifiers = request.modifiers;
	memcpy(event.bytes, request.bytes, sizeof(event.bytes));
	// With both flags set, as from Key(), the press goes out before the release.
	if (down) {
		event.kind = kKeyDown;
		Desktop::Default().DispatchDriverEvent(event);
	}
	if (up) {
		event.kind = kKeyUp;
		Desktop::Default().DispatchDriverEvent(event);
	}
	return B_OK;
}


status_t
TestDriver::KeyDown(const char* key)
{
	return _Key(key, true, false);
}


status_t
TestDriver::KeyUp(const char* key)
{
	return _Key(key, false, true);
}


status_t
TestDriver::Key(const char* key)
{
	return _Key(key, true, true);
}


void
TestDriver::Close()
{
	DisplayEvent event;
	event.kind = kCloseRequested;
	Desktop::Default().DispatchDriverEvent(event);
}


status_t
TestDriver::Sync()
{
	return DriverQueries::Default().Sync(fTimeout);
}


status_t
TestDriver::ViewFrame(const char* viewName, BRect* frame)
{
	return DriverQueries::Default().GetViewFrame(viewName, frame, fTimeout);
}


BRect
TestDriver::ScreenFrame()
{
	return Desktop::Default().ScreenFrame();
}


}	// namespace BPrivate
