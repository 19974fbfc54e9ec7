// SPDX-License-Identifier: MIT
/*
 * Two windows for the accessibility tests to watch from outside: "First"
 * with a check box "One", and "Second", shown last and so active, with
 * "Two" and "Extra". Clicking "Two" hides "Extra", or shows it again, so
 * that an item leaves the tree and comes back. Ends when a window is
 * closed.
 */
#include <stdio.h>
#include <string.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <CheckBox.h>
#include <Message.h>
#include <View.h>
#include <Window.h>


namespace {


const uint32 kTwoClicked = 'two_';

std::mutex sLock;
std::condition_variable sClosed;
bool sIsClosed = false;


class HelperWindow : public BWindow {
public:
	HelperWindow(BRect frame, const char* title)
		:
		BWindow(frame, title, B_TITLED_WINDOW, B_NOT_RESIZABLE),
		fExtra(NULL)
	{
		fBackground = new BView(Bounds(), "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
		fBackground->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		AddChild(fBackground);
	}

	~HelperWindow() override
	{
		std::lock_guard<std::mutex> lock(sLock);
		sIsClosed = true;
		sClosed.notify_all();
	}

	void AddCheckBox(const char* label, float top, BMessage* message = NULL)
	{
		BCheckBox* box = new BCheckBox(BRect(10, top, 120, top + 18), label,
			label, message, B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE);
		fBackground->AddChild(box);
		if (strcmp(label, "Extra") == 0)
			fExtra = box;
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kTwoClicked && fExtra != NULL) {
			if (fExtra->IsHidden())
				fExtra->Show();
			else
				fExtra->Hide();
			return;
		}
		BWindow::MessageReceived(message);
	}

private:
	BView*				fBackground;
	BCheckBox*			fExtra;
};


}	// namespace


int
main()
{
	HelperWindow* first = new HelperWindow(BRect(100, 100, 299, 199), "First");
	first->AddCheckBox("One", 10);
	HelperWindow* second = new HelperWindow(BRect(400, 100, 599, 199), "Second");
	second->AddCheckBox("Two", 10, new BMessage(kTwoClicked));
	second->AddCheckBox("Extra", 40);
	first->Show();
	second->Show();
	printf("ready\n");
	fflush(stdout);

	std::unique_lock<std::mutex> lock(sLock);
	if (!sClosed.wait_for(lock, std::chrono::seconds(120),
			[] { return sIsClosed; })) {
		return 3;
	}
	return 0;
}
