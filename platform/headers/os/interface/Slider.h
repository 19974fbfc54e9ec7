// SPDX-License-Identifier: MIT
/*
 * A horizontal control that picks an integer between two limits with a
 * thumb on a bar, by mouse or by keys.
 */
#ifndef _SLIDER_H
#define _SLIDER_H


#include <memory>
#include <string>

#include <Control.h>


// The values are bits: top 1 and bottom 2 combine to both, 3. Left and right reuse the numbers of
// top and bottom, so a stored value cannot tell the two pairs apart.
enum hash_mark_location {
	B_HASH_MARKS_NONE = 0,
	B_HASH_MARKS_TOP = 1,
	B_HASH_MARKS_LEFT = 1,
	B_HASH_MARKS_BOTTOM = 2,
	B_HASH_MARKS_RIGHT = 2,
	B_HASH_MARKS_BOTH = 3
};

enum thumb_style {
	B_BLOCK_THUMB,
	B_TRIANGLE_THUMB
};


class BSlider : public BControl {
public:
								// B_FRAME_EVENTS asks for the FrameResized() hook that this class
								// overrides, so flags passed in place of the default need it too.
								BSlider(BRect frame, const char* name,
									const char* label, BMessage* message,
									int32 minValue, int32 maxValue,
									thumb_style thumbType = B_BLOCK_THUMB,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags = B_FRAME_EVENTS
										| B_WILL_DRAW | B_NAVIGABLE);
	virtual						~BSlider();

	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseUp(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragMessage);
	virtual	void				KeyDown(const char* bytes, int32 numBytes);
	virtual	void				FrameResized(float width, float height);

	virtual	void				SetLabel(const char* label);
	virtual	void				SetLimitLabels(const char* minLabel,
									const char* maxLabel);
			const char*			MinLimitLabel() const;
			const char*			MaxLimitLabel() const;

	virtual	void				SetValue(int32 value);
	virtual	int32				ValueForPoint(BPoint where) const;
	virtual	void				SetPosition(float position);
			float				Position() const;
			void				GetLimits(int32* _minimum,
									int32* _maximum) const;

	virtual	void				SetModificationMessage(BMessage* message);
			BMessage*			ModificationMessage() const;

	virtual	void				SetKeyIncrementValue(int32 value);
			int32				KeyIncrementValue() const;

	virtual	void				SetHashMarkCount(int32 count);
			int32				HashMarkCount() const;

	virtual	void				SetHashMarks(hash_mark_location where);
			hash_mark_location	HashMarks() const;

	virtual	void				SetStyle(thumb_style style);
			thumb_style			Style() const;

	virtual	void				SetBarColor(rgb_color color);
			rgb_color			BarColor() const;
	virtual	void				UseFillColor(bool useFill,
									const rgb_color* color = NULL);
			bool				FillColor(rgb_color* _color) const;

			float				BarThickness() const;

	// Virtual, so a subclass can place the parts elsewhere; const, so working out a frame does not
	// alter the slider's own fields.
	virtual	BRect				BarFrame() const;
	virtual	BRect				HashMarksFrame() const;
	virtual	BRect				ThumbFrame() const;

	virtual	void				GetPreferredSize(float* _width, float* _height);

private:
			float				_TextHeight() const;
			bool				_HasTopRow() const;
			float				_MinPosition() const;
			float				_MaxPosition() const;
			float				_MinimumWidth() const;
			bool				_StepTo(int32 value);

			// The span between two int32 limits may not fit in an int32: -2000000000 to 2000000000
			// is 4000000000, above 2147483647.
			int32				fMinValue;
			int32				fMaxValue;
			std::string			fMinLimitLabel;
			std::string			fMaxLimitLabel;
			// A std::string cannot hold NULL, so these flags let a label that was never set differ
			// from an empty one.
			bool				fHasMinLimitLabel;
			bool				fHasMaxLimitLabel;
			// Owned here: the message is deleted when another replaces it or the slider goes away.
			std::unique_ptr<BMessage> fModificationMessage;
			int32				fKeyIncrement;
			int32				fHashMarkCount;
			hash_mark_location	fHashMarks;
			thumb_style			fStyle;
			rgb_color			fBarColor;
			rgb_color			fFillColor;
			// Any rgb_color value may be a real colour, so whether to fill needs its own flag
			// rather than a reserved colour.
			bool				fUseFillColor;
			// The value when the button went down: the release reports
			// only a real change.
			int32				fValueAtMouseDown;
};


#endif	// _SLIDER_H
