// SPDX-License-Identifier: MIT
/*
 * What the real panel loads on each display: the libraries of a display
 * (xcb for X11; SDL and the X and Wayland libraries behind it; ncurses)
 * only when that display runs, never a GL, EGL or Wayland library on X11,
 * and fontconfig not at all while the system faces come from their files.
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

#include "ScratchDirectory.h"
#include "Subprocess.h"
#include "XvfbServer.h"


namespace {


const std::string kPanel = std::string(BE_TEST_BINARY_DIR) + "/app/TavrelSettings";
const long kDeadlineMs = 20000;


struct Display {
	const char*							name;
	std::map<std::string, std::string>	environment;
	// The file its module maps, once it runs; NULL for the headless one,
	// which has none.
	const char*							module;
	std::vector<std::string>			loads;
	std::vector<std::string>			loadsNot;
	// Whether it runs on a private X server.
	bool								needsX = false;
};


const Display kDisplays[] = {
	{ "headless", { { "LIBBE_DISPLAY", "headless" } }, NULL, {},
		{ "display-sdl.so", "display-x11.so", "display-terminal.so", "libSDL2",
			"libX11", "libxcb", "libwayland", "libncursesw", "libfontconfig" } },
	{ "x11", { { "LIBBE_DISPLAY", "x11" } }, "display-x11.so",
		{ "libxcb.so", "libxcb-xkb", "libxkbcommon-x11" },
		{ "display-sdl.so", "display-terminal.so", "libSDL2", "libX11.so",
			"libwayland", "libGL", "libEGL", "libgbm", "libLLVM", "libvulkan",
			"libncursesw", "libfontconfig", "libdbus" }, true },
	// auto, with DISPLAY set, is the same.
	{ "auto", { { "LIBBE_DISPLAY", "auto" } }, "display-x11.so",
		{ "libxcb.so" }, { "display-sdl.so", "libSDL2", "libX11.so", "libwayland",
			"libGL", "libEGL" }, true },
	// SDL's dummy driver needs no X server; the module is the same.
	{ "sdl", { { "LIBBE_DISPLAY", "sdl" }, { "SDL_VIDEODRIVER", "dummy" },
			{ "LIBBE_SDL_ANY_DRIVER", "1" } }, "display-sdl.so", { "libSDL2" },
		{ "display-terminal.so", "display-x11.so", "libncursesw", "libfontconfig",
			"libGL" } },
	{ "terminal", { { "LIBBE_DISPLAY", "terminal" }, { "TERM", "xterm" } },
		"display-terminal.so", { "libncursesw" },
		{ "display-sdl.so", "display-x11.so", "libSDL2", "libX11", "libxcb",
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
	if (display.needsX) {
		std::string error;
		if (!server.Start(&error))
			GTEST_SKIP() << "Xvfb cannot start here: " << error;
	}
	if (strcmp(display.name, "terminal") != 0) {
		Subprocess panel;
		Subprocess::Options options;
		options.input = Subprocess::kNull;
		options.unset = { "WAYLAND_DISPLAY" };
		if (!display.needsX)
			options.unset.push_back("DISPLAY");
		ASSERT_TRUE(panel.Start({ kPanel }, display.environment, options));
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
