// SPDX-License-Identifier: MIT
/*
 * A two-state control drawn as a small square with a label on its right.
 */
#ifndef _CHECK_BOX_H
#define _CHECK_BOX_H


#include <Control.h>


class BCheckBox : public BControl {
public:
								// Flags passed by a caller replace the default as a whole, so a
								// custom value has to name B_WILL_DRAW and B_NAVIGABLE again to
								// keep them.
								BCheckBox(BRect frame, const char* name,
									const char* label, BMessage* message,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags
										= B_WILL_DRAW | B_NAVIGABLE);
	virtual						~BCheckBox();

	virtual	void				Draw(BRect updateRect);
	virtual	void				AttachedToWindow();
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseUp(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragMessage);

	virtual	void				SetValue(int32 value);

	virtual	void				GetPreferredSize(float* _width, float* _height);

private:
			uint32				_LookFlags() const;
			BRect				_BoxFrame() const;
			void				_SetPressed(bool pressed);

			// Separate from the value and the tracking flag, which are private to BControl and
			// reached through Value() and IsTracking().
			bool				fPressed;
};


#endif	// _CHECK_BOX_H
