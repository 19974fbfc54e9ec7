// SPDX-License-Identifier: MIT
/*
 * A screen: its frame in screen coordinates and its pixel layout.
 */
#ifndef _SCREEN_H
#define _SCREEN_H


#include <GraphicsDefs.h>
#include <Rect.h>


class BWindow;


class BScreen {
public:
								BScreen(screen_id id = B_MAIN_SCREEN_ID);
								BScreen(BWindow* window);
								~BScreen();

			bool				IsValid();
			status_t			SetToNext();

			screen_id			ID();
			// (0, 0, width - 1, height - 1) for the main screen; all zeros
			// for an invalid one.
			BRect				Frame();
			color_space			ColorSpace();
			status_t			WaitForRetrace();
			status_t			WaitForRetrace(bigtime_t timeout);

	// The system colour map's entry, and its closest opaque entry to a
	// colour (B_TRANSPARENT_MAGIC_CMAP8 for a colour with alpha below 128).
			rgb_color			ColorForIndex(uint8 index);
			uint8				IndexForColor(rgb_color color);
			uint8				IndexForColor(uint8 red, uint8 green,
									uint8 blue, uint8 alpha = 255);
			const color_map*	ColorMap();

private:
			screen_id			fID;
			bool				fValid;
};


#endif	// _SCREEN_H
