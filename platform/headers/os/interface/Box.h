// SPDX-License-Identifier: MIT
/*
 * A view that groups other views inside a border, with an optional title
 * set into the top edge.
 */
#ifndef _BOX_H
#define _BOX_H


#include <string>

#include <View.h>


class BBox : public BView {
public:
								BBox(BRect frame, const char* name = NULL,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags = B_WILL_DRAW
										| B_FRAME_EVENTS | B_NAVIGABLE_JUMP,
									border_style border = B_FANCY_BORDER);
	virtual						~BBox();

	virtual	void				SetBorder(border_style border);
			border_style		Border() const;

			void				SetLabel(const char* label);
			const char*			Label() const;

	virtual	void				Draw(BRect updateRect);
	virtual	void				AttachedToWindow();
	virtual	void				FrameResized(float width, float height);
	virtual	void				MessageReceived(BMessage* message);

private:
			std::string			fLabel;
			bool				fHasLabel;
			border_style		fBorder;
};


#endif	// _BOX_H
