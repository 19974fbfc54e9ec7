// SPDX-License-Identifier: MIT
/*
 * The panel's window as a picture, for tests that compare it at two
 * scales: read from a PNG (a headless screenshot) or filled from a screen,
 * and where the panel draws text, which alone is rendered anew at each
 * scale; everything else is shapes, whose units must be squares of their
 * unscaled pixel's colour.
 */
#ifndef PANEL_PICTURE_H
#define PANEL_PICTURE_H


#include <math.h>

#include <map>
#include <string>
#include <vector>

#include <png.h>

#include <Font.h>
#include <Rect.h>

#include <ControlLook.h>


struct Picture {
	uint32				width = 0;
	uint32				height = 0;
	std::vector<uint8>	rgb;

	// 0xRRGGBB; outside the picture, a value no pixel has.
	uint32 At(int32 x, int32 y) const
	{
		if (x < 0 || y < 0 || (uint32)x >= width || (uint32)y >= height)
			return 0xffffffff;
		const uint8* pixel = &rgb[((size_t)y * width + x) * 3];
		return (uint32)pixel[0] << 16 | (uint32)pixel[1] << 8 | pixel[2];
	}

	void Set(int32 x, int32 y, uint32 color)
	{
		uint8* pixel = &rgb[((size_t)y * width + x) * 3];
		pixel[0] = (uint8)(color >> 16);
		pixel[1] = (uint8)(color >> 8);
		pixel[2] = (uint8)color;
	}
};


inline bool
ReadPicture(const std::string& path, Picture& picture)
{
	png_image image = {};
	image.version = PNG_IMAGE_VERSION;
	if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
		return false;
	image.format = PNG_FORMAT_RGB;
	picture.rgb.resize(PNG_IMAGE_SIZE(image));
	picture.width = image.width;
	picture.height = image.height;
	return png_image_finish_read(&image, NULL, picture.rgb.data(), 0, NULL)
		!= 0;
}


// The panel's controls by the names be-input finds them with.
inline const std::vector<std::string>&
PanelViewNames()
{
	static const std::vector<std::string> kNames = {"Enable Tavrel", "Shift",
		"Option", "Control", "Menu", "Command", "Toggle Keys",
		"Acceleration Factor"};
	return kNames;
}


// Where the panel draws text, in window coordinates, given its controls'
// frames in window coordinates: right of each check box's square, the
// box's label with its descenders, and the slider's rows above and below
// its bar and thumb.
inline std::vector<BRect>
PanelTextAreas(const std::map<std::string, BRect>& views)
{
	font_height plain;
	be_plain_font->GetHeight(&plain);
	std::vector<BRect> areas;
	BRect square = BPrivate::ControlLook::CheckBoxFrame(*be_plain_font);
	for (const char* box : {"Enable Tavrel", "Shift", "Option", "Control",
			"Menu", "Command"}) {
		BRect frame = views.at(box);
		areas.push_back(BRect(frame.left + square.right + 1, frame.top,
			frame.right, frame.bottom));
	}

	// The label's frame ends on its baseline; the descenders go below.
	font_height bold;
	be_bold_font->GetHeight(&bold);
	BRect box = views.at("Toggle Keys");
	BRect label = BPrivate::ControlLook::BoxLabelFrame("Toggle Keys",
		*be_bold_font).OffsetByCopy(box.LeftTop());
	label.bottom += ceilf(bold.descent);
	areas.push_back(label);

	BRect slider = views.at("Acceleration Factor");
	float textHeight = ceilf(plain.ascent) + ceilf(plain.descent);
	float barTop = slider.top + 6 + textHeight + 4;
	areas.push_back(BRect(slider.left, slider.top, slider.right, barTop - 5));
	areas.push_back(BRect(slider.left, barTop + 6 + 7, slider.right,
		slider.bottom));
	return areas;
}


// Compares every unit of scaled (at scale) outside the text areas with
// the pixel of unscaled it stands for. Returns the number of units
// compared, or -1 with the first difference in *difference.
inline int32
CompareUnits(const Picture& scaled, const Picture& unscaled, int32 scale,
	const std::vector<BRect>& textAreas, std::string* difference)
{
	int32 compared = 0;
	for (int32 y = 0; (uint32)y < unscaled.height; y++) {
		for (int32 x = 0; (uint32)x < unscaled.width; x++) {
			bool inText = false;
			for (const BRect& area : textAreas)
				inText = inText || area.Contains(BPoint(x, y));
			if (inText)
				continue;
			compared++;
			for (int32 i = 0; i < scale * scale; i++) {
				int32 pixelX = x * scale + i % scale;
				int32 pixelY = y * scale + i / scale;
				if (scaled.At(pixelX, pixelY) != unscaled.At(x, y)) {
					char text[160];
					snprintf(text, sizeof(text), "unit %d, %d is %06x; its "
						"pixel %d, %d at scale %d is %06x", (int)x, (int)y,
						(unsigned)unscaled.At(x, y), (int)pixelX, (int)pixelY,
						(int)scale, (unsigned)scaled.At(pixelX, pixelY));
					*difference = text;
					return -1;
				}
			}
		}
	}
	return compared;
}


#endif	// PANEL_PICTURE_H
