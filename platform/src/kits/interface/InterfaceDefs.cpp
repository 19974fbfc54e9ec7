// SPDX-License-Identifier: MIT
/*
 * The system colours and the colour arithmetic of InterfaceDefs.h.
 */
#include <InterfaceDefs.h>

#include <math.h>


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
	{B_MENU_SELECTED_BACKGROUND_COLOR, {115, 120, 184, 255}},
	{B_MENU_ITEM_TEXT_COLOR, {0, 0, 0, 255}},
	{B_MENU_SELECTED_ITEM_TEXT_COLOR, {255, 255, 255, 255}},
	{B_MENU_SELECTED_BORDER_COLOR, {0, 0, 0, 255}},
	{B_PANEL_TEXT_COLOR, {0, 0, 0, 255}},
	{B_DOCUMENT_BACKGROUND_COLOR, {255, 255, 255, 255}},
	{B_DOCUMENT_TEXT_COLOR, {0, 0, 0, 255}},
	{B_CONTROL_BACKGROUND_COLOR, {245, 245, 245, 255}},
	{B_CONTROL_TEXT_COLOR, {0, 0, 0, 255}},
	{B_CONTROL_BORDER_COLOR, {0, 0, 0, 255}},
	{B_CONTROL_HIGHLIGHT_COLOR, {102, 152, 203, 255}},
	{B_NAVIGATION_PULSE_COLOR, {0, 0, 0, 255}},
	{B_SHINE_COLOR, {255, 255, 255, 255}},
	{B_SHADOW_COLOR, {0, 0, 0, 255}},
	{B_TOOL_TIP_BACKGROUND_COLOR, {255, 255, 216, 255}},
	{B_TOOL_TIP_TEXT_COLOR, {0, 0, 0, 255}},
	{B_WINDOW_TEXT_COLOR, {0, 0, 0, 255}},
	{B_WINDOW_INACTIVE_TAB_COLOR, {232, 232, 232, 255}},
	{B_WINDOW_INACTIVE_TEXT_COLOR, {80, 80, 80, 255}},
	{B_WINDOW_BORDER_COLOR, {224, 224, 224, 255}},
	{B_WINDOW_INACTIVE_BORDER_COLOR, {232, 232, 232, 255}},
	{B_CONTROL_MARK_COLOR, {27, 82, 140, 255}},
	{B_LIST_BACKGROUND_COLOR, {255, 255, 255, 255}},
	{B_LIST_SELECTED_BACKGROUND_COLOR, {190, 190, 190, 255}},
	{B_LIST_ITEM_TEXT_COLOR, {0, 0, 0, 255}},
	{B_LIST_SELECTED_ITEM_TEXT_COLOR, {0, 0, 0, 255}},
	{B_SUCCESS_COLOR, {46, 204, 64, 255}},
	{B_FAILURE_COLOR, {255, 65, 54, 255}},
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
	return make_color(0, 0, 0);
}


rgb_color
tint_color(rgb_color color, float tint)
{
	if (tint != tint)
		return color;

	return make_color(TintComponent(color.red, tint),
		TintComponent(color.green, tint), TintComponent(color.blue, tint),
		color.alpha);
}

