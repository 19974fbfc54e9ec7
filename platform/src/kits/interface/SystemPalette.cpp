// SPDX-License-Identifier: MIT
/*
 * The B_CMAP8 system colour map. The 256 colours are the platform's fixed
 * default palette; icons and B_CMAP8 bitmaps made for the platform name
 * their colours by index into it, so the values are not ours to choose.
 */
#include <InterfaceDefs.h>

#include <limits.h>

#include <algorithm>
#include <memory>

#include <ColorUtils.h>
#include <SystemPalette.h>


namespace {


// The regular start of the palette: 32 greys, then a ramp of blue, red
// and green, each from full strength down.
const int32 kGreyCount = 32;
const int32 kRampLength = 10;
const uint8 kBlueRamp[kRampLength] = {255, 229, 204, 179, 154, 129, 105, 80, 55, 30};
const uint8 kRedGreenRamp[kRampLength]
	= {255, 228, 203, 178, 153, 128, 105, 80, 55, 30};

const int32 kFirstListed = kGreyCount + 3 * kRampLength;
const int32 kLastListed = 254;

// From index 62 to 254: mostly a colour cube on 255/203/152/102/51/0 with
// a few odd colours in between, too irregular for a formula. 0xRRGGBB,
// opaque.
const uint32 kListedColors[kLastListed - kFirstListed + 1] = {
	0x009833, 0xffffff, 0xcbffff, 0xcbffcb, 0xcbff98, 0xcbff66,	// 62
	0xcbff33, 0xcbff00, 0x98ffff, 0x98ffcb, 0x98ff98, 0x98ff66,	// 68
	0x98ff33, 0x98ff00, 0x66ffff, 0x66ffcb, 0x66ff98, 0x66ff66,	// 74
	0x66ff33, 0x66ff00, 0x33ffff, 0x33ffcb, 0x33ff98, 0x33ff66,	// 80
	0x33ff33, 0x33ff00, 0xff98ff, 0xff98cb, 0xff9898, 0xff9866,	// 86
	0xff9833, 0xff9800, 0x0066ff, 0x0066cb, 0xcbcbff, 0xcbcbcb,	// 92
	0xcbcb98, 0xcbcb66, 0xcbcb33, 0xcbcb00, 0x98cbff, 0x98cbcb,	// 98
	0x98cb98, 0x98cb66, 0x98cb33, 0x98cb00, 0x66cbff, 0x66cbcb,	// 104
	0x66cb98, 0x66cb66, 0x66cb33, 0x66cb00, 0x33cbff, 0x33cbcb,	// 110
	0x33cb98, 0x33cb66, 0x33cb33, 0x33cb00, 0xff66ff, 0xff66cb,	// 116
	0xff6698, 0xff6666, 0xff6633, 0xff6600, 0x006698, 0x006666,	// 122
	0xcb98ff, 0xcb98cb, 0xcb9898, 0xcb9866, 0xcb9833, 0xcb9800,	// 128
	0x9898ff, 0x9898cb, 0x989898, 0x989866, 0x989833, 0x989800,	// 134
	0x6698ff, 0x6698cb, 0x669898, 0x669866, 0x669833, 0x669800,	// 140
	0x3398ff, 0x3398cb, 0x339898, 0x339866, 0x339833, 0x339800,	// 146
	0xe68600, 0xff33cb, 0xff3398, 0xff3366, 0xff3333, 0xff3300,	// 152
	0x006633, 0x006600, 0xcb66ff, 0xcb66cb, 0xcb6698, 0xcb6666,	// 158
	0xcb6633, 0xcb6600, 0x9866ff, 0x9866cb, 0x986698, 0x986666,	// 164
	0x986633, 0x986600, 0x6666ff, 0x6666cb, 0x666698, 0x666666,	// 170
	0x666633, 0x666600, 0x3366ff, 0x3366cb, 0x336698, 0x336666,	// 176
	0x336633, 0x336600, 0xff00ff, 0xff00cb, 0xff0098, 0xff0066,	// 182
	0xff0033, 0xffaf13, 0x0033ff, 0x0033cb, 0xcb33ff, 0xcb33cb,	// 188
	0xcb3398, 0xcb3366, 0xcb3333, 0xcb3300, 0x9833ff, 0x9833cb,	// 194
	0x983398, 0x983366, 0x983333, 0x983300, 0x6633ff, 0x6633cb,	// 200
	0x663398, 0x663366, 0x663333, 0x663300, 0x3333ff, 0x3333cb,	// 206
	0x333398, 0x333366, 0x333333, 0x333300, 0xffcb66, 0xffcb98,	// 212
	0xffcbcb, 0xffcbff, 0x003398, 0x003366, 0x003333, 0x003300,	// 218
	0xcb00ff, 0xcb00cb, 0xcb0098, 0xcb0066, 0xcb0033, 0xffe346,	// 224
	0x9800ff, 0x9800cb, 0x980098, 0x980066, 0x980033, 0x980000,	// 230
	0x6600ff, 0x6600cb, 0x660098, 0x660066, 0x660033, 0x660000,	// 236
	0x3300ff, 0x3300cb, 0x330098, 0x330066, 0x330033, 0x330000,	// 242
	0xffcb33, 0xffcb00, 0xffff00, 0xffff33, 0xffff66, 0xffff98,	// 248
	0xffffcb,	// 254
};


uint32
color_distance(const rgb_color& a, const rgb_color& b)
{
	int32 red = (int32)a.red - b.red;
	int32 green = (int32)a.green - b.green;
	int32 blue = (int32)a.blue - b.blue;
	return (uint32)(red * red + green * green + blue * blue);
}


// Never the transparent index: an opaque colour must stay visible.
uint8
closest_index(const color_map& map, const rgb_color& color)
{
	uint8 best = 0;
	uint32 bestDistance = UINT_MAX;
	for (int32 i = 0; i < 256; i++) {
		if (i == B_TRANSPARENT_MAGIC_CMAP8)
			continue;
		uint32 distance = color_distance(color, map.color_list[i]);
		if (distance < bestDistance) {
			best = (uint8)i;
			bestDistance = distance;
			if (distance == 0)
				break;
		}
	}
	return best;
}


void
fill_color_list(rgb_color* colorList)
{
	int32 index = 0;
	for (int32 i = 0; i < kGreyCount; i++, index++) {
		uint8 grey = (uint8)(i * 8);
		colorList[index] = BPrivate::make_color(grey, grey, grey);
	}
	for (int32 i = 0; i < kRampLength; i++, index++)
		colorList[index] = BPrivate::make_color(0, 0, kBlueRamp[i]);
	for (int32 i = 0; i < kRampLength; i++, index++)
		colorList[index] = BPrivate::make_color(kRedGreenRamp[i], 0, 0);
	for (int32 i = 0; i < kRampLength; i++, index++)
		colorList[index] = BPrivate::make_color(0, kRedGreenRamp[i], 0);
	for (uint32 packed : kListedColors) {
		colorList[index++] = BPrivate::make_color((uint8)(packed >> 16),
			(uint8)(packed >> 8), (uint8)packed);
	}
	colorList[B_TRANSPARENT_MAGIC_CMAP8] = BPrivate::make_color(255, 255, 255, 0);
}


std::unique_ptr<color_map>
build_color_map()
{
	std::unique_ptr<color_map> map(new color_map());
	map->id = 0;
	const rgb_color* palette = BPrivate::system_palette();
	std::copy(palette, palette + 256, map->color_list);

	for (int32 key = 0; key < 32768; key++) {
		// Spread each 5-bit component over the full 0..255 range.
		uint8 red = (uint8)((key >> 10) & 0x1f);
		uint8 green = (uint8)((key >> 5) & 0x1f);
		uint8 blue = (uint8)(key & 0x1f);
		rgb_color color = BPrivate::make_color((uint8)(red << 3 | red >> 2),
			(uint8)(green << 3 | green >> 2), (uint8)(blue << 3 | blue >> 2));
		map->index_map[key] = closest_index(*map, color);
	}

	for (int32 i = 0; i < 256; i++) {
		const rgb_color& color = map->color_list[i];
		if (i == B_TRANSPARENT_MAGIC_CMAP8) {
			map->inversion_map[i] = B_TRANSPARENT_MAGIC_CMAP8;
			continue;
		}
		map->inversion_map[i] = closest_index(*map, BPrivate::make_color(255 - color.red,
			255 - color.green, 255 - color.blue));
	}
	return map;
}


}	// namespace


const rgb_color*
BPrivate::system_palette()
{
	struct Palette {
		rgb_color colors[256];
		Palette() { fill_color_list(colors); }
	};
	static const Palette sPalette;
	return sPalette.colors;
}


const color_map*
system_colors()
{
	// Built once, on first use, by whichever thread asks first.
	static const std::unique_ptr<color_map> sMap = build_color_map();
	return sMap.get();
}
