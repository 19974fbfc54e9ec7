// SPDX-License-Identifier: MIT
/*
 * A display without a screen: windows keep their pixels in memory, the
 * screen has the size LIBBE_SCREEN gives (in device pixels, at the scale
 * LIBBE_SCALE gives, 1 by default), and input comes only from the
 * kit's own test driver or, when LIBBE_INPUT names a port, from other
 * processes through that port, which a thread of the backend's own
 * ("headless input") reads between Start() and Stop().
 */
#ifndef HEADLESS_BACKEND_H
#define HEADLESS_BACKEND_H


#include <map>
#include <mutex>
#include <string>

#include <OS.h>

#include <DisplayBackend.h>
#include <DisplayThread.h>
#include <Framebuffer.h>


namespace BPrivate {


struct InputRequest;


class HeadlessBackend : public DisplayBackend {
public:
								HeadlessBackend(DisplayClient& client);
	virtual						~HeadlessBackend();

	// B_OK, or why the input port could not be created.
			status_t			InitCheck() const { return fInitStatus; }

	virtual	const char*			Name() const { return "headless"; }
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
	// The driver's questions go to the views themselves, and screenshots
	// are pixels: scenes are of no use here.
	virtual	bool				DrawsScenes() const { return false; }
	virtual	void				Present(host_window_id window,
									const Framebuffer& framebuffer,
									BRect dirty,
									const WindowScene& scene);

	// Parses "WIDTHxHEIGHT"; anything else gives the 1024 x 768 default.
	static	BRect				ParseScreenSize(const char* text);

private:
			struct HostWindow {
				BRect			frame;
				std::string		title;
				bool			visible = false;
				Framebuffer		pixels;
			};

			// What LIBBE_EXIT_AFTER_PRESENT asks for at the first frame.
			enum AfterPresent {
				kKeepRunning,
				kExit,			// "1": end the process there
				kQuit			// "quit": close the window, as its close box
			};

	// Brings what the screen shows of a window up to date with a present:
	// the dirty part of from, or all of it when the sizes differ.
	static	void				_CopyPresented(const Framebuffer& from,
									BRect dirty, Framebuffer& shown);
			void				_ReadInput();
			void				_HandleRequest(int32 code,
									const InputRequest& request);
			status_t			_WriteScreenshot(const char* path);
			void				_Reply(const InputRequest& request,
									status_t status, BRect frame = BRect());

			DisplayClient&		fClient;
			int32				fScale;
			BRect				fScreenFrame;
			std::string			fScreenshotPath;
			port_id				fInputPort;
			status_t			fInitStatus;
			AfterPresent		fAfterPresent;

			std::mutex			fLock;
			bool				fStopRequested;
			bool				fPresented;
			std::map<host_window_id, HostWindow> fWindows;
			host_window_id		fActiveWindow;

			// Last, so that it ends before anything it uses goes.
			DisplayThread		fThread;
};


}	// namespace BPrivate


#endif	// HEADLESS_BACKEND_H
