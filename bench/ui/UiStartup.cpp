// SPDX-License-Identifier: MIT
/*
 * The panel on the x11 display next to the floor of a window on X11, a
 * bare Xlib program in C of the panel's size, all in the same run on a
 * private Xvfb with no window manager:
 * - the time from starting the process to its first frame on screen (each
 *   program exits right after it; the panel because
 *   LIBBE_EXIT_AFTER_PRESENT=1 asks it to, once the image is in the mapped
 *   window and the server has answered after it), the CPU time it used
 *   and its peak memory (Launch.c says why each is started through a
 *   launcher); the programs take turns, the figures are medians;
 * - what both do while nobody touches them: how often any of their
 *   threads wakes over ten seconds (two with --quick), and the CPU time.
 *
 * Usage: ui_startup [--quick]
 */
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Figure.h"
#include "Launched.h"
#include "Measure.h"
#include "Process.h"
#include "XvfbServer.h"


using namespace UiBench;


namespace {


const char* kSize = "172x179";



// Both programs shown and left alone for the same seconds.
Idle
MeasureIdle(const std::string& panelPath, const std::string& root)
{
	Subprocess::Options options;
	options.input = Subprocess::kNull;
	options.output = Subprocess::kNull;
	options.error = Subprocess::kNull;
	Subprocess panel;
	Subprocess floor;
	if (!panel.Start({panelPath}, {{"LIBBE_DISPLAY", "x11"}, {"LIBBE_ROOT", root}},
			options)
		|| !floor.Start({UI_XLIB_FLOOR, kSize, "idle"}, {}, options)) {
		Bench::Fail("cannot start the panel and the floor to watch them idle");
	}
	if (XvfbTest::FindWindow("Tavrel Settings") == 0
		|| XvfbTest::FindWindow("Xlib floor") == 0) {
		Bench::Fail("the panel or the floor showed no window within 10 s");
	}
	// Whatever showing the window set off has settled.
	sleep(1);

	return WatchIdle(panel, floor);
}


}	// namespace


int
main(int argc, char** argv)
{
	Bench::Start("ui_startup", argc, argv);
	const std::string panel = UI_PANEL;
	if (access(panel.c_str(), X_OK) != 0)
		Bench::Fail("no panel at " + panel + " (build TavrelSettings first)");

	XvfbTest::XvfbServer server;
	std::string error;
	if (!server.Start(&error))
		Bench::Fail(error);

	char root[] = "/tmp/ui-startup-XXXXXX";
	if (mkdtemp(root) == NULL)
		Bench::Fail("cannot make a scratch directory in /tmp");
	std::filesystem::create_directories(std::string(root) + "/home/config/settings");

	const std::vector<std::string> environment = Bench::EnvironmentWith({});
	std::vector<Program> programs = {
		{ "the panel", { panel }, Bench::EnvironmentWith({ "LIBBE_DISPLAY=x11",
			"LIBBE_EXIT_AFTER_PRESENT=1", std::string("LIBBE_ROOT=") + root }), {} },
		{ "the Xlib floor", { UI_XLIB_FLOOR, kSize }, environment, {} },
	};
	std::vector<std::function<Bench::Sample()>> contenders;
	const std::string result = std::string(root) + "/launched";
	for (Program& program : programs) {
		contenders.push_back([&program, &result] {
			return RunOnce(program, result);
		});
	}

	// Caches (fontconfig's among them) warm for every program alike.
	Bench::Interleave(contenders, 2);
	for (Program& program : programs)
		program.mebibytes.clear();
	std::vector<Bench::Samples> samples = Bench::Interleave(contenders, Bench::Scaled(41));
	Idle idle = MeasureIdle(panel, root);
	std::filesystem::remove_all(root);

	StartupReport report;
	report.system = "X11";
	report.floorName = "bare Xlib window in C";
	report.timeName = "start → first frame, Xvfb without a window manager";
	report.timeNote = "window " + std::string(kSize) + ", mapped, filled, the server's answer after it";
	report.timeGoal = 2.0;
	report.memoryGoal = 2.5;
	EmitStartupFigures(report, samples, programs, idle);
	return 0;
}
