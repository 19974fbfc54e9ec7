// SPDX-License-Identifier: MIT
/*
 * The panel calls this from its window thread, after every save. The
 * component may be absent, may have just died, or may have stopped reading;
 * none of that may stall the window. So the port is looked up afresh each
 * time (a component that restarts is found at the next change), and a full
 * queue is not waited on at all: a component that is behind gets the next
 * notification, and waiting for one that stopped would hold every change.
 * Losing a notification costs nothing lasting, since the next one refers to
 * the same file and the file holds everything.
 */


#include "PrefsNotification.h"

#include "MessageCodes.h"


void
NotifyPrefsChanged()
{
	port_id port = find_port(kPrefsPortName);
	if (port < 0)
		return;

	write_port_etc(port, (int32)kMsgPrefsChanged, NULL, 0, B_RELATIVE_TIMEOUT,
		kPrefsNotificationWait);
}
