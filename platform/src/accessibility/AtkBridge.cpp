// SPDX-License-Identifier: MIT
/*
 * The accessibility module's bridge: ATK's root and event listeners, the
 * main loop, and what a tool is told as scenes change.
 */
#define ATK_DISABLE_DEPRECATION_WARNINGS
#include "AtkBridge.h"

#include <glib-unix.h>
#include <string.h>

#include <atk-bridge.h>

#include <FailureLine.h>

#include "AtkObjects.h"


namespace BPrivate {


namespace {


AtkBridge* sCurrent = NULL;


// #pragma mark - AtkUtil


// atk-bridge's listeners, each an emission hook on the signal that an
// event name ("Gtk:AtkObject:state-change", "Atk:AtkWindow:activate")
// names: toolkit, type, signal and maybe a detail.
struct Listener {
	guint		signal;
	gulong		hook;
};

// Never destroyed: the process's exit may destroy what the module holds
// before the kit has ended the module's thread.
std::map<guint, Listener>&
Listeners()
{
	static std::map<guint, Listener>* sListeners = new std::map<guint, Listener>;
	return *sListeners;
}

guint sNextListener = 1;


guint
AddGlobalListener(GSignalEmissionHook listener, const gchar* eventType)
{
	if (listener == NULL || eventType == NULL)
		return 0;
	gchar** parts = g_strsplit(eventType, ":", 4);
	guint id = 0;
	if (g_strv_length(parts) >= 3) {
		GType type = g_type_from_name(parts[1]);
		if (type != 0) {
			// A type's signals exist once its class (or an interface's
			// default table) does; both stay for the process.
			if (G_TYPE_IS_INTERFACE(type))
				g_type_default_interface_ref(type);
			else if (G_TYPE_IS_CLASSED(type))
				g_type_class_ref(type);
			guint signal = g_signal_lookup(parts[2], type);
			GQuark detail = parts[3] != NULL ? g_quark_from_string(parts[3]) : 0;
			if (signal != 0) {
				gulong hook = g_signal_add_emission_hook(signal, detail,
					listener, NULL, NULL);
				id = sNextListener++;
				Listeners()[id] = {signal, hook};
			}
		}
	}
	g_strfreev(parts);
	return id;
}


void
RemoveGlobalListener(guint id)
{
	auto found = Listeners().find(id);
	if (found == Listeners().end())
		return;
	g_signal_remove_emission_hook(found->second.signal, found->second.hook);
	Listeners().erase(found);
}


AtkObject*
Root()
{
	return sCurrent != NULL ? sCurrent->Root() : NULL;
}


const gchar*
ToolkitName()
{
	return "libbe";
}


const gchar*
ToolkitVersion()
{
	return LIBBE_ACCESSIBILITY_VERSION;
}


// #pragma mark - Messages


// What GLib's libraries (atk-bridge, libatspi) would print: while the bus
// is being joined, kept as the reason it failed; later one line each.
std::string* sCaught = NULL;


GLogWriterOutput
WriteLog(GLogLevelFlags level, const GLogField* fields, gsize count,
	gpointer /*data*/)
{
	if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL
			| G_LOG_LEVEL_WARNING)) == 0) {
		return G_LOG_WRITER_HANDLED;
	}
	std::string message;
	for (gsize i = 0; i < count; i++) {
		if (strcmp(fields[i].key, "MESSAGE") == 0 && fields[i].value != NULL) {
			message = fields[i].length < 0 ? (const char*)fields[i].value
				: std::string((const char*)fields[i].value, fields[i].length);
		}
	}
	if (sCaught != NULL) {
		if (sCaught->empty())
			*sCaught = message;
	} else
		PrintFailureLine("libbe: accessibility: " + PrintableText(message));
	return G_LOG_WRITER_HANDLED;
}


}	// namespace


AtkBridge::AtkBridge(AccessibilityHost& host)
	:
	fHost(host),
	fRoot(NULL),
	fLoop(NULL)
{
}


AtkBridge::~AtkBridge()
{
	for (auto& [id, window] : fWindows) {
		for (auto& [token, object] : window.items)
			_Drop(object);
		_Drop(window.frame);
	}
	fWindows.clear();
	if (fRoot != NULL)
		g_object_unref(fRoot);
	if (fLoop != NULL)
		g_main_loop_unref(fLoop);
	if (sCurrent == this)
		sCurrent = NULL;
}


AtkBridge*
AtkBridge::Current()
{
	return sCurrent;
}


status_t
AtkBridge::Run(std::string* detail)
{
	if (sCurrent != NULL) {
		*detail = "a second bridge in one process";
		return B_ERROR;
	}
	sCurrent = this;
	// Once per process, which GLib insists on; so is this module's Run().
	g_log_set_writer_func(WriteLog, NULL, NULL);
	if (g_get_prgname() == NULL)
		g_set_prgname(fHost.ApplicationName());

	AtkUtilClass* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
	util->add_global_event_listener = AddGlobalListener;
	util->remove_global_event_listener = RemoveGlobalListener;
	util->get_root = BPrivate::Root;
	util->get_toolkit_name = ToolkitName;
	util->get_toolkit_version = ToolkitVersion;
	// Known by name before atk-bridge asks for their signals.
	libbe_frame_get_type();
	libbe_action_get_type();
	libbe_value_get_type();

	fRoot = libbe_application_new(this);
	// The windows already shown are there before any tool asks.
	bool keepRunning = _TakeChanges();

	std::string caught;
	sCaught = &caught;
	int joined = atk_bridge_adaptor_init(NULL, NULL);
	sCaught = NULL;
	if (joined != 0) {
		*detail = caught.empty()
			? "no accessibility bus answers (is at-spi2-core installed?)" : caught;
		return B_ERROR;
	}

	fLoop = g_main_loop_new(NULL, FALSE);
	guint wake = g_unix_fd_add(fHost.WakeDescriptor(), G_IO_IN, _Wake, this);
	if (keepRunning)
		g_main_loop_run(fLoop);
	g_source_remove(wake);
	// Tells the registry the windows are gone, and leaves the bus.
	atk_bridge_adaptor_cleanup();
	return B_OK;
}


gboolean
AtkBridge::_Wake(gint /*fd*/, GIOCondition /*condition*/, gpointer data)
{
	AtkBridge* bridge = (AtkBridge*)data;
	if (!bridge->_TakeChanges())
		g_main_loop_quit(bridge->fLoop);
	return G_SOURCE_CONTINUE;
}


bool
AtkBridge::_TakeChanges()
{
	std::vector<AccessibleWindow> changed;
	std::vector<host_window_id> removed;
	bool keepRunning = fHost.TakeChanges(changed, removed);
	for (const AccessibleWindow& window : changed)
		_Apply(window.id, window.scene);
	for (host_window_id id : removed)
		_Remove(id);
	return keepRunning;
}


// #pragma mark - The trees


AtkObject*
AtkBridge::WindowAt(int32 index)
{
	if (index < 0 || (size_t)index >= fOrder.size())
		return NULL;
	return fWindows[fOrder[index]].frame;
}


int32
AtkBridge::IndexOfWindow(host_window_id window) const
{
	for (size_t i = 0; i < fOrder.size(); i++) {
		if (fOrder[i] == window)
			return (int32)i;
	}
	return -1;
}


AtkObject*
AtkBridge::ObjectFor(host_window_id id, uint32 token)
{
	auto window = fWindows.find(id);
	if (window == fWindows.end())
		return NULL;
	if (token == 0)
		return window->second.frame;
	auto item = window->second.items.find(token);
	return item != window->second.items.end() ? item->second : NULL;
}


const SceneTree*
AtkBridge::TreeOf(host_window_id id) const
{
	auto window = fWindows.find(id);
	return window != fWindows.end() ? &window->second.tree : NULL;
}


AtkObject*
AtkBridge::_MakeItem(host_window_id id, const AccessibleItem& item)
{
	switch (item.kind) {
		case kSceneCheckBox:
			return libbe_accessible_new(libbe_action_get_type(), this, id,
				item.token, ATK_ROLE_CHECK_BOX);
		case kSceneSlider:
			return libbe_accessible_new(libbe_value_get_type(), this, id,
				item.token, ATK_ROLE_SLIDER);
		case kSceneBox:
			return libbe_accessible_new(libbe_accessible_get_type(), this, id,
				item.token, ATK_ROLE_PANEL);
		case kSceneControl:
		default:
			// A control of a kind nobody knows: its label, and what Space
			// does to a control, as a click.
			return libbe_accessible_new(libbe_action_get_type(), this, id,
				item.token, ATK_ROLE_UNKNOWN);
	}
}


void
AtkBridge::_Drop(AtkObject* object)
{
	if (object == NULL)
		return;
	// Whoever still holds it (atk-bridge, a tool's reference) finds it
	// defunct from now on.
	((LibbeAccessible*)object)->bridge = NULL;
	g_object_unref(object);
}


void
AtkBridge::_Apply(host_window_id id, const WindowScene& scene)
{
	SceneTree next(scene);
	bool isNew = fWindows.count(id) == 0;
	Window& window = fWindows[id];
	if (isNew) {
		window.frame = libbe_accessible_new(libbe_frame_get_type(), this, id, 0,
			ATK_ROLE_FRAME);
	}

	SceneTree before = std::move(window.tree);
	std::vector<TreeChange> changes = before.ChangesTo(next);
	window.tree = std::move(next);
	// Every object a tool may hear of is there before it hears; the ones
	// that went stay until it has heard.
	for (const TreeChange& change : changes) {
		if (change.kind == kItemAdded) {
			window.items[change.token]
				= _MakeItem(id, *window.tree.Find(change.token));
		}
	}

	if (isNew) {
		fOrder.push_back(id);
		g_signal_emit_by_name(fRoot, "children-changed::add",
			(guint)(fOrder.size() - 1), window.frame);
		g_signal_emit_by_name(window.frame, "create");
	}
	for (const TreeChange& change : changes) {
		// A new window's items and title come with it.
		if (isNew && (change.kind == kItemAdded
				|| change.kind == kWindowTitleChanged)) {
			continue;
		}
		_Tell(window, id, change, before);
	}

	for (const TreeChange& change : changes) {
		if (change.kind != kItemRemoved)
			continue;
		auto item = window.items.find(change.token);
		if (item != window.items.end()) {
			_Drop(item->second);
			window.items.erase(item);
		}
	}
}


void
AtkBridge::_Tell(Window& window, host_window_id id, const TreeChange& change,
	const SceneTree& /*before*/)
{
	AtkObject* object = change.token != 0 ? ObjectFor(id, change.token)
		: window.frame;
	if (object == NULL)
		return;
	AtkObject* parent = change.parent != 0 ? ObjectFor(id, change.parent)
		: window.frame;

	switch (change.kind) {
		case kItemRemoved:
			if (change.announced && parent != NULL) {
				g_signal_emit_by_name(parent, "children-changed::remove",
					(guint)std::max(change.index, (int32)0), object);
			}
			atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
			break;
		case kItemAdded:
			if (change.announced && parent != NULL) {
				g_signal_emit_by_name(parent, "children-changed::add",
					(guint)std::max(change.index, (int32)0), object);
			}
			break;
		case kItemChecked:
			atk_object_notify_state_change(object, ATK_STATE_CHECKED,
				change.state);
			break;
		case kItemValueChanged:
		{
			g_object_notify(G_OBJECT(object), "accessible-value");
			const AccessibleItem* item = window.tree.Find(change.token);
			g_signal_emit_by_name(object, "value-changed",
				(gdouble)(item != NULL ? item->value : 0), (gchar*)NULL);
			break;
		}
		case kItemEnabled:
			atk_object_notify_state_change(object, ATK_STATE_ENABLED,
				change.state);
			atk_object_notify_state_change(object, ATK_STATE_SENSITIVE,
				change.state);
			break;
		case kItemNameChanged:
		case kWindowTitleChanged:
			g_object_notify(G_OBJECT(object), "accessible-name");
			break;
		case kItemDescriptionChanged:
			g_object_notify(G_OBJECT(object), "accessible-description");
			break;
		case kItemFocused:
			atk_object_notify_state_change(object, ATK_STATE_FOCUSED,
				change.state);
			if (change.state)
				atk_focus_tracker_notify(object);
			break;
		case kWindowActiveChanged:
			atk_object_notify_state_change(object, ATK_STATE_ACTIVE,
				change.state);
			g_signal_emit_by_name(object, change.state ? "activate" : "deactivate");
			break;
	}
}


void
AtkBridge::_Remove(host_window_id id)
{
	auto found = fWindows.find(id);
	if (found == fWindows.end())
		return;
	Window& window = found->second;
	int32 index = IndexOfWindow(id);
	bool wasActive = window.tree.Active();
	// Gone for every question from here on.
	window.tree = SceneTree();
	if (wasActive)
		g_signal_emit_by_name(window.frame, "deactivate");
	g_signal_emit_by_name(window.frame, "destroy");
	g_signal_emit_by_name(fRoot, "children-changed::remove",
		(guint)std::max(index, (int32)0), window.frame);
	for (auto& [token, object] : window.items) {
		atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
		_Drop(object);
	}
	atk_object_notify_state_change(window.frame, ATK_STATE_DEFUNCT, TRUE);
	_Drop(window.frame);
	fWindows.erase(found);
	if (index >= 0)
		fOrder.erase(fOrder.begin() + index);
}


}	// namespace BPrivate
