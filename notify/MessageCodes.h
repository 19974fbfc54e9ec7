// SPDX-License-Identifier: MIT
/*
 * The codes the panel's parts send each other, and the component's port.
 * Every message carries its code and nothing else.
 */
#ifndef MESSAGE_CODES_H
#define MESSAGE_CODES_H


#include <SupportDefs.h>


// A modifier checkbox was toggled; to its ModifierBox.
const uint32 kMsgModifierChanged	= 'modc';
// The box's mask changed; to the settings window.
const uint32 kMsgToggleChanged		= 'tvTC';
// "Enable Tavrel" was toggled; to the settings window.
const uint32 kMsgEnableChanged		= 'tvEC';
// The acceleration slider was set; to the settings window.
const uint32 kMsgAccelChanged		= 'tvAC';
// The settings file changed; to the Tavrel component's port.
const uint32 kMsgPrefsChanged		= 'tvPC';

// The port the Tavrel component owns and listens on.
const char* const kPrefsPortName	= "Tavrel PrefsPort";


#endif	// MESSAGE_CODES_H
