// SPDX-License-Identifier: MIT
/*
 * Start-up of the panel on a graphical display, next to the floors it is
 * built on, all in the same run on a private Xvfb with no window manager:
 * the time from starting the process to its first frame on screen (each
 * program exits right after it; the panel because LIBBE_EXIT_AFTER_PRESENT
 * asks it to), the CPU time it used and its peak memory. The floor is a
 * bare SDL2 window drawn in software; a bare Xlib window is shown beside
 * it for reference. The programs take turns, and the figures are medians.
 *
 * Usage: ui_startup [--quick]
 */
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Figure.h"
#include "Measure.h"
#include "Process.h"
#include "XvfbServer.h"


namespace {


const int64_t kDeadline = 10000000000LL;
const char* kSize = "172x179";


struct Program {
	const char*					name;
	std::vector<std::string>	argv;
	std::vector<std::string>	environment;
	std::vector<double>			mebibytes;
};


Bench::Sample
RunOnce(Program& program)
{
	Bench::ProgramRun run;
	std::string error;
	if (!Bench::RunProgram(program.argv, program.environment, kDeadline, &run, &error))
		Bench::Fail(std::string(program.name) + ": " + error);
	if (run.status != 0) {
		Bench::Fail(std::string(program.name) + " ended with status "
			+ std::to_string(run.status) + " before its first frame");
	}
	program.mebibytes.push_back(run.peakMiB);
	Bench::Sample sample;
	sample.wall = run.wallNs;
	sample.cpu = run.cpuNs;
	return sample;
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
		{ "the panel", { panel }, Bench::EnvironmentWith({ "LIBBE_DISPLAY=sdl",
			"LIBBE_EXIT_AFTER_PRESENT=1", std::string("LIBBE_ROOT=") + root }), {} },
		{ "the SDL2 floor", { UI_SDL_FLOOR, kSize }, environment, {} },
		{ "the Xlib floor", { UI_XLIB_FLOOR, kSize }, environment, {} },
	};
	std::vector<std::function<Bench::Sample()>> contenders;
	for (Program& program : programs)
		contenders.push_back([&program] { return RunOnce(program); });

	// Caches (fontconfig's among them) warm for every program alike.
	Bench::Interleave(contenders, 2);
	for (Program& program : programs)
		program.mebibytes.clear();
	std::vector<Bench::Samples> samples = Bench::Interleave(contenders, Bench::Scaled(41));
	std::filesystem::remove_all(root);

	// A child's peak memory counts the memory of the process that started
	// it (the kernel carries it over the exec), so this one must stay below
	// every program it measures.
	struct rusage self;
	getrusage(RUSAGE_SELF, &self);
	double ownMiB = self.ru_maxrss / 1024.0;
	for (const Program& program : { programs[0], programs[1] }) {
		if (Bench::Median(program.mebibytes) <= ownMiB * 1.05) {
			Bench::Fail("peak memory cannot be told apart: " + std::string(program.name)
				+ " is not larger than this process");
		}
	}

	char note[256];
	snprintf(note, sizeof(note), "CPU %.1f vs %.1f ms; bare Xlib %.1f ms (CPU %.1f), "
		"window %s", samples[0].MedianCpu() / 1e6, samples[1].MedianCpu() / 1e6,
		samples[2].MedianWall() / 1e6, samples[2].MedianCpu() / 1e6, kSize);
	Bench::Figure time;
	time.name = "start → first frame, Xvfb without a window manager";
	time.floorName = "bare SDL2, software framebuffer";
	time.ours = samples[0].MedianWall() / 1e6;
	time.floor = samples[1].MedianWall() / 1e6;
	time.unit = "ms";
	time.goal = 1.15;
	time.note = note;
	Bench::Emit(time);

	snprintf(note, sizeof(note), "bare Xlib %.1f MiB; a child's peak counts at least this "
		"process's %.1f MiB",
		Bench::Median(programs[2].mebibytes), ownMiB);
	Bench::Figure memory;
	memory.name = "peak RSS, start → first frame";
	memory.floorName = "bare SDL2";
	memory.ours = Bench::Median(programs[0].mebibytes);
	memory.floor = Bench::Median(programs[1].mebibytes);
	memory.unit = "MiB";
	memory.goal = 1.25;
	memory.note = note;
	Bench::Emit(memory);
	return 0;
}
