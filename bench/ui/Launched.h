// SPDX-License-Identifier: MIT
/*
 * What the start-up benchmarks share: each program started through the
 * launcher (Launch.c), which says what it cost, and what a running program
 * has done so far.
 */
#ifndef UI_LAUNCHED_H
#define UI_LAUNCHED_H


#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Figure.h"
#include "Measure.h"
#include "Process.h"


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


}	// namespace UiBench


#endif	// UI_LAUNCHED_H
