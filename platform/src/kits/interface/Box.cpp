// SPDX-License-Identifier: MIT
/*
 * BBox: a border around a group of views, titled in the bold font.
 */
#include <Box.h>

#include <Font.h>
#include <Window.h>

#include <ControlLook.h>
#include <LookCanvas.h>
#include <ViewPrivate.h>


namespace {


void
DescribeBox(const BView* view, BPrivate::SceneItem& item)
{
	const BBox* box = static_cast<const BBox*>(view);
	item.kind = BPrivate::kSceneBox;
	item.label = box->Label() != NULL ? box->Label() : "";
}


}	// namespace


BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
	border_style border)
	:
	BView(frame, name, resizingMode, flags),
	fHasLabel(false),
	fBorder(border)
{
	BPrivate::ViewPrivate::SetDescriber(this, DescribeBox);
	// Panel grey from the start, so that a box looks right even when a
	// subclass skips the attach hook that adopts the parent's colours.
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	SetLowColor(ui_color(B_PANEL_BACKGROUND_COLOR));
}


BBox::~BBox()
{
}


void
BBox::SetBorder(border_style border)
{
	if (border == fBorder)
		return;

	fBorder = border;
	if (Window() != NULL)
		Invalidate();
}


border_style
BBox::Border() const
{
	return fBorder;
}


void
BBox::SetLabel(const char* label)
{
	fHasLabel = label != NULL;
	fLabel = label != NULL ? label : "";
	if (Window() != NULL)
		Invalidate();
}


const char*
BBox::Label() const
{
	return fHasLabel ? fLabel.c_str() : NULL;
}


// #pragma mark - Hooks


void
BBox::Draw(BRect updateRect)
{
	(void)updateRect;
	BPrivate::ViewCanvas canvas(*this);
	BPrivate::ControlLook::Default().DrawBox(canvas, Bounds(), fBorder,
		Label(), *be_bold_font, ViewColor(), 0);
}


void
BBox::AttachedToWindow()
{
	if (Parent() != NULL) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	}
	BView::AttachedToWindow();
}


void
BBox::FrameResized(float width, float height)
{
	// The border runs along every edge, so all of it moves.
	BView::FrameResized(width, height);
	Invalidate();
}


void
BBox::MessageReceived(BMessage* message)
{
	BView::MessageReceived(message);
}
