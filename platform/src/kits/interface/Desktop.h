// SPDX-License-Identifier: MIT
/*
 * The interface kit's side of the display: it opens the display backend
 * once per process, keeps the list of windows in front-to-back order, and
 * turns the backend's events into messages for the windows. What a driver
 * asks about the windows is DriverQueries' job.
 *
 * It is also where units meet device pixels: the kit's frames, corners and
 * points are units, a backend's are device pixels (DisplayBackend.h), and
 * everything that crosses between the two is converted here.
 */
#ifndef DESKTOP_H
#define DESKTOP_H


#include <memory>
#include <mutex>
#include <vector>

#include <Messenger.h>
#include <Rect.h>

#include <DisplayBackend.h>


class BWindow;


namespace BPrivate {


class Desktop : public DisplayClient {
public:
	// The process's display, opened on first use from LIBBE_DISPLAY. When
	// no backend can start, prints one line and ends the process, since a
	// program with windows cannot do anything useful without a display.
	static	Desktop&			Default();
	// Modifier keys of the last event; 0 before any display exists.
	static	uint32				CurrentModifiers();

			DisplayBackend&		Backend() { return *fBackend; }
	// Device pixels per unit, 1 to 3, as the backend chose it on start.
			int32				Scale() const { return fScale; }
	// The main screen in units.
			BRect				ScreenFrame();

	// The window's corner and coordinate size in units, for the backend.
			void				MoveHostWindow(host_window_id id,
									BPoint leftTop);
			void				ResizeHostWindow(host_window_id id,
									float width, float height);

	// Bookkeeping the windows do; all of these are cheap and never block
	// on a window.
			host_window_id		AddWindow(BWindow* window, BRect frame);
			void				RemoveWindow(BWindow* window);
			void				WindowStarted(BWindow* window);
			void				WindowChanged(BWindow* window, BRect frame,
									bool visible);
	// startupID: that of the start the user asked for that brings the
	// window forward (see DisplayBackend::ActivateWindowForLaunch).
			void				WindowActivated(BWindow* window,
									const char* startupID = NULL);
			bool				IsFront(const BWindow* window);

			void				GetPointer(BPoint* screenWhere,
									uint32* buttons);

	// The windows whose threads run, front to back; whether one of them
	// runs, and the messenger that reaches it.
			std::vector<BWindow*> RunningWindows();
			bool				IsRunning(const BWindow* window,
									BMessenger* messenger = NULL);
	// The content frame of the front shown window; B_ENTRY_NOT_FOUND
	// without one.
			status_t			GetFrontWindowFrame(BRect* frame);
	// The content frame of the window the host knows as id, as the desktop
	// knows it now (moves by the user included), and whether it is shown;
	// false when there is no such window.
			bool				GetHostWindowFrame(host_window_id id,
									BRect* frame, bool* visible);

	// DisplayClient: positions in the host's device pixels.
	virtual	void				DispatchEvent(const DisplayEvent& event);
	// The application quits as on a signal, saving what its windows save
	// as they close; the process then ends with status 1, whatever main()
	// returns, and within kLostDisplayDeadline in any case.
	virtual	void				DisplayLost(const char* line);
	// The same for the kit's own drivers (the test driver, the driver
	// queries), whose positions are already in units.
			void				DispatchDriverEvent(const DisplayEvent& event);
	// The platform's frame around a window (WindowDecoration), by the
	// window's look.
	virtual	bool				LayOutDecoration(
									const DecorationRequest& request,
									DecorationLayout* layout);
	virtual	void				DrawDecoration(
									const DecorationRequest& request,
									const DecorationLayout& layout,
									uint32* pixels);
	// From the application's signature (desktop_entry_name()).
	virtual	const char*			DesktopEntryName();

private:
			void				_Activate(BWindow* window,
									const char* startupID, bool tellHost);

			struct WindowEntry {
				BWindow*		window;
				BMessenger		messenger;
				host_window_id	id;
				BRect			frame;
				bool			visible;
				bool			running;
			};

								Desktop();
								~Desktop() = default;

			void				_OpenBackend();
			int32				_LookOf(host_window_id id);
	static	void				_ExitForLostDisplay();
			void				_Dispatch(const DisplayEvent& event,
									bool devicePixels);
	static	void				_StopAtExit();
			WindowEntry*		_EntryFor(const BWindow* window);
			WindowEntry*		_EntryFor(host_window_id id);
			WindowEntry*		_FrontWindow();
			WindowEntry*		_WindowAt(BPoint where, bool devicePixels);
			void				_MoveToFront(WindowEntry* entry,
									std::vector<BMessenger>& deactivated);

			std::mutex			fLock;
			std::unique_ptr<DisplayBackend> fBackend;
			std::vector<WindowEntry> fWindows;
			int32				fScale;
			host_window_id		fNextWindowID;
			BPoint				fPointer;
			uint32				fButtons;
			host_window_id		fPointerGrab;
};


}	// namespace BPrivate


#endif	// DESKTOP_H
