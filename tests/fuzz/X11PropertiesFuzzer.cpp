// SPDX-License-Identifier: MIT
/*
 * What any client of an X server may leave where the x11 display reads it:
 * the resource database on the root window (RESOURCE_MANAGER, read for
 * Xft.dpi by x_resources_xft_dpi() and x_resource_value()), and the window
 * manager's properties (_NET_FRAME_EXTENTS through x11_read_frame_extents(),
 * lists of atoms and windows through x11_read_words()).
 *
 * The input's first byte says which: even, the rest is the database; odd,
 * the second byte is the property's format and the rest its value.
 *
 * The promises: a resolution is none or a positive finite number; a value
 * found is found again in the same database; frame extents are four
 * numbers from 0 to 4096 of a format-32 value of exactly four items; the
 * items of a value are its whole 32-bit words, of format 32 only.
 */
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "X11Properties.h"
#include "XResources.h"


using namespace BPrivate;
using FuzzSupport::Check;


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	if ((data[0] & 1) == 0) {
		std::string database((const char*)data + 1, size - 1);
		double dpi = x_resources_xft_dpi(database);
		Check(dpi == 0.0 || (dpi > 0.0 && isfinite(dpi)),
			"a resolution is none or a positive number", std::to_string(dpi));
		std::string value;
		if (x_resource_value(database, {"Xft", "dpi"}, {"Xft", "Dpi"}, &value)) {
			std::string again;
			Check(x_resource_value(database, {"Xft", "dpi"}, {"Xft", "Dpi"},
				&again) && again == value, "a value is found the same again");
		}
		return 0;
	}

	if (size < 2)
		return 0;
	uint8 format = data[1];
	size_t length = size - 2;
	// A copy of exactly the value's length, so that a read past it is
	// caught.
	std::unique_ptr<uint8_t[]> value(new uint8_t[length > 0 ? length : 1]);
	memcpy(value.get(), data + 2, length);

	std::vector<uint32> words = x11_read_words(format, value.get(), length);
	Check(format == 32 ? words.size() == length / 4 : words.empty(),
		"the items are the whole words of a format-32 value",
		std::to_string(words.size()));

	FrameExtents extents;
	if (x11_read_frame_extents(format, value.get(), length, &extents)) {
		Check(format == 32 && length / 4 == 4, "extents are four cardinals");
		for (int32 side : {extents.left, extents.right, extents.top,
				extents.bottom}) {
			Check(side >= 0 && side <= 4096, "an extent is a frame's width",
				std::to_string(side));
		}
	}
	return 0;
}
