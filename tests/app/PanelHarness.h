// SPDX-License-Identifier: MIT
/*
 * Runs the real panel executable on the headless display, in a process of
 * its own, with the component stand-in listening in another, and drives it
 * from outside through the display's input port, the way a person would.
 */
#ifndef PANEL_HARNESS_H
#define PANEL_HARNESS_H


#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <OS.h>
#include <Rect.h>

#include <InputChannel.h>

#include "SettingsFile.h"
#include "Subprocess.h"


// The panel or the component in a process of its own: its standard output
// and error on one pipe, as they would interleave on a terminal, nothing on
// its standard input, and times in the kit's microseconds.
class ChildProcess {
public:
			// Starts argv[0] with the current environment plus overrides;
			// again once the previous child has been waited for.
			bool				Start(const std::vector<std::string>& argv,
									const std::map<std::string, std::string>&
										environment);

			// The next line of its output, or nothing once timeout passes.
			std::optional<std::string>
								ReadLine(bigtime_t timeout);

			// Its exit status (or 128 + signal), or -1 after timeout, when it
			// is left running.
			int					Wait(bigtime_t timeout);
			void				Signal(int signal) { fProcess.Signal(signal); }
			pid_t				Pid() const { return fProcess.Pid(); }

private:
			Subprocess			fProcess;
};


// One line of the component stand-in: the code it got and the settings
// file as it read at that moment.
struct ComponentLine {
	std::string		code;
	int32			size = -1;
	bool			fileComplete = false;
	uint32			toggleMask = 0;
	uint32			secondWord = 0;
	uint32			enable = 0;
	float			acceleration = 0;
	float			cornerX = 0;
	float			cornerY = 0;
};


bool ParseComponentLine(const std::string& line, ComponentLine& parsed);


// Counts the times the settings file is closed after writing.
class SaveCounter {
public:
								SaveCounter(const std::string& directory);
								~SaveCounter();

			// Saves seen since the last call, waiting up to timeout for at
			// least `expected` of them (and briefly for more).
			int					Take(int expected, bigtime_t timeout);

private:
			int					fFd = -1;
};


// #pragma mark - Driving the panel


// How long a panel or the component may take to answer.
const bigtime_t kPanelDeadline = 10000000;


// Requests to the headless display's input port of a running panel, as
// be-input sends them; the frames are the kit's units on screen.
BPrivate::InputReply	SendPanelRequest(port_id port, int32 code,
							const BPrivate::InputRequest& request
								= BPrivate::InputRequest());
// Returns once the panel has handled, drawn and presented everything that
// was queued before.
void					SyncPanel(port_id port);
// A key as be-input writes it ("Tab", "Alt+W"), then a sync.
void					PressPanelKey(port_id port, const char* description);
// A click in the middle of the view with that name or label; no sync.
void					ClickPanelView(port_id port, const char* name);


// The component's next line, which must be a bare 'tvPC' with the whole
// file read, after exactly one save.
ComponentLine			ExpectNotification(ChildProcess& component,
							SaveCounter& saves);
// Nothing reached the component since its last line: a marker written to
// its port now must be the very next thing it prints.
void					ExpectNothingAnnounced(ChildProcess& component);


#endif	// PANEL_HARNESS_H
