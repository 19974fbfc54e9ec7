// SPDX-License-Identifier: MIT
/*
 * The base of every control: a view that carries a label, an int32 value
 * and an enabled state, and that reports changes through its invoker side.
 */
#ifndef _CONTROL_H
#define _CONTROL_H


#include <string>

#include <InterfaceDefs.h>
#include <Invoker.h>
#include <View.h>


// Values of a two-state control.
enum {
	B_CONTROL_OFF = 0,
	B_CONTROL_ON = 1
};


class BControl : public BView, public BInvoker {
public:
								BControl(BRect frame, const char* name,
									const char* label, BMessage* message,
									uint32 resizingMode, uint32 flags);
	virtual						~BControl();

								BControl(const BControl&) = delete;
			BControl&			operator=(const BControl&) = delete;

	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				MessageReceived(BMessage* message);
	virtual	void				MakeFocus(bool focused = true);
	virtual	void				KeyDown(const char* bytes, int32 numBytes);
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseUp(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragMessage);
	virtual	void				WindowActivated(bool active);

	virtual	void				SetLabel(const char* label);
			const char*			Label() const;

	virtual	void				SetValue(int32 value);
			int32				Value() const;

	virtual	void				SetEnabled(bool enabled);
			bool				IsEnabled() const;

	virtual	void				GetPreferredSize(float* _width, float* _height);
	virtual	void				ResizeToPreferred();

	virtual	status_t			Invoke(BMessage* message = NULL);

protected:
			bool				IsFocusChanging() const;
			bool				IsTracking() const;
			void				SetTracking(bool tracking);

			// For subclasses that redraw themselves around the change.
			void				SetValueNoUpdate(int32 value);

private:
			std::string			fLabel;
			bool				fHasLabel;
			int32				fValue;
			bool				fEnabled;
			bool				fFocusChanging;
			bool				fTracking;
			// Whether B_NAVIGABLE was set when the control was disabled, so
			// that enabling gives back only what disabling took away.
			bool				fWasNavigable;
};


#endif	// _CONTROL_H
