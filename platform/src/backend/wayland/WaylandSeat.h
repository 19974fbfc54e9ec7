// SPDX-License-Identifier: MIT
/*
 * The user's pointer and keyboard, from the compositor's seat.
 *
 * The pointer: over a window's content its moves, presses and releases
 * are the kit's events; over the frame the kit draws, a press on the tab
 * or the border lets the compositor move the window, and one on the close
 * box asks the window to close when it is released there. A press keeps
 * the pointer with the part it began in until the last button is up, as
 * the compositor keeps it with the surface. The arrow is the desktop's
 * (WaylandCursor).
 *
 * The keyboard: the compositor's keymap and modifier state, read by
 * xkbcommon (XkbKeyboard), and the keys of the window that has the
 * keyboard. The keymap is compiled when first needed, for a key or for
 * modifiers held, not as the compositor sends it: a window's first frame
 * has no use for it, and compiling costs half a megabyte of memory. A
 * Wayland client repeats held keys itself, as often and as soon as the
 * compositor says (repeat_info), on the display loop's timers.
 *
 * The display's thread only.
 */
#ifndef WAYLAND_SEAT_H
#define WAYLAND_SEAT_H


#include <DisplayBackend.h>

#include "DisplayLoop.h"
#include "PointerButtons.h"
#include "WaylandFrame.h"
#include "XkbKeyboard.h"


struct wl_array;
struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;


namespace BPrivate {


class WaylandCursor;
class WaylandWindow;


// How often a held key repeats and how soon it starts, from what the
// compositor says: rate a second (0: no repeats) and delay in
// milliseconds, kept within what a keyboard can mean.
struct KeyRepeat {
	int32				rate = 25;
	int32				delay = 600;

	// The time between repeats, 0 for none.
			bigtime_t	Interval() const;
};

KeyRepeat	key_repeat_for(int32 rate, int32 delay);


class WaylandSeat {
public:
	class Owner {
	public:
		// The window whose surface it is, or NULL (a surface of another
		// kind, or one destroyed since).
		virtual	WaylandWindow*	WindowFor(wl_surface* surface) = 0;
		virtual	WaylandWindow*	WindowWithID(host_window_id id) = 0;
		virtual	void			Dispatch(const DisplayEvent& event) = 0;
		virtual	DisplayLoop&	Loop() = 0;

	protected:
								~Owner() = default;
	};

								WaylandSeat(wl_seat* seat, Owner& owner,
									WaylandCursor& cursor, int32 scale);
								~WaylandSeat();

			wl_seat*			Seat() const { return fSeat; }
	// The serial of the user's last press of a button or a key, 0 before
	// any: what shows a compositor that an activation comes from the user.
			uint32				LastInputSerial() const
									{ return fLastInputSerial; }

	// The window is hidden or closed: what it had of the pointer and the
	// keyboard is let go.
			void				Forget(host_window_id window);

private:
								WaylandSeat(const WaylandSeat&) = delete;
			WaylandSeat&		operator=(const WaylandSeat&) = delete;

			void				_SetCapabilities(uint32 capabilities);
			void				_ReleasePointer();
			void				_ReleaseKeyboard();
			void				_PointerAt(double x, double y);
			void				_Button(uint32 serial, uint32 button,
									bool pressed);
			void				_DispatchPointer(int32 kind,
									WaylandWindow* window, int32 clicks = 1);
			void				_Key(uint32 serial, uint32 key, bool pressed);
			// Compiles the keymap the compositor sent, if it has not been.
			void				_LoadKeymap();
			void				_Repeat();
			void				_StopRepeat();

	static	void				_Capabilities(void* data, wl_seat* seat,
									uint32_t capabilities);
	static	void				_Name(void* data, wl_seat* seat,
									const char* name);

	static	void				_PointerEnter(void* data, wl_pointer* pointer,
									uint32_t serial, wl_surface* surface,
									int32_t x, int32_t y);
	static	void				_PointerLeave(void* data, wl_pointer* pointer,
									uint32_t serial, wl_surface* surface);
	static	void				_PointerMotion(void* data,
									wl_pointer* pointer, uint32_t time,
									int32_t x, int32_t y);
	static	void				_PointerButton(void* data,
									wl_pointer* pointer, uint32_t serial,
									uint32_t time, uint32_t button,
									uint32_t state);
	static	void				_PointerAxis(void* data, wl_pointer* pointer,
									uint32_t time, uint32_t axis,
									int32_t value);
	static	void				_PointerFrame(void* data,
									wl_pointer* pointer);
	static	void				_PointerAxisSource(void* data,
									wl_pointer* pointer, uint32_t source);
	static	void				_PointerAxisStop(void* data,
									wl_pointer* pointer, uint32_t time,
									uint32_t axis);
	static	void				_PointerAxisDiscrete(void* data,
									wl_pointer* pointer, uint32_t axis,
									int32_t discrete);
	static	void				_PointerAxisValue120(void* data,
									wl_pointer* pointer, uint32_t axis,
									int32_t value120);

	static	void				_KeyboardKeymap(void* data,
									wl_keyboard* keyboard, uint32_t format,
									int32_t fd, uint32_t size);
	static	void				_KeyboardEnter(void* data,
									wl_keyboard* keyboard, uint32_t serial,
									wl_surface* surface, wl_array* keys);
	static	void				_KeyboardLeave(void* data,
									wl_keyboard* keyboard, uint32_t serial,
									wl_surface* surface);
	static	void				_KeyboardKey(void* data,
									wl_keyboard* keyboard, uint32_t serial,
									uint32_t time, uint32_t key,
									uint32_t state);
	static	void				_KeyboardModifiers(void* data,
									wl_keyboard* keyboard, uint32_t serial,
									uint32_t depressed, uint32_t latched,
									uint32_t locked, uint32_t group);
	static	void				_KeyboardRepeatInfo(void* data,
									wl_keyboard* keyboard, int32_t rate,
									int32_t delay);

			wl_seat*			fSeat;
			Owner&				fOwner;
			WaylandCursor&		fCursor;
			int32				fScale;
			uint32				fLastInputSerial;

			wl_pointer*			fPointer;
			host_window_id		fPointerWindow;
			// In the surface, device pixels.
			int32				fPointerX;
			int32				fPointerY;
			// The part a press began in, until the last button is up.
			window_part			fPressPart;
			PointerButtons		fButtons;

			wl_keyboard*		fKeyboard;
			host_window_id		fKeyWindow;
			XkbKeyboard			fXkb;
			// The keymap as the compositor sent it, until it is needed;
			// -1 once read.
			int					fKeymapFD;
			uint32				fKeymapFormat;
			uint32				fKeymapSize;
			// The modifier state the compositor reported last.
			uint32				fModifierMask[4];
			KeyRepeat			fRepeat;
			uint32				fRepeatKey;
			DisplayLoop::timer_token fRepeatTimer;
};


}	// namespace BPrivate


#endif	// WAYLAND_SEAT_H
