// SPDX-License-Identifier: MIT
/*
 * The seam between the interface kit and its accessibility module
 * (lib/libbe/accessibility.so, beside the display modules), which speaks
 * ATK and, through atk-bridge, AT-SPI for it. The kit hands over the scenes
 * its windows describe for the displays (WindowScene.h) and carries out
 * what an assistive tool asks of an item; the module knows scenes and
 * tokens, never a view, and the kit knows nothing of ATK.
 *
 * Threads: the module runs only inside Run(), in the kit's "accessibility"
 * thread, and calls the host from there alone. What a tool asks of a view
 * the host carries out in the view's window's own thread and waits for it
 * (with a deadline); no window ever waits for this thread.
 *
 * A module shows one symbol, libbe_accessibility_module_factory(); like a
 * display module it calls nothing of the program (the host is reached
 * through its virtual functions) and carries its own C++ runtime.
 */
#ifndef _ACCESSIBILITY_MODULE_H
#define _ACCESSIBILITY_MODULE_H


#include <memory>
#include <string>
#include <vector>

#include <Rect.h>
#include <SupportDefs.h>

#include <DisplayBackend.h>
#include <WindowScene.h>


namespace BPrivate {


// What a tool may ask of an item, as the user would do it.
enum accessible_action {
	// What a click does: a check box toggles and reports it.
	kAccessibleClick = 1,
	// The value set and reported as the keyboard sets it (a slider's keys).
	kAccessibleSetValue,
	// The keyboard focus moves to it, its window comes forward.
	kAccessibleFocus,
	// The window comes forward (token 0: the window itself).
	kAccessibleActivate
};


// A window's scene as its window thread last described it.
struct AccessibleWindow {
	host_window_id		id = kNoHostWindow;
	WindowScene			scene;
};


// What the kit offers the module; called from the accessibility thread.
class AccessibilityHost {
public:
	// Becomes readable when there is news: TakeChanges() has something, or
	// the module is to end.
	virtual	int					WakeDescriptor() = 0;
	// The scenes that changed since the last call and the windows that
	// went away since (their last scene was handed over before). False
	// once the module is to return from Run(), the process being about to
	// end.
	virtual	bool				TakeChanges(
									std::vector<AccessibleWindow>& changed,
									std::vector<host_window_id>& removed) = 0;
	// Carries out the action on the item token of the window (0 for the
	// window itself) in the window's thread and waits for it. B_OK,
	// B_NOT_ALLOWED when the item cannot do it now (disabled, not
	// focusable, not such a control), B_NAME_NOT_FOUND when it is gone,
	// B_TIMED_OUT when the window did not get to it in time.
	virtual	status_t			Perform(host_window_id window, uint32 token,
									int32 action, int32 value) = 0;
	// Where the window's content is now, in device pixels, and whether it
	// is shown; false for no such window. Its position is the screen's
	// only where KnowsWindowPositions().
	virtual	bool				GetWindowFrame(host_window_id window,
									BRect* frame, bool* visible) = 0;
	virtual	bool				KnowsWindowPositions() = 0;
	// Device pixels per unit of the scenes.
	virtual	int32				Scale() = 0;
	// The name a tool lists the application by: the executable's.
	virtual	const char*			ApplicationName() = 0;

protected:
								~AccessibilityHost() = default;
};


// The module's side.
class AccessibilityBridge {
public:
	virtual						~AccessibilityBridge() = default;

	// Joins the accessibility bus and serves it until the host says to
	// end. B_OK then; B_ERROR at once when the bus cannot be joined, with
	// what went wrong in *detail.
	virtual	status_t			Run(std::string* detail) = 0;
};


typedef std::unique_ptr<AccessibilityBridge> (*accessibility_bridge_factory)(
	AccessibilityHost& host);
typedef accessibility_bridge_factory (*accessibility_module_entry)();

const char* const kAccessibilityModule = "accessibility.so";
const char* const kAccessibilityModuleEntry
	= "libbe_accessibility_module_factory";


}	// namespace BPrivate


// The module's entry: its factory.
extern "C" BPrivate::accessibility_bridge_factory
	libbe_accessibility_module_factory();


#endif	// _ACCESSIBILITY_MODULE_H
