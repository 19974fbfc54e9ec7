// SPDX-License-Identifier: MIT
/*
 * Start-up of the panel on a graphical display, next to the two floors it
 * is built on, all measured in the same run on a private Xvfb: the time
 * from starting the process to its first frame on screen (each program
 * exits right after it), its peak memory (maximum resident set, from
 * wait4) and the CPU time it used. Runs are interleaved and their medians compared, since the
 * machines are shared and noisy.
 *
 * Usage: ui_startup [--runs N] [--size WIDTHxHEIGHT] [--panel PATH]
 */
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "XvfbServer.h"


namespace {


struct Program {
	Program(const char* name, std::string path,
			std::vector<std::string> args,
			std::vector<std::string> environment)
		:
		name(name), path(path), args(args), environment(environment)
	{
	}

	std::string					name;
	std::string					path;
	std::vector<std::string>	args;
	std::vector<std::string>	environment;	// NAME=VALUE overrides
	std::vector<double>			milliseconds;
	std::vector<double>			cpuMilliseconds;
	std::vector<double>			mebibytes;
	int							failures = 0;
};


double
Median(std::vector<double> values)
{
	if (values.empty())
		return 0;
	std::sort(values.begin(), values.end());
	size_t middle = values.size() / 2;
	return values.size() % 2 != 0 ? values[middle]
		: (values[middle - 1] + values[middle]) / 2;
}


std::vector<std::string>
EnvironmentWith(const std::vector<std::string>& overrides)
{
	std::vector<std::string> result;
	for (char** entry = environ; *entry != NULL; entry++) {
		std::string text = *entry;
		std::string name = text.substr(0, text.find('='));
		bool replaced = false;
		for (const std::string& change : overrides)
			replaced |= change.compare(0, name.size() + 1, name + "=") == 0;
		if (!replaced)
			result.push_back(text);
	}
	result.insert(result.end(), overrides.begin(), overrides.end());
	return result;
}


// One run: spawn, wait for the exit (10 s at most), record time and peak
// memory. SIGCHLD is blocked by the caller, so that sigtimedwait() wakes
// the moment the child ends and nothing is polled.
bool
RunOnce(Program& program)
{
	std::vector<std::string> args = {program.path};
	args.insert(args.end(), program.args.begin(), program.args.end());
	std::vector<char*> argv;
	for (std::string& arg : args)
		argv.push_back(arg.data());
	argv.push_back(NULL);
	std::vector<std::string> environment = EnvironmentWith(program.environment);
	std::vector<char*> envp;
	for (std::string& entry : environment)
		envp.push_back(entry.data());
	envp.push_back(NULL);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
		O_WRONLY, 0);
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	sigset_t none;
	sigemptyset(&none);
	posix_spawnattr_setsigmask(&attributes, &none);
	posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

	struct timespec start, end;
	clock_gettime(CLOCK_MONOTONIC, &start);
	pid_t pid;
	int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(),
		envp.data());
	posix_spawn_file_actions_destroy(&actions);
	posix_spawnattr_destroy(&attributes);
	if (error != 0) {
		fprintf(stderr, "ui_startup: cannot start %s: %s\n", argv[0],
			strerror(error));
		return false;
	}

	sigset_t child;
	sigemptyset(&child);
	sigaddset(&child, SIGCHLD);
	struct timespec limit = {10, 0};
	int status = 0;
	struct rusage usage = {};
	while (wait4(pid, &status, WNOHANG, &usage) == 0) {
		if (sigtimedwait(&child, NULL, &limit) < 0 && errno == EAGAIN) {
			kill(pid, SIGKILL);
			wait4(pid, &status, 0, &usage);
			fprintf(stderr, "ui_startup: %s showed no frame within 10 s\n",
				program.name.c_str());
			return false;
		}
	}
	clock_gettime(CLOCK_MONOTONIC, &end);
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
		fprintf(stderr, "ui_startup: %s failed (status %d)\n",
			program.name.c_str(), status);
		return false;
	}

	program.milliseconds.push_back((end.tv_sec - start.tv_sec) * 1e3
		+ (end.tv_nsec - start.tv_nsec) / 1e6);
	program.cpuMilliseconds.push_back(
		(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
		+ (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
	program.mebibytes.push_back(usage.ru_maxrss / 1024.0);
	return true;
}


}	// namespace


int
main(int argc, char** argv)
{
	int runs = 10;
	std::string size = "172x179";
	std::string panel = UI_PANEL;
	for (int i = 1; i + 1 < argc; i += 2) {
		if (strcmp(argv[i], "--runs") == 0)
			runs = std::max(1, atoi(argv[i + 1]));
		else if (strcmp(argv[i], "--size") == 0)
			size = argv[i + 1];
		else if (strcmp(argv[i], "--panel") == 0)
			panel = argv[i + 1];
		else {
			fprintf(stderr, "usage: ui_startup [--runs N] [--size WxH] "
				"[--panel PATH]\n");
			return 2;
		}
	}
	if (access(panel.c_str(), X_OK) != 0) {
		fprintf(stderr, "ui_startup: no panel at %s (build TavrelSettings or "
			"give --panel)\n", panel.c_str());
		return 1;
	}

	sigset_t child;
	sigemptyset(&child);
	sigaddset(&child, SIGCHLD);
	sigprocmask(SIG_BLOCK, &child, NULL);

	XvfbTest::XvfbServer server;
	std::string error;
	if (!server.Start(&error)) {
		fprintf(stderr, "ui_startup: %s\n", error.c_str());
		return 1;
	}

	char root[] = "/tmp/ui-startup-XXXXXX";
	if (mkdtemp(root) == NULL)
		return 1;
	std::filesystem::create_directories(std::string(root)
		+ "/home/config/settings");

	std::vector<Program> programs = {
		{"Xlib floor", UI_XLIB_FLOOR, {size}, {}},
		{"SDL2 floor", UI_SDL_FLOOR, {size}, {}},
		{"panel", panel, {}, {"LIBBE_DISPLAY=sdl", "LIBBE_EXIT_AFTER_PRESENT=1",
			std::string("LIBBE_ROOT=") + root,
			"LIBBE_PORT_NAMESPACE=ui-startup-" + std::to_string(getpid())}},
	};

	// One run each first, so that caches (fontconfig's among them) are warm
	// for every program alike.
	for (Program& program : programs) {
		RunOnce(program);
		program.milliseconds.clear();
		program.cpuMilliseconds.clear();
		program.mebibytes.clear();
	}
	for (int run = 0; run < runs; run++) {
		for (Program& program : programs) {
			if (!RunOnce(program))
				program.failures++;
		}
	}
	std::filesystem::remove_all(root);

	const Program& sdl = programs[1];
	double sdlTime = Median(sdl.milliseconds);
	double sdlMemory = Median(sdl.mebibytes);
	printf("First frame on Xvfb 1024x768x24, window %s, median of %d runs\n\n",
		size.c_str(), runs);
	// CPU time says how much work a start is; on a busy machine it moves
	// less than the time to the first frame, which waits for the CPU.
	double sdlCpu = Median(sdl.cpuMilliseconds);
	printf("%-12s %9s %7s %9s %7s %10s %7s %6s\n", "program", "time ms",
		"x SDL2", "CPU ms", "x SDL2", "peak MiB", "x SDL2", "fails");
	for (const Program& program : programs) {
		double time = Median(program.milliseconds);
		double cpu = Median(program.cpuMilliseconds);
		double memory = Median(program.mebibytes);
		printf("%-12s %9.1f %7.2f %9.1f %7.2f %10.1f %7.2f %6d\n",
			program.name.c_str(), time, sdlTime > 0 ? time / sdlTime : 0, cpu,
			sdlCpu > 0 ? cpu / sdlCpu : 0, memory,
			sdlMemory > 0 ? memory / sdlMemory : 0, program.failures);
	}

	const Program& measured = programs[2];
	double timeRatio = sdlTime > 0 ? Median(measured.milliseconds) / sdlTime : 0;
	double memoryRatio = sdlMemory > 0
		? Median(measured.mebibytes) / sdlMemory : 0;
	printf("\npanel / SDL2 floor: time %.3fx (goal 1.30x: %s), "
		"peak memory %.3fx (goal 1.50x: %s)\n", timeRatio,
		timeRatio <= 1.3 ? "met" : "missed", memoryRatio,
		memoryRatio <= 1.5 ? "met" : "missed");
	return measured.failures == runs ? 1 : 0;
}
