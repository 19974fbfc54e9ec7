// SPDX-License-Identifier: MIT
/*
 * Clicks in a row make a double or triple click only when they are quick,
 * close together and of the same button.
 */
#include <gtest/gtest.h>

#include <InterfaceDefs.h>

#include "PointerButtons.h"


using namespace BPrivate;


TEST(PointerButtonsTest, ClicksCountOnlyQuickCloseSameButtonPresses)
{
	struct Press {
		uint32		button;
		float		x;
		bigtime_t	when;
		int32		clicks;
	};
	const bigtime_t kSpeed = PointerButtons::kClickSpeed;
	const Press kPresses[] = {
		{B_PRIMARY_MOUSE_BUTTON, 10, 1000000, 1},
		{B_PRIMARY_MOUSE_BUTTON, 12, 1100000, 2},
		{B_PRIMARY_MOUSE_BUTTON, 14, 1200000, 3},
		// Too far from the last one.
		{B_PRIMARY_MOUSE_BUTTON, 30, 1300000, 1},
		// Another button.
		{B_SECONDARY_MOUSE_BUTTON, 30, 1400000, 1},
		{B_SECONDARY_MOUSE_BUTTON, 30, 1400000 + kSpeed, 1},
		// A clock that went back is no quick press.
		{B_SECONDARY_MOUSE_BUTTON, 30, 1000000, 1},
	};
	PointerButtons buttons;
	for (const Press& press : kPresses) {
		EXPECT_EQ(buttons.Press(press.button, BPoint(press.x, 5), press.when),
			press.clicks) << "press at " << press.when;
		EXPECT_EQ(buttons.Buttons(), press.button);
		buttons.Release(press.button);
		EXPECT_EQ(buttons.Buttons(), 0u);
	}

	// Held together; a reset (the pointer left mid-press) forgets both.
	buttons.Press(B_PRIMARY_MOUSE_BUTTON, BPoint(0, 0), 5000000);
	buttons.Press(B_TERTIARY_MOUSE_BUTTON, BPoint(0, 0), 5000001);
	EXPECT_EQ(buttons.Buttons(),
		(uint32)(B_PRIMARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON));
	buttons.Reset();
	EXPECT_EQ(buttons.Buttons(), 0u);
	EXPECT_EQ(buttons.Press(B_PRIMARY_MOUSE_BUTTON, BPoint(0, 0), 5000002), 1);
}
