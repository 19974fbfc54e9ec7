// SPDX-License-Identifier: MIT
/*
 * The ATK objects of the module: the application (the root), a frame per
 * window, and an object per item of its scene. They hold no state of their
 * own beyond which item of which window they stand for: everything a tool
 * reads is looked up in the bridge's trees when it asks, so an object
 * whose item has gone reads as defunct.
 *
 * One type per set of interfaces a kind of item offers: every object is an
 * AtkComponent (extents, hit testing, grab focus); a frame is also an
 * AtkWindow, a check box (or another control that toggles) an AtkAction
 * with "click", a slider an AtkValue.
 */
#ifndef _ATK_OBJECTS_H
#define _ATK_OBJECTS_H


#include <atk/atk.h>

#include <DisplayBackend.h>


namespace BPrivate {


class AtkBridge;


struct LibbeAccessible {
	AtkObject			parent;
	AtkBridge*			bridge;
	host_window_id		window;
	// 0 for the window's frame.
	uint32				token;
};


GType			libbe_application_get_type();
// Boxes and items without actions or values.
GType			libbe_accessible_get_type();
GType			libbe_frame_get_type();
GType			libbe_action_get_type();
GType			libbe_value_get_type();

// A new object of that type with one reference, the caller's.
AtkObject*		libbe_accessible_new(GType type, AtkBridge* bridge,
					host_window_id window, uint32 token, AtkRole role);
AtkObject*		libbe_application_new(AtkBridge* bridge);


}	// namespace BPrivate


#endif	// _ATK_OBJECTS_H
