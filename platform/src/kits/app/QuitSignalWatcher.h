// SPDX-License-Identifier: MIT
/*
 * Turns the signals that ask a program to end (SIGINT, SIGTERM, SIGHUP)
 * into a B_QUIT_REQUESTED to the application, so that a program ended by a
 * logout or a kill closes its windows the normal way and saves.
 */
#ifndef _QUIT_SIGNAL_WATCHER_H
#define _QUIT_SIGNAL_WATCHER_H


#include <signal.h>

#include <OS.h>


namespace BPrivate {


class QuitSignalWatcher {
public:
								QuitSignalWatcher();
								~QuitSignalWatcher();

			status_t			InitCheck() const { return fInitStatus; }

private:
								QuitSignalWatcher(const QuitSignalWatcher&)
									= delete;
			QuitSignalWatcher&	operator=(const QuitSignalWatcher&) = delete;

	static	void				_SignalHandler(int signal);
			status_t			_Watch();

			int					fReadEnd;
			int					fWriteEnd;
			struct sigaction	fPrevious[3];
			bool				fInstalled;
			thread_id			fThread;
			status_t			fInitStatus;
};


}	// namespace BPrivate


#endif	// _QUIT_SIGNAL_WATCHER_H
