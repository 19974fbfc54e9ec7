// SPDX-License-Identifier: MIT
/*
 * The seat's pointer and keyboard.
 */
#include "WaylandSeat.h"

#include <linux/input-event-codes.h>
#include <math.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <wayland-client.h>

#include <InterfaceDefs.h>

#include "KeyCodes.h"
#include "WaylandCursor.h"
#include "WaylandKeymap.h"
#include "WaylandWindow.h"


namespace BPrivate {


namespace {


// wl_pointer.release and wl_keyboard.release came with wl_seat 3,
// repeat_info with 4.
const uint32 kReleaseVersion = 3;


bigtime_t
Now()
{
	// Monotonic, so that setting the system's clock does not change the time between two presses,
	// which the button state is given with each press. The result is in microseconds.
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}


uint32
ButtonFor(uint32 button)
{
	switch (button) {
		case BTN_LEFT:
			return B_PRIMARY_MOUSE_BUTTON;
		case BTN_RIGHT:
			return B_SECONDARY_MOUSE_BUTTON;
		case BTN_MIDDLE:
			return B_TERTIARY_MOUSE_BUTTON;
		default:
			// 0 stands for a button the kit does not know; _Button() drops its presses and
			// releases.
			return 0;
	}
}


// A surface position in device pixels, within what the kit's coordinates
// hold.
int32
DevicePixel(double logical, int32 scale)
{
	// Rounded down rather than toward zero, so a position just left of the surface stays outside
	// it: -0.25 at scale 2 is -0.5 and becomes -1, where a plain cast would give pixel 0.
	double pixel = floor(logical * scale);
	return (int32)std::clamp(pixel, -1e6, 1e6);
}


}	// namespace


bigtime_t
KeyRepeat::Interval() const
{
	// In microseconds: a rate of 25 gives 40000. 0 means that keys do not repeat, which callers
	// must test before setting a timer.
	return rate > 0 ? 1000000 / rate : 0;
}


KeyRepeat
key_repeat_for(int32 rate, int32 delay)
{
	KeyRepeat repeat;
	// Faster than a thousand a second is no keyboard's; a negative rate is
	// none.
	repeat.rate = std::clamp(rate, 0, 1000);
	// In milliseconds, so at most ten seconds; _Key() turns it into microseconds for the timer.
	repeat.delay = std::clamp(delay, 0, 10000);
	return repeat;
}


// Follows one wl_seat and turns its events into the kit's. The pointer and keyboard are made only
// once the seat announces them in _SetCapabilities(). Windows are remembered by ID and looked up
// through the owner at each event, so no pointer to a window is held between events. The owner,
// the cursor and the seat must outlive this object, and the listeners get this as their data, so
// it must not move.
WaylandSeat::WaylandSeat(wl_seat* seat, Owner& owner, WaylandCursor& cursor,
	int32 scale)
	:
	fSeat(seat),
	fOwner(owner),
	fCursor(cursor),
	fScale(scale),
	fLastInputSerial(0),
	fPointer(NULL),
	fPointerWindow(kNoHostWindow),
	fPointerX(0),
	fPointerY(0),
	fPressPart(kPartNone),
	fKeyboard(NULL),
	fKeyWindow(kNoHostWindow),
	fKeymapFD(-1),
	fKeymapFormat(0),
	fKeymapSize(0),
	fModifierMask{},
	fRepeatKey(0),
	fRepeatTimer(0)
{
	static const wl_seat_listener kSeatListener = {_Capabilities, _Name};
	wl_seat_add_listener(fSeat, &kSeatListener, this);
}


WaylandSeat::~WaylandSeat()
{
	// The seat itself is the connection's, which destroys it at once.
	_ReleasePointer();
	// Also cancels the repeat timer, whose callback holds this.
	_ReleaseKeyboard();
	// A keymap that was received but never needed is still unread, and its descriptor still open.
	if (fKeymapFD >= 0)
		close(fKeymapFD);
}


// Drops what refers to a window that is going away. The button state, the keys held and the repeat
// belong to the window that had the focus, and must not carry over to the next. Other windows'
// focus is left alone.
void
WaylandSeat::Forget(host_window_id window)
{
	if (fPointerWindow == window) {
		fPointerWindow = kNoHostWindow;
		fPressPart = kPartNone;
		fButtons.Reset();
	}
	if (fKeyWindow == window) {
		fKeyWindow = kNoHostWindow;
		fXkb.ForgetKeysDown();
		_StopRepeat();
	}
}


void
WaylandSeat::_Capabilities(void* data, wl_seat* /*seat*/,
	uint32_t capabilities)
{
	((WaylandSeat*)data)->_SetCapabilities(capabilities);
}


// Empty, but it must exist: libwayland aborts when an event arrives whose listener entry is NULL.
// The same holds for the empty pointer handlers below.
void
WaylandSeat::_Name(void* /*data*/, wl_seat* /*seat*/, const char* /*name*/)
{
}


void
WaylandSeat::_SetCapabilities(uint32 capabilities)
{
	// Static, because libwayland keeps the address of a listener rather than a copy of it.
	static const wl_pointer_listener kPointerListener = {_PointerEnter,
		_PointerLeave, _PointerMotion, _PointerButton, _PointerAxis,
		_PointerFrame, _PointerAxisSource, _PointerAxisStop,
		_PointerAxisDiscrete, _PointerAxisValue120};
	static const wl_keyboard_listener kKeyboardListener = {_KeyboardKeymap,
		_KeyboardEnter, _KeyboardLeave, _KeyboardKey, _KeyboardModifiers,
		_KeyboardRepeatInfo};

	bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
	// The seat sends its whole set of capabilities at each change, so a pointer that is already
	// there is kept; getting another would deliver each event twice. The keyboard is treated
	// alike.
	if (pointer && fPointer == NULL) {
		fPointer = wl_seat_get_pointer(fSeat);
		if (fPointer != NULL)
			wl_pointer_add_listener(fPointer, &kPointerListener, this);
	} else if (!pointer)
		_ReleasePointer();

	bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
	if (keyboard && fKeyboard == NULL) {
		fKeyboard = wl_seat_get_keyboard(fSeat);
		if (fKeyboard != NULL)
			wl_keyboard_add_listener(fKeyboard, &kKeyboardListener, this);
	} else if (!keyboard)
		_ReleaseKeyboard();
}


void
WaylandSeat::_ReleasePointer()
{
	if (fPointer == NULL)
		return;
	// The release request tells the compositor that the object is gone; older versions lack it,
	// and there only the client's side can be destroyed.
	if (wl_pointer_get_version(fPointer) >= kReleaseVersion)
		wl_pointer_release(fPointer);
	else
		wl_pointer_destroy(fPointer);
	fPointer = NULL;
	fPointerWindow = kNoHostWindow;
	fPressPart = kPartNone;
	fButtons.Reset();
}


void
WaylandSeat::_ReleaseKeyboard()
{
	if (fKeyboard == NULL)
		return;
	// Before the keyboard goes, since no release or leave event will come any more to end a
	// repeat.
	_StopRepeat();
	if (wl_keyboard_get_version(fKeyboard) >= kReleaseVersion)
		wl_keyboard_release(fKeyboard);
	else
		wl_keyboard_destroy(fKeyboard);
	fKeyboard = NULL;
	fKeyWindow = kNoHostWindow;
	fXkb.ForgetKeysDown();
}


// #pragma mark - Pointer


void
WaylandSeat::_PointerEnter(void* data, wl_pointer* pointer, uint32_t serial,
	wl_surface* surface, int32_t x, int32_t y)
{
	WaylandSeat* seat = (WaylandSeat*)data;
	WaylandWindow* window = seat->fOwner.WindowFor(surface);
	// The surface may be none of the owner's windows; with kNoHostWindow the motions and buttons
	// that follow are ignored.
	seat->fPointerWindow = window != NULL ? window->ID() : kNoHostWindow;
	seat->fPressPart = kPartNone;
	seat->fButtons.Reset();
	if (window == NULL)
		return;
	// The compositor leaves the cursor undefined on entering a surface and accepts a new one only
	// with this event's serial, so it is set at every enter.
	seat->fCursor.Show(pointer, serial);
	seat->_PointerAt(wl_fixed_to_double(x), wl_fixed_to_double(y));
}


void
WaylandSeat::_PointerLeave(void* data, wl_pointer* /*pointer*/,
	uint32_t /*serial*/, wl_surface* /*surface*/)
{
	WaylandSeat* seat = (WaylandSeat*)data;
	// Done while fPointerWindow still names the window, or its close box would go on being drawn
	// as pressed.
	if (WaylandWindow* window = seat->fOwner.WindowWithID(seat->fPointerWindow))
		window->SetClosePressed(false);
	seat->fPointerWindow = kNoHostWindow;
	seat->fPressPart = kPartNone;
	seat->fButtons.Reset();
}


void
WaylandSeat::_PointerMotion(void* data, wl_pointer* /*pointer*/,
	uint32_t /*time*/, int32_t x, int32_t y)
{
	((WaylandSeat*)data)->_PointerAt(wl_fixed_to_double(x),
		wl_fixed_to_double(y));
}


void
WaylandSeat::_PointerAt(double x, double y)
{
	// Stored before anything else, as a button event carries no position and _Button() uses this
	// one.
	fPointerX = DevicePixel(x, fScale);
	fPointerY = DevicePixel(y, fScale);
	WaylandWindow* window = fOwner.WindowWithID(fPointerWindow);
	if (window == NULL)
		return;
	// Where the press began decides who gets the motion, not where the pointer is now. A drag out
	// of the content therefore still reaches the kit, while one that began on the tab or border
	// does not.
	switch (fPressPart) {
		case kPartCloseBox:
			// Held down, the box shows whether a release would close.
			window->SetClosePressed(window->PartAt(fPointerX, fPointerY)
				== kPartCloseBox);
			return;
		case kPartTab:
		case kPartBorder:
			return;
		default:
			// Over the frame too, so that the kit sees the pointer leave
			// the content.
			_DispatchPointer(kPointerMoved, window);
			return;
	}
}


void
WaylandSeat::_PointerButton(void* data, wl_pointer* /*pointer*/,
	uint32_t serial, uint32_t /*time*/, uint32_t button, uint32_t state)
{
	((WaylandSeat*)data)->_Button(serial, button,
		state == WL_POINTER_BUTTON_STATE_PRESSED);
}


void
WaylandSeat::_Button(uint32 serial, uint32 button, bool pressed)
{
	WaylandWindow* window = fOwner.WindowWithID(fPointerWindow);
	uint32 which = ButtonFor(button);
	if (window == NULL || which == 0)
		return;

	if (pressed) {
		// Taken from presses alone, of buttons here and of keys in _Key(); releases leave it as it
		// is.
		fLastInputSerial = serial;
		// Only presses in the content are counted in fButtons, so a count above zero means one is
		// still held there. A second button pressed then goes to the content too, even with the
		// pointer over the tab by now.
		if (fButtons.Buttons() == 0)
			fPressPart = window->PartAt(fPointerX, fPointerY);
		switch (fPressPart) {
			case kPartContent:
			{
				int32 clicks = fButtons.Press(which,
					BPoint(fPointerX, fPointerY), Now());
				_DispatchPointer(kPointerDown, window, clicks);
				return;
			}
			case kPartTab:
			case kPartBorder:
				// Other buttons do nothing here, but leave fPressPart set, which keeps motion from
				// the kit until the release.
				if (which == B_PRIMARY_MOUSE_BUTTON) {
					// The compositor has the pointer until the move ends,
					// release included.
					fPressPart = kPartNone;
					window->BeginMove(fSeat, serial);
				}
				return;
			case kPartCloseBox:
				if (which == B_PRIMARY_MOUSE_BUTTON)
					window->SetClosePressed(true);
				else
					fPressPart = kPartNone;
				return;
			default:
				return;
		}
	}

	// Copied, as fPressPart is cleared below before the part is acted on.
	window_part part = fPressPart;
	if (part == kPartContent) {
		// Released before the event is sent, so that kPointerUp carries the buttons still down.
		// With two held, the first release leaves the press in the content and the second ends it.
		fButtons.Release(which);
		_DispatchPointer(kPointerUp, window);
		if (fButtons.Buttons() == 0)
			fPressPart = kPartNone;
		return;
	}
	fPressPart = kPartNone;
	if (part == kPartCloseBox && which == B_PRIMARY_MOUSE_BUTTON) {
		window->SetClosePressed(false);
		// Only a release on the box closes; moving off it before letting go cancels. The window is
		// not closed here: the kit gets a request and decides.
		if (window->PartAt(fPointerX, fPointerY) == kPartCloseBox) {
			DisplayEvent event;
			event.kind = kCloseRequested;
			event.window = window->ID();
			fOwner.Dispatch(event);
		}
	}
}


void
WaylandSeat::_DispatchPointer(int32 kind, WaylandWindow* window, int32 clicks)
{
	DisplayEvent event;
	event.kind = kind;
	event.window = window->ID();
	// Goes out in the window's screen coordinates, while fPointerX and fPointerY count from the
	// corner of its buffer.
	event.where = window->ScreenPoint(fPointerX, fPointerY);
	event.buttons = fButtons.Buttons();
	event.modifiers = fXkb.Modifiers();
	// Only kPointerDown passes a count; the other kinds are sent with the default.
	event.clicks = clicks;
	fOwner.Dispatch(event);
}


void
WaylandSeat::_PointerAxis(void* /*data*/, wl_pointer* /*pointer*/,
	uint32_t /*time*/, uint32_t /*axis*/, int32_t /*value*/)
{
	// The kit's windows have nothing that scrolls.
}


void
WaylandSeat::_PointerFrame(void* /*data*/, wl_pointer* /*pointer*/)
{
	// Each event is handled as it comes; none of them needs another of the
	// same frame.
}


void
WaylandSeat::_PointerAxisSource(void* /*data*/, wl_pointer* /*pointer*/,
	uint32_t /*source*/)
{
}


void
WaylandSeat::_PointerAxisStop(void* /*data*/, wl_pointer* /*pointer*/,
	uint32_t /*time*/, uint32_t /*axis*/)
{
}


void
WaylandSeat::_PointerAxisDiscrete(void* /*data*/, wl_pointer* /*pointer*/,
	uint32_t /*axis*/, int32_t /*discrete*/)
{
}


void
WaylandSeat::_PointerAxisValue120(void* /*data*/, wl_pointer* /*pointer*/,
	uint32_t /*axis*/, int32_t /*value120*/)
{
}


// #pragma mark - Keyboard


void
WaylandSeat::_KeyboardKeymap(void* data, wl_keyboard* /*keyboard*/,
	uint32_t format, int32_t fd, uint32_t size)
{
	WaylandSeat* seat = (WaylandSeat*)data;
	// The key being repeated is a keycode of the old keymap and could mean something else in the
	// new one.
	seat->_StopRepeat();
	// The old one no longer holds, whether or not the new one can be read.
	seat->fXkb.SetKeymap(NULL);
	if (seat->fKeymapFD >= 0)
		close(seat->fKeymapFD);
	// The descriptor is this object's from here on, and is only kept: the keymap is read by
	// _LoadKeymap() when first needed, which is at a key, or at a modifier held or locked.
	seat->fKeymapFD = fd;
	seat->fKeymapFormat = format;
	seat->fKeymapSize = size;
	uint32* mask = seat->fModifierMask;
	// With a modifier already in force the pointer's events need the keymap now, without waiting
	// for a key. The group in mask[3] does not count, as it alone changes no modifier.
	if ((mask[0] | mask[1] | mask[2]) != 0)
		seat->_LoadKeymap();
}


void
WaylandSeat::_LoadKeymap()
{
	// Nothing is waiting: the keymap was read before, or none has come. This makes the call cheap
	// enough for every key.
	if (fKeymapFD < 0)
		return;
	// One that cannot be read leaves the keyboard without a keymap, whose
	// keys make no events.
	fXkb.SetKeymap(wayland_read_keymap(fXkb.Context(), fKeymapFormat,
		fKeymapFD, fKeymapSize));
	// wayland_read_keymap() has closed the descriptor, whether or not it could read it; keeping
	// the number would close it a second time later, when it may belong to another file.
	fKeymapFD = -1;
	// The masks may have come before the keymap was read, so the stored ones are applied now;
	// otherwise the first key would be translated without the group chosen earlier.
	fXkb.UpdateMask(fModifierMask[0], fModifierMask[1], fModifierMask[2],
		fModifierMask[3]);
}


void
WaylandSeat::_KeyboardEnter(void* data, wl_keyboard* /*keyboard*/,
	uint32_t /*serial*/, wl_surface* surface, wl_array* keys)
{
	WaylandSeat* seat = (WaylandSeat*)data;
	WaylandWindow* window = seat->fOwner.WindowFor(surface);
	seat->fKeyWindow = window != NULL ? window->ID() : kNoHostWindow;
	// Keys already down when the focus arrives are recorded, but make no events and start no
	// repeat. The array's size is in bytes, so 12 bytes are three keys, and each is an evdev code
	// that needs the offset to become XKB's.
	std::vector<uint32> held;
	const uint32_t* key = (const uint32_t*)keys->data;
	for (size_t i = 0; i < keys->size / sizeof(uint32_t); i++)
		held.push_back(key[i] + kXkbKeycodeOffset);
	seat->fXkb.SetKeysDown(held);
}


void
WaylandSeat::_KeyboardLeave(void* data, wl_keyboard* /*keyboard*/,
	uint32_t /*serial*/, wl_surface* /*surface*/)
{
	WaylandSeat* seat = (WaylandSeat*)data;
	seat->fKeyWindow = kNoHostWindow;
	// Releases made while another client has the focus are not sent here, so a key still counted
	// as down would stay so.
	seat->fXkb.ForgetKeysDown();
	seat->_StopRepeat();
}


void
WaylandSeat::_KeyboardKey(void* data, wl_keyboard* /*keyboard*/,
	uint32_t serial, uint32_t /*time*/, uint32_t key, uint32_t state)
{
	((WaylandSeat*)data)->_Key(serial, key,
		state == WL_KEYBOARD_KEY_STATE_PRESSED);
}


void
WaylandSeat::_Key(uint32 serial, uint32 key, bool pressed)
{
	// Beyond any key code evdev has; this also keeps the addition of the offset from wrapping
	// around.
	if (key > 0xffff)
		return;
	// Must come before Translate() below, which needs the keymap; the first key after a new one
	// pays for compiling it.
	_LoadKeymap();
	uint32 keycode = key + kXkbKeycodeOffset;
	if (pressed) {
		fLastInputSerial = serial;
		// Another key ends the repeats of the one before, as on any
		// keyboard.
		_StopRepeat();
	} else if (keycode == fRepeatKey)
		_StopRepeat();

	DisplayEvent event;
	// Without a window to send it to, or when the key makes no event, the key does not repeat
	// either.
	if (fKeyWindow == kNoHostWindow || !fXkb.Translate(keycode, pressed, &event))
		return;
	event.window = fKeyWindow;
	fOwner.Dispatch(event);

	// The first repeat waits for the delay, the later ones, set by _Repeat(), for the interval.
	// With a delay of 600 and a rate of 25, that is 600000 microseconds and then 40000 each.
	if (pressed && fRepeat.Interval() > 0 && fXkb.Repeats(keycode)) {
		fRepeatKey = keycode;
		fRepeatTimer = fOwner.Loop().AddTimer((bigtime_t)fRepeat.delay * 1000,
			[this] { _Repeat(); });
	}
}


void
WaylandSeat::_Repeat()
{
	// This timer has just fired, so its ID is spent and _StopRepeat() must not cancel it.
	fRepeatTimer = 0;
	DisplayEvent event;
	// Translated anew each time, so a modifier pressed during the repeat changes what the
	// following events say.
	if (fRepeatKey == 0 || fKeyWindow == kNoHostWindow
		|| !fXkb.Translate(fRepeatKey, true, &event)) {
		fRepeatKey = 0;
		return;
	}
	event.window = fKeyWindow;
	fOwner.Dispatch(event);
	// Set again only after the event was dispatched, so slow handling stretches the repeats and
	// does not pile them up. The interval is read each time, and a changed rate holds from the
	// next repeat on.
	fRepeatTimer = fOwner.Loop().AddTimer(fRepeat.Interval(),
		[this] { _Repeat(); });
}


void
WaylandSeat::_StopRepeat()
{
	// May be called with no repeat running; 0 is the mark for no timer and for no key.
	if (fRepeatTimer != 0)
		fOwner.Loop().CancelTimer(fRepeatTimer);
	fRepeatTimer = 0;
	fRepeatKey = 0;
}


void
WaylandSeat::_KeyboardModifiers(void* data, wl_keyboard* /*keyboard*/,
	uint32_t /*serial*/, uint32_t depressed, uint32_t latched, uint32_t locked,
	uint32_t group)
{
	WaylandSeat* seat = (WaylandSeat*)data;
	// Kept as well as passed on, since the keymap may still be unread; _LoadKeymap() applies them
	// once it is.
	seat->fModifierMask[0] = depressed;
	seat->fModifierMask[1] = latched;
	seat->fModifierMask[2] = locked;
	seat->fModifierMask[3] = group;
	// Held or locked modifiers count for the pointer's events too.
	if ((depressed | latched | locked) != 0)
		seat->_LoadKeymap();
	seat->fXkb.UpdateMask(depressed, latched, locked, group);
}


void
WaylandSeat::_KeyboardRepeatInfo(void* data, wl_keyboard* /*keyboard*/,
	int32_t rate, int32_t delay)
{
	WaylandSeat* seat = (WaylandSeat*)data;
	seat->fRepeat = key_repeat_for(rate, delay);
	// A repeat under way has to end here: _Repeat() would otherwise set its next timer with an
	// interval of 0 and fire without pause.
	if (seat->fRepeat.Interval() == 0)
		seat->_StopRepeat();
}


}	// namespace BPrivate
