// SPDX-License-Identifier: MIT
/*
 * The interface kit's side of the display: it opens the display backend
 * once per process, keeps the list of windows in front-to-back order,
 * turns the backend's events into messages for the windows, and answers
 * the queries the input port and the test driver make.
 */
#ifndef DESKTOP_H
#define DESKTOP_H


#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <Messenger.h>
#include <Rect.h>

#include <DisplayBackend.h>


class BMessage;
class BView;
class BWindow;


namespace BPrivate {


// A private message: "run query <id> in your thread".
enum {
	kMsgDesktopQuery = '_DQY'
};


class Desktop : public DisplayClient {
public:
	// The process's display, opened on first use from LIBBE_DISPLAY. When
	// no backend can start, prints one line and ends the process, since a
	// program with windows cannot do anything useful without a display.
	static	Desktop&			Default();
	// Modifier keys of the last event; 0 before any display exists.
	static	uint32				CurrentModifiers();

			DisplayBackend&		Backend() { return *fBackend; }
			BRect				ScreenFrame();

	// Bookkeeping the windows do; all of these are cheap and never block
	// on a window.
			host_window_id		AddWindow(BWindow* window, BRect frame);
			void				RemoveWindow(BWindow* window);
			void				WindowStarted(BWindow* window);
			void				WindowChanged(BWindow* window, BRect frame,
									bool visible);
			void				WindowActivated(BWindow* window);
			bool				IsFront(const BWindow* window);

			void				GetPointer(BPoint* screenWhere,
									uint32* buttons);

	// Runs work in the window's thread, with the window locked, and waits
	// for it. B_TIMED_OUT if the window did not get to it in time,
	// B_BAD_VALUE if the window is gone or not running.
			status_t			RunInWindow(BWindow* window,
									std::function<void(BWindow*)> work,
									bigtime_t timeout);
	// Called by a window for a kMsgDesktopQuery message.
			void				HandleQuery(BWindow* window,
									BMessage* message);

	// DisplayClient
	virtual	void				DispatchEvent(const DisplayEvent& event);
	virtual	status_t			Sync(bigtime_t timeout);
	virtual	status_t			GetViewFrame(const char* name, BRect* frame,
									bigtime_t timeout);
	virtual	status_t			GetWindowFrame(BRect* frame,
									bigtime_t timeout);
	virtual	status_t			ClickView(const char* name,
									bigtime_t timeout);

private:
			struct WindowEntry {
				BWindow*		window;
				BMessenger		messenger;
				host_window_id	id;
				BRect			frame;
				bool			visible;
				bool			running;
			};

			struct Query {
				std::function<void(BWindow*)> work;
				BWindow*		window;
				bool			done;
				// The window is inside work now; the asker's variables must
				// outlive that even if it has given up waiting.
				bool			running;
				status_t		status;
			};

								Desktop();
								~Desktop() = default;

			void				_OpenBackend();
	static	void				_StopAtExit();
			WindowEntry*		_EntryFor(const BWindow* window);
			WindowEntry*		_EntryFor(host_window_id id);
			WindowEntry*		_FrontWindow();
			WindowEntry*		_WindowAt(BPoint where);
			void				_MoveToFront(WindowEntry* entry,
									std::vector<BMessenger>& deactivated);
			std::vector<BWindow*> _RunningWindows();
			// The first view of that name or label in a running window: its
			// screen frame, and its host window if it is shown.
			status_t			_LocateView(const char* name,
									bigtime_t timeout, BRect* frame,
									host_window_id* window);
			status_t			_PostQueries(const std::vector<BWindow*>& windows,
									std::function<void(BWindow*)> work,
									bigtime_t timeout);

			std::mutex			fLock;
			std::condition_variable fQueryDone;
			std::unique_ptr<DisplayBackend> fBackend;
			std::vector<WindowEntry> fWindows;
			host_window_id		fNextWindowID;
			std::map<int64, Query> fQueries;
			int64				fNextQueryID;
			BPoint				fPointer;
			uint32				fButtons;
			host_window_id		fPointerGrab;
};


}	// namespace BPrivate


#endif	// DESKTOP_H
