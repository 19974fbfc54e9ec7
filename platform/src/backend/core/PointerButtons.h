// SPDX-License-Identifier: MIT
/*
 * The pointer's buttons as the platform counts them: the buttons held, and
 * how many presses in a row a press makes (2 for a double click). Window
 * systems tell presses and releases only; the count is the toolkit's.
 *
 * The display's thread only.
 */
#ifndef POINTER_BUTTONS_H
#define POINTER_BUTTONS_H


#include <OS.h>
#include <Point.h>


namespace BPrivate {


class PointerButtons {
public:
	// Presses of the same button closer than this in time, and within
	// slack device pixels of each other, are one multiple click; the
	// platform's default click speed.
	static	const bigtime_t		kClickSpeed = 500000;

								PointerButtons(int32 slack = 4);

	// button is one of B_PRIMARY_MOUSE_BUTTON ... ; 0 is ignored. Returns
	// the clicks of a press (1 for a single one).
			int32				Press(uint32 button, BPoint where,
									bigtime_t when);
			void				Release(uint32 button);
	// The window lost the pointer in the middle of a press.
			void				Reset();

			uint32				Buttons() const { return fButtons; }

private:
			int32				fSlack;
			uint32				fButtons;
			uint32				fLastButton;
			BPoint				fLastWhere;
			bigtime_t			fLastWhen;
			int32				fClicks;
};


}	// namespace BPrivate


#endif	// POINTER_BUTTONS_H
