// SPDX-License-Identifier: MIT
/*
 * The panel in a text terminal, through ncurses: the screen is the
 * terminal, each cell standing for kScreenCellWidth x kScreenCellHeight of
 * the kit's units, and each window is drawn from the scene the kit
 * describes it by (check boxes as "[x] Shift", boxes as frames, sliders as
 * bars), not from its pixels, at the scale its labels need (WindowCells.h).
 *
 * A window is kept where the user can see it: when it is first shown, when
 * its size in cells changes and when the terminal is resized, one that
 * would reach beyond the terminal is moved by the least whole cells that
 * bring it inside, and the kit is told, so that its Frame() says where it
 * is. A terminal too small for a window shows one line saying so instead.
 *
 * ncurses is not thread-safe, so after Init() only the backend's own
 * thread ("terminal display", from Start() to Stop()) touches it. The
 * windows' threads leave their scenes under fLock and wake that thread
 * through a pipe, on which it sleeps together with the terminal's input.
 * The terminal is given back (endwin) when the thread stops, which the kit
 * makes happen at exit; on a crash a signal handler writes the sequences
 * that leave the alternate screen and restores the terminal's modes.
 */
#ifndef TERMINAL_BACKEND_H
#define TERMINAL_BACKEND_H


#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <DisplayBackend.h>
#include <DisplayThread.h>
#include <WindowScene.h>

#include "CellGrid.h"
#include "WindowCells.h"


struct screen;


namespace BPrivate {


class TerminalBackend : public DisplayBackend {
public:
								TerminalBackend(DisplayClient& client);
	virtual						~TerminalBackend();

	// B_OK, or why this process has no terminal to draw on: B_NO_INIT when
	// standard input and output are not one, B_UNSUPPORTED when TERM names
	// none it can draw on.
			status_t			Init();

	virtual	const char*			Name() const { return "terminal"; }
	virtual	status_t			Start();
	virtual	void				Stop();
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
	virtual	void				Present(host_window_id window,
									const Framebuffer& framebuffer,
									BRect dirty,
									const WindowScene& scene);

private:
			struct HostWindow {
				BRect			frame;
				bool			visible = false;
				// Nothing is drawn before the kit describes it.
				bool			presented = false;
				// Whether it has been brought inside the terminal since it
				// was shown, changed size or the terminal did.
				bool			placed = false;
				WindowScene		scene;
				CellScale		scale;
			};

			// A window as the loop draws it, copied out of fLock.
			struct Snapshot {
				host_window_id	id;
				BRect			frame;
				WindowScene		scene;
				CellScale		scale;
			};

			// A press the user has not released yet.
			struct Press {
				bool			active = false;
				CellOwner		owner;
				// Dragging the top edge: where it started.
				int32			column = 0;
				int32			row = 0;
				BPoint			leftTop;
			};

			void				_Loop();
			void				_WakeLocked();
			void				_DrainWakeups(bool* resized);
			void				_Resize();
			void				_KeepWindowsInside();
			void				_Render();
			void				_ReadInput();
			void				_HandleKey(int code, bool alt);
			void				_HandleMouse();
			void				_PointerEvent(int32 kind, int32 column,
									int32 row, uint32 buttons,
									uint32 modifiers);
			void				_MoveWindow(host_window_id window,
									BPoint leftTop);
			host_window_id		_FrontWindow();
			void				_RequestClose(host_window_id window);

			void				_InitColors();
	// The curses attributes (attr_t) for a cell's.
			uint32				_CursesAttributes(uint8 attributes) const;

			DisplayClient&		fClient;
			screen*				fScreen;
			int					fWakeRead;
			int					fWakeWrite;
			bool				fUtf8;
			// What the terminfo entry says the terminal can show.
			int32				fColors;
			bool				fDefaultColors;

			std::mutex			fLock;
			std::map<host_window_id, HostWindow> fWindows;
			// Front to back.
			std::vector<host_window_id> fOrder;
			int32				fColumns;
			int32				fRows;
			bool				fStopRequested;
			bool				fWakePending;

			// The loop's thread only.
			CellGrid			fGrid;
			Press				fPress;
			uint32				fButtons;
			bool				fInputClosed;

			// Last, so that it ends before anything it uses goes.
			DisplayThread		fThread;
};


}	// namespace BPrivate


#endif	// TERMINAL_BACKEND_H
