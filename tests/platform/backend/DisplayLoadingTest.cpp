// SPDX-License-Identifier: MIT
/*
 * What the real panel loads on each display: the libraries of a display
 * (xcb for X11; libwayland and xkbcommon for Wayland; ncurses) only when
 * that display runs, never a GL, EGL, LLVM or Vulkan library, nor one of
 * the other window system's, and fontconfig not at all while the system
 * faces come from their files.
 * Read from the running panel's /proc/PID/maps.
 */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DesktopSession.h"
#include "ScratchDirectory.h"
#include "Subprocess.h"
#include "XvfbServer.h"


namespace {


const std::string kPanel = std::string(BE_TEST_BINARY_DIR) + "/app/TavrelSettings";
const long kDeadlineMs = 20000;


enum {
	kNoHost,
	kX11,
	kWayland
};


struct Display {
	const char*							name;
	std::map<std::string, std::string>	environment;
	// The file its module maps, once it runs; NULL for the headless one,
	// which has none.
	const char*							module;
	std::vector<std::string>			loads;
	std::vector<std::string>			loadsNot;
	// What it runs on: a private X server, or a compositor without one.
	int									host = kNoHost;
};


const Display kDisplays[] = {
	{ "headless", { { "LIBBE_DISPLAY", "headless" } }, NULL, {},
		{ "display-x11.so", "display-wayland.so", "display-terminal.so", "libX11",
			"libxcb", "libwayland", "libxkbcommon", "libncursesw",
			"libfontconfig" } },
	{ "x11", { { "LIBBE_DISPLAY", "x11" } }, "display-x11.so",
		{ "libxcb.so", "libxcb-xkb", "libxkbcommon-x11" },
		{ "display-wayland.so", "display-terminal.so", "libX11.so", "libwayland",
			"libGL", "libEGL", "libgbm", "libLLVM", "libvulkan", "libncursesw",
			"libfontconfig", "libdbus" }, kX11 },
	// auto, with DISPLAY set alone, is the same.
	{ "auto_x11", { { "LIBBE_DISPLAY", "auto" } }, "display-x11.so",
		{ "libxcb.so" }, { "display-wayland.so", "libX11.so", "libwayland",
			"libGL", "libEGL" }, kX11 },
	{ "wayland", { { "LIBBE_DISPLAY", "wayland" } }, "display-wayland.so",
		{ "libwayland-client", "libwayland-cursor", "libxkbcommon.so" },
		{ "display-x11.so", "display-terminal.so", "libX11", "libxcb", "libGL",
			"libEGL", "libgbm", "libLLVM", "libvulkan", "libdecor", "libcairo",
			"libncursesw", "libfontconfig", "libdbus" }, kWayland },
	// auto, with a compositor, prefers it.
	{ "auto_wayland", { { "LIBBE_DISPLAY", "auto" } }, "display-wayland.so",
		{ "libwayland-client" }, { "display-x11.so", "libxcb", "libGL",
			"libEGL" }, kWayland },
	{ "terminal", { { "LIBBE_DISPLAY", "terminal" }, { "TERM", "xterm" } },
		"display-terminal.so", { "libncursesw" },
		{ "display-x11.so", "display-wayland.so", "libX11", "libxcb",
			"libwayland", "libfontconfig" } },
};


std::string
Maps(pid_t pid)
{
	std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}


// The panel's maps once it has opened its display and drawn its window:
// its module mapped and its font read, or, headless, its input port
// there. Empty when it got no further within the deadline.
std::string
MapsWhenRunning(pid_t pid, const Display& display)
{
	long deadline = NowMs() + kDeadlineMs;
	while (NowMs() < deadline) {
		std::string maps = Maps(pid);
		bool ready = maps.find("DejaVuSans-Bold.ttf") != std::string::npos
			&& (display.module == NULL
				|| maps.find(display.module) != std::string::npos);
		if (ready)
			return maps;
		usleep(10000);
	}
	return "";
}


class DisplayLoadingTest : public testing::TestWithParam<Display> {
protected:
	void SetUp() override
	{
		fRoot.CreateSettingsDirectory();
	}

	ScratchDirectory	fRoot;
};


TEST_P(DisplayLoadingTest, LoadsWhatItsDisplayNeedsAndNoMore)
{
	const Display& display = GetParam();
	std::string maps;
	XvfbTest::XvfbServer server;
	DesktopTest::Weston weston;
	std::map<std::string, std::string> environment = display.environment;
	std::string error;
	if (display.host == kX11 && !server.Start(&error))
		GTEST_SKIP() << "Xvfb cannot start here: " << error;
	if (display.host == kWayland) {
		if (!weston.Start(DesktopTest::Weston::kHeadless, &error))
			GTEST_SKIP() << error;
		for (const auto& [name, value] : weston.ClientEnvironment())
			environment[name] = value;
	}
	if (strcmp(display.name, "terminal") != 0) {
		Subprocess panel;
		Subprocess::Options options;
		options.input = Subprocess::kNull;
		if (display.host != kWayland)
			options.unset.push_back("WAYLAND_DISPLAY");
		if (display.host != kX11)
			options.unset.push_back("DISPLAY");
		ASSERT_TRUE(panel.Start({ kPanel }, environment, options));
		maps = MapsWhenRunning(panel.Pid(), display);
		panel.Signal(SIGTERM);
		EXPECT_EQ(panel.Wait(kDeadlineMs), 0);
	} else {
		// In a tmux pane of a server of its own, the panel in place of the
		// pane's shell.
		std::string socket = fRoot.Path() + "/tmux";
		std::string command = "exec env -u DISPLAY -u WAYLAND_DISPLAY LIBBE_ROOT='"
			+ fRoot.Path() + "'";
		for (const auto& [name, value] : display.environment)
			command += " " + name + "='" + value + "'";
		command += " '" + kPanel + "'";
		Subprocess tmux;
		Subprocess::Options options;
		options.unset = { "TMUX" };
		ASSERT_TRUE(tmux.Start({ "tmux", "-S", socket, "-f", "/dev/null", "new-session",
			"-d", "-x", "80", "-y", "24", command }, {}, options));
		ASSERT_EQ(tmux.Wait(kDeadlineMs), 0);
		std::string pid;
		ASSERT_EQ(RunCommand({ "tmux", "-S", socket, "display-message", "-p",
			"#{pane_pid}" }, &pid), 0);
		maps = MapsWhenRunning(atoi(pid.c_str()), display);
		RunCommand({ "tmux", "-S", socket, "kill-server" });
	}

	ASSERT_FALSE(maps.empty()) << "the panel did not come up on its display";
	for (const std::string& library : display.loads)
		EXPECT_NE(maps.find(library), std::string::npos) << library;
	for (const std::string& library : display.loadsNot)
		EXPECT_EQ(maps.find(library), std::string::npos) << library << " in\n" << maps;
}


INSTANTIATE_TEST_SUITE_P(Displays, DisplayLoadingTest, testing::ValuesIn(kDisplays),
	[](const testing::TestParamInfo<Display>& info) { return std::string(info.param.name); });


}	// namespace
