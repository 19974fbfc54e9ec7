// SPDX-License-Identifier: MIT
/*
 * BRect: the members that are not inline.
 */
#include <Rect.h>

#include <stdio.h>


// Implements rectangle arithmetic on four inclusive edges. InsetBy, OffsetBy and OffsetTo do the
// actual work in place; the Self forms call them and return the rectangle for chaining, while the
// Copy forms apply them to a copy and leave the original alone. The tests and set operations
// compare edges directly, without sorting them first.
void
BRect::InsetBy(float dx, float dy)
{
	left += dx;
	right -= dx;
	top += dy;
	bottom -= dy;
}


void
BRect::OffsetBy(float dx, float dy)
{
	left += dx;
	right += dx;
	top += dy;
	bottom += dy;
}


void
BRect::OffsetTo(float x, float y)
{
	// The far edges come first because Width() and Height() depend on the old left and top. Moving
	// a rectangle from 10..30 to x = 50 gives right = 50 + 20 = 70.
	right = x + Width();
	bottom = y + Height();
	left = x;
	top = y;
}


// #pragma mark - Self and Copy forms


BRect&
BRect::InsetBySelf(float dx, float dy)
{
	InsetBy(dx, dy);
	return *this;
}


BRect&
BRect::InsetBySelf(BPoint delta)
{
	return InsetBySelf(delta.x, delta.y);
}


BRect
BRect::InsetByCopy(float dx, float dy) const
{
	BRect copy(*this);
	copy.InsetBy(dx, dy);
	return copy;
}


BRect
BRect::InsetByCopy(BPoint delta) const
{
	return InsetByCopy(delta.x, delta.y);
}


BRect&
BRect::OffsetBySelf(float dx, float dy)
{
	OffsetBy(dx, dy);
	return *this;
}


BRect&
BRect::OffsetBySelf(BPoint delta)
{
	return OffsetBySelf(delta.x, delta.y);
}


BRect
BRect::OffsetByCopy(float dx, float dy) const
{
	BRect copy(*this);
	copy.OffsetBy(dx, dy);
	return copy;
}


BRect
BRect::OffsetByCopy(BPoint delta) const
{
	return OffsetByCopy(delta.x, delta.y);
}


BRect&
BRect::OffsetToSelf(float x, float y)
{
	OffsetTo(x, y);
	return *this;
}


BRect&
BRect::OffsetToSelf(BPoint point)
{
	return OffsetToSelf(point.x, point.y);
}


BRect
BRect::OffsetToCopy(float x, float y) const
{
	BRect copy(*this);
	copy.OffsetTo(x, y);
	return copy;
}


BRect
BRect::OffsetToCopy(BPoint point) const
{
	return OffsetToCopy(point.x, point.y);
}


// #pragma mark - Tests and set operations


bool
BRect::Contains(BPoint point) const
{
	// All four edges belong to the rectangle, so a point exactly on right or bottom is inside.
	return point.x >= left && point.x <= right
		&& point.y >= top && point.y <= bottom;
}


bool
BRect::Contains(BRect other) const
{
	return other.left >= left && other.right <= right
		&& other.top >= top && other.bottom <= bottom;
}


bool
BRect::Intersects(BRect other) const
{
	// An invalid rectangle covers no pixel, so it meets nothing.
	if (!IsValid() || !other.IsValid())
		return false;

	// Sharing one edge value is enough: 0..10 and 10..20 intersect.
	return other.left <= right && other.right >= left
		&& other.top <= bottom && other.bottom >= top;
}


BRect
BRect::operator&(BRect other) const
{
	// Disjoint rectangles give crossed edges: 0..10 and 20..30 yield left 20 and right 10, so
	// callers should test IsValid().
	return BRect(max_c(left, other.left), max_c(top, other.top),
		min_c(right, other.right), min_c(bottom, other.bottom));
}


BRect
BRect::operator|(BRect other) const
{
	// The smallest rectangle around both, including any gap between them.
	return BRect(min_c(left, other.left), min_c(top, other.top),
		max_c(right, other.right), max_c(bottom, other.bottom));
}


bool
BRect::operator==(BRect other) const
{
	// An exact float comparison, with no tolerance for rounding.
	return left == other.left && top == other.top && right == other.right
		&& bottom == other.bottom;
}


bool
BRect::operator!=(BRect other) const
{
	return !(*this == other);
}


void
BRect::PrintToStream() const
{
	printf("BRect(l:%.1f, t:%.1f, r:%.1f, b:%.1f)\n", left, top, right, bottom);
}
