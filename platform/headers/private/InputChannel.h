// SPDX-License-Identifier: MIT
/*
 * Driving a headless display from another process. When LIBBE_INPUT names
 * a port, the headless display creates it and takes requests from it; the
 * be-input tool and the tests send them with SendInputRequest().
 *
 * A request is one port message: the code below and an InputRequest as
 * payload. Requests that answer (and "sync", whose answer means "done")
 * carry a reply port, to which the display writes one message whose code
 * is the status and whose payload is an InputReply.
 */
#ifndef _INPUT_CHANNEL_H
#define _INPUT_CHANNEL_H


#include <OS.h>
#include <Rect.h>


namespace BPrivate {


enum {
	kInputMouseDown		= 'imdn',	// at (x, y) with buttons and modifiers
	kInputMouseUp		= 'imup',
	kInputMouseMoved	= 'immv',
	kInputClick			= 'iclk',	// down and up at (x, y)
	kInputKeyDown		= 'ikdn',	// key, bytes, modifiers
	kInputKeyUp			= 'ikup',
	kInputKey			= 'ikey',	// down and up
	kInputClickView		= 'icvw',	// click the middle of the view "name"
	kInputClose			= 'icls',	// the close box of the active window
	kInputMoveWindow	= 'imvw',	// the user moves the active window's
									// content left-top to (x, y)
	kInputSync			= 'isyn',	// answered when all before it is handled
	kInputViewFrame		= 'ivfr',	// screen frame of the view "name"
	kInputWindowFrame	= 'iwfr',	// content frame of the active window
	kInputScreenshot	= 'isht',	// the active window as PNG to "name"
	kInputStop			= 'istp'	// used by the display itself on exit
};


struct InputRequest {
	port_id		replyPort = -1;
	float		x = 0.0f;
	float		y = 0.0f;
	uint32		buttons = 0;
	uint32		modifiers = 0;
	int32		clicks = 1;
	int32		key = 0;
	char		bytes[8] = {};
	// A view's name (or, failing that, a control's or box's label), or
	// a file path.
	char		name[240] = {};
};


struct InputReply {
	status_t	status = B_ERROR;
	float		left = 0.0f;
	float		top = 0.0f;
	float		right = -1.0f;
	float		bottom = -1.0f;

	BRect		Frame() const { return BRect(left, top, right, bottom); }
};


// Sends one request to the display's port. For a request that answers,
// waits up to timeout for the reply and returns its status (and fills
// *reply when given); B_TIMED_OUT if the display did not answer in time.
status_t	SendInputRequest(port_id port, int32 code,
				const InputRequest& request, InputReply* reply = NULL,
				bigtime_t timeout = 10000000);

// A few words for the statuses a request can end with.
const char*	InputStatusText(status_t status);

// Whether a request code waits for an answer.
bool		InputRequestAnswers(int32 code);

// Fills key, bytes and modifiers from a key description such as "Tab",
// "space", "a", "Shift+Tab", "Control+Tab", "Command+w". B_BAD_VALUE for a
// key it does not know.
status_t	ParseKey(const char* description, InputRequest& request);


}	// namespace BPrivate


#endif	// _INPUT_CHANNEL_H
