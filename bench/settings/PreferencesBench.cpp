// SPDX-License-Identifier: MIT
/*
 * What a save costs next to the least it could cost: opening the file,
 * writing 21 bytes and closing it with plain system calls, on the same file
 * in the same process, in alternating batches. A third contender adds to
 * those calls what any save through the platform's calls has to do besides,
 * to tell the cost of the kits' own code from that of the calls' shape; and
 * a traced run counts the system calls of a save and of a load.
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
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


// The floor with the part of a save that no implementation of the calls
// can leave out: the settings directory comes from the environment, the
// path object holds the path as a string of its own, and the file object
// lives on the heap until it is deleted, which closes the file.
void
SaveInTheCallsShape()
{
	const char* root = getenv("LIBBE_ROOT");
	if (root == NULL)
		Bench::Fail("LIBBE_ROOT is not set");
	static const char kBelowRoot[] = "/home/config/settings/Tavrel";
	std::string path;
	path.reserve(strlen(root) + sizeof(kBelowRoot));
	path.append(root).append(kBelowRoot);
	auto fd = std::make_unique<int>(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
	if (*fd < 0 || write(*fd, kBytes, sizeof(kBytes)) != (ssize_t)sizeof(kBytes))
		Bench::Fail("cannot write " + path);
	close(*fd);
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
	auto shaped = [&] { SaveInTheCallsShape(); };

	// Warm caches and the file's pages for all three alike.
	Bench::TimeBatch(kBatch, save);
	Bench::TimeBatch(kBatch, raw);
	Bench::TimeBatch(kBatch, shaped);

	std::vector<Bench::Samples> samples = Bench::Interleave({
		[&] { return Bench::TimeBatch(kBatch, save); },
		[&] { return Bench::TimeBatch(kBatch, raw); },
		[&] { return Bench::TimeBatch(kBatch, shaped); },
	}, Bench::Scaled(kRounds));
	struct stat st;
	if (stat(path.c_str(), &st) != 0 || st.st_size != (off_t)sizeof(kBytes))
		Bench::Fail("the saves did not leave a 21-byte file at " + path);

	const Bench::Samples& ours = samples[0];
	const Bench::Samples& floor = samples[1];
	char note[256];
	snprintf(note, sizeof(note), "CPU %.2f vs %.2f µs; the floor with what the calls' "
		"shape asks for besides (environment, path string, file object): %.2f µs",
		ours.MedianCpu() / 1e3, floor.MedianCpu() / 1e3, samples[2].MedianWall() / 1e3);
	Bench::Figure time;
	time.name = "Preferences::Save";
	time.floorName = "open + write 21 bytes + close";
	time.ours = ours.MedianWall() / 1e3;
	time.floor = floor.MedianWall() / 1e3;
	time.unit = "us";
	time.goal = 1.2;
	time.note = note;
	Bench::Emit(time);

	Bench::CallCounts saveCalls, rawCalls, loadCalls;
	std::string error;
	if (!Bench::CountSystemCalls(save, 100, &saveCalls, &error)
		|| !Bench::CountSystemCalls(raw, 100, &rawCalls, &error)
		|| !Bench::CountSystemCalls([&] { prefs.Load(); }, 100, &loadCalls, &error)) {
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
	calls.note = "Save: " + saveCalls.Text() + "; floor: " + rawCalls.Text() + "; Load: "
		+ loadCalls.Text();
	Bench::Emit(calls);
	return 0;
}
