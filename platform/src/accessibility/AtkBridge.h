// SPDX-License-Identifier: MIT
/*
 * The accessibility module: the kit's windows as ATK objects, served on
 * the accessibility bus by atk-bridge, from the kit's "accessibility"
 * thread. It runs GLib's main loop there, wakes when the kit has new
 * scenes, tells what changed (SceneTree), and passes what a tool asks of
 * an item back to the kit (AccessibilityHost::Perform), which does it in
 * the window's own thread.
 *
 * ATK reaches a toolkit through the class functions of AtkUtil (the root
 * object, the toolkit's name, the global event listeners atk-bridge turns
 * into AT-SPI events), which take no data of their own: hence the one
 * bridge of the process that they find.
 */
#ifndef _ATK_BRIDGE_H
#define _ATK_BRIDGE_H


#include <atk/atk.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <AccessibilityModule.h>

#include "SceneTree.h"


namespace BPrivate {


class AtkBridge final : public AccessibilityBridge {
public:
								AtkBridge(AccessibilityHost& host);
	virtual						~AtkBridge();

	virtual	status_t			Run(std::string* detail);

	static	AtkBridge*			Current();

	// What the objects ask, all from the accessibility thread.
			AccessibilityHost&	Host() { return fHost; }
			AtkObject*			Root() { return fRoot; }
			int32				CountWindows() const
									{ return (int32)fOrder.size(); }
	// Not referenced for the caller; NULL for none.
			AtkObject*			WindowAt(int32 index);
			int32				IndexOfWindow(host_window_id window) const;
	// The frame for token 0, else the item's object.
			AtkObject*			ObjectFor(host_window_id window,
									uint32 token);
			const SceneTree*	TreeOf(host_window_id window) const;

private:
			struct Window {
				SceneTree		tree;
				AtkObject*		frame = NULL;
				std::map<uint32, AtkObject*> items;
			};

	static	gboolean			_Wake(gint fd, GIOCondition condition,
									gpointer data);
			bool				_TakeChanges();
			void				_Apply(host_window_id id,
									const WindowScene& scene);
			void				_Remove(host_window_id id);
			void				_Tell(Window& window, host_window_id id,
									const TreeChange& change,
									const SceneTree& before);
			AtkObject*			_MakeItem(host_window_id id,
									const AccessibleItem& item);
			void				_Drop(AtkObject* object);

			AccessibilityHost&	fHost;
			AtkObject*			fRoot;
			GMainLoop*			fLoop;
			std::map<host_window_id, Window> fWindows;
			// The windows in the order they first showed.
			std::vector<host_window_id> fOrder;
};


}	// namespace BPrivate


#endif	// _ATK_BRIDGE_H
