// SPDX-License-Identifier: MIT
/*
 * The kit's side of accessibility: when to turn it on, the scenes handed
 * over, and actions done in the windows' threads.
 */
#include <Accessibility.h>

#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <Control.h>
#include <Message.h>
#include <Messenger.h>
#include <View.h>
#include <Window.h>

#include <AccessibilityStatus.h>
#include <DisplayBackend.h>
#include <DisplayModule.h>
#include <DisplayScale.h>
#include <DriverQueries.h>
#include <FailureLine.h>
#include <LooperPrivate.h>
#include <ViewPrivate.h>
#include <WindowPrivate.h>

#include "Desktop.h"
#include "DisplayFailures.h"


namespace BPrivate {


namespace {


// How long a tool waits for a window to carry out what it asked. A window
// busy for longer is busy with the user; the tool is told it did not work.
const bigtime_t kActionTimeout = 1000000;


bool
SameItem(const SceneItem& a, const SceneItem& b)
{
	return a.kind == b.kind && a.token == b.token && a.parent == b.parent
		&& a.frame == b.frame && a.label == b.label && a.value == b.value
		&& a.enabled == b.enabled && a.focused == b.focused
		&& a.focusable == b.focusable && a.minimum == b.minimum
		&& a.maximum == b.maximum && a.step == b.step
		&& a.minLabel == b.minLabel && a.maxLabel == b.maxLabel;
}


// Whether a tool would notice a difference; the look of a slider's parts
// (bar, hash marks) is no news to it.
bool
SameScene(const WindowScene& a, const WindowScene& b)
{
	if (a.title != b.title || a.active != b.active || a.bounds != b.bounds
		|| a.items.size() != b.items.size()) {
		return false;
	}
	for (size_t i = 0; i < a.items.size(); i++) {
		if (!SameItem(a.items[i], b.items[i]))
			return false;
	}
	return true;
}


std::string
ExecutableName()
{
	char path[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length <= 0)
		return "application";
	std::string program(path, length);
	return program.substr(program.rfind('/') + 1);
}


BView*
FindItem(BWindow* window, uint32 token)
{
	for (int32 i = 0; BView* child = window->ChildAt(i); i++) {
		if (BView* found = ViewPrivate::FindByToken(child, token))
			return found;
	}
	return NULL;
}


// In the window's thread, the window locked: what the user would do to get
// the same. Only the kind a view describes itself as says what it is.
status_t
ActOn(BWindow* window, uint32 token, int32 action, int32 value)
{
	if (action == kAccessibleActivate) {
		if (window->IsHidden())
			return B_NOT_ALLOWED;
		window->Activate(true);
		return B_OK;
	}

	BView* view = FindItem(window, token);
	SceneItem item;
	if (view == NULL || view->IsHidden() || !ViewPrivate::Describe(view, item))
		return B_NAME_NOT_FOUND;

	if (action == kAccessibleFocus) {
		if (!item.focusable)
			return B_NOT_ALLOWED;
		view->MakeFocus(true);
		if (!window->IsActive())
			window->Activate(true);
		return B_OK;
	}

	BControl* control = dynamic_cast<BControl*>(view);
	if (control == NULL || !control->IsEnabled())
		return B_NOT_ALLOWED;
	switch (action) {
		case kAccessibleClick:
			if (item.kind != kSceneCheckBox && item.kind != kSceneControl)
				return B_NOT_ALLOWED;
			// What a click's release over a check box does, and Space.
			control->SetValue(control->Value() != B_CONTROL_OFF
				? B_CONTROL_OFF : B_CONTROL_ON);
			control->Invoke();
			return B_OK;

		case kAccessibleSetValue:
		{
			if (item.kind != kSceneSlider)
				return B_NOT_ALLOWED;
			// As an arrow key does: the value, kept within the limits by
			// the control, and one report when it changed.
			int32 before = control->Value();
			control->SetValue(value);
			if (control->Value() != before)
				control->Invoke();
			return B_OK;
		}
	}
	return B_BAD_VALUE;
}


}	// namespace


std::atomic<bool> Accessibility::sOn(false);


Accessibility::Accessibility()
	:
	fWake(-1),
	fStopping(false),
	fStarted(false),
	fKnowsPositions(true)
{
}


Accessibility&
Accessibility::Default()
{
	// Never destroyed: windows may still hand over their scenes while static
	// destructors run.
	static Accessibility* sDefault = new Accessibility;
	return *sDefault;
}


void
Accessibility::Start(const DisplayBackend& backend)
{
	if (fStarted)
		return;
	fStarted = true;

	const char* setting = getenv("LIBBE_ACCESSIBILITY");
	mode startMode = kAsk;
	if (setting != NULL && strcmp(setting, "1") == 0)
		startMode = kOn;
	else if (setting != NULL && strcmp(setting, "0") == 0)
		startMode = kOff;
	// A terminal's windows are text in the terminal, which a screen reader
	// reads there; a second copy of them would only be read twice.
	if (strcmp(backend.Name(), "terminal") == 0)
		startMode = kOff;
	if (startMode == kOff)
		return;

	std::vector<DBusSocketAddress> bus;
	if (startMode == kAsk) {
		bus = dbus_session_bus(getenv("DBUS_SESSION_BUS_ADDRESS"),
			getenv("XDG_RUNTIME_DIR"));
		// Without a session bus there is no screen reader to ask.
		if (bus.empty())
			return;
	}

	fKnowsPositions = backend.KnowsWindowPositions();
	fWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
	if (fWake < 0)
		return;
	// Asked for outright: the windows describe themselves from the first
	// frame on, while the module loads.
	if (startMode == kOn)
		sOn = true;
	if (fThread.Start("accessibility",
			[this, startMode, bus] { _Run(startMode, bus); }) != B_OK) {
		sOn = false;
		return;
	}
	atexit(_StopAtExit);
}


void
Accessibility::_StopAtExit()
{
	Accessibility& accessibility = Default();
	accessibility.fStopping = true;
	accessibility._Wake();
	// A module that hangs (a bus that does not answer) must not hold up
	// the exit.
	accessibility.fThread.Wait(kDisplayStopTimeout);
}


void
Accessibility::_Run(mode startMode, std::vector<DBusSocketAddress> bus)
{
	if (startMode == kAsk && !_WaitForAssistiveTechnology(bus))
		return;
	if (fStopping)
		return;
	_TurnOn();

	status_t error;
	std::string detail;
	accessibility_module_entry entry
		= (accessibility_module_entry)load_module_symbol(kAccessibilityModule,
			kAccessibilityModuleEntry, &error, &detail);
	accessibility_bridge_factory create = entry != NULL ? entry() : NULL;
	// Once more, now that the module and what it loads have registered
	// their own exit handlers: this one runs before them, so that the
	// module's thread ends before anything of it is torn down.
	atexit(_StopAtExit);
	if (create == NULL) {
		sOn = false;
		PrintFailureLine(KitModuleFailedLine("libbe: accessibility cannot start: ",
			display_module_path(kAccessibilityModule), detail));
		return;
	}

	std::unique_ptr<AccessibilityBridge> bridge = create(*this);
	if (bridge == NULL || bridge->Run(&detail) != B_OK) {
		sOn = false;
		PrintFailureLine("libbe: accessibility cannot start: "
			+ PrintableText(detail));
	}
}


bool
Accessibility::_WaitForAssistiveTechnology(
	const std::vector<DBusSocketAddress>& bus)
{
	int connection = -1;
	for (const DBusSocketAddress& address : bus) {
		connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
		if (connection < 0)
			return false;
		struct sockaddr_un socketAddress = {};
		socketAddress.sun_family = AF_UNIX;
		size_t start = address.abstract ? 1 : 0;
		memcpy(socketAddress.sun_path + start, address.path.data(),
			address.path.size());
		socklen_t length = (socklen_t)(offsetof(struct sockaddr_un, sun_path)
			+ start + address.path.size() + (address.abstract ? 0 : 1));
		if (connect(connection, (struct sockaddr*)&socketAddress, length) == 0)
			break;
		close(connection);
		connection = -1;
	}
	// A bus that is set up but does not answer: nobody there to read us.
	if (connection < 0)
		return false;

	AccessibilityStatus status(getuid());
	std::string send = status.Greeting();
	bool enabled = false;
	while (!enabled) {
		while (!send.empty()) {
			ssize_t sent = ::send(connection, send.data(), send.size(),
				MSG_NOSIGNAL);
			if (sent < 0 && errno == EINTR)
				continue;
			if (sent <= 0) {
				close(connection);
				return false;
			}
			send.erase(0, sent);
		}

		struct pollfd waits[2] = {
			{connection, POLLIN, 0},
			{fWake, POLLIN, 0}
		};
		if (poll(waits, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			break;
		}
		if ((waits[1].revents & POLLIN) != 0) {
			uint64 count;
			while (read(fWake, &count, sizeof(count)) > 0)
				;
			if (fStopping)
				break;
		}
		if (waits[0].revents == 0)
			continue;

		char bytes[4096];
		ssize_t received = recv(connection, bytes, sizeof(bytes), 0);
		if (received < 0 && errno == EINTR)
			continue;
		// The bus went away, or said what this cannot follow: there is
		// nobody more to ask.
		if (received <= 0 || status.Receive(bytes, received, &send) != B_OK)
			break;
		enabled = status.Enabled();
	}
	close(connection);
	return enabled && !fStopping;
}


void
Accessibility::_TurnOn()
{
	// Asked for only now: a process nobody reads has no use for it.
	fApplicationName = ExecutableName();
	sOn = true;
	// Every window describes itself at its next present from now on; those
	// already shown are asked for their scene now, since the tool may not
	// see another present for a long time.
	Desktop& desktop = Desktop::Default();
	for (BWindow* window : desktop.RunningWindows()) {
		BMessenger messenger;
		if (!desktop.IsRunning(window, &messenger))
			continue;
		std::unique_ptr<BMessage> message(new BMessage(kMsgAccessibleScene));
		LooperPrivate::PostOwned(messenger, std::move(message));
	}
}


void
Accessibility::_Wake()
{
	if (fWake < 0)
		return;
	uint64 one = 1;
	// Only the wake-up counts; a counter that is full is awake already.
	ssize_t written = write(fWake, &one, sizeof(one));
	(void)written;
}


// #pragma mark - From the windows


void
Accessibility::Publish(const BWindow* window)
{
	host_window_id id = WindowPrivate::HostWindowOf(window);
	WindowScene scene;
	WindowPrivate::Describe(window, scene);
	{
		std::lock_guard<std::mutex> locker(fLock);
		auto found = fWindows.find(id);
		if (found != fWindows.end() && SameScene(found->second.scene, scene))
			return;
		Published& published = fWindows[id];
		published.scene = std::move(scene);
		published.changed = true;
	}
	_Wake();
}


void
Accessibility::WindowRemoved(host_window_id id)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		if (fWindows.erase(id) == 0)
			return;
		fRemoved.push_back(id);
	}
	_Wake();
}


// #pragma mark - AccessibilityHost


int
Accessibility::WakeDescriptor()
{
	return fWake;
}


bool
Accessibility::TakeChanges(std::vector<AccessibleWindow>& changed,
	std::vector<host_window_id>& removed)
{
	uint64 count;
	while (read(fWake, &count, sizeof(count)) > 0)
		;

	std::lock_guard<std::mutex> locker(fLock);
	for (auto& [id, published] : fWindows) {
		if (!published.changed)
			continue;
		published.changed = false;
		AccessibleWindow window;
		window.id = id;
		window.scene = published.scene;
		changed.push_back(std::move(window));
	}
	removed.insert(removed.end(), fRemoved.begin(), fRemoved.end());
	fRemoved.clear();
	return !fStopping;
}


status_t
Accessibility::Perform(host_window_id id, uint32 token, int32 action,
	int32 value)
{
	BWindow* window = NULL;
	for (BWindow* candidate : Desktop::Default().RunningWindows()) {
		if (WindowPrivate::HostWindowOf(candidate) == id)
			window = candidate;
	}
	if (window == NULL)
		return B_NAME_NOT_FOUND;

	// Written in the window's thread, read here once it is done (or will
	// never start).
	status_t result = B_NAME_NOT_FOUND;
	status_t status = DriverQueries::Default().RunInWindow(window,
		[&](BWindow* target) { result = ActOn(target, token, action, value); },
		kActionTimeout);
	if (status == B_BAD_VALUE)
		return B_NAME_NOT_FOUND;
	return status == B_OK ? result : status;
}


bool
Accessibility::GetWindowFrame(host_window_id id, BRect* frame, bool* visible)
{
	Desktop& desktop = Desktop::Default();
	BRect units;
	if (!desktop.GetHostWindowFrame(id, &units, visible))
		return false;
	*frame = scale_to_device(units, desktop.Scale());
	return true;
}


bool
Accessibility::KnowsWindowPositions()
{
	return fKnowsPositions;
}


int32
Accessibility::Scale()
{
	return Desktop::Default().Scale();
}


const char*
Accessibility::ApplicationName()
{
	return fApplicationName.c_str();
}


}	// namespace BPrivate
