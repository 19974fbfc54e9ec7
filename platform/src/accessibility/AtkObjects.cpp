// SPDX-License-Identifier: MIT
/*
 * The module's ATK objects: GObject types whose functions look the item
 * up in the bridge's trees each time a tool asks.
 */
#define ATK_DISABLE_DEPRECATION_WARNINGS
#include "AtkObjects.h"

#include <math.h>
#include <string.h>

#include <DisplayScale.h>

#include "AtkBridge.h"


namespace BPrivate {


namespace {


// Adds nothing to ATK's class, yet GObject needs its size at registration. The frame, action and
// value types register with the same size, so a field added here reaches them all.
struct LibbeAccessibleClass {
	AtkObjectClass		parent;
};


// The AtkObject must stay the first member: GObject and the casts below treat a pointer to it and
// a pointer to the whole struct as the same address.
struct LibbeApplication {
	AtkObject			parent;
	AtkBridge*			bridge;
};


struct LibbeApplicationClass {
	AtkObjectClass		parent;
};


// An unchecked cast. It holds for the item type and the three types derived from it, which all use
// this one struct; the application object has its own layout and must not be passed here.
LibbeAccessible*
Self(gpointer object)
{
	return (LibbeAccessible*)object;
}


// Looked up again at each call and never stored in the object. Without a bridge there is no tree,
// and the object then reads as one whose window has gone.
const SceneTree*
TreeOf(LibbeAccessible* self)
{
	return self->bridge != NULL ? self->bridge->TreeOf(self->window) : NULL;
}


// NULL for the frame, and for an item that has gone.
const AccessibleItem*
ItemOf(LibbeAccessible* self)
{
	const SceneTree* tree = TreeOf(self);
	return tree != NULL && self->token != 0 ? tree->Find(self->token) : NULL;
}


// A frame exists as long as the bridge has a tree for its window; an item also needs its token in
// that tree. An object that a tool still holds can therefore fail this at any later call.
bool
Exists(LibbeAccessible* self)
{
	return self->token == 0 ? TreeOf(self) != NULL : ItemOf(self) != NULL;
}


// Token 0 goes to the host as it is and means the window itself. Exists() comes first because it
// also proves that there is a bridge to reach the host through.
status_t
Perform(LibbeAccessible* self, int32 action, int32 value = 0)
{
	if (!Exists(self))
		return B_NAME_NOT_FOUND;
	return self->bridge->Host().Perform(self->window, self->token, action,
		value);
}


// #pragma mark - AtkObject


const gchar*
AccessibleName(AtkObject* object)
{
	// The text returned belongs to the tree and not to the caller, so it lasts only as long as
	// that tree's string. What has gone gives an empty string and not NULL.
	LibbeAccessible* self = Self(object);
	const SceneTree* tree = TreeOf(self);
	if (self->token == 0)
		return tree != NULL ? tree->Title().c_str() : "";
	const AccessibleItem* item = ItemOf(self);
	return item != NULL ? item->name.c_str() : "";
}


const gchar*
AccessibleDescription(AtkObject* object)
{
	const AccessibleItem* item = ItemOf(Self(object));
	return item != NULL ? item->description.c_str() : "";
}


// Goes one step up: from an item to the item it lies in, from a topmost item (parent 0) to the
// frame, and from a frame to the application. The result carries no reference for the caller, as
// ATK expects of get_parent.
AtkObject*
AccessibleParent(AtkObject* object)
{
	LibbeAccessible* self = Self(object);
	if (self->bridge == NULL)
		return NULL;
	if (self->token == 0)
		return self->bridge->Root();
	const AccessibleItem* item = ItemOf(self);
	return item != NULL ? self->bridge->ObjectFor(self->window, item->parent)
		: NULL;
}


gint
AccessibleChildCount(AtkObject* object)
{
	LibbeAccessible* self = Self(object);
	const SceneTree* tree = TreeOf(self);
	if (tree == NULL || !Exists(self))
		return 0;
	// ChildrenOf(0) gives the window's topmost items, so frames and items share this path.
	return (gint)tree->ChildrenOf(self->token).size();
}


// Children are counted in reading order, the same order AccessibleIndex() answers in. Unlike
// get_parent, ATK's ref_child hands the caller a reference, hence the g_object_ref() on what the
// bridge returns.
AtkObject*
AccessibleChild(AtkObject* object, gint index)
{
	LibbeAccessible* self = Self(object);
	const SceneTree* tree = TreeOf(self);
	if (tree == NULL || !Exists(self))
		return NULL;
	const std::vector<uint32>& children = tree->ChildrenOf(self->token);
	if (index < 0 || (size_t)index >= children.size())
		return NULL;
	AtkObject* child = self->bridge->ObjectFor(self->window, children[index]);
	return child != NULL ? (AtkObject*)g_object_ref(child) : NULL;
}


gint
AccessibleIndex(AtkObject* object)
{
	LibbeAccessible* self = Self(object);
	if (self->bridge == NULL)
		return -1;
	// A frame's index is its place among the application's windows, which the bridge knows; an
	// item's is its place among its siblings, which the tree knows.
	if (self->token == 0)
		return self->bridge->IndexOfWindow(self->window);
	const SceneTree* tree = TreeOf(self);
	return tree != NULL ? tree->IndexOf(self->token) : -1;
}


// Returns a new set that the caller owns. An object that has gone gets DEFUNCT and no other state,
// and leaves before the bridge or the item is used.
AtkStateSet*
AccessibleStates(AtkObject* object)
{
	LibbeAccessible* self = Self(object);
	AtkStateSet* states = atk_state_set_new();
	if (!Exists(self)) {
		atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
		return states;
	}
	BRect frame;
	bool shown = false;
	self->bridge->Host().GetWindowFrame(self->window, &frame, &shown);

	if (self->token == 0) {
		if (shown) {
			atk_state_set_add_state(states, ATK_STATE_VISIBLE);
			atk_state_set_add_state(states, ATK_STATE_SHOWING);
		}
		atk_state_set_add_state(states, ATK_STATE_ENABLED);
		atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
		if (TreeOf(self)->Active())
			atk_state_set_add_state(states, ATK_STATE_ACTIVE);
		return states;
	}

	const AccessibleItem* item = ItemOf(self);
	// A scene holds only the views that are shown in their window.
	atk_state_set_add_state(states, ATK_STATE_VISIBLE);
	// VISIBLE and SHOWING differ here: an item in a window that is not shown keeps VISIBLE but
	// loses SHOWING, while its frame loses both.
	if (shown)
		atk_state_set_add_state(states, ATK_STATE_SHOWING);
	if (item->enabled) {
		atk_state_set_add_state(states, ATK_STATE_ENABLED);
		atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
	}
	if (item->focusable)
		atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
	// The tree sets focused only for an active window, so a frame without ACTIVE has no item with
	// FOCUSED.
	if (item->focused)
		atk_state_set_add_state(states, ATK_STATE_FOCUSED);
	if (item->kind == kSceneCheckBox) {
		atk_state_set_add_state(states, ATK_STATE_CHECKABLE);
		if (item->checked)
			atk_state_set_add_state(states, ATK_STATE_CHECKED);
	}
	if (item->kind == kSceneSlider)
		atk_state_set_add_state(states, ATK_STATE_HORIZONTAL);
	return states;
}


// Runs for the item type alone. The frame, action and value types pass no class function of their
// own and inherit these, since GObject copies the parent's class into a derived one.
void
AccessibleClassInit(gpointer klass, gpointer /*data*/)
{
	AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
	atk->get_name = AccessibleName;
	atk->get_description = AccessibleDescription;
	atk->get_parent = AccessibleParent;
	atk->get_n_children = AccessibleChildCount;
	atk->ref_child = AccessibleChild;
	atk->get_index_in_parent = AccessibleIndex;
	atk->ref_state_set = AccessibleStates;
}


// #pragma mark - AtkComponent


// The window's content in device pixels, where a tool puts it: on the
// screen where the display knows positions, else at the window's corner.
bool
WindowFrame(LibbeAccessible* self, BRect* frame, BPoint* screenCorner)
{
	bool shown;
	AccessibilityHost& host = self->bridge->Host();
	if (!Exists(self) || !host.GetWindowFrame(self->window, frame, &shown))
		return false;
	*screenCorner = host.KnowsWindowPositions() ? frame->LeftTop()
		: BPoint(0, 0);
	return true;
}


// The item's frame in the window's device pixels; the frame's own for 0.
BRect
DeviceFrame(LibbeAccessible* self, uint32 token, const BRect& window)
{
	// BRect edges are inclusive: a window 800 pixels wide has Width() 799, and this gives it the
	// frame 0 to 799. An item that is not in the tree gives an invalid rectangle, which
	// ComponentExtents() tests for.
	if (token == 0)
		return BRect(0, 0, window.Width(), window.Height());
	const AccessibleItem* item = TreeOf(self)->Find(token);
	return item != NULL
		? scale_to_device(item->frame, self->bridge->Host().Scale()) : BRect();
}


// Where (0, 0) of coordinates of that type lies in the window's device
// pixels.
BPoint
OriginOf(LibbeAccessible* self, AtkCoordType type, const BRect& window,
	BPoint screenCorner)
{
	// Callers subtract this origin to go from window pixels to the asked coordinates and add it to
	// go back. With the window's corner at (100, 50) the screen origin is (-100, -50): an item at
	// x 10 is told as 10 + 100 = 110, and a point at 110 comes back as 10.
	switch (type) {
		case ATK_XY_WINDOW:
			return BPoint(0, 0);
		case ATK_XY_PARENT:
		{
			const AccessibleItem* item = ItemOf(self);
			// Measured from the parent item's corner. A topmost item has the window's content as
			// its parent, whose corner is (0, 0) already.
			if (item != NULL && item->parent != 0)
				return DeviceFrame(self, item->parent, window).LeftTop();
			if (item != NULL)
				return BPoint(0, 0);
			// The frame's parent is the application, which is the screen.
			return BPoint(-screenCorner.x, -screenCorner.y);
		}
		case ATK_XY_SCREEN:
		default:
			return BPoint(-screenCorner.x, -screenCorner.y);
	}
}


// All four results are -1 until everything is known, so a failure at any step leaves that answer.
// The width and height add 1 for the inclusive edges: 10 to 29 is 20 pixels.
void
ComponentExtents(AtkComponent* component, gint* x, gint* y, gint* width,
	gint* height, AtkCoordType type)
{
	LibbeAccessible* self = Self(component);
	*x = *y = *width = *height = -1;
	BRect window;
	BPoint corner;
	if (!WindowFrame(self, &window, &corner))
		return;
	BRect frame = DeviceFrame(self, self->token, window);
	if (!frame.IsValid())
		return;
	BPoint origin = OriginOf(self, type, window, corner);
	*x = (gint)(frame.left - origin.x);
	*y = (gint)(frame.top - origin.y);
	*width = (gint)(frame.Width() + 1);
	*height = (gint)(frame.Height() + 1);
}


gboolean
ComponentContains(AtkComponent* component, gint x, gint y, AtkCoordType type)
{
	gint left, top, width, height;
	ComponentExtents(component, &left, &top, &width, &height, type);
	// The right and bottom edges are outside: left 10 and width 20 hold x 10 to 29. Extents that
	// could not be had are -1 wide, so the first tests turn them down.
	return width > 0 && height > 0 && x >= left && x < left + width
		&& y >= top && y < top + height;
}


AtkObject*
ComponentChildAt(AtkComponent* component, gint x, gint y, AtkCoordType type)
{
	LibbeAccessible* self = Self(component);
	BRect window;
	BPoint corner;
	if (!WindowFrame(self, &window, &corner))
		return NULL;
	// The point on the window's device pixels, then in its units.
	BPoint origin = OriginOf(self, type, window, corner);
	// Item frames are in the window's units, so the device point is divided by the scale. floorf()
	// rounds down on both sides of zero: at scale 2, x 5 becomes 2, and x -1 becomes -1 and not 0,
	// which would land inside the window.
	int32 scale = self->bridge->Host().Scale();
	BPoint point(floorf((x + origin.x) / scale), floorf((y + origin.y) / scale));
	// Looks at direct children only and does not go deeper; a tool asks the child it gets for the
	// next level. A point that no child holds gives NULL, even where it lies on this object.
	uint32 child = TreeOf(self)->ChildAt(self->token, point);
	AtkObject* found = child != 0
		? self->bridge->ObjectFor(self->window, child) : NULL;
	return found != NULL ? (AtkObject*)g_object_ref(found) : NULL;
}


// A window cannot take the focus as an item does, so a frame asks the host to activate it. TRUE
// says that the host took the request.
gboolean
ComponentGrabFocus(AtkComponent* component)
{
	LibbeAccessible* self = Self(component);
	return Perform(self, self->token == 0 ? kAccessibleActivate
		: kAccessibleFocus) == B_OK;
}


AtkLayer
ComponentLayer(AtkComponent* component)
{
	return Self(component)->token == 0 ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}


void
ComponentInit(gpointer table, gpointer /*data*/)
{
	AtkComponentIface* component = (AtkComponentIface*)table;
	component->get_extents = ComponentExtents;
	component->contains = ComponentContains;
	component->ref_accessible_at_point = ComponentChildAt;
	component->grab_focus = ComponentGrabFocus;
	component->get_layer = ComponentLayer;
}


// #pragma mark - AtkAction


const char* const kClick = "click";


gint
ActionCount(AtkAction* /*action*/)
{
	return 1;
}


// Index 0 is the one action there is; another index is refused before the host is asked, and an
// item that has gone fails in Perform().
gboolean
ActionDo(AtkAction* action, gint index)
{
	return index == 0 && Perform(Self(action), kAccessibleClick) == B_OK;
}


const gchar*
ActionName(AtkAction* /*action*/, gint index)
{
	return index == 0 ? kClick : NULL;
}


const gchar*
ActionDescription(AtkAction* /*action*/, gint index)
{
	return index == 0 ? "Clicks it, as the pointer would" : NULL;
}


void
ActionInit(gpointer table, gpointer /*data*/)
{
	AtkActionIface* action = (AtkActionIface*)table;
	action->get_n_actions = ActionCount;
	action->do_action = ActionDo;
	action->get_name = ActionName;
	action->get_localized_name = ActionName;
	action->get_description = ActionDescription;
}


// #pragma mark - AtkValue


void
SetDouble(GValue* value, double number)
{
	// g_value_init() takes only a zero-filled GValue, so whatever the storage held has to be
	// cleared first.
	memset(value, 0, sizeof(*value));
	g_value_init(value, G_TYPE_DOUBLE);
	g_value_set_double(value, number);
}


// The current value, the limits and the increment alike: one field of
// the item each.
template<int32 AccessibleItem::*Field>
void
ValueOf(AtkValue* object, GValue* value)
{
	const AccessibleItem* item = ItemOf(Self(object));
	SetDouble(value, item != NULL ? item->*Field : 0);
}


bool
SetTo(AtkValue* object, double value)
{
	// The range is tested before the cast, as a double beyond int32 has no defined conversion. NaN
	// compares false with both limits and would pass them, hence isfinite(). lround() takes halves
	// away from zero: 2.5 is set as 3, -2.5 as -3.
	if (!isfinite(value) || value < INT32_MIN || value > INT32_MAX)
		return false;
	return Perform(Self(object), kAccessibleSetValue, (int32)lround(value))
		== B_OK;
}


gboolean
ValueSetCurrent(AtkValue* object, const GValue* value)
{
	// Only doubles and ints are taken; a GValue of another type is refused and nothing is
	// converted.
	if (G_VALUE_HOLDS_DOUBLE(value))
		return SetTo(object, g_value_get_double(value));
	if (G_VALUE_HOLDS_INT(value))
		return SetTo(object, g_value_get_int(value));
	return FALSE;
}


void
ValueAndText(AtkValue* object, gdouble* value, gchar** text)
{
	const AccessibleItem* item = ItemOf(Self(object));
	if (value != NULL)
		*value = item != NULL ? item->value : 0;
	// The value has no wording of its own, and NULL tells the caller so. Either pointer may be
	// NULL when the caller wants just the other.
	if (text != NULL)
		*text = NULL;
}


// The range is newly made and the caller's to free; its NULL description means that the limits
// have no text.
AtkRange*
ValueRange(AtkValue* object)
{
	const AccessibleItem* item = ItemOf(Self(object));
	return item != NULL ? atk_range_new(item->minimum, item->maximum, NULL)
		: NULL;
}


gdouble
ValueStep(AtkValue* object)
{
	const AccessibleItem* item = ItemOf(Self(object));
	return item != NULL ? item->step : 0;
}


void
ValueSet(AtkValue* object, const gdouble value)
{
	SetTo(object, value);
}


void
ValueInit(gpointer table, gpointer /*data*/)
{
	AtkValueIface* value = (AtkValueIface*)table;
	// Both generations of the interface are filled in, the GValue functions and the later
	// plain-double ones. They read the same fields and set through SetTo(), so a tool gets the
	// same numbers from either.
	value->get_current_value = ValueOf<&AccessibleItem::value>;
	value->get_minimum_value = ValueOf<&AccessibleItem::minimum>;
	value->get_maximum_value = ValueOf<&AccessibleItem::maximum>;
	value->get_minimum_increment = ValueOf<&AccessibleItem::step>;
	value->set_current_value = ValueSetCurrent;
	value->get_value_and_text = ValueAndText;
	value->get_range = ValueRange;
	value->get_increment = ValueStep;
	value->set_value = ValueSet;
}


// #pragma mark - The application


const gchar*
ApplicationName(AtkObject* object)
{
	LibbeApplication* self = (LibbeApplication*)object;
	return self->bridge != NULL ? self->bridge->Host().ApplicationName() : "";
}


gint
ApplicationChildCount(AtkObject* object)
{
	LibbeApplication* self = (LibbeApplication*)object;
	return self->bridge != NULL ? self->bridge->CountWindows() : 0;
}


// Children of the root are the windows in the order they first showed, with a reference added for
// the caller as in AccessibleChild().
AtkObject*
ApplicationChild(AtkObject* object, gint index)
{
	LibbeApplication* self = (LibbeApplication*)object;
	AtkObject* frame = self->bridge != NULL ? self->bridge->WindowAt(index)
		: NULL;
	return frame != NULL ? (AtkObject*)g_object_ref(frame) : NULL;
}


AtkObject*
ApplicationParent(AtkObject* /*object*/)
{
	return NULL;
}


// The root lies in nothing: its parent is NULL and so it has no index.
gint
ApplicationIndex(AtkObject* /*object*/)
{
	return -1;
}


void
ApplicationClassInit(gpointer klass, gpointer /*data*/)
{
	AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
	atk->get_name = ApplicationName;
	atk->get_n_children = ApplicationChildCount;
	atk->ref_child = ApplicationChild;
	atk->get_parent = ApplicationParent;
	atk->get_index_in_parent = ApplicationIndex;
}


// #pragma mark - Types


GType
RegisterType(GType parent, const char* name, GClassInitFunc classInit,
	size_t classSize, size_t instanceSize)
{
	// Zeroed first, so there are no finalizers or instance initializers. GLib keeps both sizes in
	// 16 bits, which the structs must fit.
	GTypeInfo info = {};
	info.class_size = (guint16)classSize;
	info.class_init = classInit;
	info.instance_size = (guint16)instanceSize;
	return g_type_register_static(parent, name, &info, (GTypeFlags)0);
}


void
AddInterface(GType type, GType interface, GInterfaceInitFunc init)
{
	GInterfaceInfo info = {};
	info.interface_init = init;
	g_type_add_interface_static(type, interface, &info);
}


// A type derived from the item type with one interface more.
GType
DerivedType(const char* name, GType interface, GInterfaceInitFunc init)
{
	// Asking for the item type here registers it first if need be, as a parent type must exist
	// before one is derived from it. Its AtkComponent interface is inherited as well.
	GType type = RegisterType(libbe_accessible_get_type(), name, NULL,
		sizeof(LibbeAccessibleClass), sizeof(LibbeAccessible));
	AddInterface(type, interface, init);
	return type;
}


}	// namespace


// #pragma mark -


GType
libbe_application_get_type()
{
	static GType type = RegisterType(ATK_TYPE_OBJECT, "LibbeApplication",
		ApplicationClassInit, sizeof(LibbeApplicationClass),
		sizeof(LibbeApplication));
	return type;
}


GType
libbe_accessible_get_type()
{
	// GObject takes a type name once, which the static ensures. The interface is added inside the
	// same initialization, so no object and no derived type can come before it.
	static GType type = [] {
		GType registered = RegisterType(ATK_TYPE_OBJECT, "LibbeAccessible",
			AccessibleClassInit, sizeof(LibbeAccessibleClass),
			sizeof(LibbeAccessible));
		AddInterface(registered, ATK_TYPE_COMPONENT, ComponentInit);
		return registered;
	}();
	return type;
}


GType
libbe_frame_get_type()
{
	// AtkWindow has signals (activate, deactivate, create, destroy ...)
	// and no functions.
	static GType type = DerivedType("LibbeFrame", ATK_TYPE_WINDOW, NULL);
	return type;
}


GType
libbe_action_get_type()
{
	static GType type = DerivedType("LibbeAction", ATK_TYPE_ACTION, ActionInit);
	return type;
}


GType
libbe_value_get_type()
{
	static GType type = DerivedType("LibbeValue", ATK_TYPE_VALUE, ValueInit);
	return type;
}


AtkObject*
libbe_accessible_new(GType type, AtkBridge* bridge, host_window_id window,
	uint32 token, AtkRole role)
{
	// g_object_new() zero-fills the instance, so until these lines have run it has no bridge and
	// reads as gone.
	AtkObject* object = (AtkObject*)g_object_new(type, NULL);
	LibbeAccessible* self = Self(object);
	self->bridge = bridge;
	self->window = window;
	self->token = token;
	object->role = role;
	return object;
}


AtkObject*
libbe_application_new(AtkBridge* bridge)
{
	AtkObject* object = (AtkObject*)g_object_new(libbe_application_get_type(),
		NULL);
	((LibbeApplication*)object)->bridge = bridge;
	object->role = ATK_ROLE_APPLICATION;
	return object;
}


}	// namespace BPrivate
