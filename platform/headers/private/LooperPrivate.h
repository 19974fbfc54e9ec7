// SPDX-License-Identifier: MIT
/*
 * What the interface kit needs of the application kit's loopers without
 * the application kit knowing BWindow: a BWindow registers itself as a
 * window here, and the application counts, asks and quits its windows
 * through this registry.
 *
 * The interface kit's side of the contract:
 * - the BWindow constructor calls RegisterWindow(this, this) (the looper is
 *   locked and not yet running, as every new looper is);
 * - the BWindow destructor calls UnregisterWindow(this) first thing, so the
 *   application never sees a half-destroyed window;
 * - BWindow::DispatchMessage passes B_QUIT_REQUESTED addressed to the
 *   window itself on to BLooper::DispatchMessage, which calls
 *   QuitRequested() in the window's thread, answers a waiting sender and
 *   calls Quit() when the window agrees;
 * - BWindow::Quit() ends with BLooper::Quit().
 */
#ifndef _LOOPER_PRIVATE_H
#define _LOOPER_PRIVATE_H


#include <memory>

#include <Message.h>
#include <Messenger.h>
#include <SupportDefs.h>


class BLooper;
class BWindow;


namespace BPrivate {


// Asks a window to come to the front (BWindow::Activate in its own thread):
// how the application brings its window forward when a second start of it
// gave way.
const uint32 kMsgActivateWindow = '_BAW';
// In B_SILENT_RELAUNCH and kMsgActivateWindow: the startup notification id
// of the start that gave way, when it had one.
const char* const kStartupIDField = "be:startup_id";


class LooperPrivate {
public:
	// The same object seen as a BLooper and as a BWindow: the application
	// kit never converts between the two itself.
	static	void				RegisterWindow(BLooper* looper,
									BWindow* window);
	static	void				UnregisterWindow(BLooper* looper);

	// Windows that have not begun to quit, in the order they were created.
	static	int32				CountWindows();
	static	BWindow*			WindowAt(int32 index);
	// A messenger to the window at index, for posting to it without
	// knowing BWindow; invalid when there is none.
	static	BMessenger			WindowMessengerAt(int32 index);
	static	bool				IsWindow(const BLooper* looper);

	// True once Quit() has begun for the looper (or it is gone).
	static	bool				IsQuitting(const BLooper* looper);

	// Queues a message the caller made for this alone, itself rather than
	// the copy BMessenger::SendMessage() would queue: the display's input
	// events. The reply, if any, goes to the application.
	static	status_t			PostOwned(const BMessenger& target,
									std::unique_ptr<BMessage> message);

	// Called in the looper's thread, with the looper locked, after a
	// message when no other one is waiting, and after every few messages
	// of a looper kept busy: where a window draws what became invalid, once
	// what its handlers posted on the way has been handled. Set before the
	// looper runs.
	typedef	void				(*idle_hook)(BLooper* looper);
	static	void				SetIdleHook(BLooper* looper, idle_hook hook);

	// Names the looper's thread, now if it runs and at Run() otherwise,
	// apart from the looper's own name: a window's thread is "w>" and its
	// title, the window's name its title alone.
	static	void				SetThreadName(BLooper* looper,
									const char* name);
};


}	// namespace BPrivate


#endif	// _LOOPER_PRIVATE_H
