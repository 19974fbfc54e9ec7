// SPDX-License-Identifier: MIT
/*
 * The "Toggle Keys" box: five modifier check boxes in two columns that
 * together stand for one modifier mask, and tell the box's owner each time
 * the user changes one of them.
 */
#ifndef MODIFIER_BOX_H
#define MODIFIER_BOX_H


#include <Box.h>
#include <Invoker.h>


class ModifierView;


struct ModifierEntry {
	uint32						mask;
	const char*					label;
};


class ModifierBox : public BInvoker, public BBox {
public:
								ModifierBox(BRect frame, const char* label,
									uint32 mask);
	virtual						~ModifierBox();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				AttachedToWindow();

			void				SetEnabled(bool enabled);
			void				SetDefaultModifierMask(uint32 mask);
			void				SetModifierMask(uint32 mask);
			uint32				GetModifierMask();

	static	constexpr int32		kModifierCount = 5;
	static	const ModifierEntry	ModifierList[kModifierCount];

private:
			ModifierView**		fViews;
			uint32				fDefaultMask;

public:
	// The window toggles the box by negating what it last set.
			bool				fBoxEnabled;
};


#endif	// MODIFIER_BOX_H
