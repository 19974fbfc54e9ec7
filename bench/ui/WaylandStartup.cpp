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


struct Idle {
	Activity	panel;
	Activity	floor;
	int			seconds = 0;
};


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

	Idle idle;
	idle.seconds = Bench::Scaled(5) * 2;
	Activity panelBefore = ActivityOf(panel.Pid());
	Activity floorBefore = ActivityOf(floor.Pid());
	sleep(idle.seconds);
	Activity panelAfter = ActivityOf(panel.Pid());
	Activity floorAfter = ActivityOf(floor.Pid());
	idle.panel = {panelAfter.wakeUps - panelBefore.wakeUps,
		panelAfter.ticks - panelBefore.ticks};
	idle.floor = {floorAfter.wakeUps - floorBefore.wakeUps,
		floorAfter.ticks - floorBefore.ticks};

	panel.Signal(SIGTERM);
	floor.Signal(SIGTERM);
	if (panel.Wait(10000) != 0)
		Bench::Fail("the panel did not end as asked after idling");
	floor.Wait(10000);
	return idle;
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

	struct rusage self;
	getrusage(RUSAGE_SELF, &self);
	double ownMiB = self.ru_maxrss / 1024.0;

	char note[256];
	snprintf(note, sizeof(note), "CPU %.1f vs %.1f ms; window %s, from an idle "
		"weston to the frame callback of the first buffer",
		samples[0].MedianCpu() / 1e6, samples[1].MedianCpu() / 1e6, kSize);
	Bench::Figure time;
	time.name = "Wayland: start → first frame, nested weston";
	time.floorName = "bare libwayland-client in C";
	time.ours = samples[0].MedianWall() / 1e6;
	time.floor = samples[1].MedianWall() / 1e6;
	time.unit = "ms";
	time.goal = 2.0;
	time.note = note;
	Bench::Emit(time);

	snprintf(note, sizeof(note), "each forked from a small static launcher, so "
		"that none counts this process's %.1f MiB", ownMiB);
	Bench::Figure memory;
	memory.name = "Wayland: peak RSS, start → first frame";
	memory.floorName = "bare libwayland-client in C";
	memory.ours = Bench::Median(programs[0].mebibytes);
	memory.floor = Bench::Median(programs[1].mebibytes);
	memory.unit = "MiB";
	memory.goal = 4.0;
	memory.note = note;
	Bench::Emit(memory);

	long tick = sysconf(_SC_CLK_TCK);
	snprintf(note, sizeof(note), "CPU %.0f vs %.0f ms over %d s, every thread of each",
		idle.panel.ticks * 1000.0 / tick, idle.floor.ticks * 1000.0 / tick,
		idle.seconds);
	Bench::Figure quiet;
	quiet.name = "Wayland: idle, wake-ups in " + std::to_string(idle.seconds) + " s";
	quiet.floorName = "bare libwayland-client in C";
	quiet.ours = idle.panel.wakeUps;
	quiet.floor = idle.floor.wakeUps;
	quiet.unit = "wake-ups";
	// Nothing at all, as the floor.
	quiet.goal = 1.0;
	quiet.note = note;
	Bench::Emit(quiet);
	return 0;
}
