// SPDX-License-Identifier: MIT
/*
 * A window's buffer and its parts.
 */
#include "WaylandFrame.h"

#include <string.h>

#include <algorithm>


namespace BPrivate {


namespace {


// Computes where the content, tab, close box and border lie in a window's buffer, and fills that
// buffer from the kit's staged pixels. frame_areas() splits a decorated buffer into strips around
// the content. keep_decoration() stores those strips in that order and compose_frame() reads them
// back in the same order, so both must be given the same shape. frame_layout_is_sound() tests a
// layout's bounds, on which the row arithmetic of the drawing functions depends. Apart from these,
// protocol_text() turns arbitrary bytes into bounded UTF-8, using CharacterLength().
bool
Inside(const DecorationArea& inner, const DecorationArea& outer)
{
	// The sums are made in 64 bits, since an x near the top of int32 plus a width would overflow.
	// An empty area passes, so a layout may lack a tab or a close box.
	return inner.width >= 0 && inner.height >= 0 && inner.x >= outer.x
		&& inner.y >= outer.y
		&& (int64)inner.x + inner.width <= (int64)outer.x + outer.width
		&& (int64)inner.y + inner.height <= (int64)outer.y + outer.height;
}


// The length of the UTF-8 character at text[0] of the size bytes left, or
// 0 when none starts there (a stray byte, an overlong form, a surrogate).
size_t
CharacterLength(const unsigned char* text, size_t size)
{
	unsigned char first = text[0];
	if (first < 0x80)
		return first != 0 ? 1 : 0;
	size_t length;
	// The smallest value that needs this many bytes; anything below it is an overlong form. C0 80,
	// for instance, decodes to 0, below 0x80.
	uint32 minimum;
	uint32 value;
	if ((first & 0xe0) == 0xc0) {
		length = 2;
		minimum = 0x80;
		value = first & 0x1f;
	} else if ((first & 0xf0) == 0xe0) {
		length = 3;
		minimum = 0x800;
		value = first & 0x0f;
	} else if ((first & 0xf8) == 0xf0) {
		length = 4;
		minimum = 0x10000;
		value = first & 0x07;
	} else
		return 0;
	if (size < length)
		return 0;
	for (size_t i = 1; i < length; i++) {
		if ((text[i] & 0xc0) != 0x80)
			return 0;
		// Each following byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
		value = (value << 6) | (text[i] & 0x3f);
	}
	if (value < minimum || value > 0x10ffff
		|| (value >= 0xd800 && value <= 0xdfff)) {
		return 0;
	}
	return length;
}


}	// namespace


FrameShape
undecorated_frame(int32 contentWidth, int32 contentHeight)
{
	FrameShape shape;
	shape.width = contentWidth;
	shape.height = contentHeight;
	shape.layout.width = contentWidth;
	shape.layout.height = contentHeight;
	shape.layout.frame = {0, 0, contentWidth, contentHeight};
	shape.layout.content = shape.layout.frame;
	return shape;
}


window_part
frame_part_at(const FrameShape& shape, int32 x, int32 y)
{
	// The order of the tests decides where areas overlap: the close box goes before the tab and
	// the content before the frame, or the larger area would hide the smaller one.
	const DecorationLayout& layout = shape.layout;
	if (!shape.decorated)
		return layout.content.Contains(x, y) ? kPartContent : kPartNone;
	if (layout.closeBox.Contains(x, y))
		return kPartCloseBox;
	if (layout.content.Contains(x, y))
		return kPartContent;
	if (layout.tab.Contains(x, y))
		return kPartTab;
	if (layout.frame.Contains(x, y))
		return kPartBorder;
	return kPartNone;
}


bool
frame_layout_is_sound(const DecorationLayout& layout, int32 contentWidth,
	int32 contentHeight)
{
	// With both sides at most 16384, a buffer of four bytes a pixel stays within 1 GiB, and
	// coordinates inside it can be added in int32.
	DecorationArea whole = {0, 0, layout.width, layout.height};
	return layout.width > 0 && layout.height > 0 && layout.width <= 16384
		&& layout.height <= 16384 && layout.content.width == contentWidth
		&& layout.content.height == contentHeight
		&& Inside(layout.frame, whole) && Inside(layout.content, layout.frame)
		&& Inside(layout.tab, whole) && Inside(layout.closeBox, whole);
}


bool
server_title_fits(const DecorationLayout& layout, int32 scale)
{
	const int32 kButtons = 3;
	const int32 kButtonWidth = 24;
	// All in device pixels: at scale 2 the buttons take 3 * 24 * 2 = 144, so a tab of 200 needs a
	// content at least 344 wide.
	return layout.tab.width > 0 && (int64)layout.content.width
		>= (int64)layout.tab.width + kButtons * kButtonWidth * scale;
}


std::vector<DecorationArea>
frame_areas(const FrameShape& shape)
{
	std::vector<DecorationArea> areas;
	if (!shape.decorated)
		return areas;
	const DecorationArea& content = shape.layout.content;
	int32 right = content.x + content.width;
	int32 bottom = content.y + content.height;
	// The strips never overlap, as the corners belong to the top and bottom ones. For content {5,
	// 25, 200, 100} in a buffer of 210 x 130 they are {0, 0, 210, 25}, {0, 25, 5, 100}, {205, 25,
	// 5, 100} and {0, 125, 210, 5}.
	DecorationArea all[] = {
		{0, 0, shape.width, content.y},
		{0, content.y, content.x, content.height},
		{right, content.y, shape.width - right, content.height},
		{0, bottom, shape.width, shape.height - bottom},
	};
	for (const DecorationArea& area : all) {
		if (area.width > 0 && area.height > 0)
			areas.push_back(area);
	}
	return areas;
}


void
keep_decoration(const uint32* buffer, const FrameShape& shape,
	std::vector<uint32>* decoration)
{
	decoration->clear();
	for (const DecorationArea& area : frame_areas(shape)) {
		for (int32 y = area.y; y < area.y + area.height; y++) {
			const uint32* row = buffer + (size_t)y * shape.width + area.x;
			decoration->insert(decoration->end(), row, row + area.width);
		}
	}
}


void
compose_frame(uint32* target, const FrameShape& shape,
	const std::vector<uint32>* decoration, const StagedPixels& pixels)
{
	if (decoration != NULL) {
		size_t next = 0;
		for (const DecorationArea& area : frame_areas(shape)) {
			for (int32 y = area.y; y < area.y + area.height; y++) {
				// Ends this area's rows when the kept pixels cannot fill the next one, so that
				// nothing is read past their end.
				if (next + area.width > decoration->size())
					break;
				memcpy(target + (size_t)y * shape.width + area.x,
					decoration->data() + next, (size_t)area.width * 4);
				next += area.width;
			}
		}
	}

	const DecorationArea& content = shape.layout.content;
	// The staged pixels may be smaller or larger than the content, as while a resize is under way;
	// only the part both have is copied. Without bits everything becomes background.
	int32 columns = pixels.bits != NULL ? std::min(pixels.width, content.width)
		: 0;
	int32 rows = pixels.bits != NULL ? std::min(pixels.height, content.height)
		: 0;
	uint32 background = pixels.background | 0xff000000;
	for (int32 y = 0; y < content.height; y++) {
		uint32* row = target + (size_t)(content.y + y) * shape.width
			+ content.x;
		int32 copied = y < rows ? columns : 0;
		if (copied > 0) {
			// Rows of the source are pixels.width apart, not columns, which is less when the
			// content is the narrower.
			const uint32* source = pixels.bits + (size_t)y * pixels.width;
			// Opaque whatever the kit's alpha says: its windows have no
			// holes.
			for (int32 x = 0; x < copied; x++)
				row[x] = source[x] | 0xff000000;
		}
		// With 180 staged columns for a content of 200, this fills columns 180 to 199; in rows
		// below the staged ones copied is 0 and it fills the whole row.
		std::fill(row + copied, row + content.width, background);
	}
}


PixelRect
frame_damage(const FrameShape& shape, const StagedPixels& pixels, bool all)
{
	PixelRect whole = {0, 0, shape.width, shape.height};
	if (all || pixels.all)
		return whole;
	const DecorationArea& content = shape.layout.content;
	PixelRect area = {content.x, content.y, content.width, content.height};
	// pixels.dirty counts from the content's corner, the damage from the buffer's: {10, 10, 50,
	// 20} with the content at 5, 25 becomes {15, 35, 50, 20}. The intersection then drops what
	// lies beyond the content.
	PixelRect dirty = {content.x + pixels.dirty.x, content.y + pixels.dirty.y,
		pixels.dirty.width, pixels.dirty.height};
	return dirty.Intersection(area);
}


std::string
protocol_text(const std::string& text, size_t limit)
{
	std::string result;
	const unsigned char* bytes = (const unsigned char*)text.data();
	size_t size = text.size();
	// i advances in the body, by one for a bad byte and by the whole length for a character, so
	// every pass that does not end the loop makes progress.
	for (size_t i = 0; i < size;) {
		size_t length = CharacterLength(bytes + i, size - i);
		if (length == 0) {
			if (result.size() + 1 > limit)
				break;
			result += bytes[i] == 0 ? ' ' : '?';
			i++;
			continue;
		}
		// A character that does not fit whole ends the text: with a limit of 4, "abc" followed by
		// a two-byte character gives "abc".
		if (result.size() + length > limit)
			break;
		result.append(text, i, length);
		i += length;
	}
	return result;
}


}	// namespace BPrivate
