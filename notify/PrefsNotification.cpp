// SPDX-License-Identifier: MIT
/*
 * The panel calls this from its window thread, after every save. The
 * component may be absent, may have just died, or may be too busy to read;
 * none of that may stall the window. So the port is looked up afresh each
 * time (a component that restarts is found at the next change), and a full
 * queue is waited on only briefly: 150 ms is long enough to ride out a
 * component that is momentarily behind, and short enough that a click in
 * the panel never feels stuck. Losing a notification costs nothing lasting,
 * since the next one refers to the same file and the file holds everything.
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
