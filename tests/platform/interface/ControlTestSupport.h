// SPDX-License-Identifier: MIT
/*
 * What the control tests share: a shown window that records the messages
 * its controls send, and waits that always end.
 */
#ifndef CONTROL_TEST_SUPPORT_H
#define CONTROL_TEST_SUPPORT_H


#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <set>
#include <vector>

#include <Control.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <TestDriver.h>
#include <ViewPrivate.h>


namespace ControlTest {


// Long enough for a loaded sanitizer build, short enough to fail a lost
// message in reasonable time.
static const std::chrono::seconds kDeadline(20);


// What a control's message looked like when its window handled it.
struct Delivery {
	uint32		what;
	int32		beValue;
	bool		hasBeValue;
	bool		hasWhen;
	bool		hasSource;
	bool		hasSender;
	void*		source;
	// The sending control's own Value() at that moment.
	int32		controlValue;
};


// A window at a fixed place that keeps a record of the codes it is told
// to watch and passes everything else on.
class RecordingWindow : public BWindow {
public:
	RecordingWindow(std::initializer_list<uint32> codes,
		BRect frame = BRect(100, 100, 399, 299))
		:
		BWindow(frame, "Controls", B_TITLED_WINDOW,
			B_NOT_RESIZABLE | B_ASYNCHRONOUS_CONTROLS),
		fCodes(codes)
	{
		fBackground = new BView(Bounds(), "background", B_FOLLOW_ALL_SIDES,
			B_WILL_DRAW);
		fBackground->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		AddChild(fBackground);
	}

	void MessageReceived(BMessage* message) override
	{
		if (fCodes.count(message->what) == 0) {
			BWindow::MessageReceived(message);
			return;
		}

		Delivery delivery = {};
		delivery.what = message->what;
		delivery.hasBeValue
			= message->FindInt32("be:value", &delivery.beValue) == B_OK;
		int64 when;
		delivery.hasWhen = message->FindInt64("when", &when) == B_OK;
		delivery.hasSource
			= message->FindPointer("source", &delivery.source) == B_OK;
		BMessenger sender;
		delivery.hasSender
			= message->FindMessenger("be:sender", &sender) == B_OK;
		if (delivery.hasSource) {
			// Every recorded code comes from a BControl.
			BControl* control = static_cast<BControl*>(delivery.source);
			delivery.controlValue = control->Value();
		}

		std::lock_guard<std::mutex> lock(fLock);
		fDeliveries.push_back(delivery);
		fChanged.notify_all();
	}

	BView* Background() const { return fBackground; }

	// Waits until at least count messages were recorded.
	bool WaitFor(size_t count)
	{
		std::unique_lock<std::mutex> lock(fLock);
		return fChanged.wait_for(lock, kDeadline,
			[this, count] { return fDeliveries.size() >= count; });
	}

	std::vector<Delivery> Deliveries()
	{
		std::lock_guard<std::mutex> lock(fLock);
		return fDeliveries;
	}

	size_t Count()
	{
		std::lock_guard<std::mutex> lock(fLock);
		return fDeliveries.size();
	}

private:
	std::set<uint32>			fCodes;
	BView*						fBackground;
	std::mutex					fLock;
	std::condition_variable		fChanged;
	std::vector<Delivery>		fDeliveries;
};


// Shows a recording window for the test and quits it afterwards.
class WindowFixture {
public:
	explicit WindowFixture(std::initializer_list<uint32> codes)
		:
		fWindow(new RecordingWindow(codes)),
		fDriver(20000000)
	{
	}

	~WindowFixture()
	{
		if (fWindow->Lock())
			fWindow->Quit();
	}

	RecordingWindow* Window() const { return fWindow; }
	BPrivate::TestDriver& Driver() { return fDriver; }

	// Adds the view to the window's background before the window runs.
	template<typename View>
	View* Add(View* view)
	{
		fWindow->Background()->AddChild(view);
		return view;
	}

	void Show() { fWindow->Show(); }

	// A point given in the view's coordinates, on the screen.
	BPoint ScreenPoint(BView* view, BPoint where)
	{
		fWindow->Lock();
		BPoint point = view->ConvertToScreen(where);
		fWindow->Unlock();
		return point;
	}

	// Twice: a message a control posts while the first round is handled
	// is itself handled before the second round returns.
	void Settle()
	{
		fDriver.Sync();
		fDriver.Sync();
	}

	template<typename Function>
	auto Locked(Function function)
	{
		fWindow->Lock();
		auto result = function();
		fWindow->Unlock();
		return result;
	}

	// What the window shows at a point of the view, once everything
	// invalid has been drawn.
	rgb_color PixelAt(BView* view, BPoint where)
	{
		fDriver.Sync();
		return Locked([&] {
			BPoint inWindow = view->ConvertToScreen(where);
			fWindow->ConvertFromScreen(&inWindow);
			return BPrivate::ViewPrivate::FramebufferOf(view).PixelAt(
				(int32)inWindow.x, (int32)inWindow.y);
		});
	}

private:
	RecordingWindow*			fWindow;
	BPrivate::TestDriver		fDriver;
};


}	// namespace ControlTest


#endif	// CONTROL_TEST_SUPPORT_H
