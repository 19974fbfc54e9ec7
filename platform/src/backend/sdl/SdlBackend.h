// SPDX-License-Identifier: MIT
/*
 * Windows on a graphical desktop through SDL2, drawn with SDL's software
 * window surface so that no GL library is ever loaded.
 *
 * SDL's video functions must all be called from one thread, and the kit
 * calls a backend from many (each window presents from its own). So the
 * backend keeps a thread of its own, "sdl display", from Start() to Stop():
 * it initialises SDL, owns every SDL window, reads every event and sleeps
 * on the X connection, and at the end closes the windows and SDL. Other
 * threads hand it commands
 * through a small queue and wake it through an eventfd; SDL's own
 * cross-thread wake-up is not used on X11, since it sends to a window that
 * the display thread may be destroying at that moment. The queue also
 * holds what the kit asks for while SDL is still starting, which it does
 * alongside the kit building its first window.
 * Pixels cross over in a per-window staging copy, so Present() never
 * waits for the display. The backend may be deleted from any thread but
 * the display thread (the kit keeps it for the life of the process).
 */
#ifndef SDL_BACKEND_H
#define SDL_BACKEND_H


#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <SDL.h>

#include <DisplayBackend.h>
#include <DisplayThread.h>

#include "SdlKeyboard.h"
#include "WaylandBuffers.h"


namespace BPrivate {


class SdlBackend : public DisplayBackend {
public:
								SdlBackend(DisplayClient& client);
	virtual						~SdlBackend();

	// B_OK, or why there is no graphical display here.
			status_t			Init();

	virtual	const char*			Name() const { return "sdl"; }
	// Starts the display thread, on which SDL comes up.
	virtual	status_t			Start();
	virtual	void				Stop();
	// LIBBE_SCALE, else the desktop's own (X11: Xft.dpi; Wayland: the
	// largest output scale), else 1.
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
	// size x size pixels, 0xAARRGGBB as in a Framebuffer.
	virtual	void				SetWindowIcon(host_window_id window,
									const uint32* pixels, int32 size);
	// Shows the kit's pixels only.
	virtual	bool				DrawsScenes() const { return false; }
	virtual	void				Present(host_window_id window,
									const Framebuffer& framebuffer,
									BRect dirty,
									const WindowScene& scene);

private:
			typedef std::function<void()> Command;

			// Owned by the display thread alone.
			struct HostWindow {
				// NULL until the window is first shown.
				SDL_Window*		window = NULL;
				int32			x = 0;
				int32			y = 0;
				int32			width = 0;
				int32			height = 0;
				std::string		title;
				// 0xAARRGGBB, iconSize x iconSize, or empty.
				std::vector<uint32> icon;
				int32			iconSize = 0;
				bool			shown = false;
				// The surface the last copy went to; a new one (after a
				// resize) needs all pixels again.
				SDL_Surface*	surface = NULL;
				// Whether it was ever shown.
				bool			mapped = false;
				// Whether the window manager may still put the window
				// somewhere else than asked without being the user (see
				// _Show()).
				bool			placing = false;
				// On Wayland, where SDL has no window surface.
				std::unique_ptr<WaylandBuffers> wayland;
			};

			// Shared between Present() and the display thread, under
			// fLock.
			struct Staging {
				std::vector<uint32> pixels;
				int32			width = 0;
				int32			height = 0;
				SDL_Rect		dirty = {0, 0, 0, 0};
				bool			queued = false;
				// What the window shows beyond the kit's pixels, where the
				// host made it larger than asked.
				rgb_color		background = {216, 216, 216, 255};
				// Whether the next flush copies all (a new background).
				bool			all = false;
			};

			// What SDL would start of its own that the kit does not use.
			void				_KeepSdlToWhatIsUsed();
			void				_Thread();
			status_t			_StartSdl();
			void				_Loop();
			void				_RunCommands();
			void				_Post(Command command);
			void				_PostLocked(Command command);
			void				_WakeLocked();
			// Sleeps until an event or a command comes, or timeout (in
			// milliseconds, -1 for none) passes; false on the latter.
			bool				_Wait(int timeout);

			HostWindow*			_Find(host_window_id window);
			host_window_id		_IDFor(uint32 sdlWindowID);
			status_t			_Open(host_window_id window, BRect frame,
									const std::string& title);
			bool				_Create(host_window_id window,
									HostWindow& host);
			void				_SetIcon(HostWindow& host);
			void				_Close(host_window_id window);
			void				_Show(host_window_id window, bool visible);
			void				_Flush(host_window_id window, bool all);
			void				_FlushWayland(HostWindow& host,
									Staging& staging, SDL_Rect rect,
									bool all);

			void				_HandleEvent(const SDL_Event& event);
			void				_HandleWindowEvent(
									const SDL_WindowEvent& event);
			void				_HandleButton(const SDL_MouseButtonEvent& event);
			void				_HandleMotion(const SDL_MouseMotionEvent& event);
			// A width or height in device pixels as SDL's windows count.
			int32				_SdlSize(int32 pixels) const;
			void				_ContentLeftTop(HostWindow& host, int* x,
									int* y);

			DisplayClient&		fClient;
			bool				fExitAfterPresent;
			// The SDL video driver chosen by Init().
			std::string			fDriver;
			bool				fWayland;
			// The start the launcher announced for this process
			// (DESKTOP_STARTUP_ID), until its first window shows.
			std::string			fStartupID;

			std::mutex			fLock;
			std::condition_variable fCondition;
			std::vector<Command> fCommands;
			int					fWakeFD;
			bool				fWakePending;
			// Whether SDL's own event queue has to carry the wake-ups
			// (a window system whose connection we cannot wait on).
			bool				fSdlWakeups;
			bool				fQuit;
			bool				fStarted;
			status_t			fStartStatus;
			// Whether Start() returns before SDL is up (see Init()).
			bool				fStartsAhead;
			int32				fScale;
			// Device pixels per coordinate of SDL's windows: SDL works in
			// the compositor's logical pixels on Wayland (fScale of them to
			// a unit's square of pixels), in the X server's pixels on X11.
			int32				fSdlScale;
			BRect				fScreenFrame;
			std::map<host_window_id, Staging> fStaging;
			uint32				fWakeEventType;

			// Display thread only.
			std::map<host_window_id, HostWindow> fWindows;
			int					fXConnection;
			SdlKeyboard			fKeyboard;
			uint32				fButtons;

			// Last, so that it ends before anything it uses goes.
			DisplayThread		fThread;
};


}	// namespace BPrivate


#endif	// SDL_BACKEND_H
