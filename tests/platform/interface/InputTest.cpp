// SPDX-License-Identifier: MIT
/*
 * The input path: hit testing, pointer capture, keys to the focus view,
 * keyboard navigation, and driving a window of another process through
 * its input port.
 */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Box.h>
#include <CheckBox.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <InputChannel.h>
#include <TestDriver.h>

#include "InterfaceTestSupport.h"
#include "Subprocess.h"


using namespace InterfaceTest;
using BPrivate::TestDriver;


namespace {


// A shown window at (100, 100) with a few recording views:
//   left (10,10)-(100,100) holding inner (10,10)-(40,40); right (150,10)-(250,100)
class InputTest : public testing::Test {
protected:
	// Frames are relative to the parent, so inner's corner is at 100 + 10 + 10 = 120 on the screen
	// in both directions. The views are added before Show(), while the window's thread is not yet
	// running, and so need no lock.
	void SetUp() override
	{
		fWindow = new BWindow(BRect(100, 100, 399, 299), "Input test",
			B_TITLED_WINDOW, B_ASYNCHRONOUS_CONTROLS);
		fLeft = new RecordingView(BRect(10, 10, 100, 100), "left", fLog);
		fInner = new RecordingView(BRect(10, 10, 40, 40), "inner", fLog);
		fRight = new RecordingView(BRect(150, 10, 250, 100), "right", fLog);
		fLeft->AddChild(fInner);
		fWindow->AddChild(fLeft);
		fWindow->AddChild(fRight);
		fWindow->Show();
		ASSERT_EQ(fDriver.Sync(), B_OK);
		// Drops the entries logged while the views were attached, so that each test sees only its
		// own events.
		fLog.Clear();
	}

	void TearDown() override
	{
		// Quit() needs the window locked and gives up the lock itself, so no Unlock() follows. The
		// timeout keeps a stuck window from hanging the whole run.
		if (fWindow->LockWithTimeout(kTimeout) == B_OK)
			fWindow->Quit();
	}

	// The views keep a reference to this log and write to it from the window's thread, so it must
	// outlive the window.
	Log				fLog;
	TestDriver		fDriver{kTimeout};
	BWindow*		fWindow = NULL;
	RecordingView*	fLeft = NULL;
	RecordingView*	fInner = NULL;
	RecordingView*	fRight = NULL;
};


// A click in screen coordinates and the log entry its press must produce, in the coordinates of
// the view that receives it.
struct HitCase {
	BPoint		screen;
	const char*	expected;	// NULL: nobody
};


TEST_F(InputTest, ClicksGoToTheDeepestViewUnderThePointer)
{
	// For (125, 125) the window's origin leaves (25, 25), left's leaves (15, 15) and inner's
	// leaves (5, 5). (155, 155) comes to (45, 45) in left, past inner's edge at 40, so left itself
	// gets the click.
	const HitCase cases[] = {
		{BPoint(125, 125), "inner: down 5,5"},
		{BPoint(120, 120), "inner: down 0,0"},	// inner's own corner
		{BPoint(155, 155), "left: down 45,45"},
		{BPoint(260, 120), "right: down 10,10"},
		{BPoint(230, 120), NULL},				// the top view, between them
		{BPoint(50, 50), NULL},					// outside the window
	};
	for (const HitCase& test : cases) {
		SCOPED_TRACE(PointText(test.screen));
		fLog.Clear();
		fDriver.MouseDown(test.screen);
		fDriver.MouseUp(test.screen);
		ASSERT_EQ(fDriver.Sync(), B_OK);
		std::vector<std::string> entries = fLog.Entries();
		if (test.expected == NULL) {
			EXPECT_TRUE(entries.empty());
			continue;
		}
		// One press and one release; moves are not logged because fRecordMoves is off.
		ASSERT_EQ(entries.size(), 2u);
		EXPECT_EQ(entries[0], test.expected);
		// Compares the view names before the colon: the release must reach the same view as the
		// press.
		EXPECT_EQ(entries[1].substr(0, entries[1].find(':')),
			entries[0].substr(0, entries[0].find(':')));
		// The hook must run in the window's own thread, not in the thread that drives the test.
		EXPECT_EQ(fLog.Threads()[0], fWindow->Thread());
	}
}


TEST_F(InputTest, AClickDoesNotMoveTheFocus)
{
	{
		// The inner scope gives the lock back before the driver is used. The window's thread needs
		// it to handle events, so holding it on would stall Sync().
		WindowLocker locker(fWindow);
		fRight->MakeFocus(true);
	}
	ASSERT_EQ(fDriver.Click("inner"), B_OK);
	ASSERT_EQ(fDriver.Sync(), B_OK);
	WindowLocker locker(fWindow);
	EXPECT_EQ(fWindow->CurrentFocus(), fRight);
}


TEST_F(InputTest, ViewsAreFoundByNameOrByTheirLabel)
{
	BCheckBox* box;
	{
		WindowLocker locker(fWindow);
		// The window owns the box once it is added; the pointer is kept only to read the value
		// after the click.
		box = new BCheckBox(BRect(10, 150, 100, 170), "", "Option",
			new BMessage('opt!'));
		fWindow->AddChild(box);
		box->ResizeToPreferred();
		BBox* group = new BBox(BRect(120, 150, 180, 190));
		group->SetLabel("Group");
		fWindow->AddChild(group);
	}
	BRect frame;
	ASSERT_EQ(fDriver.ViewFrame("Option", &frame), B_OK);
	// Only the corner is compared, because ResizeToPreferred() makes the size depend on the font.
	// The window's 100, 100 plus the box's 10, 150 gives 110, 250.
	EXPECT_EQ(frame.LeftTop(), BPoint(110, 250));
	ASSERT_EQ(fDriver.ViewFrame("Group", &frame), B_OK);
	// "Group" was set only through SetLabel(), so this lookup has to go by the label.
	EXPECT_EQ(frame, BRect(220, 250, 280, 290));
	ASSERT_EQ(fDriver.ViewFrame("inner", &frame), B_OK);
	EXPECT_EQ(frame, BRect(120, 120, 150, 150));
	EXPECT_EQ(fDriver.ViewFrame("", &frame), B_NAME_NOT_FOUND);
	EXPECT_EQ(fDriver.Click("Nobody"), B_NAME_NOT_FOUND);

	ASSERT_EQ(fDriver.Click("Option"), B_OK);
	ASSERT_EQ(fDriver.Sync(), B_OK);
	WindowLocker locker(fWindow);
	EXPECT_EQ(box->Value(), B_CONTROL_ON);
}


TEST_F(InputTest, CapturedPointerFollowsTheViewThatAskedForIt)
{
	{
		WindowLocker locker(fWindow);
		// With fCapture set, inner's MouseDown() asks for all pointer events until the button is
		// released. The flags are set under the lock because the window's thread reads them.
		fInner->fCapture = true;
		fInner->fRecordMoves = true;
		// The right view records moves as well, so a move wrongly sent to it during the capture
		// would show up in the log.
		fRight->fRecordMoves = true;
	}
	fDriver.MouseDown(BPoint(125, 125));
	fDriver.MouseMoved(BPoint(270, 120), B_PRIMARY_MOUSE_BUTTON);
	fDriver.MouseUp(BPoint(270, 120));
	// Released: the next move goes to the view under the pointer again.
	fDriver.MouseMoved(BPoint(275, 120));
	ASSERT_EQ(fDriver.Sync(), B_OK);

	// Captured positions stay in inner's coordinates even outside its frame: 270 - 120 is 150 and
	// 120 - 120 is 0. After the release, right's origin (250, 110) turns (275, 120) into 25,10,
	// and the transit is "entered" because right saw no earlier move.
	std::vector<std::string> expected = {
		"inner: down 5,5",
		"inner: moved-mouse 150,0 " + std::to_string(B_OUTSIDE_VIEW),
		"inner: up 150,0",
		"right: moved-mouse 25,10 " + std::to_string(B_ENTERED_VIEW),
	};
	EXPECT_EQ(fLog.Entries(), expected);
}


// Keeps the fields of the last key message, which the KeyDown() hook is not passed, and leaves the
// logging to RecordingView.
class KeyView : public RecordingView {
public:
	KeyView(BRect frame, const char* name, Log& log)
		:
		RecordingView(frame, name, log, B_WILL_DRAW | B_NAVIGABLE)
	{
	}

	void KeyDown(const char* bytes, int32 numBytes) override
	{
		// The hook gets only the bytes, so the other fields are read from the message the window
		// is dispatching. A field that is missing shows up as 0.
		BMessage* message = Window()->CurrentMessage();
		int32 key = 0;
		int32 modifiers = 0;
		int32 raw = 0;
		message->FindInt32("key", &key);
		message->FindInt32("modifiers", &modifiers);
		message->FindInt32("raw_char", &raw);
		fFields = std::to_string(key) + " " + std::to_string(modifiers) + " "
			+ std::to_string(raw);
		RecordingView::KeyDown(bytes, numBytes);
	}

	// Key, modifiers and raw character, separated by spaces. Written in the window's thread, so
	// read it with the window locked.
	std::string	fFields;
};


TEST_F(InputTest, KeysGoToTheFocusViewWithTheirFields)
{
	KeyView* keys;
	{
		WindowLocker locker(fWindow);
		keys = new KeyView(BRect(0, 150, 20, 170), "keys", fLog);
		fWindow->AddChild(keys);
		keys->MakeFocus(true);
	}
	ASSERT_EQ(fDriver.Sync(), B_OK);
	// Attaching the view and giving it the focus were logged too; they must go before the exact
	// comparison below.
	fLog.Clear();

	ASSERT_EQ(fDriver.Key("Shift+a"), B_OK);
	ASSERT_EQ(fDriver.Sync(), B_OK);
	EXPECT_EQ(fLog.Entries(), std::vector<std::string>{"keys: key A"});
	WindowLocker locker(fWindow);
	// Shift sets both the general modifier and the one for the left key. The raw character stays
	// 97, a lower-case "a", although the bytes delivered are "A".
	EXPECT_EQ(keys->fFields, "60 " + std::to_string(B_SHIFT_KEY | B_LEFT_SHIFT_KEY)
		+ " 97");
}


// A window laid out for navigation:
//   A (navigable), group G (jump) holding B, C (hidden), D, then E (not
//   navigable) and F (navigable).
class NavigationTest : public testing::Test {
protected:
	void SetUp() override
	{
		fWindow = new BWindow(BRect(100, 100, 399, 299), "Navigation",
			B_TITLED_WINDOW, 0);
		const uint32 navigable = B_WILL_DRAW | B_NAVIGABLE;
		BView* a = new BView(BRect(0, 0, 10, 10), "A", B_FOLLOW_NONE, navigable);
		BView* g = new BView(BRect(20, 0, 120, 100), "G", B_FOLLOW_NONE,
			B_WILL_DRAW | B_NAVIGABLE_JUMP);
		BView* b = new BView(BRect(0, 0, 10, 10), "B", B_FOLLOW_NONE, navigable);
		BView* c = new BView(BRect(0, 20, 10, 30), "C", B_FOLLOW_NONE, navigable);
		BView* d = new BView(BRect(0, 40, 10, 50), "D", B_FOLLOW_NONE, navigable);
		BView* e = new BView(BRect(130, 0, 140, 10), "E", B_FOLLOW_NONE, 0);
		BView* f = new BView(BRect(150, 0, 160, 10), "F", B_FOLLOW_NONE, navigable);
		g->AddChild(b);
		g->AddChild(c);
		g->AddChild(d);
		// Hidden before the group joins the window, so C is never a candidate for the focus.
		c->Hide();
		// The order in which views are added is the order Tab visits them, so the expected results
		// depend on it.
		fWindow->AddChild(a);
		fWindow->AddChild(g);
		fWindow->AddChild(e);
		fWindow->AddChild(f);
		fWindow->Show();
		ASSERT_EQ(fDriver.Sync(), B_OK);
	}

	void TearDown() override
	{
		if (fWindow->LockWithTimeout(kTimeout) == B_OK)
			fWindow->Quit();
	}

	std::string Focus()
	{
		WindowLocker locker(fWindow);
		BView* focus = fWindow->CurrentFocus();
		// The name is copied into the returned string while the lock is still held.
		return focus != NULL ? focus->Name() : "(none)";
	}

	// Puts the focus on the named view, or takes it away for NULL. The name must belong to a view
	// of the window, since the result of FindView() is used unchecked.
	void FocusOn(const char* name)
	{
		WindowLocker locker(fWindow);
		if (name != NULL) {
			fWindow->FindView(name)->MakeFocus(true);
			return;
		}
		if (BView* focus = fWindow->CurrentFocus())
			focus->MakeFocus(false);
	}

	TestDriver	fDriver{kTimeout};
	BWindow*	fWindow = NULL;
};


// One key press: where the focus starts, what is pressed and where the focus must end up.
struct NavigationCase {
	const char*	from;		// NULL: no focus view
	const char*	key;
	const char*	expected;
};


TEST_F(NavigationTest, TabShiftTabAndControlTab)
{
	// Plain Tab visits A, B, D and F and wraps at both ends. With Control it moves between the
	// group and the window's own views, landing on the first view that can take the focus: from D
	// to A, and from F to B.
	const NavigationCase cases[] = {
		{NULL, "Tab", "A"},
		{NULL, "Shift+Tab", "F"},
		{"A", "Tab", "B"},
		{"B", "Tab", "D"},			// C is hidden
		{"D", "Tab", "F"},			// E is not navigable
		{"F", "Tab", "A"},			// wraps
		{"A", "Shift+Tab", "F"},
		{"D", "Shift+Tab", "B"},
		{"A", "Control+Tab", "B"},	// into the group
		{"D", "Control+Tab", "A"},	// out of it, to the window's own views
		{"F", "Control+Tab", "B"},
		{"B", "Shift+Control+Tab", "A"},
		{"A", "Command+Tab", "A"},	// the desktop's, not ours
	};
	for (const NavigationCase& test : cases) {
		SCOPED_TRACE(std::string(test.from != NULL ? test.from : "none") + " "
			+ test.key);
		// Each case sets its own starting focus, so the rows do not depend on one another.
		FocusOn(test.from);
		ASSERT_EQ(fDriver.Key(test.key), B_OK);
		ASSERT_EQ(fDriver.Sync(), B_OK);
		EXPECT_EQ(Focus(), test.expected);
	}
}


// #pragma mark - Another process


std::string
HelperPath()
{
	return std::string(BE_TEST_BINARY_DIR)
		+ "/tests/platform/interface/interface_input_helper";
}


std::string
BeInputPath()
{
	return std::string(BE_TEST_BINARY_DIR) + "/tools/input/be-input";
}


// kTimeout is in microseconds: 20000000 / 1000 gives 20000 ms, the same 20 seconds.
const int64_t kChildTimeoutMs = kTimeout / 1000;


// The helper and be-input: their errors on a pipe apart from their output,
// since a test counts the error lines, and nothing on their input.
Subprocess::Options
ChildOptions(const std::vector<std::string>& unset = {})
{
	Subprocess::Options options;
	options.input = Subprocess::kNull;
	options.error = Subprocess::kPipe;
	// These variables are removed from the child's environment, so settings of the shell running
	// the tests do not leak in.
	options.unset = unset;
	return options;
}


// The next line of its output; empty when none came before the deadline.
std::string
NextLine(Subprocess& child)
{
	// An empty line and a timeout look the same to the caller, so tests compare with text that is
	// not empty.
	return child.ReadLine(kChildTimeoutMs).value_or("");
}


// The exit status, or -1 when the child did not end before the deadline.
int
WaitFor(Subprocess& child)
{
	// Exit statuses run from 0 to 255, so -1 cannot be mistaken for one.
	return child.Wait(kChildTimeoutMs, Subprocess::kKeepRunning);
}


// Runs be-input against the port and returns its exit status and output.
int
RunBeInput(const std::string& port, const std::vector<std::string>& arguments,
	std::string* output = NULL)
{
	// For {"frame", "Second"} the command line becomes be-input --port <port> frame Second.
	std::vector<std::string> argv = {BeInputPath(), "--port", port};
	argv.insert(argv.end(), arguments.begin(), arguments.end());
	Subprocess child;
	// Failing to start gives -1 as well, so it looks like a timeout to the caller.
	if (!child.Start(argv, {}, ChildOptions()))
		return -1;
	// Only the first line of output is kept; for a command that prints nothing it is empty.
	std::string line = NextLine(child);
	if (output != NULL)
		*output = line;
	return WaitFor(child);
}


TEST(InputChannelTest, AnotherProcessDrivesTheWindowThroughBeInput)
{
	// The process id keeps test runs going on at the same time from sharing a port.
	std::string port = "input-test-" + std::to_string(getpid());
	Subprocess helper;
	ASSERT_TRUE(helper.Start({HelperPath()}, {{"LIBBE_DISPLAY", "headless"},
		{"LIBBE_INPUT", port}, {"LIBBE_SCREEN", "800x600"}}, ChildOptions()));
	// The helper prints this after Show(), so no command is sent before its window has been shown.
	ASSERT_EQ(NextLine(helper), "ready");

	ASSERT_EQ(RunBeInput(port, {"sync"}), 0);

	std::string frame;
	ASSERT_EQ(RunBeInput(port, {"frame", "Second"}, &frame), 0);
	// The view's frame (150, 10, 249, 59) moved by the window's origin at (100, 100).
	EXPECT_EQ(frame, "250 110 349 159");
	ASSERT_EQ(RunBeInput(port, {"window"}, &frame), 0);
	EXPECT_EQ(frame, "100 100 399 299");
	EXPECT_EQ(RunBeInput(port, {"frame", "Nobody"}), 1);

	ASSERT_EQ(RunBeInput(port, {"click", "Second"}), 0);
	// The click lands in the middle of the view: half of 99 is 49.5 and half of 49 is 24.5, which
	// the helper prints with the fraction cut off.
	EXPECT_EQ(NextLine(helper), "Second down 49,24");
	ASSERT_EQ(RunBeInput(port, {"click", "115", "115"}), 0);
	EXPECT_EQ(NextLine(helper), "First down 5,5");

	ASSERT_EQ(RunBeInput(port, {"key", "Tab"}), 0);
	// No view has the focus yet, so this Tab only moves it to First and no "key" line comes before
	// this one.
	EXPECT_EQ(NextLine(helper), "First focus");
	ASSERT_EQ(RunBeInput(port, {"key", "space"}), 0);
	EXPECT_EQ(NextLine(helper), "First key 32 0");
	ASSERT_EQ(RunBeInput(port, {"key", "Shift+Tab"}), 0);
	// The helper prints the key before passing it to BView::KeyDown(), which moves the focus,
	// hence the order of the two lines. 0x101 is the general shift bit together with the left
	// shift bit.
	EXPECT_EQ(NextLine(helper), "First key 9 0x101");
	EXPECT_EQ(NextLine(helper), "Second focus");
	// An unknown key name exits with 2, unlike the 1 for a view that was not found.
	EXPECT_EQ(RunBeInput(port, {"key", "NoSuchKey"}), 2);

	// The process id keeps parallel runs from overwriting each other's picture.
	std::string shot = std::string(BE_TEST_BINARY_DIR) + "/input-test-"
		+ std::to_string(getpid()) + ".png";
	ASSERT_EQ(RunBeInput(port, {"screenshot", shot}), 0);
	FILE* file = fopen(shot.c_str(), "rb");
	ASSERT_NE(file, nullptr);
	unsigned char signature[8] = {};
	EXPECT_EQ(fread(signature, 1, sizeof(signature), file), sizeof(signature));
	fclose(file);
	// Removed before the signature is compared, so a mismatch leaves no file behind.
	unlink(shot.c_str());
	EXPECT_EQ(memcmp(signature, "\x89PNG\r\n\x1a\n", 8), 0);

	ASSERT_EQ(RunBeInput(port, {"close"}), 0);
	// Printed only after the window's thread has ended, so the line shows that the teardown is
	// complete.
	EXPECT_EQ(NextLine(helper), "closed");
	EXPECT_EQ(WaitFor(helper), 0);

	// Nobody listens any more.
	EXPECT_EQ(RunBeInput(port, {"sync"}), 1);
}


TEST(InputChannelTest, ScreenSizeComesFromTheSetting)
{
	Subprocess helper;
	ASSERT_TRUE(helper.Start({HelperPath(), "screen"}, {{"LIBBE_DISPLAY",
		"headless"}, {"LIBBE_SCREEN", "800x600"}}, ChildOptions({"LIBBE_INPUT"})));
	// A BRect's right and bottom edges are its last pixels, so 800 by 600 ends at 799 and 599.
	EXPECT_EQ(NextLine(helper), "0 0 799 599");
	EXPECT_EQ(WaitFor(helper), 0);
}


// When mustFail is false either outcome is accepted, but a failure still has to report itself
// properly.
struct DisplayFailureCase {
	const char*	display;
	bool		mustFail;
};


TEST(InputChannelTest, NoUsableDisplayEndsWithOneLine)
{
	// Without any display or terminal "auto" has nothing to open, unless
	// a backend that needs neither has been built in; either way it must
	// not hang, and a failure says so on one line.
	const DisplayFailureCase cases[] = {
		{"bogus", true},
		{"auto", false},
	};
	for (const DisplayFailureCase& test : cases) {
		SCOPED_TRACE(test.display);
		Subprocess helper;
		ASSERT_TRUE(helper.Start({HelperPath(), "screen"},
			{{"LIBBE_DISPLAY", test.display}}, ChildOptions({"DISPLAY",
				"WAYLAND_DISPLAY", "TERM", "LIBBE_INPUT"})));
		int status = WaitFor(helper);
		// -1 means that the helper did not end before the deadline; any real exit status passes.
		ASSERT_NE(status, -1) << "still running";
		if (test.mustFail) {
			EXPECT_NE(status, 0);
		}
		if (status != 0) {
			std::string errors = helper.ReadErrors(kChildTimeoutMs);
			EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1)
				<< errors;
			// Searching backwards from position 0 can match only at the start, so this checks the
			// prefix of the line.
			EXPECT_EQ(errors.rfind("libbe: ", 0), 0u) << errors;
		}
	}
}


}	// namespace
