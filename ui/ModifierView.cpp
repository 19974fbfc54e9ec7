// SPDX-License-Identifier: MIT
/*
 * One modifier key's check box.
 */
#include "ModifierView.h"


ModifierView::ModifierView(BRect frame, uint32 mask, const char* label,
	bool value, BMessage* message)
	:
	BCheckBox(frame, "", label, message, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_NAVIGABLE),
	fMask(mask)
{
	SetValue(value ? B_CONTROL_ON : B_CONTROL_OFF);
}


ModifierView::~ModifierView()
{
}


uint32
ModifierView::GetMask()
{
	// Any non-zero value counts as on: the box may hand out the bit itself.
	return Value() != 0 ? fMask : 0;
}
