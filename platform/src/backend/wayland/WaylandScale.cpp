// SPDX-License-Identifier: MIT
/*
 * Scales from what the compositor states.
 */
#include "WaylandScale.h"

#include <algorithm>

#include <DisplayScale.h>


namespace BPrivate {


namespace {


// Screens are scaled by 1 to 4 today; far beyond is a compositor's error.
const int32 kMaxOutputScale = 16;


}	// namespace


int32
wayland_display_scale(const std::vector<WaylandOutput>& outputs,
	uint32 compositorVersion, bool hasViewporter, int32 setting)
{
	if (compositorVersion < kWaylandBufferScaleVersion && !hasViewporter)
		return kMinDisplayScale;
	if (setting != 0)
		return std::clamp(setting, kMinDisplayScale, kMaxDisplayScale);
	int32 largest = kMinDisplayScale;
	for (const WaylandOutput& output : outputs)
		largest = std::max(largest, output.scale);
	return std::clamp(largest, kMinDisplayScale, kMaxDisplayScale);
}


BRect
wayland_screen_frame(const std::vector<WaylandOutput>& outputs, int32 scale,
	BRect fallback)
{
	for (const WaylandOutput& output : outputs) {
		// An output of no size, or of a scale no screen has, is no screen.
		if (output.width <= 0 || output.height <= 0 || output.scale < 1
			|| output.scale > kMaxOutputScale) {
			continue;
		}
		// The odd transforms turn the output by 90 or 270 degrees.
		bool turned = (output.transform & 1) != 0;
		int32 width = turned ? output.height : output.width;
		int32 height = turned ? output.width : output.height;
		// Kept far inside what a frame's floats hold exactly.
		int64 logicalWidth = std::min<int64>(width / output.scale, 1 << 20);
		int64 logicalHeight = std::min<int64>(height / output.scale, 1 << 20);
		if (logicalWidth <= 0 || logicalHeight <= 0)
			continue;
		return BRect(0, 0, logicalWidth * scale - 1, logicalHeight * scale - 1);
	}
	return fallback;
}


}	// namespace BPrivate
