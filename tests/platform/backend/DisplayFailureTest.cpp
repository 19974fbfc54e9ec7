// SPDX-License-Identifier: MIT
/*
 * The real panel where it cannot show a window at all, as a new user meets
 * it: a DISPLAY with no X server behind it, a WAYLAND_DISPLAY left over
 * from another session, a compositor that cannot serve windows or never
 * answers, nothing at all, a terminal that cannot draw, a display setting
 * that names none. Each ends at once with status 1
 * and one line on standard error that says what was tried and what to do,
 * never with a window nobody sees or a process that goes on.
 */
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScratchDirectory.h"
#include "Subprocess.h"


namespace {


const std::string kPanel = std::string(BE_TEST_BINARY_DIR) + "/app/TavrelSettings";
const std::string kBareCompositor = std::string(BE_TEST_BINARY_DIR)
	+ "/tests/platform/backend/wayland/wayland_bare_compositor";
const size_t kMaxLine = 100;
const long kDeadlineMs = 20000;


// A display number no X server listens on here.
std::string
FreeDisplay()
{
	for (int number = 99; number < 1000; number++) {
		std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
		std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
		if (access(socket.c_str(), F_OK) != 0 && access(lock.c_str(), F_OK) != 0)
			return ":" + std::to_string(number);
	}
	return ":999";
}


struct Failure {
	const char*							name;
	// Settings for the panel; "" unsets one.
	std::map<std::string, std::string>	environment;
	// Whether standard input and output are a terminal (tmux's).
	bool								inTerminal;
	// What the line must say.
	std::vector<std::string>			says;
};


struct Outcome {
	int				status = -1;
	std::string		errors;
};


class DisplayFailureTest : public testing::Test {
protected:
	void SetUp() override
	{
		fRoot.CreateSettingsDirectory();
		fEmptyRuntime = fRoot.Path() + "/runtime";
		mkdir(fEmptyRuntime.c_str(), 0700);
	}

	Outcome Run(const Failure& failure)
	{
		std::map<std::string, std::string> environment;
		std::vector<std::string> unset = {"DISPLAY", "WAYLAND_DISPLAY",
			"LIBBE_DISPLAY", "TMUX"};
		for (const auto& [name, value] : failure.environment) {
			if (value.empty())
				unset.push_back(name);
			else
				environment[name] = value;
		}
		return failure.inTerminal ? _InTerminal(environment, unset)
			: _WithoutTerminal(environment, unset);
	}

	ScratchDirectory	fRoot;
	std::string			fEmptyRuntime;

private:
	int					fRuns = 0;

	Outcome _WithoutTerminal(const std::map<std::string, std::string>& environment,
		const std::vector<std::string>& unset)
	{
		Outcome outcome;
		Subprocess panel;
		Subprocess::Options options;
		options.input = Subprocess::kNull;
		options.error = Subprocess::kPipe;
		options.unset = unset;
		if (!panel.Start({kPanel}, environment, options))
			return outcome;
		outcome.status = panel.Wait(kDeadlineMs);
		outcome.errors = panel.ReadErrors(1000);
		return outcome;
	}

	// In a tmux pane of a server of its own, standard error to a file.
	Outcome _InTerminal(const std::map<std::string, std::string>& environment,
		const std::vector<std::string>& unset)
	{
		Outcome outcome;
		// A server of its own each time: one that is still ending would take
		// the next session with it.
		std::string socket = fRoot.Path() + "/tmux-" + std::to_string(fRuns++);
		std::string errors = fRoot.Path() + "/errors";
		std::string status = fRoot.Path() + "/status";
		std::string command = "env";
		for (const std::string& name : unset)
			command += " -u " + name;
		command += " LIBBE_ROOT='" + fRoot.Path() + "'";
		const char* space = getenv("LIBBE_PORT_NAMESPACE");
		if (space != NULL)
			command += std::string(" LIBBE_PORT_NAMESPACE='") + space + "'";
		for (const auto& [name, value] : environment)
			command += " " + name + "='" + value + "'";
		command += " '" + kPanel + "' 2>'" + errors + "'; echo $? >'" + status
			+ ".part'; mv '" + status + ".part' '" + status + "'; sleep 60";

		Subprocess tmux;
		Subprocess::Options options;
		options.unset = {"TMUX"};
		if (!tmux.Start({"tmux", "-S", socket, "-f", "/dev/null", "new-session",
				"-d", "-x", "100", "-y", "10", command}, {}, options)
			|| tmux.Wait(kDeadlineMs) != 0) {
			return outcome;
		}
		long deadline = NowMs() + kDeadlineMs;
		while (access(status.c_str(), F_OK) != 0 && NowMs() < deadline)
			usleep(20000);
		std::ifstream statusFile(status);
		statusFile >> outcome.status;
		std::ifstream errorFile(errors);
		std::stringstream text;
		text << errorFile.rdbuf();
		outcome.errors = text.str();
		RunCommand({"tmux", "-S", socket, "kill-server"});
		unlink(status.c_str());
		return outcome;
	}
};


}	// namespace


TEST_F(DisplayFailureTest, EachWayOfHavingNoDisplayEndsWithOneLine)
{
	if (access(kPanel.c_str(), X_OK) != 0)
		GTEST_SKIP() << "the panel is not built";
	bool haveTmux = RunCommand({"tmux", "-V"}) == 0;

	const std::string deadX = FreeDisplay();
	const std::string longValue = ":" + std::string(300, '7');
	// Compositors in the empty runtime directory: one without xdg-shell,
	// one that never answers.
	const std::string bare = "bare";
	const std::string silent = "mute";
	Subprocess bareCompositor, silentCompositor;
	if (access(kBareCompositor.c_str(), X_OK) != 0)
		GTEST_SKIP() << "the bare compositor is not built";
	for (auto& [compositor, arguments] : {std::make_pair(&bareCompositor,
			std::vector<std::string>{kBareCompositor, bare}),
			std::make_pair(&silentCompositor,
			std::vector<std::string>{kBareCompositor, silent, "silent"})}) {
		ASSERT_TRUE(compositor->Start(arguments,
			{{"XDG_RUNTIME_DIR", fEmptyRuntime}}));
		ASSERT_TRUE(compositor->WaitForOutput("ready"));
	}
	const Failure kFailures[] = {
		{"an X display nobody answers on", {{"DISPLAY", deadX}}, false,
			{"no X server answers at DISPLAY=" + deadX, "no terminal",
				"fix DISPLAY"}},
		{"a Wayland display left over", {{"WAYLAND_DISPLAY", "wayland-0"},
				{"XDG_RUNTIME_DIR", fEmptyRuntime}}, false,
			{"no compositor answers at WAYLAND_DISPLAY=wayland-0",
				"no terminal"}},
		{"a Wayland display without its runtime directory",
			{{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", ""}}, false,
			{"no compositor answers at WAYLAND_DISPLAY=wayland-0"}},
		{"both left over", {{"DISPLAY", deadX},
				{"WAYLAND_DISPLAY", "wayland-0"},
				{"XDG_RUNTIME_DIR", fEmptyRuntime}}, false,
			{"nothing answers at WAYLAND_DISPLAY=wayland-0 or DISPLAY=" + deadX,
				"no terminal", "fix them"}},
		{"a compositor that cannot serve windows", {{"WAYLAND_DISPLAY", bare},
				{"XDG_RUNTIME_DIR", fEmptyRuntime}}, false,
			{"WAYLAND_DISPLAY=" + bare + " cannot serve windows", "no terminal",
				"use another compositor"}},
		{"it, and an X display nobody answers on", {{"DISPLAY", deadX},
				{"WAYLAND_DISPLAY", bare}, {"XDG_RUNTIME_DIR", fEmptyRuntime}},
			false, {"cannot serve windows, DISPLAY=" + deadX + " neither",
				"use another compositor"}},
		{"a compositor that does not answer", {{"WAYLAND_DISPLAY", silent},
				{"XDG_RUNTIME_DIR", fEmptyRuntime}}, false,
			{"no compositor answers at WAYLAND_DISPLAY=" + silent}},
		{"nothing at all", {}, false,
			{"no DISPLAY or WAYLAND_DISPLAY", "no terminal",
				"run it on a desktop or in a terminal"}},
		{"a setting too long for a line", {{"DISPLAY", longValue}}, false,
			{"no X server answers at DISPLAY=:777"}},
		{"the wayland display without WAYLAND_DISPLAY",
			{{"LIBBE_DISPLAY", "wayland"}}, false,
			{"the wayland display cannot start: no WAYLAND_DISPLAY",
				"run it on a Wayland desktop"}},
		{"the wayland display where nobody answers",
			{{"LIBBE_DISPLAY", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"},
				{"XDG_RUNTIME_DIR", fEmptyRuntime}}, false,
			{"the wayland display cannot start: no compositor answers at "
				"WAYLAND_DISPLAY=wayland-0; fix it"}},
		{"the x11 display without DISPLAY", {{"LIBBE_DISPLAY", "x11"}}, false,
			{"the x11 display cannot start: no DISPLAY", "run it on an X desktop"}},
		{"the x11 display where nobody answers", {{"LIBBE_DISPLAY", "x11"},
				{"DISPLAY", deadX}}, false,
			{"the x11 display cannot start: no X server answers at DISPLAY="
				+ deadX, "start it or fix DISPLAY"}},
		{"a display there is not", {{"LIBBE_DISPLAY", "vga"}}, false,
			{"LIBBE_DISPLAY=vga is no display",
				"auto, wayland, x11, terminal or headless"}},
		{"the display SDL was", {{"LIBBE_DISPLAY", "sdl"}}, false,
			{"LIBBE_DISPLAY=sdl is no display", "auto, wayland, x11"}},
		{"a terminal that cannot draw", {{"TERM", "dumb"}}, true,
			{"no DISPLAY or WAYLAND_DISPLAY", "TERM=dumb cannot draw it",
				"fix TERM"}},
		{"a terminal of no known type", {{"TERM", "no-such-terminal"}}, true,
			{"TERM=no-such-terminal cannot draw it"}},
	};

	for (const Failure& failure : kFailures) {
		SCOPED_TRACE(failure.name);
		if (failure.inTerminal && !haveTmux)
			continue;
		Outcome outcome = Run(failure);
		EXPECT_EQ(outcome.status, 1) << outcome.errors;
		ASSERT_FALSE(outcome.errors.empty());
		EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1)
			<< "not one line: " << outcome.errors;
		std::string line = outcome.errors.substr(0, outcome.errors.find('\n'));
		EXPECT_LE(line.size(), kMaxLine) << line;
		EXPECT_EQ(line.rfind("libbe: ", 0), 0u) << line;
		for (const std::string& text : failure.says)
			EXPECT_NE(line.find(text), std::string::npos) << line;
	}
}
