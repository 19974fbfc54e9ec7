// SPDX-License-Identifier: MIT
/*
 * What a save costs next to the least it could cost: opening the file,
 * writing 21 bytes and closing it with plain system calls, on the same file
 * in the same process, in alternating batches. A third contender makes the
 * very system calls a save makes, to tell the cost of the kits' own code
 * from that of the calls; and a traced run counts the calls of each.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Figure.h"
#include "Measure.h"
#include "Preferences.h"
#include "ScratchDirectory.h"
#include "SystemCalls.h"


namespace {


const int kBatch = 200;
const int kRounds = 301;

const unsigned char kBytes[21] = { 0x40, 0, 0, 0, 0x20, 0, 0, 0, 1, 0, 0, 0xA0,
	0x41, 0, 0x40, 0x1C, 0x46, 0, 0x40, 0x1C, 0x46 };


void
RawSave(const std::string& path)
{
	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
	if (fd < 0 || write(fd, kBytes, sizeof(kBytes)) != (ssize_t)sizeof(kBytes))
		Bench::Fail("cannot write " + path);
	close(fd);
}


// What a save does today, one call after the other: the settings directory
// opened as a directory object of its own, the file opened relative to it
// and looked at, the bytes written.
void
SaveThroughDirectory(const std::string& directory)
{
	int dirFD = open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
	int fd = openat(dirFD, "Tavrel", O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
	struct stat st;
	if (fd < 0 || fstat(fd, &st) != 0
		|| write(fd, kBytes, sizeof(kBytes)) != (ssize_t)sizeof(kBytes)) {
		Bench::Fail("cannot write " + directory + "/Tavrel");
	}
	close(fd);
	close(dirFD);
}


}	// namespace


int
main(int argc, char** argv)
{
	Bench::Start("settings_bench", argc, argv);
	Bench::PinToOneCpu();
	ScratchDirectory scratch;
	const std::string directory = scratch.CreateSettingsDirectory();
	const std::string path = directory + "/Tavrel";
	RawSave(path);

	Preferences prefs;
	auto save = [&] { prefs.Save(); };
	auto raw = [&] { RawSave(path); };
	auto direct = [&] { SaveThroughDirectory(directory); };

	// Warm caches and the file's pages for all three alike.
	Bench::TimeBatch(kBatch, save);
	Bench::TimeBatch(kBatch, raw);
	Bench::TimeBatch(kBatch, direct);

	std::vector<Bench::Samples> samples = Bench::Interleave({
		[&] { return Bench::TimeBatch(kBatch, save); },
		[&] { return Bench::TimeBatch(kBatch, raw); },
		[&] { return Bench::TimeBatch(kBatch, direct); },
	}, Bench::Scaled(kRounds));
	struct stat st;
	if (stat(path.c_str(), &st) != 0 || st.st_size != (off_t)sizeof(kBytes))
		Bench::Fail("the saves did not leave a 21-byte file at " + path);

	const Bench::Samples& ours = samples[0];
	const Bench::Samples& floor = samples[1];
	char note[256];
	snprintf(note, sizeof(note), "CPU %.2f vs %.2f µs; the same calls as a save, made "
		"directly: %.2f µs", ours.MedianCpu() / 1e3, floor.MedianCpu() / 1e3,
		samples[2].MedianWall() / 1e3);
	Bench::Figure time;
	time.name = "Preferences::Save";
	time.floorName = "open + write 21 bytes + close";
	time.ours = ours.MedianWall() / 1e3;
	time.floor = floor.MedianWall() / 1e3;
	time.unit = "us";
	time.goal = 1.2;
	time.note = note;
	Bench::Emit(time);

	Bench::CallCounts saveCalls, rawCalls;
	std::string error;
	if (!Bench::CountSystemCalls(save, 100, &saveCalls, &error)
		|| !Bench::CountSystemCalls(raw, 100, &rawCalls, &error)) {
		// Still a result: the time above. Tracing needs a permission some
		// machines do not give.
		fprintf(stderr, "settings_bench: system calls not counted: %s\n", error.c_str());
		return 0;
	}
	Bench::Figure calls;
	calls.name = "Preferences::Save, system calls";
	calls.floorName = "open + write + close";
	calls.ours = saveCalls.Total();
	calls.floor = rawCalls.Total();
	calls.unit = "calls";
	calls.goal = 1.0;
	calls.note = "Save: " + saveCalls.Text() + "; floor: " + rawCalls.Text();
	Bench::Emit(calls);
	return 0;
}
