// SPDX-License-Identifier: MIT
/*
 * Real desktops for the panel, on a private Xvfb (XvfbServer.h): openbox,
 * icewm or fluxbox as the window manager, weston as a Wayland compositor (nested in the X
 * server, with the X server's pointer and keyboard as its seat, or headless
 * without any), and what the tests look at: the content corner xwininfo
 * reports, the screen's pixels, and the panel's own layout and pixels as
 * the headless display draws them (every line of layout and drawing code
 * is shared with the other displays).
 */
#ifndef DESKTOP_SESSION_H
#define DESKTOP_SESSION_H


#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <png.h>

#include "XvfbServer.h"


namespace DesktopTest {


using namespace XvfbTest;


const std::string kBinaryDir = BE_TEST_BINARY_DIR;
const std::string kPanel = kBinaryDir + "/app/TavrelSettings";
const std::string kComponent = kBinaryDir + "/tools/component/tavrel-component";
const std::string kInput = kBinaryDir + "/tools/input/be-input";


inline bool
WaitUntil(const std::function<bool()>& done, long timeoutMs)
{
	long deadline = NowMs() + timeoutMs;
	while (!done()) {
		if (NowMs() > deadline)
			return false;
		usleep(20000);
	}
	return true;
}


struct Frame {
	float left = 0, top = 0, right = 0, bottom = 0;
};


// A window manager of Debian's with its default settings (openbox, icewm,
// fluxbox), on the display the test's Xvfb set; what it writes of its own
// goes to a scratch home, not the user's.
class WindowManager {
public:
	~WindowManager()
	{
		fProcess.Signal(SIGTERM);
		fProcess.Wait(5000);
		if (!fHome.empty()) {
			std::error_code ignored;
			std::filesystem::remove_all(fHome, ignored);
		}
	}

	bool Start(std::string* error, const std::string& program = "openbox")
	{
		char pattern[] = "/tmp/libbe-manager-XXXXXX";
		if (mkdtemp(pattern) == NULL) {
			*error = "cannot make a home for " + program;
			return false;
		}
		fHome = pattern;
		Subprocess::Options options;
		options.output = Subprocess::kNull;
		options.error = Subprocess::kNull;
		if (!fProcess.Start({program}, {{"HOME", fHome},
				{"XDG_CONFIG_HOME", fHome}, {"XDG_CACHE_HOME", fHome},
				{"XDG_DATA_HOME", fHome}}, options)) {
			*error = program + " cannot start (is it installed?)";
			return false;
		}
		// Managing starts once it has said so on the root window.
		if (!WaitUntil([] {
				std::string output;
				RunCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"},
					&output, 2000);
				return output.find("window id") != std::string::npos;
			}, 15000)) {
			*error = program + " did not start managing in time";
			return false;
		}
		return true;
	}

private:
	Subprocess		fProcess;
	std::string		fHome;
};


// A Wayland compositor for the panel as its client, in a 0700 runtime
// directory of its own as a session has one, with a home of its own for
// what it writes. Nested ones run in the test's X server and take its
// pointer and keyboard as their seat.
class Compositor {
public:
	virtual ~Compositor()
	{
		// All of the session: dbus-run-session ended alone leaves its bus
		// daemon running for ever.
		fProcess.SignalGroup(SIGTERM);
		fProcess.Wait(5000);
		if (!fRuntime.empty()) {
			std::error_code ignored;
			std::filesystem::remove_all(fRuntime, ignored);
		}
	}

	virtual	const char*	Name() const = 0;
	virtual	std::string	Log() const { return ""; }

	// What a client of this compositor has in its environment; DISPLAY is
	// to be unset.
	std::map<std::string, std::string> ClientEnvironment() const
	{
		return {{"WAYLAND_DISPLAY", fSocket}, {"XDG_RUNTIME_DIR", fRuntime}};
	}

	bool Running() const
	{
		return fProcess.Running() && (fPid == fProcess.Pid() || _Ours());
	}

	// The compositor process itself, which may run under another.
	pid_t Pid() const { return fPid; }

	// Ends it as a crash would, and waits until it has; from then on its
	// process number may be another process's, and is forgotten.
	bool Kill()
	{
		if (fPid <= 0)
			return false;
		bool ended;
		if (fPid == fProcess.Pid()) {
			kill(fPid, SIGKILL);
			ended = fProcess.Wait(5000) >= 0;
		} else {
			if (_Ours())
				kill(fPid, SIGKILL);
			ended = WaitUntil([this] { return !_Ours(); }, 5000);
		}
		fPid = -1;
		return ended;
	}

protected:
	// Whether the compositor's process, under the session process, is
	// still there: a number that came free may be anybody's, but it is in
	// the session's process group only while it is the compositor.
	bool _Ours() const
	{
		return fPid > 0 && fPid != fProcess.Pid() && fProcess.Running()
			&& getpgid(fPid) == fProcess.Pid();
	}

	bool _MakeRuntime(std::string* error)
	{
		char pattern[] = "/tmp/libbe-wayland-XXXXXX";
		if (mkdtemp(pattern) == NULL) {
			*error = "cannot make a runtime directory";
			return false;
		}
		fRuntime = pattern;
		fHome = fRuntime + "/home";
		mkdir(fHome.c_str(), 0700);
		static int sCount = 0;
		fSocket = "libbe-test-" + std::to_string(getpid()) + "-"
			+ std::to_string(++sCount);
		return true;
	}

	std::map<std::string, std::string> _Environment() const
	{
		return {{"XDG_RUNTIME_DIR", fRuntime}, {"HOME", fHome},
			{"XDG_CONFIG_HOME", fHome + "/.config"},
			{"XDG_CACHE_HOME", fHome + "/.cache"},
			{"XDG_DATA_HOME", fHome + "/.local/share"}};
	}

	// For one run under dbus-run-session, whose own process the
	// compositor's is not: the shell says its process before it becomes
	// the compositor.
	bool _StartInSession(const std::string& command, std::string* error)
	{
		Subprocess::Options options;
		options.error = Subprocess::kNull;
		options.unset = {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"};
		if (!fProcess.Start({"dbus-run-session", "--", "sh", "-c",
				"echo $$; exec " + command + " >" + fRuntime + "/log 2>&1"},
				_Environment(), options)) {
			*error = std::string(Name()) + " cannot start (is dbus installed?)";
			return false;
		}
		if (!fProcess.WaitForOutput("\n", 15000)) {
			*error = std::string(Name()) + " did not start in time";
			return false;
		}
		fPid = atoi(fProcess.Output().c_str());
		return _WaitForSocket(error);
	}

	bool _WaitForSocket(std::string* error)
	{
		std::string socket = fRuntime + "/" + fSocket;
		if (!WaitUntil([this, &socket] {
				struct stat st;
				return (stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
					|| !Running();
			}, 30000) || !Running()) {
			*error = std::string(Name()) + " made no socket in time: " + Log();
			return false;
		}
		return true;
	}

	std::string _ReadLog(const std::string& name) const
	{
		std::ifstream file(fRuntime + "/" + name);
		std::stringstream text;
		text << file.rdbuf();
		return text.str();
	}

	Subprocess		fProcess;
	pid_t			fPid = -1;
	std::string		fRuntime;
	std::string		fHome;
	std::string		fSocket;
};


// Debian's weston.
class Weston : public Compositor {
public:
	enum Kind {
		kNested,		// in the X server, with its pointer and keyboard
		kHeadless		// no output, no seat
	};

	virtual	const char*	Name() const { return "weston"; }

	// Nested, one X window of 1024 x 768 pixels for each of the outputs,
	// at the given scales (an output's logical size is its pixels divided
	// by its scale); the windows all lie at the X screen's corner. The
	// keyboard has the XKB layouts given (comma-separated), weston's own
	// otherwise.
	bool Start(Kind kind, std::string* error,
		const std::vector<int>& outputScales = {1},
		const std::string& layouts = "")
	{
		if (!_MakeRuntime(error))
			return false;
		// --debug offers weston-debug's scene graph (ViewFrame()).
		std::vector<std::string> command = {"weston", "--use-pixman",
			"--socket=" + fSocket, "--idle-time=86400", "--debug",
			"--log=" + fRuntime + "/weston.log"};
		if (kind == kNested) {
			// The X backend's outputs are X1, X2 ... and take their
			// scales from sections of that name.
			std::string config = fRuntime + "/weston.ini";
			std::ofstream file(config);
			for (size_t index = 0; index < outputScales.size(); index++) {
				int scale = outputScales[index];
				file << "[output]\nname=X" << index + 1 << "\nmode="
					<< 1024 / scale << "x" << 768 / scale << "\nscale="
					<< scale << "\n\n";
			}
			if (!layouts.empty())
				file << "[keyboard]\nkeymap_layout=" << layouts << "\n\n";
			command.insert(command.end(), {"--backend=x11-backend.so",
				"--config=" + config,
				"--output-count=" + std::to_string(outputScales.size())});
		} else {
			command.insert(command.end(), {"--backend=headless-backend.so",
				"--width=1024", "--height=768", "--no-config"});
		}
		Subprocess::Options options;
		options.output = Subprocess::kNull;
		options.error = Subprocess::kNull;
		if (!fProcess.Start(command, _Environment(), options)) {
			*error = "weston cannot start (is it installed?)";
			return false;
		}
		fPid = fProcess.Pid();
		return _WaitForSocket(error);
	}

	// Where weston shows the surface of the top-level window titled
	// title, in its logical pixels (the output's pixels divided by its
	// scale), from its scene graph: the size is the surface's buffer's
	// divided by the buffer's scale.
	bool ViewFrame(const std::string& title, Frame* frame) const
	{
		std::map<std::string, std::string> environment = ClientEnvironment();
		Subprocess::Options options;
		options.error = Subprocess::kNull;
		Subprocess debug;
		if (!debug.Start({"weston-debug", "scene-graph"}, environment,
				options)) {
			return false;
		}
		debug.ReadToEnd(10000);
		if (debug.Wait(10000) != 0)
			return false;
		std::istringstream lines(debug.Output());
		std::string line;
		bool inView = false;
		while (std::getline(lines, line)) {
			if (line.find("top-level window '" + title + "'")
					!= std::string::npos) {
				inView = true;
				continue;
			}
			size_t position = line.find("position: (");
			if (!inView || position == std::string::npos)
				continue;
			// "position: (163, 76) -> (335, 255)"
			return sscanf(line.c_str() + position, "position: (%f, %f) -> "
				"(%f, %f)", &frame->left, &frame->top, &frame->right,
				&frame->bottom) == 4;
		}
		return false;
	}

	virtual	std::string	Log() const { return _ReadLog("weston.log"); }
};


// GNOME's mutter, nested in one X window of 1024 x 768; it draws no
// decorations for its clients and places new windows itself.
class Mutter : public Compositor {
public:
	virtual	const char*	Name() const { return "mutter"; }

	bool Start(std::string* error)
	{
		if (!_MakeRuntime(error))
			return false;
		return _StartInSession("env MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 "
			"mutter --nested --wayland --no-x11 --wayland-display=" + fSocket,
			error);
	}

	virtual	std::string	Log() const { return _ReadLog("log"); }
};


// KDE's kwin_wayland, in one X window of 1024 x 768 at the given scale.
// Debian installs it with a file capability that a container may refuse
// at exec; a copy runs, as long as it keeps its name.
class Kwin : public Compositor {
public:
	virtual	const char*	Name() const { return "kwin"; }

	bool Start(std::string* error, const std::string& scale = "1")
	{
		if (!_MakeRuntime(error))
			return false;
		std::string directory = fRuntime + "/bin";
		std::string copy = directory + "/kwin_wayland";
		std::error_code failed;
		std::filesystem::create_directory(directory, failed);
		std::filesystem::copy_file("/usr/bin/kwin_wayland", copy, failed);
		if (failed) {
			*error = "kwin_wayland cannot be copied (is kwin-wayland installed?)";
			return false;
		}
		std::string display = getenv("DISPLAY") != NULL ? getenv("DISPLAY") : "";
		return _StartInSession(copy + " --x11-display " + display + " --socket "
			+ fSocket + " --width 1024 --height 768 --scale " + scale
			+ " --no-lockscreen", error);
	}

	virtual	std::string	Log() const { return _ReadLog("log"); }
};


inline bool
ParseFrame(const std::string& text, Frame* frame)
{
	std::istringstream stream(text);
	return (bool)(stream >> frame->left >> frame->top >> frame->right
		>> frame->bottom);
}


// Pixels as 0x00RRGGBB, row after row.
struct Image {
	int						width = 0;
	int						height = 0;
	std::vector<uint32_t>	pixels;

	uint32_t At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};


inline bool
ReadPng(const std::string& path, Image* image)
{
	png_image png = {};
	png.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_file(&png, path.c_str()))
		return false;
	png.format = PNG_FORMAT_BGRA;
	image->width = (int)png.width;
	image->height = (int)png.height;
	image->pixels.assign((size_t)png.width * png.height, 0);
	if (!png_image_finish_read(&png, NULL, image->pixels.data(), 0, NULL))
		return false;
	for (uint32_t& pixel : image->pixels)
		pixel &= 0xffffff;
	return true;
}


// Where image lies, pixel for pixel, in screen.
inline bool
FindImage(const Image& screen, const Image& image, int* foundX, int* foundY)
{
	for (int y = 0; y + image.height <= screen.height; y++) {
		for (int x = 0; x + image.width <= screen.width; x++) {
			bool same = true;
			for (int row = 0; row < image.height && same; row++) {
				same = memcmp(&screen.pixels[(size_t)(y + row) * screen.width + x],
					&image.pixels[(size_t)row * image.width],
					image.width * sizeof(uint32_t)) == 0;
			}
			if (same) {
				*foundX = x;
				*foundY = y;
				return true;
			}
		}
	}
	return false;
}


// The panel as the headless display lays it out and draws it, in a start
// from the settings file that is there now, which the probe leaves as it
// was.
struct PanelLook {
	Frame		window;
	Frame		option;
	// Screen frames of the views asked for, by name or label.
	std::map<std::string, Frame> views;
	// In device pixels, at the probe's scale.
	Image		pixels;
};


// be-input's answer; its complaints while the panel is still starting
// are of no interest.
inline int
AskPanel(const std::string& port, const std::vector<std::string>& question,
	std::string* answer = NULL)
{
	std::vector<std::string> command = {kInput, "--port", port};
	command.insert(command.end(), question.begin(), question.end());
	Subprocess input;
	Subprocess::Options options;
	options.error = Subprocess::kNull;
	if (!input.Start(command, {}, options))
		return -1;
	input.ReadToEnd(10000);
	if (answer != NULL)
		*answer = input.Output();
	return input.Wait(10000);
}


// At LIBBE_SCALE=scale; the frames stay in units.
inline bool
ProbePanel(const std::string& settingsPath, PanelLook* look, std::string* why,
	int scale = 1, const std::vector<std::string>& views = {})
{
	std::vector<uint8_t> saved;
	bool hadFile = false;
	{
		std::ifstream file(settingsPath, std::ios::binary);
		if (file) {
			hadFile = true;
			saved.assign(std::istreambuf_iterator<char>(file),
				std::istreambuf_iterator<char>());
		}
	}

	std::string port = "desktop-probe-" + std::to_string(getpid());
	std::string picture = settingsPath + ".probe.png";
	Subprocess panel;
	if (!panel.Start({kPanel}, {{"LIBBE_DISPLAY", "headless"},
			{"LIBBE_INPUT", port}, {"LIBBE_SCREENSHOT", picture},
			{"LIBBE_SCALE", std::to_string(scale)}})) {
		*why = "cannot start the panel";
		return false;
	}

	std::string windowText, optionText;
	bool found = WaitUntil([&] {
		return AskPanel(port, {"window"}, &windowText) == 0
			&& ParseFrame(windowText, &look->window)
			&& AskPanel(port, {"sync"}) == 0
			&& AskPanel(port, {"frame", "Option"}, &optionText) == 0
			&& ParseFrame(optionText, &look->option);
	}, 20000);
	for (const std::string& view : views) {
		std::string text;
		found = found && AskPanel(port, {"frame", view}, &text) == 0
			&& ParseFrame(text, &look->views[view]);
	}
	found = found && ReadPng(picture, &look->pixels);
	AskPanel(port, {"close"});
	panel.Wait();
	unlink(picture.c_str());

	// The probe must not leave its mark on what the real run reads.
	if (hadFile) {
		std::ofstream file(settingsPath, std::ios::binary | std::ios::trunc);
		file.write((const char*)saved.data(), saved.size());
	} else
		unlink(settingsPath.c_str());
	if (!found)
		*why = "the headless panel did not show its window and \"Option\"";
	return found;
}


struct Corner {
	int x = -1;
	int y = -1;
};


// The content's top-left corner on the screen, as xwininfo reports it.
inline Corner
ContentCorner(unsigned long window)
{
	Corner corner;
	std::string output;
	RunCommand({"xwininfo", "-id", std::to_string(window)}, &output);
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line)) {
		size_t colon = line.find(':');
		if (colon == std::string::npos)
			continue;
		if (line.find("Absolute upper-left X") != std::string::npos)
			corner.x = atoi(line.c_str() + colon + 1);
		else if (line.find("Absolute upper-left Y") != std::string::npos)
			corner.y = atoi(line.c_str() + colon + 1);
	}
	return corner;
}


}	// namespace DesktopTest


#endif	// DESKTOP_SESSION_H
