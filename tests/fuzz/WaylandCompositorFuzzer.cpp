// SPDX-License-Identifier: MIT
/*
 * What a Wayland compositor tells the Wayland display and the display
 * makes of it by its own reading rather than libwayland's: the globals it
 * offers (interface names and versions), its outputs (modes, scales,
 * transforms), key repeat, a window's frame as the kit laid it out (and as
 * a bug in it could), pointer positions on that frame, and the texts the
 * display sends back (titles, tokens).
 *
 * The promises: a global is bound at a version between the oldest that
 * serves and the one offered, or not at all; the scale is 1 to 3; the
 * screen is a whole, non-empty rectangle at the origin; repeats are at
 * most a thousand a second, after at most ten seconds; a layout is taken
 * only if every part lies in the window, and then composing a buffer
 * writes inside it alone, and every pointer position lands on one part;
 * protocol text is valid UTF-8 without NUL within its limit.
 */
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <DisplayScale.h>

#include "FuzzSupport.h"
#include "WaylandConnection.h"
#include "WaylandFrame.h"
#include "WaylandScale.h"
#include "WaylandSeat.h"


using namespace BPrivate;
using FuzzSupport::Check;


namespace {


class Reader {
public:
	Reader(const uint8_t* data, size_t size) : fData(data), fSize(size) {}

	bool	Empty() const { return fSize == 0; }

	template<typename T>
	T		Take()
	{
		T value = 0;
		size_t count = std::min(sizeof(T), fSize);
		memcpy(&value, fData, count);
		fData += count;
		fSize -= count;
		return value;
	}

	std::string Text()
	{
		size_t length = std::min<size_t>(Take<uint8_t>(), fSize);
		std::string text((const char*)fData, length);
		fData += length;
		fSize -= length;
		return text;
	}

private:
	const uint8_t*	fData;
	size_t			fSize;
};


bool
ValidUtf8(const std::string& text)
{
	for (size_t i = 0; i < text.size();) {
		unsigned char first = text[i];
		size_t length = first < 0x80 ? 1 : (first & 0xe0) == 0xc0 ? 2
			: (first & 0xf0) == 0xe0 ? 3 : (first & 0xf8) == 0xf0 ? 4 : 0;
		if (first == 0 || length == 0 || i + length > text.size())
			return false;
		for (size_t j = 1; j < length; j++) {
			if (((unsigned char)text[i + j] & 0xc0) != 0x80)
				return false;
		}
		i += length;
	}
	return true;
}


DecorationArea
TakeArea(Reader& reader)
{
	DecorationArea area;
	area.x = reader.Take<int16_t>();
	area.y = reader.Take<int16_t>();
	area.width = reader.Take<int16_t>();
	area.height = reader.Take<int16_t>();
	return area;
}


}	// namespace


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	Reader reader(data, size);

	// The globals.
	uint8_t globals = reader.Take<uint8_t>() % 8;
	for (uint8_t i = 0; i < globals; i++) {
		std::string name = reader.Text();
		uint32 offered = reader.Take<uint32>();
		uint32 version = wayland_bind_version(name.c_str(), offered);
		Check(version <= offered, "never bound above the version offered");
	}

	// The outputs.
	std::vector<WaylandOutput> outputs(reader.Take<uint8_t>() % 5);
	for (WaylandOutput& output : outputs) {
		output.scale = reader.Take<int32>();
		output.width = reader.Take<int32>();
		output.height = reader.Take<int32>();
		output.transform = reader.Take<int32>();
	}
	uint32 compositorVersion = reader.Take<uint8_t>() % 6;
	bool viewporter = (reader.Take<uint8_t>() & 1) != 0;
	int32 setting = reader.Take<uint8_t>() % 4;
	int32 scale = wayland_display_scale(outputs, compositorVersion, viewporter,
		setting);
	Check(scale >= kMinDisplayScale && scale <= kMaxDisplayScale,
		"a scale is 1 to 3", std::to_string(scale));
	BRect fallback(0, 0, 1023, 767);
	BRect screen = wayland_screen_frame(outputs, scale, fallback);
	Check(screen.left == 0 && screen.top == 0 && screen.right >= 0
		&& screen.bottom >= 0 && screen.right == (int64)screen.right
		&& screen.bottom == (int64)screen.bottom,
		"the screen is whole pixels at the origin");

	// Key repeat.
	KeyRepeat repeat = key_repeat_for(reader.Take<int32>(), reader.Take<int32>());
	Check(repeat.rate >= 0 && repeat.rate <= 1000 && repeat.delay >= 0
		&& repeat.delay <= 10000, "repeats a keyboard can mean");
	Check(repeat.Interval() >= 0 && repeat.Interval() <= 1000000,
		"repeats at most a second apart");

	// A window's frame as the kit might lay it out.
	int32 contentWidth = reader.Take<uint8_t>() + 1;
	int32 contentHeight = reader.Take<uint8_t>() + 1;
	DecorationLayout layout;
	layout.width = reader.Take<int16_t>();
	layout.height = reader.Take<int16_t>();
	layout.frame = TakeArea(reader);
	layout.content = TakeArea(reader);
	layout.tab = TakeArea(reader);
	layout.closeBox = TakeArea(reader);
	FrameShape shape = undecorated_frame(contentWidth, contentHeight);
	if (frame_layout_is_sound(layout, contentWidth, contentHeight)) {
		shape.decorated = true;
		shape.width = layout.width;
		shape.height = layout.height;
		shape.layout = layout;
	}
	server_title_fits(shape.layout, scale);

	// The buffer, with a fence after it; one of a window's worth at most,
	// as the fuzzer's memory goes.
	const uint32 kFence = 0xfeedface;
	size_t pixels = (size_t)shape.width * shape.height;
	if (pixels > (1 << 20))
		return 0;
	std::vector<uint32> buffer(pixels + 16, kFence);
	std::vector<uint32> kit((size_t)contentWidth * contentHeight, 0x00808080);
	StagedPixels staged;
	staged.bits = kit.data();
	staged.width = contentWidth - (reader.Take<uint8_t>() & 3);
	staged.height = contentHeight;
	staged.dirty = {reader.Take<int16_t>(), reader.Take<int16_t>(),
		reader.Take<int16_t>(), reader.Take<int16_t>()};
	if (staged.width <= 0)
		staged.bits = NULL;
	std::vector<uint32> kept;
	keep_decoration(buffer.data(), shape, &kept);
	compose_frame(buffer.data(), shape, &kept, staged);
	for (size_t i = pixels; i < buffer.size(); i++)
		Check(buffer[i] == kFence, "nothing written beyond the buffer");
	PixelRect damage = frame_damage(shape, staged, false);
	Check(damage.IsEmpty() || (damage.x >= 0 && damage.y >= 0
		&& damage.x + damage.width <= shape.width
		&& damage.y + damage.height <= shape.height),
		"damage lies in the buffer");

	// The pointer on it.
	while (!reader.Empty()) {
		int32 x = reader.Take<int16_t>();
		int32 y = reader.Take<int16_t>();
		window_part part = frame_part_at(shape, x, y);
		bool inside = x >= 0 && y >= 0 && x < shape.width && y < shape.height;
		Check(part == kPartNone || inside, "a part is inside the window");
		if (part == kPartContent)
			Check(shape.layout.content.Contains(x, y), "the content is its own");

		std::string text = reader.Text();
		size_t limit = reader.Take<uint8_t>();
		std::string sent = protocol_text(text, limit);
		Check(sent.size() <= limit && ValidUtf8(sent),
			"protocol text is UTF-8 within its limit");
	}
	return 0;
}
