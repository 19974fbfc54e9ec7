// SPDX-License-Identifier: MIT
/*
 * The "Toggle Keys" box.
 */
#include "ModifierBox.h"

#include <Font.h>
#include <Message.h>

#include "MessageCodes.h"
#include "ModifierView.h"


// Screen order, not bit order: Control comes before Command.
const ModifierEntry ModifierBox::ModifierList[ModifierBox::kModifierCount] = {
	{ B_SHIFT_KEY, "Shift" },
	{ B_CONTROL_KEY, "Control" },
	{ B_COMMAND_KEY, "Command" },
	{ B_OPTION_KEY, "Option" },
	{ B_MENU_KEY, "Menu" }
};


ModifierBox::ModifierBox(BRect frame, const char* label, uint32 mask)
	:
	BInvoker(),
	BBox(frame, NULL, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER),
	fViews(NULL),
	fDefaultMask(0),
	fBoxEnabled(true)
		// The check boxes start enabled, so this is the truthful value
		// until the owner's first SetEnabled().
{
	if (label != NULL)
		SetLabel(label);

	float right = 0;
	fViews = new ModifierView*[kModifierCount];

	// The right column is placed from the widest label the left column
	// can have, not from the check boxes' real sizes.
	const float width = be_plain_font->StringWidth("Command") + 20;
	const BRect frames[kModifierCount] = {
		BRect(10, 15, width + 10, 15),
		BRect(10, 35, width + 10, 45),
		BRect(10, 55, width + 10, 65),
		BRect(width + 15, 15, width + 75, 15),
		BRect(width + 15, 35, width + 75, 45)
	};

	for (int32 i = 0; i < kModifierCount; i++) {
		fViews[i] = new ModifierView(frames[i], ModifierList[i].mask,
			ModifierList[i].label, (mask & ModifierList[i].mask) != 0,
			new BMessage(kMsgModifierChanged));
	}

	for (int32 i = 0; i < kModifierCount; i++) {
		fViews[i]->ResizeToPreferred();
		AddChild(fViews[i]);
		const BRect viewFrame = fViews[i]->Frame();
		if (!(right > viewFrame.right))
			right = viewFrame.right;
	}

	// Measured from "Menu", the lower box of the right column.
	ResizeTo(right + 10, fViews[kModifierCount - 1]->Frame().bottom + 30);
}


ModifierBox::~ModifierBox()
{
	// The check boxes themselves belong to the view tree.
	delete[] fViews;
}


void
ModifierBox::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgModifierChanged:
		{
			if (GetModifierMask() == 0) {
				// The user turned the last one off: fall back to the default
				// set before the owner reads the mask.
				for (int32 i = 0; i < kModifierCount; i++)
					fViews[i]->SetValue(fDefaultMask & ModifierList[i].mask);
			}
			InvokeNotify(Message(), B_CONTROL_INVOKED);
			break;
		}

		default:
			BBox::MessageReceived(message);
			break;
	}
}


void
ModifierBox::AttachedToWindow()
{
	// BBox's hook is left out on purpose: the box already carries the
	// panel colour from its construction, and its only job on attaching is
	// to route its check boxes' messages to itself.
	BHandler* handler = static_cast<BBox*>(this);
	for (int32 i = 0; i < kModifierCount; i++)
		fViews[i]->SetTarget(handler, NULL);
}


void
ModifierBox::SetEnabled(bool enabled)
{
	for (int32 i = 0; i < kModifierCount; i++)
		fViews[i]->SetEnabled(enabled);
	fBoxEnabled = enabled;
}


void
ModifierBox::SetDefaultModifierMask(uint32 mask)
{
	fDefaultMask = mask;
}


void
ModifierBox::SetModifierMask(uint32 mask)
{
	for (int32 i = 0; i < kModifierCount; i++)
		fViews[i]->SetValue(mask & ModifierList[i].mask);
}


uint32
ModifierBox::GetModifierMask()
{
	uint32 mask = 0;
	for (int32 i = 0; i < kModifierCount; i++)
		mask |= fViews[i]->GetMask();
	return mask;
}
