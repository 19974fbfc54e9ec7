// SPDX-License-Identifier: MIT
/*
 * Drives the windows of this process the way a user would, for tests: the
 * clicks and keys enter the kit exactly where a display's events do, and
 * every wait ends at a deadline, so a lost message fails a test instead of
 * hanging it.
 */
#ifndef _TEST_DRIVER_H
#define _TEST_DRIVER_H


#include <InterfaceDefs.h>
#include <Rect.h>


namespace BPrivate {


class TestDriver {
public:
								TestDriver(bigtime_t timeout = 5000000);

			void				SetTimeout(bigtime_t timeout)
									{ fTimeout = timeout; }
			bigtime_t			Timeout() const { return fTimeout; }

	// Points are screen coordinates.
			void				MouseDown(BPoint where,
									uint32 buttons = B_PRIMARY_MOUSE_BUTTON,
									uint32 modifiers = 0);
			void				MouseUp(BPoint where, uint32 modifiers = 0);
			void				MouseMoved(BPoint where, uint32 buttons = 0,
									uint32 modifiers = 0);
			void				Click(BPoint where, uint32 modifiers = 0);

	// The middle of the first view of that name in any running window,
	// else of the first control or box with that label; B_NAME_NOT_FOUND
	// when there is none.
			status_t			Click(const char* viewName);

	// A key as be-input names it: "Tab", "Shift+Tab", "space", "a" ...
	// B_BAD_VALUE for a name it does not know.
			status_t			KeyDown(const char* key);
			status_t			KeyUp(const char* key);
			status_t			Key(const char* key);

	// The close box of the active window.
			void				Close();

	// Waits until every running window has handled what was sent before.
			status_t			Sync();

			status_t			ViewFrame(const char* viewName, BRect* frame);
			BRect				ScreenFrame();

private:
			status_t			_Key(const char* key, bool down, bool up);

			bigtime_t			fTimeout;
};


}	// namespace BPrivate


#endif	// _TEST_DRIVER_H
