// SPDX-License-Identifier: MIT
/*
 * What a save costs next to the least it could cost: opening the file,
 * writing 21 bytes and closing it with plain system calls. Both run in the
 * same process on the same file, and the ratio of the two is printed at
 * the end (the goal is a save within 1.3 times the plain loop). A third
 * loop makes exactly the system calls a save makes, to tell the cost of
 * the kits' own code from that of the calls the storage API implies.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Preferences.h"
#include "ScratchDirectory.h"


namespace {


std::string
settings_file(const ScratchDirectory& scratch)
{
	return scratch.CreateSettingsDirectory() + "/Tavrel";
}


void
BM_PreferencesSave(benchmark::State& state)
{
	ScratchDirectory scratch;
	settings_file(scratch);
	Preferences prefs;
	for (auto _ : state)
		prefs.Save();
}
BENCHMARK(BM_PreferencesSave);


void
BM_RawOpenWriteClose(benchmark::State& state)
{
	ScratchDirectory scratch;
	std::string path = settings_file(scratch);
	const unsigned char bytes[21] = { 0x40, 0, 0, 0, 0x20, 0, 0, 0, 1, 0, 0, 0xA0,
		0x41, 0, 0x40, 0x1C, 0x46, 0, 0x40, 0x1C, 0x46 };
	for (auto _ : state) {
		int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
		benchmark::DoNotOptimize(write(fd, bytes, sizeof(bytes)));
		close(fd);
	}
}
BENCHMARK(BM_RawOpenWriteClose);


// The same system work a save has to do: the settings directory is opened
// as a directory object of its own, and the file is opened relative to it.
void
BM_RawThroughDirectory(benchmark::State& state)
{
	ScratchDirectory scratch;
	std::string path = settings_file(scratch);
	std::string directory = scratch.SettingsDirectory();
	const unsigned char bytes[21] = {};
	for (auto _ : state) {
		int dirFD = open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
		int fd = openat(dirFD, "Tavrel", O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
		struct stat st;
		benchmark::DoNotOptimize(fstat(fd, &st));
		benchmark::DoNotOptimize(write(fd, bytes, sizeof(bytes)));
		close(fd);
		close(dirFD);
	}
}
BENCHMARK(BM_RawThroughDirectory);


// Keeps, for each benchmark, the median time per iteration over the
// repetitions; the ratio is taken from these.
class RatioReporter : public benchmark::ConsoleReporter {
public:
	void ReportRuns(const std::vector<Run>& runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		for (const Run& run : runs) {
			bool median = run.run_type == Run::RT_Aggregate
				&& run.aggregate_name == "median";
			bool single = run.run_type == Run::RT_Iteration
				&& fTimes.count(run.run_name.function_name) == 0;
			if (median || single)
				fTimes[run.run_name.function_name] = run.GetAdjustedRealTime();
		}
	}

	std::map<std::string, double>	fTimes;
};


}	// namespace


int
main(int argc, char** argv)
{
	// The machines are shared and noisy: by default, many short
	// repetitions of both benchmarks in random order, so that a slow
	// moment hits both alike. Flags given on the command line come later
	// and win.
	std::vector<char*> arguments(argv, argv + argc);
	char repetitions[] = "--benchmark_repetitions=15";
	char interleave[] = "--benchmark_enable_random_interleaving=true";
	arguments.insert(arguments.begin() + 1, { repetitions, interleave });
	int count = (int)arguments.size();
	arguments.push_back(NULL);

	benchmark::Initialize(&count, arguments.data());
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);

	auto save = reporter.fTimes.find("BM_PreferencesSave");
	auto raw = reporter.fTimes.find("BM_RawOpenWriteClose");
	auto throughDirectory = reporter.fTimes.find("BM_RawThroughDirectory");
	auto end = reporter.fTimes.end();
	if (save != end && raw != end && raw->second > 0) {
		printf("Preferences::Save / raw open-write-close: %.2fx (goal: within 1.30x)\n",
			save->second / raw->second);
	}
	if (save != end && throughDirectory != end && throughDirectory->second > 0) {
		printf("Preferences::Save / the same system calls made directly: %.2fx\n",
			save->second / throughDirectory->second);
	}
	benchmark::Shutdown();
	return 0;
}
