// SPDX-License-Identifier: MIT
/*
 * The SDL2 display backend.
 */
#include "SdlBackend.h"

#include <math.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include <OS.h>

#include <DisplayScale.h>
#include <FailureLine.h>
#include <Framebuffer.h>

#include "SdlConnection.h"
#include "SdlDriver.h"
#include "SdlInput.h"
#include "X11Window.h"


namespace BPrivate {


namespace {


// Far beyond any screen, and small enough for SDL's int sizes.
const int32 kMaxWindowSize = 16384;

// How long a window manager that offers to tell its decorations before a
// window is shown may take to answer; it answers within a millisecond.
const int kFrameExtentsMilliseconds = 200;


// Paints what a surface has beyond the kit's width x height pixels, where
// a window manager made the window larger than the kit asked (tiling
// managers do); true when there was any.
bool
FillBeyond(SDL_Surface* surface, int32 width, int32 height,
	rgb_color background)
{
	if (surface->w <= width && surface->h <= height)
		return false;
	uint32 color = SDL_MapRGB(surface->format, background.red,
		background.green, background.blue);
	SDL_Rect right = {width, 0, surface->w - width, surface->h};
	SDL_Rect below = {0, height, std::min<int32>(width, surface->w),
		surface->h - height};
	if (right.w > 0)
		SDL_FillRect(surface, &right, color);
	if (below.h > 0)
		SDL_FillRect(surface, &below, color);
	return true;
}


bool
ToPixel(float value, int32* pixel)
{
	if (!isfinite(value) || fabsf(value) > 1e7f)
		return false;
	*pixel = (int32)roundf(value);
	return true;
}


}	// namespace


SdlBackend::SdlBackend(DisplayClient& client)
	:
	fClient(client),
	fExitAfterPresent(false),
	fWayland(false),
	fWakeFD(-1),
	fWakePending(false),
	fSdlWakeups(false),
	fQuit(false),
	fStarted(false),
	fStartStatus(B_NO_INIT),
	fStartsAhead(false),
	fScale(1),
	fSdlScale(1),
	fScreenFrame(0, 0, 1023, 767),
	fWakeEventType(0),
	fXConnection(-1),
	fKeyboard(client, [this](uint32 sdlWindowID) {
		return _IDFor(sdlWindowID);
	}),
	fButtons(0)
{
	const char* exitAfterPresent = getenv("LIBBE_EXIT_AFTER_PRESENT");
	fExitAfterPresent = exitAfterPresent != NULL
		&& strcmp(exitAfterPresent, "1") == 0;
}


SdlBackend::~SdlBackend()
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		fQuit = true;
		_WakeLocked();
	}
	fCondition.notify_all();

	if (fThread.IsCurrent()) {
		// From inside one of its own events the display thread would
		// return into a backend that no longer exists.
		debugger("the sdl display was deleted from its own thread");
	}
	fThread.Wait(B_INFINITE_TIMEOUT);
	if (fWakeFD >= 0)
		close(fWakeFD);
}


status_t
SdlBackend::Init()
{
	SdlDriverChoice choice = ChooseSdlDriver();
	if (choice.status != B_OK)
		return choice.status;
	fDriver = choice.driver;
	fWayland = fDriver == "wayland";
	const char* startupID = getenv("DESKTOP_STARTUP_ID");
	if (startupID != NULL)
		fStartupID = startupID;

	fWakeFD = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
	if (fWakeFD < 0)
		return B_NO_MORE_FDS;

	_KeepSdlToWhatIsUsed();

	// SDL_Init() is most of a window's start-up. When the display is known
	// to answer, Start() returns at once and the kit goes on building its
	// windows while SDL starts; the display thread then works off what was
	// asked in the meantime. With a driver only SDL knows about, only SDL
	// can tell, so Start() waits for it.
	fStartsAhead = choice.answers;
	fScale = display_scale_setting();
	if (fScale == 0 && fWayland) {
		fScale = std::clamp(choice.outputScale, kMinDisplayScale,
			kMaxDisplayScale);
	} else if (fScale == 0)
		fScale = display_scale_for_dpi(choice.xftDpi);
	// On Wayland the scale is only the buffers' resolution: the compositor
	// sizes and places windows in its logical pixels, which are the kit's
	// units at any scale.
	fSdlScale = fWayland ? fScale : 1;
	return B_OK;
}


void
SdlBackend::_KeepSdlToWhatIsUsed()
{
	// Set here, before the display thread exists, while the kit's other
	// threads wait in their reads; what follows reads them only once SDL
	// starts.

	// SDL opens an X input method for every display, and Xlib's reads the
	// locale's Compose table for it, half a megabyte with getc() (under
	// stdio's lock, as the process has threads): most of SDL_Init(). The
	// kit takes no composed text, keys only, so the table it gets is empty.
	// There is no other way in: SDL sets the input method's modifiers
	// itself, and "@im=none" is Xlib's own method, which reads the table.
	if (fDriver == "x11")
		setenv("XCOMPOSEFILE", "/dev/null", 1);

	// SDL connects to the session bus at SDL_Init() for input methods and
	// the screensaver, neither of which the kit uses; where no bus is set
	// up, libdbus would start one of its own (dbus-launch) first.
	const char* bus = getenv("DBUS_SESSION_BUS_ADDRESS");
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	std::string userBus = runtime != NULL && runtime[0] == '/'
		? std::string(runtime) + "/bus" : std::string();
	if ((bus == NULL || bus[0] == '\0')
		&& (userBus.empty() || access(userBus.c_str(), F_OK) != 0)) {
		setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
	}
}


status_t
SdlBackend::Start()
{
	status_t status = fThread.Start("sdl display", [this] { _Thread(); });
	if (status != B_OK || fStartsAhead)
		return status;

	// No deadline: SDL_Init only blocks where any X client would, on a
	// display server that accepted the connection and then hangs.
	std::unique_lock<std::mutex> locker(fLock);
	fCondition.wait(locker, [this] { return fStarted; });
	return fStartStatus;
}


BRect
SdlBackend::ScreenFrame()
{
	std::unique_lock<std::mutex> locker(fLock);
	fCondition.wait(locker, [this] { return fStarted; });
	return fScreenFrame;
}


// #pragma mark - The display thread


void
SdlBackend::_Thread()
{
	status_t status = _StartSdl();
	{
		std::lock_guard<std::mutex> locker(fLock);
		fStarted = true;
		fStartStatus = status;
	}
	fCondition.notify_all();

	if (status != B_OK && fStartsAhead) {
		// The kit has been told there is a display and builds on it; there
		// is nobody left to fall back to.
		PrintFailureLine(std::string("libbe: the graphical display cannot start: ")
			+ SDL_GetError());
		_exit(1);
	}
	if (status == B_OK)
		_Loop();

	for (auto& [id, host] : fWindows) {
		if (host.window != NULL)
			SDL_DestroyWindow(host.window);
	}
	fWindows.clear();
	SDL_Quit();
}


status_t
SdlBackend::_StartSdl()
{
	// We draw every pixel ourselves; the accelerated path would only load
	// libGL, Mesa and a shader compiler to copy them.
	SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
	// Ctrl-C and SIGTERM end the program as they always do, not by way of
	// an SDL_QUIT event.
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
	// A settings panel has no business keeping the screen awake.
	SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
	SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
	// That is for full-screen games; a panel stays composited as usual.
	SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
	// While a button is held the pointer stays with the window, so that a
	// drag leaving it still reaches the control that started it. SDL must
	// take the pointer as it reads the press: when this thread is held up
	// it reads a whole drag at once, and a capture taken only when the
	// press is handled here comes after the pointer has left, losing the
	// release.
	SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
	// What a click that activates a window does is the kit's to decide.
	// SDL would drop every click it reads within a few milliseconds of the
	// focus event, which on a busy machine is any click right after the
	// window appears.
	SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
	// Only the driver Init() chose: SDL's own list ends in drivers that show
	// nothing anywhere. Over SDL_VIDEODRIVER, which Init() has read.
	SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, fDriver.c_str(),
		SDL_HINT_OVERRIDE);

	if (SDL_Init(SDL_INIT_VIDEO) != 0)
		return B_ERROR;

	if (fWayland) {
		// SDL 2.26 gives every Wayland window an EGL surface (it is never
		// drawn with here) and unloads EGL with the last window. Mesa's
		// driver leaves an exit handler behind, and a window closed just
		// before exit() would unload it while the main thread runs the
		// handlers; loaded once more, EGL stays until the process ends.
		SDL_GL_LoadLibrary(NULL);
	}

	fWakeEventType = SDL_RegisterEvents(1);
	if (fWakeEventType == (uint32)-1)
		return B_NO_MEMORY;

	SDL_Rect bounds;
	if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0
		&& bounds.h > 0) {
		std::lock_guard<std::mutex> locker(fLock);
		fScreenFrame = BRect(bounds.x * fSdlScale, bounds.y * fSdlScale,
			(bounds.x + bounds.w) * fSdlScale - 1,
			(bounds.y + bounds.h) * fSdlScale - 1);
	}
	return B_OK;
}


void
SdlBackend::_Loop()
{
	while (true) {
		_RunCommands();
		{
			std::lock_guard<std::mutex> locker(fLock);
			if (fQuit)
				return;
		}

		// One event at a time, and the commands in between, so that a
		// window the kit has closed gets no more events.
		SDL_PumpEvents();
		SDL_Event event;
		if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT,
				SDL_LASTEVENT) == 1) {
			if (event.type != fWakeEventType)
				_HandleEvent(event);
			continue;
		}

		bool waitsForText = fKeyboard.WaitsForText();
		if (!_Wait(waitsForText ? SdlKeyboard::kTextWaitMilliseconds : -1)
			&& waitsForText) {
			fKeyboard.FlushPendingKey();
		}
	}
}


bool
SdlBackend::_Wait(int timeout)
{
	bool sdlWakeups;
	{
		std::lock_guard<std::mutex> locker(fLock);
		sdlWakeups = fSdlWakeups;
	}
	if (!sdlWakeups) {
		// After SDL_PumpEvents() nothing is left in Xlib's queue, so
		// whatever comes next arrives on the connection's socket; before
		// the first window is made there is nothing for SDL to say.
		struct pollfd descriptors[2] = {
			{fWakeFD, POLLIN, 0},
			{fXConnection, POLLIN, 0}
		};
		int count = fXConnection >= 0 ? 2 : 1;
		int ready = poll(descriptors, count, timeout);
		if ((descriptors[0].revents & POLLIN) != 0) {
			uint64 value;
			while (read(fWakeFD, &value, sizeof(value)) > 0)
				;
		}
		return ready != 0;
	}

	// Another window system: SDL does the waiting, and _WakeLocked() reaches
	// it through its event queue.
	return SDL_WaitEventTimeout(NULL, timeout) != 0;
}


void
SdlBackend::_RunCommands()
{
	std::vector<Command> commands;
	{
		std::lock_guard<std::mutex> locker(fLock);
		commands.swap(fCommands);
		fWakePending = false;
	}
	for (Command& command : commands)
		command();
}


void
SdlBackend::_Post(Command command)
{
	if (fThread.IsCurrent()) {
		command();
		return;
	}

	std::lock_guard<std::mutex> locker(fLock);
	_PostLocked(std::move(command));
}


void
SdlBackend::_PostLocked(Command command)
{
	if (fQuit || (fStarted && fStartStatus != B_OK))
		return;

	fCommands.push_back(std::move(command));
	if (!fWakePending) {
		fWakePending = true;
		_WakeLocked();
	}
}


void
SdlBackend::_WakeLocked()
{
	if (fWakeFD < 0)
		return;
	uint64 one = 1;
	// A full counter already means "wake up"; nothing is lost.
	ssize_t written = write(fWakeFD, &one, sizeof(one));
	(void)written;
	if (fSdlWakeups && fStartStatus == B_OK) {
		SDL_Event wake = {};
		wake.type = fWakeEventType;
		SDL_PushEvent(&wake);
	}
}


// #pragma mark - Windows


SdlBackend::HostWindow*
SdlBackend::_Find(host_window_id window)
{
	auto found = fWindows.find(window);
	return found != fWindows.end() ? &found->second : NULL;
}


host_window_id
SdlBackend::_IDFor(uint32 sdlWindowID)
{
	for (auto& [id, host] : fWindows) {
		if (host.window != NULL && SDL_GetWindowID(host.window) == sdlWindowID)
			return id;
	}
	return kNoHostWindow;
}


status_t
SdlBackend::OpenWindow(host_window_id window, BRect frame, const char* title,
	uint32 /*windowFlags*/)
{
	int32 left, top, right, bottom;
	if (!ToPixel(frame.left, &left) || !ToPixel(frame.top, &top)
		|| !ToPixel(frame.right, &right) || !ToPixel(frame.bottom, &bottom)
		|| right < left || bottom < top) {
		return B_BAD_VALUE;
	}
	BRect pixels(left, top, std::min(right, left + kMaxWindowSize - 1),
		std::min(bottom, top + kMaxWindowSize - 1));
	std::string titleCopy = title != NULL ? title : "";

	std::lock_guard<std::mutex> locker(fLock);
	fStaging[window] = Staging();
	// Not waited for: SDL may still be starting, and the kit carries on
	// meanwhile. A window SDL refuses is said so in _Open().
	_PostLocked([this, window, pixels, titleCopy] {
		_Open(window, pixels, titleCopy);
	});
	return B_OK;
}


status_t
SdlBackend::_Open(host_window_id window, BRect frame, const std::string& title)
{
	if (_Find(window) != NULL)
		_Close(window);

	// The host window is made when it is first shown (_Create()), by when
	// the kit has sized and placed it: made now, it would be resized and
	// moved on the way, each a string of round trips SDL waits through.
	HostWindow& host = fWindows[window];
	host.x = (int32)frame.left;
	host.y = (int32)frame.top;
	host.width = (int32)frame.Width() + 1;
	host.height = (int32)frame.Height() + 1;
	host.title = title;
	return B_OK;
}


bool
SdlBackend::_Create(host_window_id window, HostWindow& host)
{
	// Never resizable by the user: there is no event to tell the kit of a
	// new size, and the kit's windows size themselves around their views.
	SDL_Window* sdlWindow = SDL_CreateWindow(host.title.c_str(),
		host.x / fSdlScale, host.y / fSdlScale, _SdlSize(host.width),
		_SdlSize(host.height), SDL_WINDOW_HIDDEN);
	if (sdlWindow == NULL) {
		PrintFailureLine("libbe: cannot open the window \"" + host.title + "\": "
			+ SDL_GetError());
		std::lock_guard<std::mutex> locker(fLock);
		fStaging.erase(window);
		return false;
	}

	if (fXConnection < 0) {
		fXConnection = SdlConnectionFD(sdlWindow);
		if (fXConnection < 0) {
			std::lock_guard<std::mutex> locker(fLock);
			fSdlWakeups = true;
		}
	}

	host.window = sdlWindow;
	if (!host.icon.empty())
		_SetIcon(host);
	if (fWayland) {
		host.wayland = WaylandBuffers::Create(sdlWindow, fSdlScale);
		if (host.wayland == NULL) {
			PrintFailureLine("libbe: the window \"" + host.title
				+ "\" gets no shared memory from the Wayland compositor");
		}
	}
	return true;
}


void
SdlBackend::CloseWindow(host_window_id window)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		fStaging.erase(window);
	}
	_Post([this, window] { _Close(window); });
}


void
SdlBackend::_Close(host_window_id window)
{
	HostWindow* host = _Find(window);
	if (host == NULL)
		return;
	// The release will find no window to go to; SDL lets go of the
	// pointer as it destroys the window.
	fButtons = 0;
	// Its buffers go with it, before the surface they are attached to.
	host->wayland.reset();
	if (host->window != NULL)
		SDL_DestroyWindow(host->window);
	fWindows.erase(window);
}


void
SdlBackend::ShowWindow(host_window_id window, bool visible)
{
	_Post([this, window, visible] { _Show(window, visible); });
}


void
SdlBackend::_Show(host_window_id window, bool visible)
{
	HostWindow* host = _Find(window);
	if (host == NULL || host->shown == visible)
		return;

	if (!visible) {
		host->shown = false;
		if (host->window != NULL)
			SDL_HideWindow(host->window);
		return;
	}
	if (host->window == NULL && !_Create(window, *host)) {
		fWindows.erase(window);
		return;
	}
	host->shown = true;

	if (!fWayland && !host->mapped) {
		// The kit's corner is the content's. A window manager puts the
		// frame's corner where a window asks to be (NorthWestGravity), and
		// SDL moves a window by the decorations it knows of, which it
		// learns only once the window is on screen; asked for them before,
		// the manager tells at once, and the first place is already right.
		// Otherwise the manager's first placement is corrected once it has
		// told them; every start would else put the window lower by its
		// title bar.
		host->placing = !X11LearnFrameExtents(host->window,
			kFrameExtentsMilliseconds);
		// SDL places the window anew even where it is already, waiting
		// for the server to confirm; that takes moving only when SDL has
		// learnt decorations to leave room for.
		int top = 0, left = 0, bottom = 0, right = 0;
		SDL_GetWindowBordersSize(host->window, &top, &left, &bottom, &right);
		int x, y;
		SDL_GetWindowPosition(host->window, &x, &y);
		if (top != 0 || left != 0 || x != host->x || y != host->y)
			SDL_SetWindowPosition(host->window, host->x, host->y);
		X11SetStartupID(host->window, fStartupID);
	}
	host->mapped = true;
	SDL_ShowWindow(host->window);
	if (!fWayland && !fStartupID.empty()) {
		// The launcher's start is done once its window is up.
		X11CompleteStartup(host->window, fStartupID);
		fStartupID.clear();
	}

	if (!fWayland && host->surface == NULL) {
		// The window's first frame is usually still being drawn now; the
		// shared-memory image it goes to can be set up in the meantime.
		// The frame fills the whole surface, as a new size always does.
		host->surface = SDL_GetWindowSurface(host->window);
	}
	_Flush(window, true);
}


void
SdlBackend::MoveWindow(host_window_id window, BPoint leftTop)
{
	int32 x, y;
	if (!ToPixel(leftTop.x, &x) || !ToPixel(leftTop.y, &y))
		return;

	_Post([this, window, x, y] {
		HostWindow* host = _Find(window);
		if (host == NULL)
			return;
		host->x = x;
		host->y = y;
		if (host->window != NULL)
			SDL_SetWindowPosition(host->window, x, y);
	});
}


void
SdlBackend::ResizeWindow(host_window_id window, float width, float height)
{
	int32 pixelWidth, pixelHeight;
	if (!ToPixel(width, &pixelWidth) || !ToPixel(height, &pixelHeight)
		|| pixelWidth < 0 || pixelHeight < 0) {
		return;
	}
	pixelWidth = std::min(pixelWidth + 1, kMaxWindowSize);
	pixelHeight = std::min(pixelHeight + 1, kMaxWindowSize);

	_Post([this, window, pixelWidth, pixelHeight] {
		HostWindow* host = _Find(window);
		if (host == NULL)
			return;
		host->width = pixelWidth;
		host->height = pixelHeight;
		if (host->window == NULL)
			return;
		SDL_SetWindowSize(host->window, _SdlSize(pixelWidth),
			_SdlSize(pixelHeight));
		host->surface = NULL;
	});
}


void
SdlBackend::SetWindowTitle(host_window_id window, const char* title)
{
	std::string titleCopy = title != NULL ? title : "";
	_Post([this, window, titleCopy] {
		HostWindow* host = _Find(window);
		if (host == NULL)
			return;
		host->title = titleCopy;
		if (host->window != NULL)
			SDL_SetWindowTitle(host->window, titleCopy.c_str());
	});
}


void
SdlBackend::ActivateWindow(host_window_id window)
{
	_Post([this, window] {
		HostWindow* host = _Find(window);
		if (host == NULL || !host->shown)
			return;
		if (!fWayland && X11ManagerActivates(host->window))
			X11ActivateWindow(host->window, 0);
		else
			SDL_RaiseWindow(host->window);
	});
}


void
SdlBackend::ActivateWindowForLaunch(host_window_id window,
	const char* startupID)
{
	std::string id = startupID != NULL ? startupID : "";
	_Post([this, window, id] {
		HostWindow* host = _Find(window);
		if (host == NULL || !host->shown)
			return;
		if (fWayland) {
			SDL_RaiseWindow(host->window);
			return;
		}
		if (X11ManagerActivates(host->window))
			X11ActivateWindow(host->window, StartupTime(id));
		else
			SDL_RaiseWindow(host->window);
		// That start ended by handing over; what it asked for is done.
		X11CompleteStartup(host->window, id);
	});
}


void
SdlBackend::SetWindowIcon(host_window_id window, const uint32* pixels,
	int32 size)
{
	// Icons are 16 or 32 pixels wide; anything far beyond is a mistake.
	if (pixels == NULL || size <= 0 || size > 512)
		return;
	std::vector<uint32> copy(pixels, pixels + (size_t)size * size);

	_Post([this, window, copy = std::move(copy), size]() mutable {
		HostWindow* host = _Find(window);
		if (host == NULL)
			return;
		host->icon = std::move(copy);
		host->iconSize = size;
		if (host->window != NULL)
			_SetIcon(*host);
	});
}


void
SdlBackend::_SetIcon(HostWindow& host)
{
	SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(host.icon.data(),
		host.iconSize, host.iconSize, 32, host.iconSize * 4,
		SDL_PIXELFORMAT_ARGB8888);
	if (icon == NULL)
		return;
	SDL_SetWindowIcon(host.window, icon);
	SDL_FreeSurface(icon);
}


// #pragma mark - Pixels


void
SdlBackend::Present(host_window_id window, const Framebuffer& framebuffer,
	BRect dirty, const WindowScene& scene)
{
	int32 width = framebuffer.Width();
	int32 height = framebuffer.Height();

	std::lock_guard<std::mutex> locker(fLock);
	auto found = fStaging.find(window);
	if (found == fStaging.end() || width <= 0 || height <= 0)
		return;
	Staging& staging = found->second;

	SDL_Rect rect;
	if (staging.background.red != scene.background.red
		|| staging.background.green != scene.background.green
		|| staging.background.blue != scene.background.blue) {
		staging.background = scene.background;
		// The area beyond the pixels, if any, is painted anew.
		staging.all = true;
	}
	if (staging.width != width || staging.height != height) {
		staging.pixels.assign((size_t)width * height, 0);
		staging.width = width;
		staging.height = height;
		rect = {0, 0, width, height};
	} else {
		if (!dirty.IsValid() || !isfinite(dirty.left) || !isfinite(dirty.top)
			|| !isfinite(dirty.right) || !isfinite(dirty.bottom)) {
			return;
		}
		int32 left = (int32)std::max(0.0f, floorf(dirty.left));
		int32 top = (int32)std::max(0.0f, floorf(dirty.top));
		int32 right = (int32)std::min((float)width - 1, ceilf(dirty.right));
		int32 bottom = (int32)std::min((float)height - 1, ceilf(dirty.bottom));
		if (right < left || bottom < top)
			return;
		rect = {left, top, right - left + 1, bottom - top + 1};
	}

	const uint32* source = framebuffer.Bits();
	for (int32 y = rect.y; y < rect.y + rect.h; y++) {
		size_t offset = (size_t)y * width + rect.x;
		memcpy(&staging.pixels[offset], source + offset, rect.w * 4);
	}

	if (staging.dirty.w > 0 && staging.dirty.h > 0)
		SDL_UnionRect(&staging.dirty, &rect, &staging.dirty);
	else
		staging.dirty = rect;

	if (!staging.queued) {
		staging.queued = true;
		_PostLocked([this, window] { _Flush(window, false); });
	}
}


void
SdlBackend::_Flush(host_window_id window, bool all)
{
	HostWindow* host = _Find(window);
	if (host == NULL || host->window == NULL)
		return;
	SDL_Surface* surface = NULL;
	if (!fWayland) {
		surface = SDL_GetWindowSurface(host->window);
		if (surface == NULL)
			return;
		// A new surface (the first, or one after a resize) holds nothing
		// yet.
		if (surface != host->surface)
			all = true;
		host->surface = surface;
	}

	SDL_Rect rect;
	{
		std::lock_guard<std::mutex> locker(fLock);
		auto found = fStaging.find(window);
		if (found == fStaging.end())
			return;
		Staging& staging = found->second;
		staging.queued = false;
		all = all || staging.all;
		staging.all = false;
		rect = all ? SDL_Rect{0, 0, staging.width, staging.height}
			: staging.dirty;
		staging.dirty = {0, 0, 0, 0};

		if (fWayland) {
			// A buffer before the compositor has configured the window
			// would be a protocol error; showing it flushes everything.
			if (!host->shown || host->wayland == NULL)
				return;
			_FlushWayland(*host, staging, rect, all);
			rect = {0, 0, 0, 0};
		} else {
			SDL_Rect limit = {0, 0, std::min(staging.width, surface->w),
				std::min(staging.height, surface->h)};
			if (!SDL_IntersectRect(&rect, &limit, &rect) && !all)
				return;

			if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
				return;
			if (rect.w > 0 && rect.h > 0) {
				uint8* target = (uint8*)surface->pixels + rect.y * surface->pitch
					+ rect.x * surface->format->BytesPerPixel;
				SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_RGB888,
					&staging.pixels[(size_t)rect.y * staging.width + rect.x],
					staging.width * 4, surface->format->format, target,
					surface->pitch);
			}
			if (SDL_MUSTLOCK(surface))
				SDL_UnlockSurface(surface);
			if (all && FillBeyond(surface, staging.width, staging.height,
					staging.background)) {
				rect = {0, 0, surface->w, surface->h};
			}
		}
	}

	if (!host->shown)
		return;
	if (rect.w > 0 && rect.h > 0)
		SDL_UpdateWindowSurfaceRects(host->window, &rect, 1);
	if (fExitAfterPresent) {
		// Start-up measurements end at the first frame on screen; nothing
		// after it is part of what they measure.
		_exit(0);
	}
}


void
SdlBackend::_FlushWayland(HostWindow& host, Staging& staging, SDL_Rect rect,
	bool all)
{
	// The compositor's size for the window, in its logical pixels.
	int width, height;
	SDL_GetWindowSize(host.window, &width, &height);
	width *= fSdlScale;
	height *= fSdlScale;
	uint32* target = host.wayland->Begin(width, height);
	if (target == NULL)
		return;

	// A buffer's earlier contents are not known, so every one gets all of
	// the window; only what changed is said to have.
	int32 columns = std::min<int32>(staging.width, width);
	int32 rows = std::min<int32>(staging.height, height);
	for (int32 y = 0; y < rows; y++) {
		memcpy(target + (size_t)y * width,
			&staging.pixels[(size_t)y * staging.width], columns * 4);
	}
	uint32 background = 0xff000000 | (staging.background.red << 16)
		| (staging.background.green << 8) | staging.background.blue;
	for (int32 y = 0; y < height; y++) {
		uint32* row = target + (size_t)y * width;
		std::fill(row + (y < rows ? columns : 0), row + width, background);
	}

	SDL_Rect damage = {0, 0, width, height};
	if (!all)
		SDL_IntersectRect(&rect, &damage, &damage);
	host.wayland->Commit(damage);
}


// #pragma mark - Events


void
SdlBackend::Stop()
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		fQuit = true;
		_WakeLocked();
	}
	fCondition.notify_all();
	fThread.Wait(kDisplayStopTimeout);
}


void
SdlBackend::_HandleEvent(const SDL_Event& event)
{
	if (event.type != SDL_TEXTINPUT)
		fKeyboard.FlushPendingKey();

	switch (event.type) {
		case SDL_WINDOWEVENT:
			_HandleWindowEvent(event.window);
			break;
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP:
			_HandleButton(event.button);
			break;
		case SDL_MOUSEMOTION:
			_HandleMotion(event.motion);
			break;
		case SDL_KEYDOWN:
		case SDL_KEYUP:
			fKeyboard.HandleKey(event.key);
			break;
		case SDL_TEXTINPUT:
			fKeyboard.HandleText(event.text);
			break;
		default:
			// SDL_QUIT among them: closing is each window's own business.
			break;
	}
}


void
SdlBackend::_HandleWindowEvent(const SDL_WindowEvent& event)
{
	host_window_id id = _IDFor(event.windowID);
	HostWindow* host = _Find(id);
	if (host == NULL)
		return;

	DisplayEvent out;
	out.window = id;
	switch (event.event) {
		case SDL_WINDOWEVENT_CLOSE:
			out.kind = kCloseRequested;
			fClient.DispatchEvent(out);
			break;

		case SDL_WINDOWEVENT_MOVED:
		{
			// A Wayland client learns nothing of where its window is (SDL
			// makes something up); the kit's frame stays as it was.
			if (fWayland)
				break;
			// Ask SDL rather than trust the event: moves queued before
			// one of our own would otherwise be taken for the user's.
			int x, y;
			SDL_GetWindowPosition(host->window, &x, &y);
			bool placing = host->placing;
			host->placing = false;
			if (x == host->x && y == host->y)
				break;
			if (placing) {
				// The manager's first placement, made before SDL knew the
				// decorations (see _Show()); SDL knows them now.
				SDL_SetWindowPosition(host->window, host->x, host->y);
				break;
			}
			host->x = x;
			host->y = y;
			out.kind = kWindowMoved;
			out.where = BPoint(x, y);
			fClient.DispatchEvent(out);
			break;
		}

		case SDL_WINDOWEVENT_FOCUS_GAINED:
			out.kind = kWindowActivated;
			fClient.DispatchEvent(out);
			break;

		case SDL_WINDOWEVENT_EXPOSED:
			_Flush(id, true);
			break;

		case SDL_WINDOWEVENT_SIZE_CHANGED:
			// Larger than asked, the area beyond the kit's pixels is
			// painted too; a Wayland window gets no exposure to say so.
			host->surface = NULL;
			_Flush(id, true);
			break;
	}
}


void
SdlBackend::_HandleButton(const SDL_MouseButtonEvent& event)
{
	host_window_id id = _IDFor(event.windowID);
	HostWindow* host = _Find(id);
	if (host == NULL)
		return;

	uint32 button = TranslateButtons(SDL_BUTTON(event.button));
	if (button == 0)
		return;

	bool pressed = event.type == SDL_MOUSEBUTTONDOWN;
	if (pressed)
		fButtons |= button;
	else
		fButtons &= ~button;

	int x, y;
	_ContentLeftTop(*host, &x, &y);
	DisplayEvent out;
	out.kind = pressed ? kPointerDown : kPointerUp;
	out.window = id;
	out.where = BPoint(x + event.x * fSdlScale, y + event.y * fSdlScale);
	out.buttons = fButtons;
	out.modifiers = fKeyboard.Modifiers(SDL_GetModState());
	out.clicks = std::max<int32>(1, event.clicks);
	fClient.DispatchEvent(out);
}


void
SdlBackend::_HandleMotion(const SDL_MouseMotionEvent& event)
{
	host_window_id id = _IDFor(event.windowID);
	HostWindow* host = _Find(id);
	if (host == NULL)
		return;

	int x, y;
	_ContentLeftTop(*host, &x, &y);
	DisplayEvent out;
	out.kind = kPointerMoved;
	out.window = id;
	out.where = BPoint(x + event.x * fSdlScale, y + event.y * fSdlScale);
	out.buttons = TranslateButtons(event.state);
	out.modifiers = fKeyboard.Modifiers(SDL_GetModState());
	fClient.DispatchEvent(out);
}


int32
SdlBackend::_SdlSize(int32 pixels) const
{
	// The kit's sizes are whole units, so this divides evenly.
	return (pixels + fSdlScale - 1) / fSdlScale;
}


void
SdlBackend::_ContentLeftTop(HostWindow& host, int* x, int* y)
{
	// Only where the kit has it can pointer positions in the window be
	// turned into screen points the kit turns back the same way.
	if (fWayland) {
		*x = host.x;
		*y = host.y;
		return;
	}
	SDL_GetWindowPosition(host.window, x, y);
}


// #pragma mark - Factory


std::unique_ptr<DisplayBackend>
create_sdl_display_backend(DisplayClient& client, status_t* error)
{
	std::unique_ptr<SdlBackend> backend(new SdlBackend(client));
	status_t status = backend->Init();
	if (error != NULL)
		*error = status;
	if (status != B_OK)
		return NULL;
	return backend;
}


}	// namespace BPrivate
