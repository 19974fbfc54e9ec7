// SPDX-License-Identifier: MIT
/*
 * The panel's application object.
 */
#ifndef SETTINGS_APP_H
#define SETTINGS_APP_H


#include <Application.h>


// The application opens its window from ReadyToRun(), which the kit calls once Run() has started
// the message loop.
class SettingsWin;


extern const char* kAppSignature;


class SettingsApp : public BApplication {
public:
								SettingsApp();
	virtual						~SettingsApp();

	virtual	void				ReadyToRun();

private:
			SettingsWin*		fWindow;
};


#endif	// SETTINGS_APP_H
