// SPDX-License-Identifier: MIT
/*
 * One check box of the "Toggle Keys" box: it stands for a single modifier
 * key bit and reports that bit while it is on.
 */
#ifndef MODIFIER_VIEW_H
#define MODIFIER_VIEW_H


#include <CheckBox.h>


class ModifierView : public BCheckBox {
public:
								ModifierView(BRect frame, uint32 mask,
									const char* label, bool value,
									BMessage* message);
	virtual						~ModifierView();

			uint32				GetMask();

private:
			uint32				fMask;
};


#endif	// MODIFIER_VIEW_H
