// SPDX-License-Identifier: MIT
/*
 * Tells the Tavrel component that the settings file has changed.
 */
#ifndef PREFS_NOTIFICATION_H
#define PREFS_NOTIFICATION_H


#include <OS.h>


// How long a notification waits for room in a full component queue: not
// at all.
const bigtime_t kPrefsNotificationWait = 0;


// Writes kMsgPrefsChanged, without data, to the component's port when one
// exists; does nothing otherwise. Looks the port up on every call, reports
// nothing, and gives up at once when the port's queue is full.
void NotifyPrefsChanged();


#endif	// PREFS_NOTIFICATION_H
