// SPDX-License-Identifier: MIT
/*
 * An axis-aligned rectangle in float pixels. Integer coordinates lie on
 * pixel centres, so a rectangle covers its edges: (0, 0, 3, 3) is 4 by 4
 * pixels although its Width() is 3.
 */
#ifndef _RECT_H
#define _RECT_H


#include <math.h>

#include <Point.h>


// Four plain public floats that nothing keeps in order: a constructor, Set() or a corner setter
// stores what it is given, so a rectangle may be turned inside out. IsValid() is the test for
// that.
class BRect {
public:
	float				left;
	float				top;
	float				right;
	float				bottom;

	// The default rectangle is invalid, so that the first union with it
	// does not drag the origin in.
						BRect()
							: left(0.0f), top(0.0f), right(-1.0f), bottom(-1.0f) {}
						BRect(const BRect& other)
							: left(other.left), top(other.top), right(other.right),
							  bottom(other.bottom) {}
						BRect(float l, float t, float r, float b)
							: left(l), top(t), right(r), bottom(b) {}
						// The corners are not sorted. BPoint(5, 5) with BPoint(0, 0) gives left 5
						// and right 0, which IsValid() rejects.
						BRect(BPoint leftTop, BPoint rightBottom)
							: left(leftTop.x), top(leftTop.y),
							  right(rightBottom.x), bottom(rightBottom.y) {}

			BRect&		operator=(const BRect& other)
							{
								left = other.left;
								top = other.top;
								right = other.right;
								bottom = other.bottom;
								return *this;
							}

			void		Set(float l, float t, float r, float b)
							{ left = l; top = t; right = r; bottom = b; }

			BPoint		LeftTop() const { return BPoint(left, top); }
			BPoint		RightBottom() const { return BPoint(right, bottom); }
			BPoint		LeftBottom() const { return BPoint(left, bottom); }
			BPoint		RightTop() const { return BPoint(right, top); }

			// These move two sides only: the rectangle changes size.
			void		SetLeftTop(BPoint point)
							{ left = point.x; top = point.y; }
			void		SetRightBottom(BPoint point)
							{ right = point.x; bottom = point.y; }
			void		SetLeftBottom(BPoint point)
							{ left = point.x; bottom = point.y; }
			void		SetRightTop(BPoint point)
							{ right = point.x; top = point.y; }

			void		InsetBy(float dx, float dy);
			void		InsetBy(BPoint delta) { InsetBy(delta.x, delta.y); }
			void		OffsetBy(float dx, float dy);
			void		OffsetBy(BPoint delta) { OffsetBy(delta.x, delta.y); }
			void		OffsetTo(float x, float y);
			void		OffsetTo(BPoint point) { OffsetTo(point.x, point.y); }

			// The Self forms change this rectangle and return a reference, so calls can be
			// chained; the Copy forms are const and return the changed rectangle by value.
			BRect&		InsetBySelf(float dx, float dy);
			BRect&		InsetBySelf(BPoint delta);
			BRect		InsetByCopy(float dx, float dy) const;
			BRect		InsetByCopy(BPoint delta) const;
			BRect&		OffsetBySelf(float dx, float dy);
			BRect&		OffsetBySelf(BPoint delta);
			BRect		OffsetByCopy(float dx, float dy) const;
			BRect		OffsetByCopy(BPoint delta) const;
			BRect&		OffsetToSelf(float x, float y);
			BRect&		OffsetToSelf(BPoint point);
			BRect		OffsetToCopy(float x, float y) const;
			BRect		OffsetToCopy(BPoint point) const;

			// The distance between the sides, one less than the pixels covered for whole
			// coordinates; the default rectangle gives -1.
			float		Width() const { return right - left; }
			float		Height() const { return bottom - top; }
			// Rounded up, so sides at 0 and 2.5 give 3. It is still a distance, not a pixel count:
			// 0 and 3 also give 3, for four columns.
			int32		IntegerWidth() const
							{ return (int32)ceilf(right - left); }
			int32		IntegerHeight() const
							{ return (int32)ceilf(bottom - top); }

			// Equal sides pass: (2, 2, 2, 2) is a single pixel with Width() 0. A NaN side fails,
			// since comparisons with it are false.
			bool		IsValid() const
							{ return left <= right && top <= bottom; }
			bool		Contains(BPoint point) const;
			bool		Contains(BRect other) const;
			bool		Intersects(BRect other) const;

			BRect		operator&(BRect other) const;
			BRect		operator|(BRect other) const;

			bool		operator==(BRect other) const;
			bool		operator!=(BRect other) const;

			void		PrintToStream() const;
};


#endif	// _RECT_H
