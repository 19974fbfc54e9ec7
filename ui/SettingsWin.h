// SPDX-License-Identifier: MIT
/*
 * The panel's only window: the "Enable Tavrel" check box, the "Toggle Keys"
 * box and the "Acceleration Factor" slider, built from the settings record
 * and writing every change straight back to it.
 */
#ifndef SETTINGS_WIN_H
#define SETTINGS_WIN_H


#include <Window.h>

#include "Preferences.h"


class BCheckBox;
class BSlider;
class BView;
class ModifierBox;


class SettingsWin : public BWindow {
public:
								SettingsWin();
	virtual						~SettingsWin();

	virtual	void				MessageReceived(BMessage* message);
	virtual	bool				QuitRequested();

			void				SendUpdateMessage();

private:
			BView*				fBackground;
			ModifierBox*		fModifierBox;
			BCheckBox*			fEnableBox;
			BSlider*			fAccelSlider;
			Preferences			fPrefs;
};


#endif	// SETTINGS_WIN_H
