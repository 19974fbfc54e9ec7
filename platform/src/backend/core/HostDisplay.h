// SPDX-License-Identifier: MIT
/*
 * What every display that shows the kit's pixels in a window system's
 * windows (X11, Wayland) does alike, so that each of those holds its
 * protocol and nothing else.
 *
 * The kit calls a backend from many threads; this class takes each call,
 * checks and converts what it says, and runs it as a command on the
 * display's one thread (DisplayLoop), where the window system's part
 * meets its host through the hooks below. Pixels cross over in each
 * window's staging copy (PixelStaging), so Present() never waits for the
 * host, and the host shows what changed since it last drew.
 *
 * When the host goes away (the X server or the compositor ends) the loop
 * ends, the window system's part lets go of what it had, and the kit is
 * told (DisplayClient::DisplayLost) with the line to print.
 *
 * A subclass connects to its host before Start() (in its factory, so that
 * a host that does not answer lets LIBBE_DISPLAY=auto try the next
 * display), and must call _EndLoop() first in its destructor: the loop's
 * thread calls its hooks until then.
 */
#ifndef HOST_DISPLAY_H
#define HOST_DISPLAY_H


#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <DisplayBackend.h>

#include "DisplayLoop.h"
#include "PixelStaging.h"


namespace BPrivate {


class HostDisplay : public DisplayBackend, protected DisplayLoop::Host {
public:
	virtual						~HostDisplay();

	// Starts the display's thread, named threadName.
	virtual	status_t			Start();
	virtual	void				Stop();
	virtual	int32				Scale() { return fScale; }
	virtual	BRect				ScreenFrame();

	virtual	status_t			OpenWindow(host_window_id window, BRect frame,
									const char* title, uint32 windowFlags);
	virtual	void				CloseWindow(host_window_id window);
	virtual	void				ShowWindow(host_window_id window,
									bool visible);
	virtual	void				MoveWindow(host_window_id window,
									BPoint leftTop);
	virtual	void				ResizeWindow(host_window_id window,
									float width, float height);
	virtual	void				SetWindowTitle(host_window_id window,
									const char* title);
	virtual	void				ActivateWindow(host_window_id window);
	virtual	void				ActivateWindowForLaunch(host_window_id window,
									const char* startupID);
	virtual	void				SetWindowIcon(host_window_id window,
									const uint32* pixels, int32 size);
	// Shows the kit's pixels only.
	virtual	bool				DrawsScenes() const { return false; }
	virtual	void				Present(host_window_id window,
									const Framebuffer& framebuffer,
									BRect dirty,
									const WindowScene& scene);

protected:
			// A window as the kit wants it, in the host's device pixels:
			// the content's left-top corner in screen coordinates and its
			// size in pixels.
			struct WindowRequest {
				int32			x = 0;
				int32			y = 0;
				int32			width = 1;
				int32			height = 1;
				std::string		title;
				uint32			flags = 0;		// B_NOT_RESIZABLE ...
			};

								HostDisplay(DisplayClient& client,
									const char* threadName);

	// The window system's part, on the display's thread alone. A window
	// is opened hidden; when the host makes it is the host's business.
	virtual	void				_OpenHostWindow(host_window_id window,
									const WindowRequest& request) = 0;
	virtual	void				_CloseHostWindow(host_window_id window) = 0;
	virtual	void				_ShowHostWindow(host_window_id window,
									bool visible) = 0;
	virtual	void				_MoveHostWindow(host_window_id window,
									int32 x, int32 y) = 0;
	virtual	void				_ResizeHostWindow(host_window_id window,
									int32 width, int32 height) = 0;
	virtual	void				_SetHostWindowTitle(host_window_id window,
									const std::string& title) = 0;
	// launch is the startup notification id or activation token of a
	// start the user asked for that gave way to this one (forLaunch),
	// or empty.
	virtual	void				_ActivateHostWindow(host_window_id window,
									bool forLaunch,
									const std::string& launch) = 0;
	// size x size pixels, 0xAARRGGBB.
	virtual	void				_SetHostWindowIcon(host_window_id window,
									const std::vector<uint32>& pixels,
									int32 size) = 0;
	// Shows what changed of the window's pixels; they stay valid until
	// the hook returns.
	virtual	void				_DrawHostWindow(host_window_id window,
									const StagedPixels& pixels) = 0;
	// At the end of the loop, on its thread: lets go of the host. lost
	// says whether the host went away.
	virtual	void				_Disconnect(bool lost) = 0;
	// The line the kit prints when the host went away, "libbe: ...".
	virtual	std::string			_LostLine() = 0;

	// For the window system's part, on the display's thread: shows the
	// window's pixels (what changed, or all of them after an exposure or
	// with a new buffer) through _DrawHostWindow(), if it has any yet.
			void				_Redraw(host_window_id window, bool all);
	// A frame of a window is on screen: ends the process there when
	// LIBBE_EXIT_AFTER_PRESENT=1 asks for start-up measurements.
			void				_FramePresented();
	// Hands an event to the kit. Never with a lock held that the kit's
	// calls into the backend take.
			void				_Dispatch(const DisplayEvent& event);

	// Before Start(), or under no lock of the subclass's.
			void				_SetScale(int32 scale) { fScale = scale; }
			void				_SetScreenFrame(BRect frame);

			DisplayLoop&		_Loop() { return fLoop; }
	// Ends the loop and waits for its thread.
			void				_EndLoop();

private:
			void				_Post(DisplayLoop::Command command);

			DisplayClient&		fClient;
			std::string			fThreadName;
			bool				fExitAfterPresent;
			int32				fScale;

			std::mutex			fLock;
			BRect				fScreenFrame;
			std::map<host_window_id, PixelStaging> fStaging;

			// Last, so that its thread ends before anything it uses goes.
			DisplayLoop			fLoop;
};


}	// namespace BPrivate


#endif	// HOST_DISPLAY_H
