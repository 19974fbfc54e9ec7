// SPDX-License-Identifier: MIT
/*
 * The child of the signal test: an application with one window whose
 * destructor writes "saved" to the file named on the command line. It says
 * "ready" on standard output once the window runs, with the number of
 * arguments it was handed before it was ready, then waits to be told to
 * quit; given a signal number as well, it raises that signal itself.
 */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <Application.h>

#include "TestWindow.h"


namespace {


class ChildApp : public BApplication {
public:
	ChildApp(const char* path, int raiseSignal)
		:
		BApplication("application/x-vnd.Test-SignalChild"),
		fPath(path),
		fRaise(raiseSignal)
	{
	}

	void ArgvReceived(int32 argc, char** argv) override
	{
		(void)argv;
		fArgc = argc;
	}

	void ReadyToRun() override
	{
		TestWindow* window = new TestWindow("saving window");
		std::string path = fPath;
		window->fOnDestroyed = [path] {
			FILE* file = fopen(path.c_str(), "w");
			if (file != NULL) {
				fputs("saved", file);
				fclose(file);
			}
		};
		window->Run();
		std::string line = "ready " + std::to_string(fArgc) + "\n";
		ssize_t written = write(STDOUT_FILENO, line.data(), line.size());
		(void)written;
		if (fRaise != 0)
			raise(fRaise);
	}

private:
	std::string	fPath;
	int			fRaise;
	int32		fArgc = 0;
};


}	// namespace


int
main(int argc, char** argv)
{
	if (argc < 2)
		return 2;
	ChildApp app(argv[1], argc > 2 ? atoi(argv[2]) : 0);
	app.Run();
	return 0;
}
