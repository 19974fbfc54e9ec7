// SPDX-License-Identifier: MIT
/*
 * be-input: sends clicks, keys and questions to a headless display that
 * listens on a port (the one its LIBBE_INPUT names).
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <OS.h>

#include <InputChannel.h>


using namespace BPrivate;


namespace {


void
PrintUsage(FILE* out)
{
	fputs("usage: be-input [--port NAME] [--timeout SECONDS] COMMAND [ARGS]\n"
		"The port defaults to $LIBBE_INPUT. Commands:\n"
		"  click VIEW        click the middle of the view named (or the control\n"
		"                    labelled) VIEW\n"
		"  click X Y         click at a screen point\n"
		"  down X Y | up X Y | move X Y\n"
		"                    press, release or move the primary button\n"
		"  key KEY           press and release a key: Tab, Shift+Tab,\n"
		"                    Control+Tab, space, Enter, Left, a, Command+w ...\n"
		"  keydown KEY | keyup KEY\n"
		"  close             the close box of the active window\n"
		"  move-window X Y   drag the active window so that its content's\n"
		"                    top-left corner is at a screen point\n"
		"  sync              wait until the windows have handled all of it\n"
		"  frame VIEW        print the screen frame of VIEW: left top right "
		"bottom\n"
		"  window            print the frame of the active window\n"
		"  screenshot FILE   write the active window to FILE as PNG\n", out);
}


// Takes the text only when strtof consumed something and stopped at the NUL: "12.5" passes, "12px"
// and "" do not. The value is written even when the result is false.
bool
ParseCoordinate(const char* text, float* value)
{
	char* end = NULL;
	*value = strtof(text, &end);
	return end != text && *end == '\0';
}


// The result is main's exit status: 1 when the display or the request fails, while mistakes on the
// command line exit with 2.
int
Fail(const char* command, status_t status)
{
	fprintf(stderr, "be-input: %s: %s (%#x)\n", command,
		InputStatusText(status), (unsigned)status);
	return 1;
}


}	// namespace


int
main(int argc, char** argv)
{
	const char* portName = getenv("LIBBE_INPUT");
	double timeoutSeconds = 10;

	int index = 1;
	// Options end at the first word without a leading "--", so they must stand before the command.
	// --help is tested first because it is the one option without a value.
	while (index < argc && strncmp(argv[index], "--", 2) == 0) {
		if (strcmp(argv[index], "--help") == 0) {
			PrintUsage(stdout);
			return 0;
		}
		if (index + 1 >= argc) {
			PrintUsage(stderr);
			return 2;
		}
		if (strcmp(argv[index], "--port") == 0)
			portName = argv[index + 1];
		else if (strcmp(argv[index], "--timeout") == 0)
			timeoutSeconds = atof(argv[index + 1]);
		else {
			PrintUsage(stderr);
			return 2;
		}
		index += 2;
	}
	// atof gives 0 for text that is no number, so such a timeout is refused here together with
	// zero and negative ones. An empty port name counts as none.
	if (index >= argc || portName == NULL || portName[0] == '\0'
		|| timeoutSeconds <= 0) {
		if (portName == NULL || portName[0] == '\0')
			fputs("be-input: no port: give --port or set LIBBE_INPUT\n", stderr);
		PrintUsage(stderr);
		return 2;
	}

	const char* command = argv[index];
	// For "be-input --port p click 10 20" argc is 6 and index is 3, which leaves 2 arguments.
	int argumentCount = argc - index - 1;
	char** arguments = argv + index + 1;
	// The port calls count in microseconds: 2.5 seconds become 2500000.
	bigtime_t timeout = (bigtime_t)(timeoutSeconds * 1000000);

	InputRequest request;
	int32 code = 0;
	// Coordinates are parsed straight into the request. The count is tested first, so that
	// arguments[1] is read only when it exists.
	bool hasPoint = argumentCount == 2
		&& ParseCoordinate(arguments[0], &request.x)
		&& ParseCoordinate(arguments[1], &request.y);

	// The number of arguments picks the form of click: "click 10 20" is a screen point, "click 10"
	// looks for a view called 10, and two words that are not both numbers end in the usage text.
	if (strcmp(command, "click") == 0 && hasPoint)
		code = kInputClick;
	else if (strcmp(command, "click") == 0 && argumentCount == 1)
		code = kInputClickView;
	else if (strcmp(command, "down") == 0 && hasPoint)
		code = kInputMouseDown;
	else if (strcmp(command, "up") == 0 && hasPoint)
		code = kInputMouseUp;
	else if (strcmp(command, "move") == 0 && hasPoint)
		code = kInputMouseMoved;
	else if ((strcmp(command, "key") == 0 || strcmp(command, "keydown") == 0
			|| strcmp(command, "keyup") == 0) && argumentCount == 1) {
		if (ParseKey(arguments[0], request) != B_OK) {
			fprintf(stderr, "be-input: unknown key \"%s\"\n", arguments[0]);
			return 2;
		}
		code = strcmp(command, "key") == 0 ? kInputKey
			: strcmp(command, "keydown") == 0 ? kInputKeyDown : kInputKeyUp;
	} else if (strcmp(command, "close") == 0 && argumentCount == 0)
		code = kInputClose;
	else if (strcmp(command, "move-window") == 0 && hasPoint)
		code = kInputMoveWindow;
	else if (strcmp(command, "sync") == 0 && argumentCount == 0)
		code = kInputSync;
	else if (strcmp(command, "frame") == 0 && argumentCount == 1)
		code = kInputViewFrame;
	else if (strcmp(command, "window") == 0 && argumentCount == 0)
		code = kInputWindowFrame;
	else if (strcmp(command, "screenshot") == 0 && argumentCount == 1)
		code = kInputScreenshot;
	else {
		PrintUsage(stderr);
		return 2;
	}

	// These three commands carry a text argument, a view or a file name, and share the request's
	// name field for it.
	if (code == kInputClickView || code == kInputViewFrame
		|| code == kInputScreenshot) {
		// The size of the field includes the NUL, so a text of exactly that length is refused too;
		// the strcpy below depends on this test.
		if (strlen(arguments[0]) >= sizeof(request.name)) {
			fprintf(stderr, "be-input: \"%s\" is too long\n", arguments[0]);
			return 2;
		}
		strcpy(request.name, arguments[0]);
	}

	// The port is looked up after the whole command line has been checked, so a wrong command
	// exits with 2 even when no display is running.
	port_id port = find_port(portName);
	if (port < 0) {
		fprintf(stderr, "be-input: no display listens on \"%s\"\n", portName);
		return 1;
	}

	InputReply reply;
	status_t status = SendInputRequest(port, code, request, &reply, timeout);
	if (status != B_OK)
		return Fail(command, status);

	// Only the two frame questions print a result; the other commands stay silent and report
	// success through the exit status.
	if (code == kInputViewFrame || code == kInputWindowFrame) {
		printf("%g %g %g %g\n", reply.left, reply.top, reply.right,
			reply.bottom);
	}
	return 0;
}
