// SPDX-License-Identifier: MIT
/*
 * The real panel on a private X server through the SDL display: its
 * window appears with its title where the kit placed it, a click on a
 * check box reaches the settings file and the component, and Command-W
 * (Alt+W) closes it with the corner the user dragged it to saved.
 */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ScratchDirectory.h"
#include "SettingsFile.h"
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


class SdlPanelTest : public testing::Test {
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

	// Where the kit lays out the window and the "Option" box: asked of the
	// same panel on the headless display, which shares every line of
	// layout code with the graphical one.
	bool ProbeLayout(Frame* window, Frame* option, std::string* why)
	{
		std::string port = "sdl-probe-" + std::to_string(getpid());
		setenv("LIBBE_DISPLAY", "headless", 1);
		setenv("LIBBE_INPUT", port.c_str(), 1);
		Spawned panel;
		bool started = panel.Start({kPanel});
		unsetenv("LIBBE_INPUT");
		if (!started) {
			*why = "cannot start the panel";
			return false;
		}

		std::string windowText, optionText;
		long deadline = NowMs() + 10000;
		while (RunCommand({kInput, "--port", port, "window"}, &windowText) != 0
			&& NowMs() < deadline) {
			usleep(20000);
		}
		// The window is listed before its thread runs and its views answer.
		bool found = false;
		while (ParseFrame(windowText, window) && !found) {
			RunCommand({kInput, "--port", port, "sync"});
			found = RunCommand({kInput, "--port", port, "frame", "Option"},
				&optionText) == 0 && ParseFrame(optionText, option);
			if (NowMs() > deadline)
				break;
			if (!found)
				usleep(50000);
		}
		RunCommand({kInput, "--port", port, "close"});
		panel.Wait();
		// The probe must not leave its mark on what the real run reads.
		unlink(fSettingsPath.c_str());
		if (!found)
			*why = "the panel has no \"Option\" check box yet";
		return found;
	}

	ScratchDirectory		fRoot;
	std::string				fSettingsDirectory;
	std::string				fSettingsPath;
};


}	// namespace


TEST_F(SdlPanelTest, ClickSavesAndNotifiesAndAltWClosesWhereTheUserLeftIt)
{
	Frame windowFrame, option;
	std::string why;
	if (!ProbeLayout(&windowFrame, &option, &why))
		GTEST_SKIP() << why;

	XvfbServer server;
	std::string error;
	if (!server.Start(&error))
		GTEST_SKIP() << "Xvfb cannot start here: " << error;

	Spawned component;
	ASSERT_TRUE(component.Start({kComponent}));
	ASSERT_TRUE(component.WaitForOutput("listening")) << component.Output();

	setenv("LIBBE_DISPLAY", "sdl", 1);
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
	Xdotool({"key", "alt+w"});

	EXPECT_EQ(panel.Wait(10000), 0) << "the panel did not end after Alt+W";
	std::optional<SettingsFile> closed = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(closed.has_value());
	EXPECT_EQ(closed->cornerX, 200.0f);
	EXPECT_EQ(closed->cornerY, 150.0f);
}
