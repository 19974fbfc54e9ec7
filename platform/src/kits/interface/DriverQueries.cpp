// SPDX-License-Identifier: MIT
/*
 * The driver's questions, answered in the windows' own threads.
 */
#include <DriverQueries.h>

#include <math.h>
#include <string.h>

#include <chrono>

#include <InterfaceDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <View.h>
#include <Window.h>

#include <DisplayBackend.h>
#include <ViewPrivate.h>
#include <WindowPrivate.h>

#include "Desktop.h"


namespace BPrivate {


namespace {


std::chrono::steady_clock::time_point
DeadlineAfter(bigtime_t timeout)
{
	if (timeout < 0)
		timeout = 0;
	// Far enough for "forever" and still free of overflow.
	if (timeout > (bigtime_t)365 * 24 * 3600 * 1000000)
		timeout = (bigtime_t)365 * 24 * 3600 * 1000000;
	return std::chrono::steady_clock::now() + std::chrono::microseconds(timeout);
}


// A view by the label it describes itself with: what a person driving the
// panel sees is the label, and many controls have no name.
BView*
FindLabeledView(BView* view, const char* name)
{
	if (view == NULL)
		return NULL;
	SceneItem item;
	if (ViewPrivate::Describe(view, item) && item.label == name)
		return view;
	for (int32 i = 0; BView* child = view->ChildAt(i); i++) {
		if (BView* found = FindLabeledView(child, name))
			return found;
	}
	return NULL;
}


BView*
FindViewByNameOrLabel(BWindow* window, const char* name)
{
	if (name == NULL || name[0] == '\0')
		return NULL;
	if (BView* view = window->FindView(name))
		return view;
	for (int32 i = 0; BView* child = window->ChildAt(i); i++) {
		if (BView* found = FindLabeledView(child, name))
			return found;
	}
	return NULL;
}


}	// namespace


DriverQueries::DriverQueries()
	:
	fNextID(1)
{
}


DriverQueries&
DriverQueries::Default()
{
	// Never destroyed, like the desktop: windows of any thread may still
	// answer while static destructors run.
	static DriverQueries* sDefault = new DriverQueries;
	return *sDefault;
}


// #pragma mark - Questions


status_t
DriverQueries::Sync(bigtime_t timeout)
{
	return _Post(Desktop::Default().RunningWindows(),
		std::function<void(BWindow*)>(), timeout);
}


status_t
DriverQueries::GetViewFrame(const char* name, BRect* frame,
	bigtime_t timeout)
{
	if (frame == NULL)
		return B_BAD_VALUE;
	return _LocateView(name, timeout, frame, NULL);
}


status_t
DriverQueries::GetWindowFrame(BRect* frame)
{
	if (frame == NULL)
		return B_BAD_VALUE;
	return Desktop::Default().GetFrontWindowFrame(frame);
}


status_t
DriverQueries::ClickView(const char* name, bigtime_t timeout)
{
	BRect frame;
	int32 window = kNoHostWindow;
	status_t status = _LocateView(name, timeout, &frame, &window);
	if (status != B_OK)
		return status;
	// Nobody can click what is not on screen.
	if (window == kNoHostWindow)
		return B_NAME_NOT_FOUND;

	DisplayEvent event;
	event.window = window;
	// The middle pixel, so that rounding never lands on a neighbour.
	event.where = BPoint(floorf((frame.left + frame.right) / 2),
		floorf((frame.top + frame.bottom) / 2));
	Desktop& desktop = Desktop::Default();
	event.kind = kPointerMoved;
	desktop.DispatchDriverEvent(event);
	event.kind = kPointerDown;
	event.buttons = B_PRIMARY_MOUSE_BUTTON;
	desktop.DispatchDriverEvent(event);
	event.kind = kPointerUp;
	event.buttons = 0;
	desktop.DispatchDriverEvent(event);
	return B_OK;
}


status_t
DriverQueries::_LocateView(const char* name, bigtime_t timeout, BRect* frame,
	int32* hostWindow)
{
	if (name == NULL)
		return B_BAD_VALUE;

	for (BWindow* candidate : Desktop::Default().RunningWindows()) {
		// Written in the window's thread; read here only after it is done
		// or will never start.
		bool found = false;
		BRect screenFrame;
		int32 id = kNoHostWindow;
		status_t status = RunInWindow(candidate, [&](BWindow* target) {
			BView* view = FindViewByNameOrLabel(target, name);
			if (view == NULL)
				return;
			found = true;
			screenFrame = view->ConvertToScreen(view->Bounds());
			id = view->IsHidden() ? kNoHostWindow
				: WindowPrivate::HostWindowOf(target);
		}, timeout);
		if (status == B_TIMED_OUT)
			return status;
		if (found) {
			*frame = screenFrame;
			if (hostWindow != NULL)
				*hostWindow = id;
			return B_OK;
		}
	}
	return B_NAME_NOT_FOUND;
}


// #pragma mark - In the windows' threads


status_t
DriverQueries::RunInWindow(BWindow* window,
	std::function<void(BWindow*)> work, bigtime_t timeout)
{
	if (!Desktop::Default().IsRunning(window))
		return B_BAD_VALUE;
	if (window->Thread() == find_thread(NULL)) {
		// Already in the window's thread, with the window locked.
		if (work)
			work(window);
		return B_OK;
	}
	return _Post({window}, work, timeout);
}


status_t
DriverQueries::_Post(const std::vector<BWindow*>& windows,
	std::function<void(BWindow*)> work, bigtime_t timeout)
{
	auto deadline = DeadlineAfter(timeout);
	thread_id caller = find_thread(NULL);
	std::vector<int64> ids;
	for (BWindow* window : windows) {
		// A window asking from its own thread is busy with the asking;
		// waiting for it would only run into the deadline.
		if (window->Thread() == caller)
			continue;
		int64 id;
		{
			std::lock_guard<std::mutex> locker(fLock);
			id = fNextID++;
			fQueries[id] = {work, window, false, false, B_OK};
		}
		ids.push_back(id);

		// Asked of the desktop only once the query is known here: a window
		// that leaves the desktop after this still finds it in
		// WindowRemoved(), one that left before is not running.
		BMessenger messenger;
		if (!Desktop::Default().IsRunning(window, &messenger)) {
			_Finish(id, B_BAD_VALUE);
			continue;
		}
		BMessage message(kMsgDriverQuery);
		message.AddInt64("query", id);
		if (messenger.SendMessage(&message, (BHandler*)NULL, timeout) != B_OK)
			_Finish(id, B_BAD_VALUE);
	}

	std::unique_lock<std::mutex> locker(fLock);
	bool allDone = fDone.wait_until(locker, deadline, [&] {
		for (int64 id : ids) {
			if (!fQueries[id].done)
				return false;
		}
		return true;
	});

	status_t status = allDone ? B_OK : B_TIMED_OUT;
	if (!allDone) {
		// Nobody starts these any more once they are erased, but one may be
		// under way; it uses the asker's variables.
		fDone.wait(locker, [&] {
			for (int64 id : ids) {
				if (fQueries[id].running)
					return false;
			}
			return true;
		});
	}
	for (int64 id : ids) {
		if (allDone && fQueries[id].status != B_OK && windows.size() == 1)
			status = fQueries[id].status;
		fQueries.erase(id);
	}
	return status;
}


void
DriverQueries::_Finish(int64 id, status_t status)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		auto found = fQueries.find(id);
		if (found == fQueries.end())
			return;
		found->second.done = true;
		found->second.running = false;
		found->second.status = status;
	}
	fDone.notify_all();
}


void
DriverQueries::HandleQuery(BWindow* window, BMessage* message)
{
	int64 id = 0;
	if (message->FindInt64("query", &id) != B_OK)
		return;

	std::function<void(BWindow*)> work;
	{
		std::lock_guard<std::mutex> locker(fLock);
		auto found = fQueries.find(id);
		if (found == fQueries.end() || found->second.done
			|| found->second.window != window) {
			return;
		}
		work = found->second.work;
		found->second.running = true;
	}

	if (work)
		work(window);
	_Finish(id, B_OK);
}


void
DriverQueries::WindowRemoved(BWindow* window)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		for (auto& [id, query] : fQueries) {
			if (query.window == window && !query.done) {
				query.done = true;
				query.status = B_BAD_VALUE;
			}
		}
	}
	fDone.notify_all();
}


}	// namespace BPrivate
