// SPDX-License-Identifier: MIT
/*
 * The platform's window frame.
 */
#include "WindowDecoration.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include <Font.h>
#include <InterfaceDefs.h>
#include <Window.h>

#include <ControlLook.h>
#include <Framebuffer.h>
#include <Painter.h>


namespace BPrivate {


namespace {


// Far beyond any screen; a title that needs more is cut there.
const int32 kMaxUnits = 8192;

// Around the close box and the title in the tab, in units.
const int32 kTabInset = 5;
const int32 kTitleGap = 7;
const int32 kTitleEnd = 10;

const rgb_color kInactiveTabColor = {232, 232, 232, 255};
const rgb_color kInactiveTitleColor = {80, 80, 80, 255};
const rgb_color kTitleColor = {0, 0, 0, 255};


// Gates LayOut(): a look without a border gets no decoration at all.
bool
HasBorder(int32 look)
{
	return look != B_NO_BORDER_WINDOW_LOOK;
}


// Looks that pass HasBorder() but not this, such as the modal and bordered ones, get the frame
// alone, with nothing above it.
bool
HasTab(int32 look)
{
	return look == B_TITLED_WINDOW_LOOK || look == B_DOCUMENT_WINDOW_LOOK
		|| look == B_FLOATING_WINDOW_LOOK;
}


// The tab's height and where its parts go, in units.
struct TabMetrics {
	// The zero defaults matter: LayOut() leaves them in place for a look without a tab, so the
	// frame then starts at the very top and no tab area is filled in.
	int32		height = 0;
	int32		closeSize = 0;
	float		baseline = 0;
	int32		titleLeft = 0;
	int32		width = 0;
};


// Works in units and ignores request.scale. LayOut() and _DrawFrame() both call it, so the title
// is drawn where the layout left room for it.
TabMetrics
MeasureTab(const DecorationRequest& request)
{
	font_height height;
	be_bold_font->GetHeight(&height);
	TabMetrics tab;
	// With an ascent of 11.2 and a descent of 2.9, 21.1 rounds up to a height of 22, the close box
	// is 14 and the baseline lands at 15, counted from the tab's top.
	tab.height = (int32)ceilf(height.ascent + height.descent + 7);
	tab.closeSize = tab.height - 8;
	tab.baseline = roundf((tab.height - height.ascent - height.descent) / 2
		+ height.ascent);
	// With a close box of 14 the title starts at 5 + 14 + 7 = 26; without one it starts at 8.
	tab.titleLeft = request.closable ? kTabInset + tab.closeSize + kTitleGap
		: kTabInset + 3;
	float title = be_bold_font->StringWidth(request.title != NULL
		? request.title : "");
	tab.width = std::min<int32>(kMaxUnits,
		tab.titleLeft + (int32)ceilf(title) + kTitleEnd);
	return tab;
}


DecorationArea
Scaled(int32 x, int32 y, int32 width, int32 height, int32 scale)
{
	return {x * scale, y * scale, width * scale, height * scale};
}


// Light on top and left, dark on bottom and right, one unit inside rect.
void
StrokeBevel(Painter& painter, BRect rect, rgb_color light, rgb_color dark)
{
	painter.SetHighColor(light);
	painter.StrokeLine(rect.LeftTop(), rect.RightTop());
	painter.StrokeLine(rect.LeftTop(), rect.LeftBottom());
	// Stroked second, so dark takes the two corners both pairs share, bottom left and top right.
	painter.SetHighColor(dark);
	painter.StrokeLine(rect.LeftBottom(), rect.RightBottom());
	painter.StrokeLine(rect.RightTop(), rect.RightBottom());
}


}	// namespace


// Turns a content size in device pixels into the areas around it, also in pixels. On false, layout
// is left untouched.
bool
WindowDecoration::LayOut(const DecorationRequest& request, int32 look,
	DecorationLayout* layout)
{
	// Draw() and _DrawFrame() clamp the same way; the three must agree, since they divide by the
	// scale that was multiplied in here.
	int32 scale = std::clamp<int32>(request.scale, 1, 3);
	// Content has to be a whole number of units: 301 pixels at scale 2 is refused, 300 gives 150
	// units.
	if (!HasBorder(look) || request.contentWidth <= 0
		|| request.contentHeight <= 0 || request.contentWidth % scale != 0
		|| request.contentHeight % scale != 0) {
		return false;
	}
	int32 contentWidth = request.contentWidth / scale;
	int32 contentHeight = request.contentHeight / scale;
	if (contentWidth > kMaxUnits || contentHeight > kMaxUnits)
		return false;

	TabMetrics tab;
	if (HasTab(look))
		tab = MeasureTab(request);
	int32 frameWidth = contentWidth + 2 * kBorderWidth;
	int32 frameHeight = contentHeight + 2 * kBorderWidth;

	*layout = DecorationLayout();
	// A long title can make the tab wider than the frame. With a frame of 110 units, a tab of 180
	// and scale 2, the layout is 360 pixels wide, and the part beside the frame stays transparent.
	layout->width = std::max(frameWidth, tab.width) * scale;
	layout->height = (tab.height + frameHeight) * scale;
	layout->frame = Scaled(0, tab.height, frameWidth, frameHeight, scale);
	layout->content = Scaled(kBorderWidth, tab.height + kBorderWidth,
		contentWidth, contentHeight, scale);
	if (tab.height > 0) {
		layout->tab = Scaled(0, 0, tab.width, tab.height, scale);
		if (request.closable) {
			layout->closeBox = Scaled(kTabInset, (tab.height - tab.closeSize) / 2,
				tab.closeSize, tab.closeSize, scale);
		}
	}
	return true;
}


// Expects the layout LayOut() made for the same request and look. pixels must hold layout.width *
// layout.height values, row after row; those under the content are not written.
void
WindowDecoration::Draw(const DecorationRequest& request, int32 look,
	const DecorationLayout& layout, uint32* pixels)
{
	int32 scale = std::clamp<int32>(request.scale, 1, 3);
	if (pixels == NULL || layout.width <= 0 || layout.height <= 0)
		return;

	// Drawn in the four bands around the content, each in memory of its
	// own: a window's worth for a frame a few units wide would be mostly
	// waste.
	const DecorationArea& content = layout.content;
	int32 right = content.x + content.width;
	int32 bottom = content.y + content.height;
	// Top and bottom span the full width, the sides only the content's height, so no pixel is
	// drawn twice. A 110 x 132 layout with content at (5, 27), 100 x 100, gives bands of 110 x 27,
	// 5 x 100, 5 x 100 and 110 x 5.
	DecorationArea bands[] = {
		{0, 0, layout.width, content.y},
		{0, content.y, content.x, content.height},
		{right, content.y, layout.width - right, content.height},
		{0, bottom, layout.width, layout.height - bottom},
	};
	for (const DecorationArea& band : bands) {
		if (band.width <= 0 || band.height <= 0)
			continue;
		// Transparent where neither the frame nor the tab is.
		Framebuffer target;
		if (target.SetSize(band.width, band.height, {0, 0, 0, 0}) != B_OK)
			return;
		target.SetScale(scale);
		Painter painter(target);
		// Each pass draws the whole frame in the same coordinates, shifted so that the band's
		// corner falls on the framebuffer's origin. The division is exact, as the layout's areas
		// are multiples of scale.
		painter.SetOrigin(BPoint(-band.x / scale, -band.y / scale));
		_DrawFrame(painter, request, look, layout);
		_CopyOut(target, band, layout.width, pixels);
	}
}


void
WindowDecoration::_DrawFrame(Painter& painter, const DecorationRequest& request,
	int32 look, const DecorationLayout& layout)
{
	int32 scale = std::clamp<int32>(request.scale, 1, 3);
	painter.SetAlphaBlending(false);

	// The border, in the panel's grey: an outline, a raised edge, and a
	// sunken one around the content.
	rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
	// BRect includes its right and bottom edges, hence the - 1: 220 pixels at scale 2 are units 0
	// to 109.
	BRect frame(layout.frame.x / scale, layout.frame.y / scale,
		(layout.frame.x + layout.frame.width) / scale - 1,
		(layout.frame.y + layout.frame.height) / scale - 1);
	painter.SetHighColor(base);
	painter.FillRect(frame);
	painter.SetHighColor(ControlLook::Tint(base, B_DARKEN_3_TINT));
	painter.StrokeRect(frame);
	StrokeBevel(painter, frame.InsetByCopy(1, 1),
		ControlLook::Tint(base, B_LIGHTEN_2_TINT),
		ControlLook::Tint(base, B_DARKEN_2_TINT));
	// The ring next to the content. Dark comes first here, which makes it look sunken.
	StrokeBevel(painter, frame.InsetByCopy(kBorderWidth - 1, kBorderWidth - 1),
		ControlLook::Tint(base, B_DARKEN_2_TINT),
		ControlLook::Tint(base, B_LIGHTEN_1_TINT));

	if (layout.tab.width <= 0 || !HasTab(look))
		return;
	rgb_color color = request.active ? ui_color(B_WINDOW_TAB_COLOR)
		: kInactiveTabColor;
	BRect tab(0, 0, layout.tab.width / scale - 1, layout.tab.height / scale - 1);
	painter.SetHighColor(color);
	painter.FillRect(tab);
	// Outlined on three sides; its foot stands on the border.
	painter.SetHighColor(ControlLook::Tint(color, B_DARKEN_3_TINT));
	painter.StrokeLine(tab.LeftBottom(), tab.LeftTop());
	painter.StrokeLine(tab.LeftTop(), tab.RightTop());
	painter.StrokeLine(tab.RightTop(), tab.RightBottom());
	painter.SetHighColor(ControlLook::Tint(color, B_LIGHTEN_2_TINT));
	painter.StrokeLine(BPoint(1, tab.bottom), BPoint(1, 1));
	painter.StrokeLine(BPoint(1, 1), BPoint(tab.right - 1, 1));
	painter.SetHighColor(ControlLook::Tint(color, B_DARKEN_2_TINT));
	// Starts at 2 so that the highlight keeps the corner at 1.
	painter.StrokeLine(BPoint(tab.right - 1, 2), BPoint(tab.right - 1, tab.bottom));

	if (layout.closeBox.width > 0) {
		BRect box(layout.closeBox.x / scale, layout.closeBox.y / scale,
			(layout.closeBox.x + layout.closeBox.width) / scale - 1,
			(layout.closeBox.y + layout.closeBox.height) / scale - 1);
		bool pressed = request.closePressed;
		painter.SetHighColor(ControlLook::Tint(color,
			pressed ? B_DARKEN_1_TINT : B_LIGHTEN_1_TINT));
		painter.FillRect(box.InsetByCopy(1, 1));
		painter.SetHighColor(ControlLook::Tint(color, B_DARKEN_3_TINT));
		painter.StrokeRect(box);
		rgb_color light = ControlLook::Tint(color, B_LIGHTEN_MAX_TINT);
		rgb_color dark = ControlLook::Tint(color, B_DARKEN_2_TINT);
		// Swapping the two colors makes the pressed box look pushed in.
		StrokeBevel(painter, box.InsetByCopy(1, 1), pressed ? dark : light,
			pressed ? light : dark);
	}

	// Matches the layout only while be_bold_font and request.closable are what LayOut() saw.
	TabMetrics metrics = MeasureTab(request);
	painter.SetHighColor(request.active ? kTitleColor : kInactiveTitleColor);
	// Keeps a title that was cut at kMaxUnits off the tab's outline. Nothing is drawn after it,
	// and the next band has a painter of its own, so the clipping is not undone.
	painter.ConstrainClipRect(tab.InsetByCopy(1, 1));
	painter.DrawString(request.title != NULL ? request.title : "",
		BPoint(metrics.titleLeft, metrics.baseline), *be_bold_font);
}


void
WindowDecoration::_CopyOut(const Framebuffer& band, const DecorationArea& area,
	int32 width, uint32* pixels)
{
	// Premultiplied, as compositors take it: the frame and the tab are
	// opaque, but the title's edges may not be.
	const uint32* bits = band.Bits();
	for (int32 y = 0; y < area.height; y++) {
		// width is the row length of the whole decoration, area.width that of the band.
		uint32* target = pixels + (size_t)(area.y + y) * width + area.x;
		const uint32* source = bits + (size_t)y * area.width;
		for (int32 x = 0; x < area.width; x++) {
			uint32 pixel = source[x];
			uint32 alpha = pixel >> 24;
			if (alpha != 0xff) {
				// A red of 200 at alpha 128 becomes 100; at alpha 0 the whole pixel becomes 0.
				uint32 red = ((pixel >> 16) & 0xff) * alpha / 255;
				uint32 green = ((pixel >> 8) & 0xff) * alpha / 255;
				uint32 blue = (pixel & 0xff) * alpha / 255;
				pixel = alpha << 24 | red << 16 | green << 8 | blue;
			}
			target[x] = pixel;
		}
	}
}


}	// namespace BPrivate
