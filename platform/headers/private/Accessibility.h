// SPDX-License-Identifier: MIT
/*
 * The interface kit's side of accessibility: whether it is on, the scenes
 * the windows hand over, and what an assistive tool asks of a view, done
 * in the view's window's thread. It knows nothing of ATK: the module that
 * speaks it (AccessibilityModule.h) is loaded only once accessibility is
 * on, so that a program nobody reads with a screen reader maps nothing of
 * ATK, AT-SPI or GLib and starts as fast as without.
 *
 * On means: LIBBE_ACCESSIBILITY=1, or (unset) the session bus saying that
 * assistive technology is on (AccessibilityStatus.h), asked at start in
 * the "accessibility" thread and watched from there, so that a screen
 * reader started later finds the program. LIBBE_ACCESSIBILITY=0, no
 * session bus, or the terminal display (whose text the screen reader reads
 * in the terminal itself) keep it off. Once on, it stays on until the
 * process ends.
 */
#ifndef _ACCESSIBILITY_H
#define _ACCESSIBILITY_H


#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <SupportDefs.h>

#include <AccessibilityModule.h>
#include <DBusWire.h>
#include <DisplayThread.h>


class BWindow;


namespace BPrivate {


class DisplayBackend;


// The private message a window gets when the accessibility layer needs its
// scene now (it has just been turned on).
enum {
	kMsgAccessibleScene = '_ACS'
};


class Accessibility final : public AccessibilityHost {
public:
	static	Accessibility&		Default();
	// Whether windows hand their scenes over. Cheap: asked at every present.
	static	bool				IsOn() { return sOn.load(); }

	// From the desktop, once its backend has started; once per process.
	// Decides from the environment alone whether to start the
	// accessibility thread; never waits for anything.
			void				Start(const DisplayBackend& backend);

	// In a window's thread with the window locked: its scene as it is now,
	// kept and handed to the module when it differs from the last one.
			void				Publish(const BWindow* window);
	// The window has left the desktop.
			void				WindowRemoved(host_window_id id);

	// AccessibilityHost: from the accessibility thread.
	virtual	int					WakeDescriptor();
	virtual	bool				TakeChanges(
									std::vector<AccessibleWindow>& changed,
									std::vector<host_window_id>& removed);
	virtual	status_t			Perform(host_window_id window, uint32 token,
									int32 action, int32 value);
	virtual	bool				GetWindowFrame(host_window_id window,
									BRect* frame, bool* visible);
	virtual	bool				KnowsWindowPositions();
	virtual	int32				Scale();
	virtual	const char*			ApplicationName();

private:
			enum mode {
				kOff,
				kOn,			// LIBBE_ACCESSIBILITY=1
				kAsk			// as the session bus says
			};

			struct Published {
				WindowScene		scene;
				bool			changed = false;
			};

								Accessibility();
								~Accessibility() = default;

			void				_Run(mode startMode,
									std::vector<DBusSocketAddress> bus);
			bool				_WaitForAssistiveTechnology(
									const std::vector<DBusSocketAddress>& bus);
			void				_TurnOn();
			void				_Wake();
	static	void				_StopAtExit();

	static	std::atomic<bool>	sOn;

			std::mutex			fLock;
			std::map<host_window_id, Published> fWindows;
			std::vector<host_window_id> fRemoved;
			int					fWake;
			std::atomic<bool>	fStopping;
			bool				fStarted;
			bool				fKnowsPositions;
			std::string			fApplicationName;
			DisplayThread		fThread;
};


}	// namespace BPrivate


#endif	// _ACCESSIBILITY_H
