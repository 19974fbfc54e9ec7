// SPDX-License-Identifier: MIT
/*
 * What the panel costs a user, each next to its floor measured in the same
 * run: starting the panel until its window is up (against starting an
 * empty program), and one change from the control to the component's
 * receipt (against saving 21 bytes and sending one port message by hand).
 */


#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <benchmark/benchmark.h>

#include <InputChannel.h>
#include <OS.h>

#include "PanelHarness.h"
#include "ScratchDirectory.h"


static const bigtime_t kDeadline = 10000000;
static const char* kPanelPath = BE_BENCH_BINARY_DIR "/app/TavrelSettings";
static const char* kEmptyPath = BE_BENCH_BINARY_DIR "/bench/app/empty_program";


static bool
WaitForWindow(const std::string& inputName, port_id* inputPort)
{
	const bigtime_t deadline = system_time() + kDeadline;
	while ((*inputPort = find_port(inputName.c_str())) < 0) {
		if (system_time() > deadline)
			return false;
		snooze(200);
	}
	BPrivate::InputReply reply;
	while (BPrivate::SendInputRequest(*inputPort, BPrivate::kInputWindowFrame,
			BPrivate::InputRequest(), &reply, kDeadline) != B_OK) {
		if (system_time() > deadline)
			return false;
		snooze(200);
	}
	return true;
}


static void
BM_EmptyProgramStart(benchmark::State& state)
{
	for (auto _ : state) {
		ChildProcess child;
		if (!child.Start({ kEmptyPath }, {}) || child.Wait(kDeadline) != 0) {
			state.SkipWithError("the empty program did not run");
			break;
		}
	}
}
BENCHMARK(BM_EmptyProgramStart)->Unit(benchmark::kMillisecond)->UseRealTime();


static void
BM_PanelStartToWindowShown(benchmark::State& state)
{
	ScratchDirectory root;
	root.CreateSettingsDirectory();
	const std::string inputName = "bench-input-" + std::to_string(getpid());
	for (auto _ : state) {
		ChildProcess panel;
		port_id input;
		if (!panel.Start({ kPanelPath }, { { "LIBBE_DISPLAY", "headless" },
					{ "LIBBE_INPUT", inputName } })
				|| !WaitForWindow(inputName, &input)) {
			state.SkipWithError("the panel did not come up");
			break;
		}
		state.PauseTiming();
		BPrivate::SendInputRequest(input, BPrivate::kInputClose,
			BPrivate::InputRequest());
		panel.Wait(kDeadline);
		state.ResumeTiming();
	}
}
BENCHMARK(BM_PanelStartToWindowShown)->Unit(benchmark::kMillisecond)
	->UseRealTime();


// The floor of one change: the save and the send the panel makes, by hand.
static void
BM_RawSaveAndSend(benchmark::State& state)
{
	ScratchDirectory root;
	const std::string file = root.CreateSettingsDirectory() + "/Tavrel";
	port_id port = create_port(16, "bench raw port");
	uint8 bytes[21] = {};
	int32 code;
	for (auto _ : state) {
		int fd = open(file.c_str(), O_WRONLY | O_CREAT, 0644);
		benchmark::DoNotOptimize(write(fd, bytes, sizeof(bytes)));
		close(fd);
		write_port(port, 'tvPC', NULL, 0);
		read_port(port, &code, NULL, 0);
	}
	delete_port(port);
}
BENCHMARK(BM_RawSaveAndSend)->Unit(benchmark::kMicrosecond)->UseRealTime();


// A key press on a focused check box, through the display's input port,
// until "Tavrel PrefsPort" has the notification.
static void
BM_ChangeToComponentReceipt(benchmark::State& state)
{
	ScratchDirectory root;
	root.CreateSettingsDirectory();
	port_id component = create_port(64, "Tavrel PrefsPort");
	const std::string inputName = "bench-input-" + std::to_string(getpid());
	ChildProcess panel;
	port_id input;
	if (!panel.Start({ kPanelPath }, { { "LIBBE_DISPLAY", "headless" },
				{ "LIBBE_INPUT", inputName } })
			|| !WaitForWindow(inputName, &input)) {
		state.SkipWithError("the panel did not come up");
		return;
	}
	// Focus "Shift" in the "Toggle Keys" box; each space then toggles it,
	// the path of a modifier key: 'modc' to the box, 'tvTC' to the window.
	BPrivate::InputRequest tab;
	BPrivate::ParseKey("Tab", tab);
	BPrivate::SendInputRequest(input, BPrivate::kInputKey, tab);
	BPrivate::InputRequest space;
	BPrivate::ParseKey("space", space);
	int32 code;
	for (auto _ : state) {
		BPrivate::SendInputRequest(input, BPrivate::kInputKey, space);
		if (read_port_etc(component, &code, NULL, 0, B_RELATIVE_TIMEOUT,
				kDeadline) < 0) {
			state.SkipWithError("no notification arrived");
			break;
		}
	}
	BPrivate::SendInputRequest(input, BPrivate::kInputClose,
		BPrivate::InputRequest());
	panel.Wait(kDeadline);
	delete_port(component);
}
BENCHMARK(BM_ChangeToComponentReceipt)->Unit(benchmark::kMicrosecond)
	->UseRealTime();


// How much of a change is only travel: a "sync" question to the display
// crosses the same input port and window thread and comes back on a reply
// port (made afresh for each question), with no control, save or
// notification in it.
static void
BM_InputSyncRoundTrip(benchmark::State& state)
{
	ScratchDirectory root;
	root.CreateSettingsDirectory();
	const std::string inputName = "bench-input-" + std::to_string(getpid());
	ChildProcess panel;
	port_id input;
	if (!panel.Start({ kPanelPath }, { { "LIBBE_DISPLAY", "headless" },
				{ "LIBBE_INPUT", inputName } })
			|| !WaitForWindow(inputName, &input)) {
		state.SkipWithError("the panel did not come up");
		return;
	}
	for (auto _ : state) {
		if (BPrivate::SendInputRequest(input, BPrivate::kInputSync,
				BPrivate::InputRequest(), NULL, kDeadline) != B_OK) {
			state.SkipWithError("the display did not answer");
			break;
		}
	}
	BPrivate::SendInputRequest(input, BPrivate::kInputClose,
		BPrivate::InputRequest());
	panel.Wait(kDeadline);
}
BENCHMARK(BM_InputSyncRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();


BENCHMARK_MAIN();
