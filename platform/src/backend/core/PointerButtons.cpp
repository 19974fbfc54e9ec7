// SPDX-License-Identifier: MIT
/*
 * Buttons and their clicks.
 */
#include "PointerButtons.h"

#include <math.h>


namespace BPrivate {


// Tracks which buttons are held and counts repeated clicks: pressing the same button again, soon
// enough and within fSlack on both axes, raises the count, while a late, distant or different
// press starts again at 1.
PointerButtons::PointerButtons(int32 slack)
	:
	fSlack(slack),
	fButtons(0),
	fLastButton(0),
	fLastWhen(0),
	fClicks(0)
{
}


int32
PointerButtons::Press(uint32 button, BPoint where, bigtime_t when)
{
	if (button == 0)
		return 1;
	fButtons |= button;

	bool again = button == fLastButton && when - fLastWhen < kClickSpeed
		&& when >= fLastWhen && fabsf(where.x - fLastWhere.x) <= fSlack
		&& fabsf(where.y - fLastWhere.y) <= fSlack;
	fClicks = again ? fClicks + 1 : 1;
	fLastButton = button;
	fLastWhere = where;
	fLastWhen = when;
	return fClicks;
}


void
PointerButtons::Release(uint32 button)
{
	fButtons &= ~button;
}


void
PointerButtons::Reset()
{
	fButtons = 0;
	// Press() ignores button 0, so the next press cannot match this and counts as 1.
	fLastButton = 0;
	fClicks = 0;
}


}	// namespace BPrivate
