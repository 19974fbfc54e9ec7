// SPDX-License-Identifier: MIT
/*
 * What the start-up benchmarks share: each program started through the
 * launcher (Launch.c), which says what it cost, what a running program
 * has done so far, and the figures of a window system's start-up.
 */
#ifndef UI_LAUNCHED_H
#define UI_LAUNCHED_H


#include <signal.h>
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
#include "Measure.h"
#include "Process.h"
#include "Subprocess.h"


namespace UiBench {


const int64_t kDeadline = 10000000000LL;


struct Program {
	const char*					name;
	std::vector<std::string>	argv;
	std::vector<std::string>	environment;
	std::vector<double>			mebibytes;
};


// Each program goes through the launcher (Launch.c), which tells its own
// peak memory and CPU time in result.
inline Bench::Sample
RunOnce(Program& program, const std::string& result)
{
	std::vector<std::string> argv = {UI_LAUNCH, result};
	argv.insert(argv.end(), program.argv.begin(), program.argv.end());
	Bench::ProgramRun run;
	std::string error;
	if (!Bench::RunProgram(argv, program.environment, kDeadline, &run, &error))
		Bench::Fail(std::string(program.name) + ": " + error);
	if (run.status != 0) {
		Bench::Fail(std::string(program.name) + " ended with status "
			+ std::to_string(run.status) + " before its first frame");
	}
	std::ifstream file(result);
	long peakKiB = 0, userUs = 0, systemUs = 0;
	if (!(file >> peakKiB >> userUs >> systemUs))
		Bench::Fail(std::string(program.name) + ": the launcher said nothing");
	program.mebibytes.push_back(peakKiB / 1024.0);
	Bench::Sample sample;
	sample.wall = run.wallNs;
	sample.cpu = (userUs + systemUs) * 1000.0;
	return sample;
}


// What a process has done so far: its threads' wake-ups (context switches
// of every kind) and its CPU time in clock ticks.
struct Activity {
	long	wakeUps = 0;
	long	ticks = 0;
};


inline Activity
ActivityOf(pid_t pid)
{
	Activity activity;
	std::string task = "/proc/" + std::to_string(pid) + "/task";
	std::error_code ignored;
	for (const auto& entry : std::filesystem::directory_iterator(task, ignored)) {
		std::ifstream status(entry.path() / "status");
		std::string line;
		while (std::getline(status, line)) {
			if (line.find("ctxt_switches:") != std::string::npos)
				activity.wakeUps += atol(line.c_str() + line.find(':') + 1);
		}
	}
	// utime and stime are the 14th and 15th fields, after the name in
	// parentheses, which may hold anything.
	std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
	std::string text((std::istreambuf_iterator<char>(stat)),
		std::istreambuf_iterator<char>());
	size_t end = text.rfind(')');
	if (end != std::string::npos) {
		std::istringstream fields(text.substr(end + 2));
		std::string field;
		for (int index = 3; index <= 15 && fields >> field; index++) {
			if (index >= 14)
				activity.ticks += atol(field.c_str());
		}
	}
	return activity;
}


// What the panel and its floor did while nobody touched them.
struct Idle {
	Activity	panel;
	Activity	floor;
	int			seconds = 0;
};


// Both programs running, shown and settled, are left alone for the same
// ten seconds (two with --quick), then ended; the panel must end as asked.
inline Idle
WatchIdle(Subprocess& panel, Subprocess& floor)
{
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


// What one window system's start-up bench reports: the time to the first
// frame, the peak memory up to it, and the wake-ups while idle, each
// beside the floor. samples and programs are the panel's, then the floor's.
struct StartupReport {
	std::string				system;			// "X11"
	std::string				floorName;		// "bare Xlib window in C"
	std::string				timeName;		// "start → first frame, ..."
	std::string				timeNote;		// after the CPU times
	double					timeGoal = 0;
	double					memoryGoal = 0;
};


inline void
EmitStartupFigures(const StartupReport& report,
	const std::vector<Bench::Samples>& samples,
	const std::vector<Program>& programs, const Idle& idle)
{
	struct rusage self;
	getrusage(RUSAGE_SELF, &self);
	double ownMiB = self.ru_maxrss / 1024.0;

	char note[256];
	snprintf(note, sizeof(note), "CPU %.1f vs %.1f ms; %s",
		samples[0].MedianCpu() / 1e6, samples[1].MedianCpu() / 1e6,
		report.timeNote.c_str());
	Bench::Figure time;
	time.name = report.system + ": " + report.timeName;
	time.floorName = report.floorName;
	time.ours = samples[0].MedianWall() / 1e6;
	time.floor = samples[1].MedianWall() / 1e6;
	time.unit = "ms";
	time.goal = report.timeGoal;
	time.note = note;
	Bench::Emit(time);

	snprintf(note, sizeof(note), "each forked from a small static launcher, so "
		"that none counts this process's %.1f MiB", ownMiB);
	Bench::Figure memory;
	memory.name = report.system + ": peak RSS, start → first frame";
	memory.floorName = report.floorName;
	memory.ours = Bench::Median(programs[0].mebibytes);
	memory.floor = Bench::Median(programs[1].mebibytes);
	memory.unit = "MiB";
	memory.goal = report.memoryGoal;
	memory.note = note;
	Bench::Emit(memory);

	long tick = sysconf(_SC_CLK_TCK);
	snprintf(note, sizeof(note), "CPU %.0f vs %.0f ms over %d s, every thread of each",
		idle.panel.ticks * 1000.0 / tick, idle.floor.ticks * 1000.0 / tick,
		idle.seconds);
	Bench::Figure quiet;
	quiet.name = report.system + ": idle, wake-ups in " + std::to_string(idle.seconds)
		+ " s";
	quiet.floorName = report.floorName;
	quiet.ours = idle.panel.wakeUps;
	quiet.floor = idle.floor.wakeUps;
	quiet.unit = "wake-ups";
	// Nothing at all, as the floor.
	quiet.goal = 1.0;
	quiet.note = note;
	Bench::Emit(quiet);
}


}	// namespace UiBench


#endif	// UI_LAUNCHED_H
