// SPDX-License-Identifier: MIT
/*
 * BScreen: the display has one screen, the main one.
 */
#include <Screen.h>

#include <InterfaceDefs.h>
#include <OS.h>

#include "Desktop.h"


BScreen::BScreen(screen_id id)
	:
	fID(id),
	fValid(id == B_MAIN_SCREEN_ID)
{
}


BScreen::BScreen(BWindow* /*window*/)
	:
	fID(B_MAIN_SCREEN_ID),
	fValid(true)
{
}


BScreen::~BScreen()
{
}


bool
BScreen::IsValid()
{
	return fValid;
}


status_t
BScreen::SetToNext()
{
	// There is no second screen.
	return B_ERROR;
}


screen_id
BScreen::ID()
{
	return fID;
}


BRect
BScreen::Frame()
{
	if (!fValid)
		return BRect(0, 0, 0, 0);
	return BPrivate::Desktop::Default().ScreenFrame();
}


color_space
BScreen::ColorSpace()
{
	return fValid ? B_RGB32 : B_NO_COLOR_SPACE;
}


status_t
BScreen::WaitForRetrace()
{
	return WaitForRetrace(B_INFINITE_TIMEOUT);
}


status_t
BScreen::WaitForRetrace(bigtime_t /*timeout*/)
{
	if (!fValid)
		return B_ERROR;
	// About one frame at 60 Hz, so that a loop pacing itself on the
	// retrace neither spins nor stalls.
	snooze(16667);
	return B_OK;
}


// #pragma mark - Colour map


rgb_color
BScreen::ColorForIndex(uint8 index)
{
	return system_colors()->color_list[index];
}


uint8
BScreen::IndexForColor(rgb_color color)
{
	return IndexForColor(color.red, color.green, color.blue, color.alpha);
}


uint8
BScreen::IndexForColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	if (alpha < 128)
		return B_TRANSPARENT_MAGIC_CMAP8;
	return system_colors()->index_map[((red & 0xf8) << 7) | ((green & 0xf8) << 2)
		| (blue >> 3)];
}


const color_map*
BScreen::ColorMap()
{
	return system_colors();
}
