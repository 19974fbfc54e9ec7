// SPDX-License-Identifier: MIT
/*
 * The panel's application object and its entry point.
 */


#include "SettingsApp.h"

#include "SettingsWin.h"


// Must match "BEOS:APP_SIG" in TavrelSettings.rdef byte for byte.
const char* kAppSignature = "application/x-vnd.Vorlix-TavrelSettings";


SettingsApp::SettingsApp()
	:
	BApplication(kAppSignature)
{
}


SettingsApp::~SettingsApp()
{
}


void
SettingsApp::ReadyToRun()
{
	fWindow = new SettingsWin();
	fWindow->Show();
}


// #pragma mark -


int
main(int, char**)
{
	SettingsApp* app = new SettingsApp();
	app->Run();
	delete app;
	return 0;
}
