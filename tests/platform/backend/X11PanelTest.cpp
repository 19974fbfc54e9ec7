// SPDX-License-Identifier: MIT
/*
 * The real panel on a private X server through the x11 display: its
 * window appears with its title where the kit placed it, a click on a
 * check box reaches the settings file and the component, Command-W
 * (Alt+W) closes it with the corner the user dragged it to saved, on the
 * keyboard layouts of several languages; and when the X server goes away
 * under it, it saves, says so in one line and ends, so that the next start
 * on a new server shows its window.
 */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScratchDirectory.h"
#include "SettingsFile.h"
#include "DesktopSession.h"
#include "XvfbServer.h"


using namespace XvfbTest;


namespace {


const std::string kBinaryDir = BE_TEST_BINARY_DIR;
const std::string kPanel = kBinaryDir + "/app/TavrelSettings";
const std::string kComponent = kBinaryDir + "/tools/component/tavrel-component";
const std::string kInput = kBinaryDir + "/tools/input/be-input";


struct Frame {
	float left = 0, top = 0, right = 0, bottom = 0;
};


bool
ParseFrame(const std::string& text, Frame* frame)
{
	std::istringstream stream(text);
	return (bool)(stream >> frame->left >> frame->top >> frame->right
		>> frame->bottom);
}


class X11PanelTest : public testing::Test {
protected:
	void SetUp() override
	{
		if (access(kPanel.c_str(), X_OK) != 0 || access(kInput.c_str(), X_OK) != 0
			|| access(kComponent.c_str(), X_OK) != 0) {
			GTEST_SKIP() << "the panel, be-input or tavrel-component is not built";
		}
		fSettingsDirectory = fRoot.CreateSettingsDirectory();
		fSettingsPath = fSettingsDirectory + "/Tavrel";
	}

	// be-input's answer from the probe's display; false, with the line it
	// said, while the display does not answer yet. Its errors are kept off
	// the test's output: until the panel listens, each try says so.
	static bool Ask(const std::string& port,
		const std::vector<std::string>& request, std::string* answer,
		std::string* error)
	{
		std::vector<std::string> argv = {kInput, "--port", port};
		argv.insert(argv.end(), request.begin(), request.end());
		Subprocess::Options options;
		options.error = Subprocess::kPipe;
		Spawned input;
		if (!input.Start(argv, {}, options)) {
			*error = "cannot start be-input";
			return false;
		}
		input.ReadToEnd(15000);
		*error = input.ReadErrors(1000);
		*answer = input.Output();
		return input.Wait(1000) == 0;
	}

	// Where the kit lays out the window and the "Option" box: asked of the
	// same panel on the headless display, which shares every line of
	// layout code with the graphical one.
	bool ProbeLayout(Frame* window, Frame* option, std::string* why)
	{
		std::string port = "x11-probe-" + std::to_string(getpid());
		setenv("LIBBE_DISPLAY", "headless", 1);
		setenv("LIBBE_INPUT", port.c_str(), 1);
		Spawned panel;
		bool started = panel.Start({kPanel});
		unsetenv("LIBBE_INPUT");
		if (!started) {
			*why = "cannot start the panel";
			return false;
		}

		// The display listens once the panel has started; from then on
		// "window" names the window it shows, and after "sync" its views
		// answer.
		std::string windowText, optionText, error;
		long deadline = NowMs() + 10000;
		bool found = false;
		while (!found && NowMs() < deadline
			&& panel.Wait(0, Subprocess::kKeepRunning) == -1) {
			found = Ask(port, {"window"}, &windowText, &error)
				&& ParseFrame(windowText, window)
				&& Ask(port, {"sync"}, &optionText, &error)
				&& Ask(port, {"frame", "Option"}, &optionText, &error)
				&& ParseFrame(optionText, option);
			if (!found)
				usleep(20000);
		}
		Ask(port, {"close"}, &optionText, &error);
		int status = panel.Wait();
		// The probe must not leave its mark on what the real run reads.
		unlink(fSettingsPath.c_str());
		if (!found) {
			*why = "the headless panel did not show its \"Option\" box (status "
				+ std::to_string(status) + "): " + error;
		}
		return found;
	}

	ScratchDirectory		fRoot;
	std::string				fSettingsDirectory;
	std::string				fSettingsPath;
};


}	// namespace


TEST_F(X11PanelTest, ClickSavesAndNotifiesAndAltWClosesWhereTheUserLeftIt)
{
	Frame windowFrame, option;
	std::string why;
	ASSERT_TRUE(ProbeLayout(&windowFrame, &option, &why)) << why;

	XvfbServer server;
	std::string error;
	if (!server.Start(&error))
		GTEST_SKIP() << "Xvfb cannot start here: " << error;

	Spawned component;
	ASSERT_TRUE(component.Start({kComponent}));
	ASSERT_TRUE(component.WaitForOutput("listening")) << component.Output();

	setenv("LIBBE_DISPLAY", "x11", 1);
	Spawned panel;
	ASSERT_TRUE(panel.Start({kPanel}));

	// Generous: under ThreadSanitizer on a loaded machine the first frame
	// can take many seconds; a panel that ended instead says so.
	unsigned long window = FindWindow("Tavrel Settings", 60000);
	ASSERT_NE(window, 0UL) << "no window titled \"Tavrel Settings\"; the panel "
		<< "ended with status " << panel.Wait(0) << " (-1: it was still running)";
	Geometry geometry = WindowGeometry(window);
	EXPECT_EQ(geometry.x, (int)windowFrame.left);
	EXPECT_EQ(geometry.y, (int)windowFrame.top);
	EXPECT_EQ(geometry.width, (int)(windowFrame.right - windowFrame.left) + 1);
	EXPECT_EQ(geometry.height, (int)(windowFrame.bottom - windowFrame.top) + 1);

	// Click the middle of "Option", in screen coordinates of this window.
	std::optional<SettingsFile> before = SettingsFile::Read(fSettingsPath);
	int clickX = geometry.x + (int)((option.left + option.right) / 2
		- windowFrame.left);
	int clickY = geometry.y + (int)((option.top + option.bottom) / 2
		- windowFrame.top);
	Xdotool({"mousemove", std::to_string(clickX), std::to_string(clickY)});
	Xdotool({"click", "1"});
	EXPECT_TRUE(component.WaitForOutput("'tvPC'")) << component.Output();
	std::optional<SettingsFile> after = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(after.has_value());
	// Without a file before the click, the panel started from the defaults.
	EXPECT_EQ(after->toggleMask ^ before.value_or(SettingsFile()).toggleMask, 0x40u)
		<< "the Option bit did not change";

	// The user drags the window somewhere else, then closes it.
	Xdotool({"windowmove", std::to_string(window), "200", "150"});
	Geometry moved;
	long deadline = NowMs() + 5000;
	do {
		moved = WindowGeometry(window);
	} while ((moved.x != 200 || moved.y != 150) && NowMs() < deadline
		&& usleep(10000) == 0);
	ASSERT_EQ(moved.x, 200);
	ASSERT_TRUE(WaitForFocus(window)) << "the panel never got the keyboard";
	Xdotool({"key", "alt+w"});

	EXPECT_EQ(panel.Wait(10000), 0) << "the panel did not end after Alt+W";
	std::optional<SettingsFile> closed = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(closed.has_value());
	EXPECT_EQ(closed->cornerX, 200.0f);
	EXPECT_EQ(closed->cornerY, 150.0f);
}


TEST_F(X11PanelTest, AltWClosesOnEveryKeyboardLayout)
{
	XvfbServer server;
	std::string error;
	if (!server.Start(&error))
		GTEST_SKIP() << "Xvfb cannot start here: " << error;

	// What types the W key with Alt held: on a French keyboard it is the
	// key where others have Z, and on a Russian one its Cyrillic letter,
	// which the panel reads as the W of the keymap's Latin layout.
	const struct {
		const char*	layout;
		const char*	keys;
	} kLayouts[] = {
		{"us", "alt+w"}, {"fr", "alt+w"}, {"de", "alt+w"},
		{"ru,us", "alt+Cyrillic_tse"},
	};
	for (const auto& layout : kLayouts) {
		SCOPED_TRACE(layout.layout);
		ASSERT_EQ(RunCommand({"setxkbmap", "-layout", layout.layout}), 0);
		Spawned panel;
		ASSERT_TRUE(panel.Start({kPanel}, {{"LIBBE_DISPLAY", "x11"}}));
		unsigned long window = FindWindow("Tavrel Settings", 60000);
		ASSERT_NE(window, 0UL) << "the panel ended with " << panel.Wait(0);
		ASSERT_TRUE(WaitForFocus(window)) << "the panel never got the keyboard";
		Xdotool({"key", layout.keys});
		EXPECT_EQ(panel.Wait(10000), 0) << "the panel did not end after Alt+W";
	}
}


TEST_F(X11PanelTest, ServerGoingAwaySavesSaysSoAndEndsAtOnce)
{
	SettingsFile settings;
	settings.cornerX = 140;
	settings.cornerY = 90;
	ASSERT_TRUE(settings.Write(fSettingsPath));

	{
		XvfbServer server;
		std::string error;
		if (!server.Start(&error))
			GTEST_SKIP() << "Xvfb cannot start here: " << error;
		DesktopTest::WindowManager manager;
		if (!manager.Start(&error))
			GTEST_SKIP() << error;

		Spawned panel;
		Subprocess::Options options;
		options.error = Subprocess::kPipe;
		ASSERT_TRUE(panel.Start({kPanel}, {{"LIBBE_DISPLAY", "x11"}}, options));
		unsigned long window = FindWindow("Tavrel Settings", 60000);
		ASSERT_NE(window, 0UL) << "the panel ended with " << panel.Wait(0);
		// The user moves it; the corner it knows last is saved.
		Xdotool({"windowmove", std::to_string(window), "260", "170"});
		DesktopTest::Corner moved;
		ASSERT_TRUE(DesktopTest::WaitUntil([&] {
			moved = DesktopTest::ContentCorner(window);
			return moved.x != 140 && moved.x != -1;
		}, 5000)) << "the window did not move";
		// Settled, and known to the panel: what it saves at Alt+W is what
		// it saves when the server goes.
		usleep(300000);
		moved = DesktopTest::ContentCorner(window);

		long killed = NowMs();
		server.Stop();
		int status = panel.Wait(5000);
		long took = NowMs() - killed;
		std::string errors = panel.ReadErrors(1000);
		EXPECT_EQ(status, 1) << errors;
		EXPECT_LT(took, 2000) << "the panel took " << took << " ms to end";
		ASSERT_FALSE(errors.empty());
		EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "not one line: " << errors;
		std::string line = errors.substr(0, errors.find('\n'));
		EXPECT_LE(line.size(), 100u) << line;
		EXPECT_EQ(line.rfind("libbe: the X server at DISPLAY=" + server.Display()
			+ " went away", 0), 0u) << line;

		std::optional<SettingsFile> saved = SettingsFile::Read(fSettingsPath);
		ASSERT_TRUE(saved.has_value());
		EXPECT_EQ(saved->cornerX, (float)moved.x);
		EXPECT_EQ(saved->cornerY, (float)moved.y);
	}

	// A new session: the lock is free, and the window shows where it was.
	XvfbServer fresh;
	std::string error;
	ASSERT_TRUE(fresh.Start(&error)) << error;
	Spawned panel;
	ASSERT_TRUE(panel.Start({kPanel}, {{"LIBBE_DISPLAY", "x11"}}));
	unsigned long window = FindWindow("Tavrel Settings", 60000);
	ASSERT_NE(window, 0UL) << "the next start showed nothing; it ended with "
		<< panel.Wait(0);
	std::optional<SettingsFile> saved = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(saved.has_value());
	Geometry geometry = WindowGeometry(window);
	EXPECT_EQ(geometry.x, (int)saved->cornerX);
	EXPECT_EQ(geometry.y, (int)saved->cornerY);
	panel.Signal(SIGTERM);
	EXPECT_EQ(panel.Wait(10000), 0);
}
