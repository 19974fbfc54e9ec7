// SPDX-License-Identifier: MIT
/*
 * A private X server for tests of the graphical display: Xvfb on a free
 * display number (it picks one itself and tells us through -displayfd),
 * a 1024 x 768 screen, no window manager. Also the small tools the tests
 * drive it with: xdotool, and (from Subprocess.h) running a command with a
 * deadline.
 */
#ifndef XVFB_SERVER_H
#define XVFB_SERVER_H


#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../../common/Subprocess.h"


namespace XvfbTest {


using ::NowMs;
using ::RunCommand;
using Spawned = ::Subprocess;


class XvfbServer {
public:
	~XvfbServer() { Stop(); }

	// Starts the server and sets DISPLAY for this process and its
	// children. False, with a reason in *error, when it cannot start.
	// extra: more of the server's options ("-extension", "MIT-SHM" ...).
	bool Start(std::string* error, const std::string& screen = "1024x768x24",
		const std::vector<std::string>& extra = {})
	{
		// The display number comes on the output pipe; the server's own
		// chatter on standard error is of no interest.
		Subprocess::Options options;
		options.error = Subprocess::kNull;
		std::vector<std::string> command = {"Xvfb", "-displayfd", "1", "-screen",
			"0", screen, "-nolisten", "tcp", "-noreset"};
		command.insert(command.end(), extra.begin(), extra.end());
		if (!fServer.Start(command, {}, options)) {
			*error = std::string("Xvfb: ") + strerror(errno);
			return false;
		}
		if (!fServer.WaitForOutput("\n", 15000)) {
			*error = "Xvfb did not report a display number in time (is it "
				"installed?)";
			Stop();
			return false;
		}
		std::string number = fServer.Output();
		number.erase(number.find('\n'));
		fDisplay = ":" + number;
		setenv("DISPLAY", fDisplay.c_str(), 1);
		unsetenv("WAYLAND_DISPLAY");
		return true;
	}

	void Stop()
	{
		fServer.Signal(SIGTERM);
		fServer.Wait(5000);
	}

	const std::string& Display() const { return fDisplay; }

private:
	Subprocess		fServer;
	std::string		fDisplay;
};


// xdotool's output without the trailing newline; empty when it failed.
inline std::string
Xdotool(const std::vector<std::string>& args, long timeoutMs = 10000)
{
	std::vector<std::string> command = {"xdotool"};
	command.insert(command.end(), args.begin(), args.end());
	std::string output;
	if (RunCommand(command, &output, timeoutMs) != 0)
		return "";
	while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
		output.pop_back();
	return output;
}


// The first shown window with exactly this title, waiting for it to appear; 0
// when none did in time.
inline unsigned long
FindWindow(const std::string& title, long timeoutMs = 10000)
{
	long deadline = NowMs() + timeoutMs;
	do {
		// Only a mapped window has its final place and size; a window is
		// made hidden first.
		std::string found = Xdotool({"search", "--onlyvisible", "--name",
			"^" + title + "$"}, 2000);
		if (!found.empty())
			return strtoul(found.c_str(), NULL, 10);
		usleep(20000);
	} while (NowMs() < deadline);
	return 0;
}


// Waits until the server sends keys to this window. A window is shown
// before it has the focus: the display (or, under a window manager, the
// manager) gives it the focus a moment later, and keys typed before then go
// where the focus was. False when it never came in time.
inline bool
WaitForFocus(unsigned long window, long timeoutMs = 10000)
{
	long deadline = NowMs() + timeoutMs;
	do {
		if (Xdotool({"getwindowfocus", "-f"}, 2000) == std::to_string(window))
			return true;
		usleep(20000);
	} while (NowMs() < deadline);
	return false;
}


struct Geometry {
	int x = -1;
	int y = -1;
	int width = -1;
	int height = -1;
};


inline Geometry
WindowGeometry(unsigned long window)
{
	Geometry geometry;
	std::string shell = Xdotool({"getwindowgeometry", "--shell",
		std::to_string(window)});
	size_t position = 0;
	while (position < shell.size()) {
		size_t end = shell.find('\n', position);
		if (end == std::string::npos)
			end = shell.size();
		std::string line = shell.substr(position, end - position);
		position = end + 1;
		size_t equals = line.find('=');
		if (equals == std::string::npos)
			continue;
		std::string key = line.substr(0, equals);
		int value = atoi(line.c_str() + equals + 1);
		if (key == "X")
			geometry.x = value;
		else if (key == "Y")
			geometry.y = value;
		else if (key == "WIDTH")
			geometry.width = value;
		else if (key == "HEIGHT")
			geometry.height = value;
	}
	return geometry;
}


}	// namespace XvfbTest


#endif	// XVFB_SERVER_H
