// SPDX-License-Identifier: MIT
/*
 * The panel on the wayland display next to the floor of a window on
 * Wayland, a bare libwayland-client program in C of the panel's size (an
 * xdg-shell toplevel, one shared-memory buffer), under weston nested in a
 * private Xvfb:
 * - the time from starting the process to the compositor's frame callback
 *   for its first buffer (each program exits there; the panel because
 *   LIBBE_EXIT_AFTER_PRESENT=1 asks it to), the CPU time it used and its
 *   peak memory (through the launcher, Launched.h). Each start waits for
 *   an idle compositor: for about a second after a window closes weston
 *   keeps repainting, and a first frame in that time waits for a repaint
 *   by chance (0 to 20 ms). The programs take turns, the figures are
 *   medians;
 * - what both do while nobody touches them: how often any of their
 *   threads wakes over ten seconds (two with --quick), and the CPU time.
 *
 * Usage: ui_wayland_startup [--quick]
 */
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DesktopSession.h"
#include "Figure.h"
#include "Launched.h"
#include "Measure.h"
#include "Process.h"


using namespace UiBench;


namespace {


const char* kSize = "172x179";
const char* kTitle = "Tavrel Settings";
// How long weston goes on repainting after a window closed.
const useconds_t kSettle = 1100000;



// Both programs shown and left alone for the same seconds.
Idle
MeasureIdle(const std::string& panelPath, const std::string& root,
	const DesktopTest::Weston& weston)
{
	Subprocess::Options options;
	options.input = Subprocess::kNull;
	options.output = Subprocess::kNull;
	options.error = Subprocess::kNull;
	options.unset = {"DISPLAY"};
	std::map<std::string, std::string> environment = weston.ClientEnvironment();
	Subprocess floor;
	if (!floor.Start({UI_WAYLAND_FLOOR, kSize, "idle"}, environment, options))
		Bench::Fail("cannot start the floor to watch it idle");
	environment["LIBBE_DISPLAY"] = "wayland";
	environment["LIBBE_ROOT"] = root;
	Subprocess panel;
	if (!panel.Start({panelPath}, environment, options))
		Bench::Fail("cannot start the panel to watch it idle");
	DesktopTest::Frame frame;
	if (!DesktopTest::WaitUntil([&] { return weston.ViewFrame(kTitle, &frame); },
			10000)) {
		Bench::Fail("the panel showed no window within 10 s");
	}
	// Whatever showing the windows set off has settled, weston's repaints
	// included.
	sleep(2);

	return WatchIdle(panel, floor);
}


std::vector<std::string>
ClientEnvironment(const DesktopTest::Weston& weston,
	std::vector<std::string> extra)
{
	for (const auto& [name, value] : weston.ClientEnvironment())
		extra.push_back(name + "=" + value);
	std::vector<std::string> environment = Bench::EnvironmentWith(extra);
	// A Wayland client alone: nothing to fall back to.
	std::vector<std::string> without;
	for (const std::string& entry : environment) {
		if (entry.compare(0, 8, "DISPLAY=") != 0)
			without.push_back(entry);
	}
	return without;
}


}	// namespace


int
main(int argc, char** argv)
{
	Bench::Start("ui_wayland_startup", argc, argv);
	const std::string panel = UI_PANEL;
	if (access(panel.c_str(), X_OK) != 0)
		Bench::Fail("no panel at " + panel + " (build TavrelSettings first)");

	// weston's window at the X screen's corner, and room beside it.
	XvfbTest::XvfbServer server;
	std::string error;
	if (!server.Start(&error, "1280x768x24"))
		Bench::Fail(error);
	DesktopTest::Weston weston;
	if (!weston.Start(DesktopTest::Weston::kNested, &error))
		Bench::Fail(error);

	char root[] = "/tmp/ui-wayland-startup-XXXXXX";
	if (mkdtemp(root) == NULL)
		Bench::Fail("cannot make a scratch directory in /tmp");
	std::filesystem::create_directories(std::string(root) + "/home/config/settings");

	std::vector<Program> programs = {
		{ "the panel", { panel }, ClientEnvironment(weston, { "LIBBE_DISPLAY=wayland",
			"LIBBE_EXIT_AFTER_PRESENT=1", std::string("LIBBE_ROOT=") + root }), {} },
		{ "the Wayland floor", { UI_WAYLAND_FLOOR, kSize },
			ClientEnvironment(weston, {}), {} },
	};
	std::vector<std::function<Bench::Sample()>> contenders;
	const std::string result = std::string(root) + "/launched";
	for (Program& program : programs) {
		contenders.push_back([&program, &result] {
			usleep(kSettle);
			return RunOnce(program, result);
		});
	}

	// Caches (fontconfig's among them) warm for every program alike.
	Bench::Interleave(contenders, 2);
	for (Program& program : programs)
		program.mebibytes.clear();
	std::vector<Bench::Samples> samples = Bench::Interleave(contenders,
		Bench::Scaled(21));
	Idle idle = MeasureIdle(panel, root, weston);
	std::filesystem::remove_all(root);

	StartupReport report;
	report.system = "Wayland";
	report.floorName = "bare libwayland-client in C";
	report.timeName = "start → first frame, nested weston";
	report.timeNote = "window " + std::string(kSize) + ", from an idle weston to the frame callback of the first buffer";
	report.timeGoal = 2.0;
	report.memoryGoal = 4.0;
	EmitStartupFigures(report, samples, programs, idle);
	return 0;
}
