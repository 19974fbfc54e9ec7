// SPDX-License-Identifier: MIT
/*
 * Shared pieces of the interface kit's tests: waits that end, a view that
 * writes down what happens to it, and the lock dance around a running
 * window.
 */
#ifndef INTERFACE_TEST_SUPPORT_H
#define INTERFACE_TEST_SUPPORT_H


#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <OS.h>
#include <View.h>
#include <Window.h>


namespace InterfaceTest {


// Generous enough for a loaded sanitizer run; a lost message still fails.
const bigtime_t kTimeout = 20000000;


// A flag one thread raises and another waits for, up to kTimeout.
class Signal {
public:
	void Raise()
	{
		std::lock_guard<std::mutex> lock(fLock);
		fRaised++;
		fChanged.notify_all();
	}

	bool Wait(int count = 1)
	{
		std::unique_lock<std::mutex> lock(fLock);
		return fChanged.wait_for(lock, std::chrono::microseconds(kTimeout),
			[&] { return fRaised >= count; });
	}

private:
	std::mutex				fLock;
	std::condition_variable	fChanged;
	int						fRaised = 0;
};


// What happened to the views of a test, in order, with the thread each
// hook ran in.
class Log {
public:
	void Add(const std::string& entry)
	{
		std::lock_guard<std::mutex> lock(fLock);
		fEntries.push_back(entry);
		fThreads.push_back(find_thread(NULL));
	}

	std::vector<std::string> Entries()
	{
		std::lock_guard<std::mutex> lock(fLock);
		return fEntries;
	}

	std::vector<thread_id> Threads()
	{
		std::lock_guard<std::mutex> lock(fLock);
		return fThreads;
	}

	void Clear()
	{
		std::lock_guard<std::mutex> lock(fLock);
		fEntries.clear();
		fThreads.clear();
	}

private:
	std::mutex					fLock;
	std::vector<std::string>	fEntries;
	std::vector<thread_id>		fThreads;
};


inline std::string
PointText(BPoint point)
{
	return std::to_string((int)point.x) + "," + std::to_string((int)point.y);
}


class RecordingView : public BView {
public:
	RecordingView(BRect frame, const char* name, Log& log,
			uint32 flags = B_WILL_DRAW,
			uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP)
		:
		BView(frame, name, resizingMode, flags),
		fLog(log)
	{
	}

	void AttachedToWindow() override { _Add("attached"); }
	void AllAttached() override { _Add("all-attached"); }
	void DetachedFromWindow() override { _Add("detached"); }
	void AllDetached() override { _Add("all-detached"); }
	void FrameMoved(BPoint where) override
		{ _Add("moved " + PointText(where)); }
	void FrameResized(float width, float height) override
		{ _Add("resized " + PointText(BPoint(width, height))); }
	void MouseDown(BPoint where) override
	{
		_Add("down " + PointText(where));
		if (fCapture)
			SetMouseEventMask(B_POINTER_EVENTS);
	}
	void MouseUp(BPoint where) override { _Add("up " + PointText(where)); }
	void MouseMoved(BPoint where, uint32 transit, const BMessage*) override
	{
		if (fRecordMoves)
			_Add("moved-mouse " + PointText(where) + " " + std::to_string(transit));
	}
	void KeyDown(const char* bytes, int32 numBytes) override
	{
		_Add(std::string("key ") + bytes);
		BView::KeyDown(bytes, numBytes);
	}
	void MakeFocus(bool focus) override
	{
		BView::MakeFocus(focus);
		if (Window() != NULL)
			_Add(focus ? "focus" : "unfocus");
	}

	bool	fCapture = false;
	bool	fRecordMoves = false;

private:
	void _Add(const std::string& what)
	{
		fLog.Add(std::string(Name()) + ": " + what);
	}

	Log&	fLog;
};


// Holds a running window's lock for a scope, as code outside its thread
// must while it touches the window's views.
class WindowLocker {
public:
	explicit WindowLocker(BWindow* window)
		:
		fWindow(window),
		fLocked(window->LockWithTimeout(kTimeout) == B_OK)
	{
	}

	~WindowLocker()
	{
		if (fLocked)
			fWindow->Unlock();
	}

	bool IsLocked() const { return fLocked; }

private:
	BWindow*	fWindow;
	bool		fLocked;
};


}	// namespace InterfaceTest


#endif	// INTERFACE_TEST_SUPPORT_H
