// SPDX-License-Identifier: MIT
/*
 * The frame the kit draws around a window for a host that leaves
 * decorations to its clients: where its parts lie by the window's look,
 * at each scale, that the tab holds the whole title and a close box and no
 * zoom box, and what its pixels are: the tab's colour by the window being
 * active, transparency beside the tab, the content left to the backend.
 */
#include <math.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Font.h>
#include <InterfaceDefs.h>
#include <Window.h>

#include "WindowDecoration.h"


using namespace BPrivate;


namespace {


const char* kTitle = "Tavrel Settings";
// Outside any colour the frame has, so that what the kit leaves alone
// shows.
const uint32 kUntouched = 0x01020304;


DecorationRequest
Request(const char* title = kTitle, int32 scale = 1, bool active = true)
{
	DecorationRequest request;
	request.title = title;
	request.active = active;
	request.scale = scale;
	request.contentWidth = 172 * scale;
	request.contentHeight = 179 * scale;
	return request;
}


struct Drawn {
	DecorationLayout		layout;
	std::vector<uint32>		pixels;

	uint32 At(int32 x, int32 y) const
	{
		return pixels[(size_t)y * layout.width + x];
	}
};


Drawn
Draw(const DecorationRequest& request, int32 look = B_TITLED_WINDOW_LOOK)
{
	Drawn drawn;
	EXPECT_TRUE(WindowDecoration::LayOut(request, look, &drawn.layout));
	drawn.pixels.assign((size_t)drawn.layout.width * drawn.layout.height,
		kUntouched);
	WindowDecoration::Draw(request, look, drawn.layout, drawn.pixels.data());
	return drawn;
}


uint32
Opaque(rgb_color color)
{
	return 0xff000000 | (uint32)color.red << 16 | (uint32)color.green << 8
		| color.blue;
}


bool
Inside(const DecorationArea& inner, const DecorationArea& outer)
{
	return inner.x >= outer.x && inner.y >= outer.y
		&& inner.x + inner.width <= outer.x + outer.width
		&& inner.y + inner.height <= outer.y + outer.height;
}


}	// namespace


TEST(WindowDecorationTest, TabHoldsTheWholeTitleAndACloseBox)
{
	DecorationLayout layout;
	ASSERT_TRUE(WindowDecoration::LayOut(Request(), B_TITLED_WINDOW_LOOK,
		&layout));
	font_height height;
	be_bold_font->GetHeight(&height);
	int32 tabHeight = (int32)ceilf(height.ascent + height.descent + 7);
	const int32 border = WindowDecoration::kBorderWidth;

	EXPECT_EQ(layout.tab.x, 0);
	EXPECT_EQ(layout.tab.y, 0);
	EXPECT_EQ(layout.tab.height, tabHeight);
	// The content keeps its size, inside the border, below the tab.
	EXPECT_EQ(layout.content.x, border);
	EXPECT_EQ(layout.content.y, tabHeight + border);
	EXPECT_EQ(layout.content.width, 172);
	EXPECT_EQ(layout.content.height, 179);
	EXPECT_EQ(layout.frame.x, 0);
	EXPECT_EQ(layout.frame.y, tabHeight);
	EXPECT_EQ(layout.frame.width, 172 + 2 * border);
	EXPECT_EQ(layout.frame.height, 179 + 2 * border);
	EXPECT_EQ(layout.width, 172 + 2 * border);
	EXPECT_EQ(layout.height, tabHeight + 179 + 2 * border);

	// The close box, and after it the title, whole.
	EXPECT_GT(layout.closeBox.width, 0);
	EXPECT_EQ(layout.closeBox.width, layout.closeBox.height);
	EXPECT_TRUE(Inside(layout.closeBox, layout.tab));
	float title = be_bold_font->StringWidth(kTitle);
	EXPECT_GE(layout.tab.width, layout.closeBox.x + layout.closeBox.width
		+ (int32)ceilf(title));

	// A title wider than the window widens the tab beyond it, never cut.
	std::string longTitle = "A title far wider than the window it is the title of";
	ASSERT_TRUE(WindowDecoration::LayOut(Request(longTitle.c_str()),
		B_TITLED_WINDOW_LOOK, &layout));
	EXPECT_GE(layout.tab.width, (int32)ceilf(be_bold_font->StringWidth(
		longTitle.c_str())));
	EXPECT_EQ(layout.width, layout.tab.width);
	EXPECT_EQ(layout.frame.width, 172 + 2 * border);
}


TEST(WindowDecorationTest, TheLookDecidesTabAndBorder)
{
	DecorationLayout titled, layout;
	ASSERT_TRUE(WindowDecoration::LayOut(Request(), B_TITLED_WINDOW_LOOK,
		&titled));
	for (int32 look : {B_DOCUMENT_WINDOW_LOOK, B_FLOATING_WINDOW_LOOK}) {
		ASSERT_TRUE(WindowDecoration::LayOut(Request(), look, &layout));
		EXPECT_EQ(layout.tab.height, titled.tab.height) << look;
	}
	// A border alone.
	for (int32 look : {B_BORDERED_WINDOW_LOOK, B_MODAL_WINDOW_LOOK}) {
		ASSERT_TRUE(WindowDecoration::LayOut(Request(), look, &layout));
		EXPECT_EQ(layout.tab.width, 0) << look;
		EXPECT_EQ(layout.closeBox.width, 0) << look;
		EXPECT_EQ(layout.frame.y, 0) << look;
		EXPECT_EQ(layout.content.y, WindowDecoration::kBorderWidth) << look;
	}
	EXPECT_FALSE(WindowDecoration::LayOut(Request(), B_NO_BORDER_WINDOW_LOOK,
		&layout));

	// No close box for a window that cannot be closed; the title moves in.
	DecorationRequest request = Request();
	request.closable = false;
	ASSERT_TRUE(WindowDecoration::LayOut(request, B_TITLED_WINDOW_LOOK,
		&layout));
	EXPECT_EQ(layout.closeBox.width, 0);
	EXPECT_LT(layout.tab.width, titled.tab.width);
}


TEST(WindowDecorationTest, ScaleGrowsEveryPart)
{
	DecorationLayout one, two;
	ASSERT_TRUE(WindowDecoration::LayOut(Request(kTitle, 1),
		B_TITLED_WINDOW_LOOK, &one));
	ASSERT_TRUE(WindowDecoration::LayOut(Request(kTitle, 2),
		B_TITLED_WINDOW_LOOK, &two));
	EXPECT_EQ(two.width, one.width * 2);
	EXPECT_EQ(two.height, one.height * 2);
	for (auto area : {&DecorationLayout::frame, &DecorationLayout::content,
			&DecorationLayout::tab, &DecorationLayout::closeBox}) {
		EXPECT_EQ((two.*area).x, (one.*area).x * 2);
		EXPECT_EQ((two.*area).y, (one.*area).y * 2);
		EXPECT_EQ((two.*area).width, (one.*area).width * 2);
		EXPECT_EQ((two.*area).height, (one.*area).height * 2);
	}

	// Content that is not whole units, or none, has no frame.
	DecorationRequest request = Request(kTitle, 2);
	request.contentWidth = 343;
	EXPECT_FALSE(WindowDecoration::LayOut(request, B_TITLED_WINDOW_LOOK, &two));
	request = Request();
	request.contentHeight = 0;
	EXPECT_FALSE(WindowDecoration::LayOut(request, B_TITLED_WINDOW_LOOK, &two));
}


TEST(WindowDecorationTest, PixelsOfTheFrame)
{
	for (int32 scale : {1, 2}) {
		SCOPED_TRACE("scale " + std::to_string(scale));
		Drawn active = Draw(Request(kTitle, scale, true));
		Drawn inactive = Draw(Request(kTitle, scale, false));
		const DecorationLayout& layout = active.layout;
		const DecorationArea& content = layout.content;

		// The content is the backend's: not a pixel of it is written.
		for (int32 y = content.y; y < content.y + content.height; y++) {
			for (int32 x = content.x; x < content.x + content.width; x++)
				ASSERT_EQ(active.At(x, y), kUntouched) << x << ", " << y;
		}
		// Everything else is, and beside the tab it is transparent.
		int32 transparent = 0;
		for (int32 y = 0; y < layout.height; y++) {
			for (int32 x = 0; x < layout.width; x++) {
				if (content.Contains(x, y))
					continue;
				ASSERT_NE(active.At(x, y), kUntouched) << x << ", " << y;
				bool beside = !layout.tab.Contains(x, y)
					&& !layout.frame.Contains(x, y);
				if (beside) {
					ASSERT_EQ(active.At(x, y), 0u) << x << ", " << y;
					transparent++;
				} else
					ASSERT_EQ(active.At(x, y) >> 24, 0xffu) << x << ", " << y;
			}
		}
		EXPECT_GT(transparent, 0);

		// Yellow while active, grey when not, in the tab's body right of
		// the title.
		int32 x = layout.tab.width - 4 * scale;
		int32 y = layout.tab.height / 2;
		EXPECT_EQ(active.At(x, y), Opaque(ui_color(B_WINDOW_TAB_COLOR)));
		EXPECT_EQ(inactive.At(x, y), 0xffe8e8e8u);

		// No zoom box: between the title's end and the tab's edge, the
		// tab's colour alone.
		int32 titleEnd = layout.closeBox.x + layout.closeBox.width
			+ (int32)ceilf(be_bold_font->StringWidth(kTitle) + 7) * scale;
		for (int32 column = titleEnd; column < layout.tab.width - 2 * scale;
				column++) {
			for (int32 row = 2 * scale; row < layout.tab.height; row++) {
				ASSERT_EQ(active.At(column, row),
					Opaque(ui_color(B_WINDOW_TAB_COLOR)))
					<< column << ", " << row;
			}
		}

		// The title is drawn, dark on the tab, all of it before its end.
		int32 dark = 0;
		int32 rightmost = 0;
		for (int32 row = 0; row < layout.tab.height; row++) {
			for (int32 column = layout.closeBox.x + layout.closeBox.width;
					column < layout.tab.width; column++) {
				if ((active.At(column, row) & 0xff00) < 0x4000) {
					dark++;
					rightmost = std::max(rightmost, column);
				}
			}
		}
		EXPECT_GT(dark, 100 * scale * scale);
		EXPECT_LT(rightmost, titleEnd);
	}
}


TEST(WindowDecorationTest, PressedCloseBoxLooksPressed)
{
	DecorationRequest request = Request();
	Drawn up = Draw(request);
	request.closePressed = true;
	Drawn down = Draw(request);
	const DecorationArea& box = up.layout.closeBox;
	int32 differ = 0;
	for (int32 y = 0; y < up.layout.height; y++) {
		for (int32 x = 0; x < up.layout.width; x++) {
			if (up.At(x, y) == down.At(x, y))
				continue;
			ASSERT_TRUE(box.Contains(x, y)) << x << ", " << y;
			differ++;
		}
	}
	EXPECT_GT(differ, box.width * box.height / 2);
}
