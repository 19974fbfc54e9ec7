// SPDX-License-Identifier: MIT
/*
 * A process with one headless window for the input tests to drive from
 * outside. It reports on stdout what its views receive, one line each.
 *
 *   interface_input_helper          the window; ends when it is closed
 *   interface_input_helper screen   prints the screen frame and ends
 */
#include <stdio.h>
#include <string.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <Message.h>
#include <OS.h>
#include <Screen.h>
#include <View.h>
#include <Window.h>


namespace {


std::mutex sLock;
std::condition_variable sClosed;
bool sIsClosed = false;


class ReportingView : public BView {
public:
	ReportingView(BRect frame, const char* name)
		:
		BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP,
			B_WILL_DRAW | B_NAVIGABLE)
	{
	}

	void MouseDown(BPoint where) override
	{
		printf("%s down %d,%d\n", Name(), (int)where.x, (int)where.y);
		fflush(stdout);
	}

	void KeyDown(const char* bytes, int32 numBytes) override
	{
		int32 modifiers = 0;
		Window()->CurrentMessage()->FindInt32("modifiers", &modifiers);
		printf("%s key %d %#x\n", Name(), bytes[0], (unsigned)modifiers);
		fflush(stdout);
		BView::KeyDown(bytes, numBytes);
	}

	void MakeFocus(bool focus) override
	{
		BView::MakeFocus(focus);
		if (focus) {
			printf("%s focus\n", Name());
			fflush(stdout);
		}
	}
};


class HelperWindow : public BWindow {
public:
	HelperWindow()
		:
		BWindow(BRect(100, 100, 399, 299), "Input helper", B_TITLED_WINDOW, 0)
	{
		AddChild(new ReportingView(BRect(10, 10, 109, 59), "First"));
		AddChild(new ReportingView(BRect(150, 10, 249, 59), "Second"));
	}

	~HelperWindow() override
	{
		std::lock_guard<std::mutex> lock(sLock);
		sIsClosed = true;
		sClosed.notify_all();
	}
};


}	// namespace


int
main(int argc, char** argv)
{
	if (argc > 1 && strcmp(argv[1], "screen") == 0) {
		BRect frame = BScreen().Frame();
		printf("%g %g %g %g\n", frame.left, frame.top, frame.right,
			frame.bottom);
		return 0;
	}

	HelperWindow* window = new HelperWindow;
	window->Show();
	thread_id thread = window->Thread();
	printf("ready\n");
	fflush(stdout);

	// The test closes the window; if it never does, give up rather than
	// outlive it.
	std::unique_lock<std::mutex> lock(sLock);
	if (!sClosed.wait_for(lock, std::chrono::seconds(120),
			[] { return sIsClosed; })) {
		return 3;
	}
	lock.unlock();
	// The window tells us from its destructor; the rest of its teardown
	// must end before this process does.
	status_t result;
	wait_for_thread(thread, &result);
	printf("closed\n");
	return 0;
}
