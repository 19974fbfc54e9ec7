// SPDX-License-Identifier: MIT
/*
 * The terminal display backend.
 */
#include "TerminalBackend.h"

#include <curses.h>
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <math.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include <InterfaceDefs.h>

#include "SceneLayout.h"
#include "SceneRenderer.h"
#include "TerminalCheck.h"
#include "TerminalKeys.h"


namespace BPrivate {


namespace {


// A signal handler reaches nothing but statics: the pipe that wakes the
// loop on SIGWINCH, and what a crash needs to give the terminal back. One
// terminal backend exists per process at most, so they are its alone.
std::atomic<int> sWakeFD(-1);
std::atomic<bool> sTerminalTaken(false);
struct termios sShellModes;
char sRestoreSequence[256];
size_t sRestoreLength = 0;

const int kFatalSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
	SIGQUIT };
const int kFatalSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);
struct sigaction sPreviousFatal[kFatalSignalCount];

// Mouse reports: presses, releases and motion while a button is down.
const char kMouseOn[] = "\033[?1002h";
const char kMouseOff[] = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";

const char kWakeRedraw = 'w';
const char kWakeResize = 'r';

// Colour pairs: the tab of the active window and of the others in the
// platform's yellow and grey, black on them; disabled controls in grey on
// the terminal's own background.
enum {
	kPairActiveTab = 1,
	kPairInactiveTab,
	kPairDisabled
};


void
AppendRestore(const char* text)
{
	if (text == NULL || text == (const char*)-1)
		return;
	size_t length = strlen(text);
	if (sRestoreLength + length >= sizeof(sRestoreSequence))
		return;
	memcpy(sRestoreSequence + sRestoreLength, text, length);
	sRestoreLength += length;
}


// Async-signal-safe: write() and tcsetattr() only.
void
RestoreTerminalNow()
{
	if (!sTerminalTaken.exchange(false))
		return;
	size_t written = 0;
	while (written < sRestoreLength) {
		ssize_t result = write(STDOUT_FILENO, sRestoreSequence + written,
			sRestoreLength - written);
		if (result <= 0)
			break;
		written += result;
	}
	tcsetattr(STDIN_FILENO, TCSANOW, &sShellModes);
}


void
WinchHandler(int)
{
	int savedErrno = errno;
	int fd = sWakeFD.load();
	if (fd >= 0) {
		ssize_t result = write(fd, &kWakeResize, 1);
		(void)result;
	}
	errno = savedErrno;
}


void
FatalHandler(int signal)
{
	RestoreTerminalNow();
	// Whoever handled it before (a sanitizer, the default core dump) still
	// gets it.
	for (int i = 0; i < kFatalSignalCount; i++) {
		if (kFatalSignals[i] == signal)
			sigaction(signal, &sPreviousFatal[i], NULL);
	}
	raise(signal);
}


void
RestoreAtExit()
{
	// Normally the loop has already called endwin(); this only matters
	// when it could not get there in time.
	RestoreTerminalNow();
}


uint32
CursesModifiers(mmask_t state)
{
	uint32 modifiers = 0;
	if ((state & BUTTON_SHIFT) != 0)
		modifiers |= B_SHIFT_KEY;
	if ((state & BUTTON_CTRL) != 0)
		modifiers |= B_CONTROL_KEY;
	if ((state & BUTTON_ALT) != 0)
		modifiers |= B_COMMAND_KEY;
	return modifiers;
}


}	// namespace


TerminalBackend::TerminalBackend(DisplayClient& client)
	:
	fClient(client),
	fScreen(NULL),
	fWakeRead(-1),
	fWakeWrite(-1),
	fUtf8(false),
	fColors(0),
	fDefaultColors(false),
	fColumns(80),
	fRows(24),
	fStopRequested(false),
	fWakePending(false),
	fButtons(0),
	fInputClosed(false)
{
}


TerminalBackend::~TerminalBackend()
{
	// The kit keeps its backend to the very end; this runs only when Init()
	// failed or in tests, where the terminal may still be ours.
	Stop();
	fThread.Wait(B_INFINITE_TIMEOUT);
	if (fScreen != NULL) {
		if (sTerminalTaken.exchange(false)) {
			fputs(kMouseOff, stdout);
			endwin();
		}
		delscreen(fScreen);
	}
	sWakeFD = -1;
	if (fWakeRead >= 0)
		close(fWakeRead);
	if (fWakeWrite >= 0)
		close(fWakeWrite);
}


status_t
TerminalBackend::Init()
{
	status_t status = check_terminal_display();
	if (status != B_OK)
		return status;
	if (sWakeFD.load() >= 0)
		return B_BUSY;

	int pipeFDs[2];
	if (pipe2(pipeFDs, O_CLOEXEC | O_NONBLOCK) != 0)
		return B_NO_MORE_FDS;
	fWakeRead = pipeFDs[0];
	fWakeWrite = pipeFDs[1];

	// Only the character type: labels are UTF-8, and ncursesw needs to
	// know whether the terminal is too. Numbers keep their "C" format.
	setlocale(LC_CTYPE, "");
	const char* codeset = nl_langinfo(CODESET);
	fUtf8 = codeset != NULL && strcmp(codeset, "UTF-8") == 0;

	tcgetattr(STDIN_FILENO, &sShellModes);
	fScreen = newterm(NULL, stdout, stdin);
	if (fScreen == NULL)
		return B_UNSUPPORTED;
	set_term(fScreen);

	// cbreak, not raw: Ctrl-C stays a signal, which the application kit
	// turns into a quit request.
	cbreak();
	noecho();
	nonl();
	intrflush(stdscr, FALSE);
	keypad(stdscr, TRUE);
	nodelay(stdscr, TRUE);
	set_escdelay(25);
	curs_set(0);
	_InitColors();
	mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | REPORT_MOUSE_POSITION
		| BUTTON_SHIFT | BUTTON_CTRL | BUTTON_ALT, NULL);
	mouseinterval(0);

	// What xterm and its followers send for Alt plus an arrow.
	define_key("\033[1;3D", kTerminalAltLeft);
	define_key("\033[1;3C", kTerminalAltRight);
	define_key("\033[1;3A", kTerminalAltUp);
	define_key("\033[1;3B", kTerminalAltDown);
	define_key("\033[1;9D", kTerminalAltLeft);
	define_key("\033[1;9C", kTerminalAltRight);
	define_key("\033[1;9A", kTerminalAltUp);
	define_key("\033[1;9B", kTerminalAltDown);

	int rows, columns;
	getmaxyx(stdscr, rows, columns);
	fColumns = std::max<int32>(columns, 1);
	fRows = std::max<int32>(rows, 1);

	// What a crash writes: mouse off, attributes off, cursor back, out of
	// the alternate screen and keypad mode.
	sRestoreLength = 0;
	AppendRestore(kMouseOff);
	AppendRestore(tigetstr((char*)"sgr0"));
	AppendRestore(tigetstr((char*)"cnorm"));
	AppendRestore(tigetstr((char*)"rmkx"));
	AppendRestore(tigetstr((char*)"rmcup"));
	sTerminalTaken = true;

	sWakeFD = fWakeWrite;
	struct sigaction action = {};
	action.sa_handler = WinchHandler;
	action.sa_flags = SA_RESTART;
	sigemptyset(&action.sa_mask);
	sigaction(SIGWINCH, &action, NULL);

	struct sigaction fatal = {};
	fatal.sa_handler = FatalHandler;
	sigemptyset(&fatal.sa_mask);
	for (int i = 0; i < kFatalSignalCount; i++)
		sigaction(kFatalSignals[i], &fatal, &sPreviousFatal[i]);
	static bool sAtExitInstalled = false;
	if (!sAtExitInstalled) {
		sAtExitInstalled = true;
		atexit(RestoreAtExit);
	}

	fputs(kMouseOn, stdout);
	fflush(stdout);
	fGrid = CellGrid(fColumns, fRows);
	return B_OK;
}


void
TerminalBackend::_InitColors()
{
	fColors = 0;
	fDefaultColors = false;
	if (!has_colors() || start_color() != OK)
		return;
	fColors = COLORS;
	fDefaultColors = use_default_colors() == OK;
	if (fColors >= 256) {
		// xterm's 256: 16 is black whatever the theme makes of 0; 220 is
		// the tab's yellow, 252 a light grey, 244 a middle one.
		init_pair(kPairActiveTab, 16, 220);
		init_pair(kPairInactiveTab, 16, 252);
		init_pair(kPairDisabled, 244, fDefaultColors ? -1 : COLOR_BLACK);
	} else if (fColors >= 8) {
		init_pair(kPairActiveTab, COLOR_BLACK, COLOR_YELLOW);
		init_pair(kPairInactiveTab, COLOR_BLACK, COLOR_WHITE);
		// The bright black of 16 colours is grey; 8 have none, and dim
		// text says it there.
		if (fColors >= 16)
			init_pair(kPairDisabled, 8, fDefaultColors ? -1 : COLOR_BLACK);
	}
}


uint32
TerminalBackend::_CursesAttributes(uint8 attributes) const
{
	attr_t result = A_NORMAL;
	if ((attributes & kCellFocus) != 0)
		result |= A_REVERSE;
	if ((attributes & kCellBold) != 0)
		result |= A_BOLD;
	if ((attributes & kCellTab) != 0) {
		bool active = (attributes & kCellActive) != 0;
		if (fColors >= 8)
			result |= COLOR_PAIR(active ? kPairActiveTab : kPairInactiveTab);
		else if (active)
			result |= A_REVERSE;
		if (active)
			result |= A_BOLD;
	}
	if ((attributes & kCellDisabled) != 0) {
		if (fColors >= 16 && (attributes & kCellTab) == 0)
			result |= COLOR_PAIR(kPairDisabled);
		else
			result |= A_DIM;
	}
	return result;
}


BRect
TerminalBackend::ScreenFrame()
{
	std::lock_guard<std::mutex> locker(fLock);
	return BRect(0, 0, fColumns * kScreenCellWidth - 1,
		fRows * kScreenCellHeight - 1);
}


// #pragma mark - Windows


status_t
TerminalBackend::OpenWindow(host_window_id window, BRect frame,
	const char* title, uint32 /*windowFlags*/)
{
	std::lock_guard<std::mutex> locker(fLock);
	HostWindow& host = fWindows[window];
	host.frame = frame;
	host.scene.title = title != NULL ? title : "";
	fOrder.push_back(window);
	return B_OK;
}


void
TerminalBackend::CloseWindow(host_window_id window)
{
	std::lock_guard<std::mutex> locker(fLock);
	fWindows.erase(window);
	for (auto it = fOrder.begin(); it != fOrder.end(); ++it) {
		if (*it == window) {
			fOrder.erase(it);
			break;
		}
	}
	_WakeLocked();
}


void
TerminalBackend::ShowWindow(host_window_id window, bool visible)
{
	std::lock_guard<std::mutex> locker(fLock);
	auto found = fWindows.find(window);
	if (found == fWindows.end())
		return;
	found->second.visible = visible;
	if (visible)
		found->second.placed = false;
	_WakeLocked();
}


void
TerminalBackend::MoveWindow(host_window_id window, BPoint leftTop)
{
	if (!isfinite(leftTop.x) || !isfinite(leftTop.y))
		return;
	std::lock_guard<std::mutex> locker(fLock);
	auto found = fWindows.find(window);
	if (found == fWindows.end())
		return;
	// Where the application puts it, it stays: only what the terminal
	// does to a window (showing, resizing) moves it inside.
	found->second.frame.OffsetTo(leftTop);
	_WakeLocked();
}


void
TerminalBackend::ResizeWindow(host_window_id window, float width,
	float height)
{
	if (!(width >= 0) || !(height >= 0))
		return;
	std::lock_guard<std::mutex> locker(fLock);
	auto found = fWindows.find(window);
	if (found == fWindows.end())
		return;
	BRect& frame = found->second.frame;
	frame.right = frame.left + width;
	frame.bottom = frame.top + height;
	found->second.placed = false;
	_WakeLocked();
}


void
TerminalBackend::SetWindowTitle(host_window_id window, const char* title)
{
	std::lock_guard<std::mutex> locker(fLock);
	auto found = fWindows.find(window);
	if (found == fWindows.end())
		return;
	found->second.scene.title = title != NULL ? title : "";
	_WakeLocked();
}


void
TerminalBackend::ActivateWindow(host_window_id window)
{
	std::lock_guard<std::mutex> locker(fLock);
	for (auto it = fOrder.begin(); it != fOrder.end(); ++it) {
		if (*it == window) {
			fOrder.erase(it);
			fOrder.insert(fOrder.begin(), window);
			break;
		}
	}
	_WakeLocked();
}


void
TerminalBackend::Present(host_window_id window,
	const Framebuffer& /*framebuffer*/, BRect /*dirty*/,
	const WindowScene& scene)
{
	// Copied and measured before the lock, which the display thread waits
	// for.
	WindowScene copy = scene;
	CellScale scale = ChooseCellScale(copy);
	std::lock_guard<std::mutex> locker(fLock);
	auto found = fWindows.find(window);
	if (found == fWindows.end())
		return;
	HostWindow& host = found->second;
	if (!host.presented || scale != host.scale)
		host.placed = false;
	host.scene = std::move(copy);
	host.scale = scale;
	host.presented = true;
	_WakeLocked();
}


void
TerminalBackend::_WakeLocked()
{
	if (fWakePending || fWakeWrite < 0)
		return;
	fWakePending = true;
	// A full pipe already means "wake up".
	ssize_t result = write(fWakeWrite, &kWakeRedraw, 1);
	(void)result;
}


host_window_id
TerminalBackend::_FrontWindow()
{
	std::lock_guard<std::mutex> locker(fLock);
	for (host_window_id id : fOrder) {
		auto found = fWindows.find(id);
		if (found != fWindows.end() && found->second.visible)
			return id;
	}
	return kNoHostWindow;
}


// #pragma mark - The loop


status_t
TerminalBackend::Start()
{
	return fThread.Start("terminal display", [this] { _Loop(); });
}


void
TerminalBackend::Stop()
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		fStopRequested = true;
		fWakePending = false;
		_WakeLocked();
	}
	fThread.Wait(kDisplayStopTimeout);
}


void
TerminalBackend::_Loop()
{
	bool resized = false;
	while (true) {
		{
			std::lock_guard<std::mutex> locker(fLock);
			if (fStopRequested)
				break;
		}
		if (resized) {
			_Resize();
			resized = false;
		}
		_KeepWindowsInside();
		_Render();

		struct pollfd descriptors[2] = {
			{fWakeRead, POLLIN, 0},
			{STDIN_FILENO, POLLIN, 0}
		};
		int count = fInputClosed ? 1 : 2;
		int ready = poll(descriptors, count, -1);
		if (ready < 0 && errno != EINTR)
			break;
		if ((descriptors[0].revents & POLLIN) != 0)
			_DrainWakeups(&resized);
		if (count > 1 && descriptors[1].revents != 0)
			_ReadInput();
	}

	if (sTerminalTaken.exchange(false)) {
		fputs(kMouseOff, stdout);
		fflush(stdout);
		endwin();
	}
}


void
TerminalBackend::_DrainWakeups(bool* resized)
{
	char buffer[64];
	ssize_t length;
	while ((length = read(fWakeRead, buffer, sizeof(buffer))) > 0) {
		if (memchr(buffer, kWakeResize, length) != NULL)
			*resized = true;
	}
	// Only now: a wake-up that comes while the pipe is read must leave a
	// byte behind, or a scene stored right then would wait for the next
	// key. One that came before is drawn by the _Render() after this.
	std::lock_guard<std::mutex> locker(fLock);
	fWakePending = false;
}


void
TerminalBackend::_Resize()
{
	struct winsize size;
	if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0
		|| size.ws_row == 0) {
		return;
	}
	resize_term(size.ws_row, size.ws_col);
	clearok(curscr, TRUE);
	{
		std::lock_guard<std::mutex> locker(fLock);
		fColumns = size.ws_col;
		fRows = size.ws_row;
	}
	fGrid = CellGrid(size.ws_col, size.ws_row);
	// A place that fitted may not fit any more.
	std::lock_guard<std::mutex> locker(fLock);
	for (auto& entry : fWindows)
		entry.second.placed = false;
}


void
TerminalBackend::_KeepWindowsInside()
{
	std::vector<std::pair<host_window_id, BPoint>> moved;
	{
		std::lock_guard<std::mutex> locker(fLock);
		for (auto& entry : fWindows) {
			HostWindow& host = entry.second;
			if (host.placed || !host.visible || !host.presented)
				continue;
			WindowCells cells(host.frame, host.scale);
			// A terminal too small for it shows the message instead; the
			// window waits where it is until the terminal can hold it.
			if (cells.OuterWidth() > fColumns || cells.OuterHeight() > fRows)
				continue;
			host.placed = true;
			int32 dx, dy;
			cells.GetMoveInside(fColumns, fRows, &dx, &dy);
			if (dx == 0 && dy == 0)
				continue;
			host.frame.OffsetBy(dx * kScreenCellWidth, dy * kScreenCellHeight);
			moved.push_back({entry.first, host.frame.LeftTop()});
		}
	}
	// The kit's Frame() follows, as after a move by the user.
	for (const auto& window : moved) {
		DisplayEvent event;
		event.kind = kWindowMoved;
		event.window = window.first;
		event.where = window.second;
		fClient.DispatchEvent(event);
	}
}


void
TerminalBackend::_Render()
{
	// Back to front.
	std::vector<Snapshot> windows;
	{
		std::lock_guard<std::mutex> locker(fLock);
		for (auto it = fOrder.rbegin(); it != fOrder.rend(); ++it) {
			auto found = fWindows.find(*it);
			if (found == fWindows.end() || !found->second.visible
				|| !found->second.presented) {
				continue;
			}
			const HostWindow& host = found->second;
			windows.push_back({*it, host.frame, host.scene, host.scale});
		}
	}

	fGrid.Clear();
	int32 neededColumns = 0;
	int32 neededRows = 0;
	for (const Snapshot& window : windows) {
		WindowCells cells(window.frame, window.scale);
		neededColumns = std::max(neededColumns, cells.OuterWidth());
		neededRows = std::max(neededRows, cells.OuterHeight());
	}
	if (neededColumns > fGrid.Columns() || neededRows > fGrid.Rows()) {
		SceneRenderer::DrawTooSmall(fGrid, windows.back().scene.title,
			neededColumns, neededRows);
	} else {
		SceneRenderer::DrawStatusLine(fGrid,
			windows.empty() ? NULL : &windows.back().scene);
		for (const Snapshot& window : windows) {
			SceneLayout layout(window.scene,
				WindowCells(window.frame, window.scale));
			SceneRenderer::Draw(fGrid, window.id, layout, window.scene);
		}
	}

	for (int32 row = 0; row < fGrid.Rows(); row++) {
		for (int32 column = 0; column < fGrid.Columns(); column++) {
			const Cell* cell = fGrid.At(column, row);
			attr_t attributes = _CursesAttributes(cell->attributes);
			if (fUtf8) {
				wchar_t text[2] = { (wchar_t)cell->glyph, 0 };
				cchar_t character;
				// The pair goes on its own: setcchar() takes it from its
				// argument, not from the attributes.
				setcchar(&character, text, attributes & ~A_COLOR,
					PAIR_NUMBER(attributes), NULL);
				mvadd_wch(row, column, &character);
			} else {
				mvaddch(row, column, AsciiGlyph(cell->glyph) | attributes);
			}
		}
	}
	wnoutrefresh(stdscr);
	doupdate();
}


// #pragma mark - Input


void
TerminalBackend::_ReadInput()
{
	while (true) {
		int code = getch();
		if (code == ERR) {
			// poll() said readable: a terminal that is gone reads as
			// nothing for ever. Ask the windows to close, once.
			struct pollfd check = {STDIN_FILENO, POLLIN, 0};
			if (poll(&check, 1, 0) > 0
				&& (check.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
				fInputClosed = true;
				_RequestClose(_FrontWindow());
			}
			return;
		}

		if (code == KEY_MOUSE) {
			_HandleMouse();
			continue;
		}
		if (code == KEY_RESIZE) {
			_Resize();
			continue;
		}

		bool alt = false;
		if (code == 0x1b) {
			// Escape followed at once by a key: that key with Alt.
			int next = getch();
			if (next != ERR) {
				alt = true;
				code = next;
			}
		}
		_HandleKey(code, alt);
	}
}


void
TerminalBackend::_HandleKey(int code, bool alt)
{
	TerminalKey key = TranslateTerminalKey(code, alt);
	host_window_id window = _FrontWindow();
	switch (key.action) {
		case kTerminalKeyPress:
		{
			DisplayEvent event;
			event.window = window;
			event.key = key.key;
			event.modifiers = key.modifiers;
			memcpy(event.bytes, key.bytes, sizeof(event.bytes));
			event.kind = kKeyDown;
			fClient.DispatchEvent(event);
			event.kind = kKeyUp;
			fClient.DispatchEvent(event);
			break;
		}

		case kTerminalKeyClose:
			_RequestClose(window);
			break;

		case kTerminalKeyMove:
		{
			BPoint leftTop;
			{
				std::lock_guard<std::mutex> locker(fLock);
				auto found = fWindows.find(window);
				if (found == fWindows.end())
					break;
				leftTop = found->second.frame.LeftTop();
			}
			_MoveWindow(window, leftTop + BPoint(key.dx * kScreenCellWidth,
				key.dy * kScreenCellHeight));
			break;
		}
	}
}


void
TerminalBackend::_RequestClose(host_window_id window)
{
	// What the close box of a graphical screen sends: the kit turns it into
	// B_QUIT_REQUESTED for the window, as Command-W.
	if (window == kNoHostWindow)
		return;
	DisplayEvent event;
	event.kind = kCloseRequested;
	event.window = window;
	fClient.DispatchEvent(event);
}


void
TerminalBackend::_MoveWindow(host_window_id window, BPoint leftTop)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		auto found = fWindows.find(window);
		if (found == fWindows.end()
			|| found->second.frame.LeftTop() == leftTop) {
			return;
		}
		found->second.frame.OffsetTo(leftTop);
		_WakeLocked();
	}
	DisplayEvent event;
	event.kind = kWindowMoved;
	event.window = window;
	event.where = leftTop;
	fClient.DispatchEvent(event);
}


void
TerminalBackend::_HandleMouse()
{
	// getmouse() hands out the newest pending event first: a press and its
	// release read together would come out the wrong way round.
	std::vector<MEVENT> pending;
	MEVENT next;
	while (getmouse(&next) == OK)
		pending.push_back(next);
	for (auto event = pending.rbegin(); event != pending.rend(); ++event) {
		const MEVENT& mouse = *event;
		uint32 modifiers = CursesModifiers(mouse.bstate);
		if ((mouse.bstate & BUTTON1_PRESSED) != 0) {
			const Cell* cell = fGrid.At(mouse.x, mouse.y);
			fPress = Press();
			fPress.active = true;
			fPress.column = mouse.x;
			fPress.row = mouse.y;
			if (cell != NULL)
				fPress.owner = cell->owner;
			// The close box acts on the release, over it, as a button.
			if (fPress.owner.part == kPartCloseBox)
				continue;
			if (fPress.owner.part == kPartTitle) {
				std::lock_guard<std::mutex> locker(fLock);
				auto found = fWindows.find(fPress.owner.window);
				if (found != fWindows.end())
					fPress.leftTop = found->second.frame.LeftTop();
				continue;
			}
			fButtons = B_PRIMARY_MOUSE_BUTTON;
			_PointerEvent(kPointerDown, mouse.x, mouse.y, fButtons, modifiers);
		} else if ((mouse.bstate & BUTTON1_RELEASED) != 0) {
			bool dragging = fPress.active && fPress.owner.part == kPartTitle;
			if (fPress.active && fPress.owner.part == kPartCloseBox) {
				const Cell* cell = fGrid.At(mouse.x, mouse.y);
				if (cell != NULL && cell->owner.part == kPartCloseBox
					&& cell->owner.window == fPress.owner.window) {
					_RequestClose(fPress.owner.window);
				}
			} else if (!dragging && fButtons != 0) {
				fButtons = 0;
				_PointerEvent(kPointerUp, mouse.x, mouse.y, 0, modifiers);
			}
			fPress = Press();
		} else if ((mouse.bstate & REPORT_MOUSE_POSITION) != 0) {
			if (fPress.active && fPress.owner.part == kPartCloseBox)
				continue;
			if (fPress.active && fPress.owner.part == kPartTitle) {
				_MoveWindow(fPress.owner.window, fPress.leftTop
					+ BPoint((mouse.x - fPress.column) * kScreenCellWidth,
						(mouse.y - fPress.row) * kScreenCellHeight));
				continue;
			}
			_PointerEvent(kPointerMoved, mouse.x, mouse.y, fButtons,
				modifiers);
		}
	}
}


void
TerminalBackend::_PointerEvent(int32 kind, int32 column, int32 row,
	uint32 buttons, uint32 modifiers)
{
	// While a button is down the pointer follows what it pressed: a drag
	// along a slider's bar keeps picking values on that bar.
	CellOwner owner;
	if (fPress.active && fButtons != 0 && kind != kPointerDown)
		owner = fPress.owner;
	else if (const Cell* cell = fGrid.At(column, row))
		owner = cell->owner;

	DisplayEvent event;
	event.kind = kind;
	event.buttons = buttons;
	event.modifiers = modifiers;
	event.where = BPoint((column + 0.5f) * kScreenCellWidth,
		(row + 0.5f) * kScreenCellHeight);
	{
		std::lock_guard<std::mutex> locker(fLock);
		auto found = fWindows.find(owner.window);
		if (found != fWindows.end()) {
			const HostWindow& host = found->second;
			CellOwner mapping = owner;
			if (owner.part == kPartItem) {
				// A control takes the pointer only where it is drawn.
				mapping = CellOwner();
				const Cell* cell = fGrid.At(column, row);
				if (cell != NULL && cell->owner.window == owner.window)
					mapping = cell->owner;
			}
			SceneLayout layout(host.scene, WindowCells(host.frame,
				host.scale));
			event.where = SceneRenderer::PointForCell(layout, host.scene,
				mapping, column, row);
		}
	}
	fClient.DispatchEvent(event);
}


// #pragma mark - Factory


std::unique_ptr<DisplayBackend>
create_terminal_display_backend(DisplayClient& client, status_t* error)
{
	std::unique_ptr<TerminalBackend> backend(new TerminalBackend(client));
	status_t status = backend->Init();
	if (error != NULL)
		*error = status;
	if (status != B_OK)
		return NULL;
	return backend;
}


}	// namespace BPrivate
