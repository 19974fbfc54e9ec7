// SPDX-License-Identifier: MIT
/*
 * The questions a driver asks about this process's windows: where a view
 * is, where the active window is, a click on a view, and "sync". The kit's
 * TestDriver asks them in-process, be-input through the headless display's
 * input port.
 *
 * Each question about views runs inside the window's own thread, with the
 * window locked, as a private message (kMsgDriverQuery), so it sees the
 * window exactly as the window's own code does; a window that is drawing
 * or handling input answers when it is done. Views are found by name, else
 * by the label a control or box describes itself with (ViewPrivate), so no
 * control class is named here. Every wait ends at the caller's deadline.
 */
#ifndef _DRIVER_QUERIES_H
#define _DRIVER_QUERIES_H


#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include <Rect.h>


class BMessage;
class BWindow;


namespace BPrivate {


// The private message: "run query <id> in your thread".
enum {
	kMsgDriverQuery = '_DQY'
};


class DriverQueries {
public:
	static	DriverQueries&		Default();

	// Waits until every running window has handled all that was posted to
	// it before the call, drawn and presented. B_TIMED_OUT when timeout
	// passes first.
			status_t			Sync(bigtime_t timeout);
	// The screen frame of the first view named name in any running window;
	// a control or box labelled name counts when no view has that name.
	// B_NAME_NOT_FOUND when there is none.
			status_t			GetViewFrame(const char* name, BRect* frame,
									bigtime_t timeout);
	// The content frame of the active (else the first shown) window;
	// B_ENTRY_NOT_FOUND without one.
			status_t			GetWindowFrame(BRect* frame);
	// A click (press and release of the primary button) in the middle of
	// that view, entering the kit where a display's events do. Only a
	// view on screen can be clicked.
			status_t			ClickView(const char* name, bigtime_t timeout);

	// Runs work in the window's thread, with the window locked, and waits
	// for it: the way in for the kit's other drivers of views
	// (accessibility). B_TIMED_OUT if the window did not get to it in
	// time, B_BAD_VALUE if the window is gone or not running.
			status_t			RunInWindow(BWindow* window,
									std::function<void(BWindow*)> work,
									bigtime_t timeout);

	// The window's side: a kMsgDriverQuery arrived, or the window is gone
	// (after it has left the desktop) and answers nothing any more.
			void				HandleQuery(BWindow* window,
									BMessage* message);
			void				WindowRemoved(BWindow* window);

private:
			struct Query {
				std::function<void(BWindow*)> work;
				BWindow*		window;
				bool			done;
				// The window is inside work now; the asker's variables must
				// outlive that even if it has given up waiting.
				bool			running;
				status_t		status;
			};

								DriverQueries();
								~DriverQueries() = default;

			status_t			_Post(const std::vector<BWindow*>& windows,
									std::function<void(BWindow*)> work,
									bigtime_t timeout);
			void				_Finish(int64 id, status_t status);
			// The first view of that name or label in a running window: its
			// screen frame, and its host window if it is shown.
			status_t			_LocateView(const char* name,
									bigtime_t timeout, BRect* frame,
									int32* hostWindow);

			std::mutex			fLock;
			std::condition_variable fDone;
			std::map<int64, Query> fQueries;
			int64				fNextID;
};


}	// namespace BPrivate


#endif	// _DRIVER_QUERIES_H
