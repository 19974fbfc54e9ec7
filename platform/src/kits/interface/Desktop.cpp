// SPDX-License-Identifier: MIT
/*
 * The interface kit's side of the display.
 */
#include "Desktop.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>

#include <AppDefs.h>
#include <Application.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include <Accessibility.h>
#include <AppFile.h>
#include <AppIcon.h>
#include <DesktopEntry.h>
#include <DisplayModule.h>
#include <DisplayScale.h>
#include <LooperPrivate.h>
#include <ThreadPrivate.h>

#include "DisplayFailures.h"
#include "WindowDecoration.h"


namespace BPrivate {


namespace {


// Mirrors the last event's modifier keys for modifiers(), which must not
// open a display just to say that no key is down.
std::atomic<uint32> sModifiers(0);

// How long an application whose display went away has to close its
// windows: they save as they close, and then nothing holds it any more.
const bigtime_t kLostDisplayDeadline = 2000000;


[[noreturn]] void
DisplayFailure(const char* text)
{
	// One line, and no exit handlers: other threads may hold locks that
	// static destructors would wait for.
	fputs(text, stderr);
	fflush(stdout);
	_exit(1);
}


// Tells a window it has become, or stopped being, the active one.
void
SendActivation(const BMessenger& window, bool active)
{
	BMessage message(B_WINDOW_ACTIVATED);
	message.AddBool("active", active);
	message.AddInt64("when", system_time());
	window.SendMessage(&message, (BHandler*)NULL, 1000000);
}


}	// namespace


Desktop::Desktop()
	:
	fScale(1),
	fNextWindowID(1),
	fButtons(0),
	fPointerGrab(kNoHostWindow)
{
	_OpenBackend();
	// After the backend, whose exit comes after accessibility's (atexit),
	// and which says whether a screen reader is to be served at all.
	Accessibility::Default().Start(*fBackend);
}


Desktop&
Desktop::Default()
{
	// Lives until the process ends: windows of any thread may still talk
	// to it while static destructors run, so it is never destroyed.
	static Desktop* sDefault = new Desktop;
	return *sDefault;
}


uint32
Desktop::CurrentModifiers()
{
	return sModifiers.load();
}


void
Desktop::_OpenBackend()
{
	const char* requested = getenv("LIBBE_DISPLAY");
	if (requested == NULL || requested[0] == '\0')
		requested = "auto";
	bool automatic = strcmp(requested, "auto") == 0;

	// Why each display that auto tried could not start; one that is not
	// built in did not even try.
	DisplayAttempts attempts;
	for (int32 i = 0; kDisplayBackends[i].name != NULL; i++) {
		const DisplayBackendEntry& entry = kDisplayBackends[i];
		if (automatic ? !entry.automatic : strcmp(entry.name, requested) != 0)
			continue;

		status_t error = entry.check != NULL ? entry.check() : B_OK;
		display_backend_factory create = entry.create;
		if (error == B_OK && create == NULL) {
			std::string detail;
			create = load_display_module(entry.module, &error, &detail);
			if (create == NULL) {
				// A display that is built but not installed: said so
				// rather than worked around, even when auto could go on.
				DisplayFailure((ModuleFailedLine(entry.name,
					display_module_path(entry.module), detail) + "\n").c_str());
			}
		}
		if (error == B_OK)
			fBackend = create(*this, &error);
		if (fBackend != NULL) {
			error = fBackend->Start();
			if (error == B_OK)
				break;
			fBackend.reset();
		}
		if (!automatic)
			DisplayFailure((DisplayFailedLine(entry.name, error) + "\n").c_str());
		attempts.Record(entry.name, error);
	}

	if (fBackend == NULL) {
		if (automatic)
			DisplayFailure((NoDisplayLine(attempts) + "\n").c_str());
		DisplayFailure((UnknownDisplayLine() + "\n").c_str());
	}

	// Asked once: windows size their framebuffers by it from now on.
	fScale = std::clamp(fBackend->Scale(), kMinDisplayScale, kMaxDisplayScale);
	atexit(_StopAtExit);
}


void
Desktop::DisplayLost(const char* line)
{
	static std::atomic<bool> sLost(false);
	if (sLost.exchange(true))
		return;

	PrintFailureLine(line != NULL ? line : "libbe: the display went away");
	// The last of the exit handlers to be added runs first: however main()
	// ends, the process says that it did not end as asked.
	atexit(_ExitForLostDisplay);
	thread_id deadline = spawn_callable_thread([] {
		snooze(kLostDisplayDeadline);
		_ExitForLostDisplay();
		return B_OK;
	}, "display lost", B_NORMAL_PRIORITY);
	if (deadline >= 0)
		resume_thread(deadline);
	// As a signal does: each window is asked, and saves, as on a close.
	be_app_messenger.SendMessage(B_QUIT_REQUESTED);
}


void
Desktop::_ExitForLostDisplay()
{
	fflush(NULL);
	_exit(1);
}


void
Desktop::_StopAtExit()
{
	// The backend's threads may sit in a kernel kit call; they have to be
	// out of it before exit() tears down the kit's tables under them.
	Default().fBackend->Stop();
}


BRect
Desktop::ScreenFrame()
{
	return screen_from_device(fBackend->ScreenFrame(), fScale);
}


void
Desktop::MoveHostWindow(host_window_id id, BPoint leftTop)
{
	fBackend->MoveWindow(id, scale_to_device(leftTop, fScale));
}


void
Desktop::ResizeHostWindow(host_window_id id, float width, float height)
{
	fBackend->ResizeWindow(id, scale_to_device(width, fScale),
		scale_to_device(height, fScale));
}


// #pragma mark - Windows


host_window_id
Desktop::AddWindow(BWindow* window, BRect frame)
{
	host_window_id id;
	{
		std::lock_guard<std::mutex> locker(fLock);
		id = fNextWindowID++;
		// New windows go behind the others until they are activated.
		fWindows.push_back({window, BMessenger(window), id, frame, false,
			false});
	}
	fBackend->OpenWindow(id, scale_to_device(frame, fScale), window->Title(),
		window->Flags());
	// Made now, while the process is still small, so that reading the
	// executable (unless the application already did) and converting the
	// icon do not add to the peak the fonts and framebuffers make later.
	// It is handed over once the window runs.
	running_app_icon();
	return id;
}


void
Desktop::RemoveWindow(BWindow* window)
{
	host_window_id id = kNoHostWindow;
	{
		std::lock_guard<std::mutex> locker(fLock);
		for (auto it = fWindows.begin(); it != fWindows.end(); ++it) {
			if (it->window == window) {
				id = it->id;
				fWindows.erase(it);
				break;
			}
		}
		if (fPointerGrab == id)
			fPointerGrab = kNoHostWindow;
	}
	if (id != kNoHostWindow)
		fBackend->CloseWindow(id);
}


void
Desktop::WindowStarted(BWindow* window)
{
	host_window_id id = kNoHostWindow;
	{
		std::lock_guard<std::mutex> locker(fLock);
		if (WindowEntry* entry = _EntryFor(window)) {
			entry->running = true;
			id = entry->id;
		}
	}
	// Here rather than on opening: reading the icon the first time takes a
	// moment, which must not hold back the window's first move and resize.
	if (id != kNoHostWindow)
		apply_app_icon(*fBackend, id);
}


void
Desktop::WindowChanged(BWindow* window, BRect frame, bool visible)
{
	BMessenger lost;
	BMessenger gained;
	host_window_id gainedID = kNoHostWindow;
	{
		std::lock_guard<std::mutex> locker(fLock);
		WindowEntry* entry = _EntryFor(window);
		if (entry == NULL)
			return;
		bool wasFront = entry->visible && _FrontWindow() == entry;
		entry->frame = frame;
		entry->visible = visible;
		if (wasFront && !visible) {
			// Hiding the active window hands activation to the next one.
			lost = entry->messenger;
			if (WindowEntry* front = _FrontWindow()) {
				gained = front->messenger;
				gainedID = front->id;
			}
		}
	}

	if (lost.IsValid())
		SendActivation(lost, false);
	if (gained.IsValid()) {
		SendActivation(gained, true);
		fBackend->ActivateWindow(gainedID);
	}
}


void
Desktop::WindowActivated(BWindow* window, const char* startupID)
{
	_Activate(window, startupID, true);
}


void
Desktop::_Activate(BWindow* window, const char* startupID, bool tellHost)
{
	std::vector<BMessenger> deactivated;
	BMessenger activated;
	host_window_id id = kNoHostWindow;
	{
		std::lock_guard<std::mutex> locker(fLock);
		WindowEntry* entry = _EntryFor(window);
		if (entry == NULL)
			return;
		id = entry->id;
		activated = entry->messenger;
		_MoveToFront(entry, deactivated);
	}
	for (BMessenger& messenger : deactivated)
		SendActivation(messenger, false);
	// Always told, even when it is in front already: a window that was
	// just shown is in front before it knows it is active.
	SendActivation(activated, true);
	if (!tellHost)
		return;
	if (startupID != NULL)
		fBackend->ActivateWindowForLaunch(id, startupID);
	else
		fBackend->ActivateWindow(id);
}


bool
Desktop::IsFront(const BWindow* window)
{
	std::lock_guard<std::mutex> locker(fLock);
	WindowEntry* front = _FrontWindow();
	return front != NULL && front->window == window;
}


void
Desktop::GetPointer(BPoint* screenWhere, uint32* buttons)
{
	std::lock_guard<std::mutex> locker(fLock);
	if (screenWhere != NULL)
		*screenWhere = fPointer;
	if (buttons != NULL)
		*buttons = fButtons;
}


Desktop::WindowEntry*
Desktop::_EntryFor(const BWindow* window)
{
	for (WindowEntry& entry : fWindows) {
		if (entry.window == window)
			return &entry;
	}
	return NULL;
}


Desktop::WindowEntry*
Desktop::_EntryFor(host_window_id id)
{
	for (WindowEntry& entry : fWindows) {
		if (entry.id == id)
			return &entry;
	}
	return NULL;
}


Desktop::WindowEntry*
Desktop::_FrontWindow()
{
	for (WindowEntry& entry : fWindows) {
		if (entry.visible)
			return &entry;
	}
	return NULL;
}


Desktop::WindowEntry*
Desktop::_WindowAt(BPoint where, bool devicePixels)
{
	for (WindowEntry& entry : fWindows) {
		if (!entry.visible)
			continue;
		// A device pixel belongs to the window whose pixels it is, also
		// in the last column of a unit that the window's frame ends on.
		BRect frame = devicePixels ? scale_to_device(entry.frame, fScale)
			: entry.frame;
		if (frame.Contains(where))
			return &entry;
	}
	return NULL;
}


void
Desktop::_MoveToFront(WindowEntry* entry,
	std::vector<BMessenger>& deactivated)
{
	WindowEntry* front = _FrontWindow();
	if (front == entry)
		return;
	if (front != NULL)
		deactivated.push_back(front->messenger);

	WindowEntry moved = *entry;
	fWindows.erase(fWindows.begin() + (entry - fWindows.data()));
	fWindows.insert(fWindows.begin(), moved);
}


// #pragma mark - Input


// event in units; where is its position in the window's coordinates.
static void
DisplayEventToMessage(const DisplayEvent& event, BPoint where,
	bigtime_t when, BMessage& message)
{
	message.AddInt64("when", when);
	switch (event.kind) {
		case kPointerDown:
		case kPointerUp:
		case kPointerMoved:
			message.what = event.kind == kPointerDown ? B_MOUSE_DOWN
				: event.kind == kPointerUp ? B_MOUSE_UP : B_MOUSE_MOVED;
			message.AddPoint("where", where);
			message.AddPoint("screen_where", event.where);
			message.AddInt32("buttons", (int32)event.buttons);
			message.AddInt32("modifiers", (int32)event.modifiers);
			message.AddInt32("clicks", event.clicks);
			break;

		case kKeyDown:
		case kKeyUp:
		{
			message.what = event.kind == kKeyDown ? B_KEY_DOWN : B_KEY_UP;
			char bytes[sizeof(event.bytes) + 1] = {};
			memcpy(bytes, event.bytes, sizeof(event.bytes));
			message.AddString("bytes", bytes);
			for (int32 i = 0; bytes[i] != '\0'; i++)
				message.AddInt8("byte", (int8)bytes[i]);
			message.AddInt32("key", event.key);
			message.AddInt32("modifiers", (int32)event.modifiers);
			// The character without Shift; keys outside ASCII pass as
			// they are.
			int32 raw = (uint8)bytes[0];
			if (raw >= 'A' && raw <= 'Z')
				raw += 'a' - 'A';
			message.AddInt32("raw_char", raw);
			break;
		}

		case kCloseRequested:
			message.what = B_QUIT_REQUESTED;
			break;

		case kWindowMoved:
			message.what = B_WINDOW_MOVED;
			message.AddPoint("where", event.where);
			break;
	}
}


void
Desktop::DispatchEvent(const DisplayEvent& event)
{
	_Dispatch(event, true);
}


void
Desktop::DispatchDriverEvent(const DisplayEvent& event)
{
	_Dispatch(event, false);
}


void
Desktop::_Dispatch(const DisplayEvent& hostEvent, bool devicePixels)
{
	// At scale 1 device pixels are units, and nothing is converted.
	bool scaled = devicePixels && fScale != 1;
	DisplayEvent event = hostEvent;
	if (scaled)
		event.where = BPoint(event.where.x / fScale, event.where.y / fScale);

	bigtime_t when = event.when != 0 ? event.when : system_time();
	BMessenger target;
	BPoint windowLeftTop;
	std::vector<BMessenger> deactivated;
	BWindow* activated = NULL;
	BMessenger deactivatedByHost;

	{
		std::lock_guard<std::mutex> locker(fLock);
		WindowEntry* entry = event.window != kNoHostWindow
			? _EntryFor(event.window) : NULL;

		switch (event.kind) {
			case kPointerDown:
			case kPointerUp:
			case kPointerMoved:
				sModifiers = event.modifiers;
				fPointer = event.where;
				fButtons = event.buttons;
				if (entry == NULL && fPointerGrab != kNoHostWindow)
					entry = _EntryFor(fPointerGrab);
				if (entry == NULL)
					entry = _WindowAt(scaled ? hostEvent.where : event.where,
						scaled);
				// A pressed button keeps the pointer with its window, as a
				// drag that leaves the window still belongs to it.
				if (event.kind == kPointerDown && entry != NULL)
					fPointerGrab = entry->id;
				else if (event.kind == kPointerUp && event.buttons == 0)
					fPointerGrab = kNoHostWindow;
				if (event.kind == kPointerDown && entry != NULL
					&& entry != _FrontWindow()) {
					activated = entry->window;
				}
				break;

			case kKeyDown:
			case kKeyUp:
				sModifiers = event.modifiers;
				if (entry == NULL)
					entry = _FrontWindow();
				break;

			case kCloseRequested:
				if (entry == NULL)
					entry = _FrontWindow();
				break;

			case kWindowMoved:
				// The host has moved it already: from now on it is there,
				// whatever the window still has queued (a B_WINDOW_MOVED of
				// its own MoveTo() from before is no news).
				if (entry == NULL)
					entry = _FrontWindow();
				if (entry != NULL)
					entry->frame.OffsetTo(event.where);
				break;

			case kWindowActivated:
				if (entry != NULL)
					activated = entry->window;
				break;

			case kWindowDeactivated:
				// It stays in front of the kit's windows; it is only not
				// the one the user works in any more.
				if (entry != NULL)
					deactivatedByHost = entry->messenger;
				break;

			default:
				return;
		}
		if (entry == NULL)
			return;
		target = entry->messenger;
		windowLeftTop = entry->frame.LeftTop();
	}

	if (deactivatedByHost.IsValid()) {
		SendActivation(deactivatedByHost, false);
		return;
	}
	if (activated != NULL) {
		// The host needs no telling of what it said itself.
		_Activate(activated, NULL, event.kind != kWindowActivated);
		if (event.kind == kWindowActivated)
			return;
	}

	// A host's pointer is on a device pixel, which lies in one unit of
	// the window: the one whose square of pixels holds it.
	BPoint where = event.where - windowLeftTop;
	if (scaled) {
		BPoint corner = scale_to_device(windowLeftTop, fScale);
		where = BPoint(floorf((hostEvent.where.x - corner.x) / fScale),
			floorf((hostEvent.where.y - corner.y) / fScale));
	}
	// Made for the window alone, so it is posted as it is, not copied.
	std::unique_ptr<BMessage> message(new BMessage);
	DisplayEventToMessage(event, where, when, *message);
	LooperPrivate::PostOwned(target, std::move(message));
}


// #pragma mark - For the driver


std::vector<BWindow*>
Desktop::RunningWindows()
{
	std::vector<BWindow*> windows;
	std::lock_guard<std::mutex> locker(fLock);
	for (WindowEntry& entry : fWindows) {
		if (entry.running)
			windows.push_back(entry.window);
	}
	return windows;
}


bool
Desktop::IsRunning(const BWindow* window, BMessenger* messenger)
{
	std::lock_guard<std::mutex> locker(fLock);
	WindowEntry* entry = _EntryFor(window);
	if (entry == NULL || !entry->running)
		return false;
	if (messenger != NULL)
		*messenger = entry->messenger;
	return true;
}


status_t
Desktop::GetFrontWindowFrame(BRect* frame)
{
	std::lock_guard<std::mutex> locker(fLock);
	WindowEntry* entry = _FrontWindow();
	// A window is known from the moment Show() begins, but takes input and
	// answers questions only once its thread runs: until then, a driver
	// that clicks at the frame it was given would click at nothing.
	if (entry == NULL || !entry->running)
		return B_ENTRY_NOT_FOUND;
	*frame = entry->frame;
	return B_OK;
}


bool
Desktop::GetHostWindowFrame(host_window_id id, BRect* frame, bool* visible)
{
	std::lock_guard<std::mutex> locker(fLock);
	WindowEntry* entry = _EntryFor(id);
	if (entry == NULL)
		return false;
	*frame = entry->frame;
	*visible = entry->visible;
	return true;
}


// #pragma mark - Decorations


int32
Desktop::_LookOf(host_window_id id)
{
	std::lock_guard<std::mutex> locker(fLock);
	WindowEntry* entry = _EntryFor(id);
	// A window's look is set as it is made, once; the entry goes before the
	// window does.
	return entry != NULL ? entry->window->Look() : B_TITLED_WINDOW_LOOK;
}


bool
Desktop::LayOutDecoration(const DecorationRequest& request,
	DecorationLayout* layout)
{
	if (layout == NULL)
		return false;
	return WindowDecoration::LayOut(request, _LookOf(request.window), layout);
}


void
Desktop::DrawDecoration(const DecorationRequest& request,
	const DecorationLayout& layout, uint32* pixels)
{
	WindowDecoration::Draw(request, _LookOf(request.window), layout, pixels);
}


const char*
Desktop::DesktopEntryName()
{
	static const std::string sName = [] {
		char signature[B_MIME_TYPE_LENGTH] = {};
		const AppFile& file = AppFile::Running();
		bool hasSignature = file.InitCheck() == B_OK
			&& file.Info().GetSignature(signature) == B_OK;
		char path[PATH_MAX];
		ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
		std::string executable;
		if (length > 0) {
			path[length] = '\0';
			const char* slash = strrchr(path, '/');
			executable = slash != NULL ? slash + 1 : path;
		}
		return desktop_entry_name(hasSignature ? signature : NULL, executable);
	}();
	return sName.c_str();
}


}	// namespace BPrivate


// #pragma mark - Global


uint32
modifiers()
{
	return BPrivate::Desktop::CurrentModifiers();
}
