// SPDX-License-Identifier: MIT
/*
 * The system colours and the colour arithmetic of InterfaceDefs.h.
 */
#include <InterfaceDefs.h>

#include <math.h>

#include <ColorUtils.h>


namespace {


struct SystemColor {
	color_which	which;
	rgb_color	color;
};


// The panel grey of 216 is the base every shade of the classic look is
// tinted from; the rest are the platform's stock values.
const SystemColor kSystemColors[] = {
	{B_PANEL_BACKGROUND_COLOR, {216, 216, 216, 255}},
	{B_MENU_BACKGROUND_COLOR, {216, 216, 216, 255}},
	{B_WINDOW_TAB_COLOR, {255, 203, 0, 255}},
	{B_KEYBOARD_NAVIGATION_COLOR, {0, 0, 229, 255}},
	{B_DESKTOP_COLOR, {51, 102, 152, 255}},
	{B_MENU_SELECTION_BACKGROUND_COLOR, {115, 120, 184, 255}},
	{B_MENU_ITEM_TEXT_COLOR, {0, 0, 0, 255}},
	{B_MENU_SELECTED_ITEM_TEXT_COLOR, {255, 255, 255, 255}}
};


uint8
TintComponent(uint8 component, float tint)
{
	float value;
	if (tint < 1.0f)
		value = 255.0f - (255.0f - component) * tint;
	else
		value = component * (2.0f - tint);

	// Rounding to nearest gives the classic shades (216 lightens to 240
	// and 232); truncating would land one below.
	value = roundf(value);
	if (value < 0.0f)
		return 0;
	if (value > 255.0f)
		return 255;
	return (uint8)value;
}


}	// namespace


rgb_color
ui_color(color_which which)
{
	for (const SystemColor& entry : kSystemColors) {
		if (entry.which == which)
			return entry.color;
	}
	// An unknown constant still gets a usable colour instead of garbage.
	return BPrivate::make_color(0, 0, 0);
}


rgb_color
tint_color(rgb_color color, float tint)
{
	if (tint != tint)
		return color;

	return BPrivate::make_color(TintComponent(color.red, tint),
		TintComponent(color.green, tint), TintComponent(color.blue, tint),
		color.alpha);
}

