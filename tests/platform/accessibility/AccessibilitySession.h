// SPDX-License-Identifier: MIT
/*
 * A desktop session's accessibility, private to a test, as a screen reader
 * meets it: a session bus of its own (dbus-run-session), the accessibility
 * bus on it (at-spi-bus-launcher, package at-spi2-core), assistive
 * technology turned on or off through org.a11y.Status as a desktop's
 * settings do (gdbus), and what pyatspi finds over AT-SPI
 * (atspi_probe.py, Debian's /usr/bin/python3 with python3-pyatspi).
 *
 * The session's processes end with it. Its programs share the caller's
 * XDG_RUNTIME_DIR (where the buses and atk-bridge make their sockets, and
 * the kit its ports, which a process looks for there once and for all):
 * RuntimeDirectory.h gives a test program one of its own.
 */
#ifndef ACCESSIBILITY_SESSION_H
#define ACCESSIBILITY_SESSION_H


#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "JsonValue.h"
#include "Subprocess.h"


namespace AccessibilityTest {


const std::string kProbe = std::string(BE_TEST_SOURCE_DIR)
	+ "/tests/platform/accessibility/atspi_probe.py";
// Debian's, which has pyatspi; a python3 earlier in PATH may not.
const char* const kPython = "/usr/bin/python3";
const char* const kBusLauncher = "/usr/libexec/at-spi-bus-launcher";


inline bool
WaitFor(const std::function<bool()>& done, long timeoutMs)
{
	long deadline = NowMs() + timeoutMs;
	while (!done()) {
		if (NowMs() > deadline)
			return false;
		usleep(20000);
	}
	return true;
}


class Session {
public:
	~Session()
	{
		// What the buses started for themselves (the registry that the
		// accessibility bus starts on demand) would outlive them: it is in
		// their process groups.
		End(fLauncher);
		End(fBus);
	}

	// The session bus, with nothing on it yet; its programs get runtime as
	// their XDG_RUNTIME_DIR, or this process's own.
	bool StartBus(std::string* error, const char* runtime = getenv("XDG_RUNTIME_DIR"))
	{
		fRuntime = runtime != NULL ? runtime : "";
		Subprocess::Options options;
		options.input = Subprocess::kNull;
		options.error = Subprocess::kNull;
		// The bus lives as long as the shell under it.
		if (!fBus.Start({"dbus-run-session", "--", "sh", "-c",
				"echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec sleep 600"}, {},
				options)) {
			*error = "dbus-run-session cannot start (package dbus)";
			return false;
		}
		std::optional<std::string> address = fBus.ReadLine(15000);
		if (!address || address->empty()) {
			*error = "dbus-run-session gave no bus address";
			return false;
		}
		fAddress = *address;
		return true;
	}

	// The accessibility bus, once its service answers on the session bus.
	bool StartAccessibilityBus(std::string* error)
	{
		Subprocess::Options options;
		options.input = Subprocess::kNull;
		options.output = Subprocess::kNull;
		options.error = Subprocess::kNull;
		if (!fLauncher.Start({kBusLauncher, "--launch-immediately"}, Environment(),
				options)) {
			*error = std::string(kBusLauncher) + " cannot start (package at-spi2-core)";
			return false;
		}
		if (!WaitFor([this] {
				std::string answer;
				return Gdbus({"call", "--session", "--dest", "org.freedesktop.DBus",
					"--object-path", "/org/freedesktop/DBus", "--method",
					"org.freedesktop.DBus.NameHasOwner", "org.a11y.Bus"}, &answer) == 0
					&& answer.find("true") != std::string::npos;
			}, 15000)) {
			*error = "the accessibility bus did not come up";
			return false;
		}
		return true;
	}

	// IsEnabled or ScreenReaderEnabled, as a desktop's settings set them.
	bool SetStatus(const char* property, bool on)
	{
		return Gdbus({"call", "--session", "--dest", "org.a11y.Bus",
			"--object-path", "/org/a11y/bus", "--method",
			"org.freedesktop.DBus.Properties.Set", "org.a11y.Status", property,
			on ? "<true>" : "<false>"}) == 0;
	}

	// What a program of this session has in its environment.
	std::map<std::string, std::string> Environment() const
	{
		return {{"DBUS_SESSION_BUS_ADDRESS", fAddress},
			{"XDG_RUNTIME_DIR", fRuntime},
			// Settings in memory: no dconf service started for them.
			{"GSETTINGS_BACKEND", "memory"}};
	}

	const std::string& Runtime() const { return fRuntime; }

	// The probe's JSON object (its last line), null when it printed none;
	// *status gets its exit status.
	JsonValue Probe(const std::vector<std::string>& arguments, int* status = NULL,
		const std::string& application = "TavrelSettings", double timeout = 10)
	{
		std::vector<std::string> command = {kPython, kProbe, "--timeout",
			std::to_string(timeout), application};
		command.insert(command.end(), arguments.begin(), arguments.end());
		Subprocess probe;
		Subprocess::Options options;
		options.input = Subprocess::kNull;
		if (!probe.Start(command, Environment(), options))
			return JsonValue();
		probe.ReadToEnd((long)(timeout * 3000) + 10000);
		int exit = probe.Wait(10000);
		if (status != NULL)
			*status = exit;
		return LastObject(probe.Output());
	}

	// The probe started, for a command that reports ready first (watch,
	// loop); Finish() then gives its answer.
	bool StartProbe(Subprocess& probe, const std::vector<std::string>& arguments,
		const std::string& application = "TavrelSettings", double timeout = 10)
	{
		std::vector<std::string> command = {kPython, kProbe, "--timeout",
			std::to_string(timeout), application};
		command.insert(command.end(), arguments.begin(), arguments.end());
		Subprocess::Options options;
		options.input = Subprocess::kNull;
		if (!probe.Start(command, Environment(), options))
			return false;
		std::optional<std::string> ready = probe.ReadLine((long)(timeout * 1000) + 5000);
		return ready && ready->find("\"ready\"") != std::string::npos;
	}

	static JsonValue Finish(Subprocess& probe, double timeout = 10)
	{
		probe.ReadToEnd((long)(timeout * 3000) + 10000);
		probe.Wait(10000);
		return LastObject(probe.Output());
	}

	static JsonValue LastObject(const std::string& output)
	{
		std::istringstream lines(output);
		std::string line, last;
		while (std::getline(lines, line)) {
			if (!line.empty() && line[0] == '{')
				last = line;
		}
		return JsonValue::Parse(last);
	}

private:
	static void End(Subprocess& process)
	{
		if (process.Pid() > 0)
			kill(-process.Pid(), SIGTERM);
		process.Wait(5000);
	}

	int Gdbus(const std::vector<std::string>& arguments, std::string* output = NULL)
	{
		std::vector<std::string> command = {"gdbus"};
		command.insert(command.end(), arguments.begin(), arguments.end());
		Subprocess gdbus;
		Subprocess::Options options;
		options.input = Subprocess::kNull;
		options.error = Subprocess::kNull;
		if (!gdbus.Start(command, Environment(), options))
			return -1;
		gdbus.ReadToEnd(10000);
		if (output != NULL)
			*output = gdbus.Output();
		return gdbus.Wait(10000);
	}

	Subprocess		fBus;
	Subprocess		fLauncher;
	std::string		fAddress;
	std::string		fRuntime;
};


// The libraries of accessibility a process has mapped, by the file names'
// starts ("libatk-1.0", ...); empty when none.
inline std::vector<std::string>
MappedAccessibilityLibraries(pid_t process)
{
	static const char* const kLibraries[] = {"libatk-1.0", "libatk-bridge-2.0",
		"libatspi", "libglib-2.0", "libgobject-2.0", "libdbus-1",
		"accessibility.so"};
	std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
	std::vector<std::string> found;
	std::string line;
	while (std::getline(maps, line)) {
		size_t slash = line.rfind('/');
		if (slash == std::string::npos)
			continue;
		std::string file = line.substr(slash + 1);
		for (const char* library : kLibraries) {
			if (file.compare(0, strlen(library), library) == 0) {
				bool known = false;
				for (const std::string& seen : found)
					known = known || seen == library;
				if (!known)
					found.push_back(library);
			}
		}
	}
	return found;
}


// Whether the process has a thread of that name.
inline bool
HasThread(pid_t process, const std::string& name)
{
	std::error_code error;
	std::string tasks = "/proc/" + std::to_string(process) + "/task";
	for (auto it = std::filesystem::directory_iterator(tasks, error);
			!error && it != std::filesystem::directory_iterator(); it.increment(error)) {
		std::ifstream comm(it->path().string() + "/comm");
		std::string line;
		if (std::getline(comm, line) && line == name)
			return true;
	}
	return false;
}


}	// namespace AccessibilityTest


#endif	// ACCESSIBILITY_SESSION_H
