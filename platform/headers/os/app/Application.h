// SPDX-License-Identifier: MIT
/*
 * The application object: the team's main looper, run in the thread that
 * calls Run(), and the keeper of the team's windows.
 */
#ifndef _APPLICATION_H
#define _APPLICATION_H


#include <memory>
#include <string>

#include <AppDefs.h>
#include <Looper.h>
#include <Messenger.h>
#include <OS.h>
#include <SupportDefs.h>


// Declares a looper that replaces BLooper's Run(), Quit() and dispatch with its own and adds
// hooks, such as ReadyToRun() and ArgvReceived(), for subclasses to override. Its private helpers
// split shutdown in two: the windows, then whatever loopers are left. Other code reaches the
// object through the two globals at the end.
class BWindow;

namespace BPrivate {
	class AppIdentity;
	class QuitSignalWatcher;
}


class BApplication : public BLooper {
public:
								BApplication(const char* signature);
								BApplication(const char* signature,
									status_t* error);
	virtual						~BApplication();

			status_t			InitCheck() const;
			const char*			Signature() const;

	// Loop control and hooks
	virtual	thread_id			Run();
	virtual	void				Quit();
	virtual	bool				QuitRequested();
	virtual	void				Pulse();
	virtual	void				ReadyToRun();
	virtual	void				MessageReceived(BMessage* message);
	virtual	void				ArgvReceived(int32 argc, char** argv);
	virtual	void				AppActivated(bool active);
	virtual	void				RefsReceived(BMessage* message);
	virtual	void				AboutRequested();

	virtual	void				DispatchMessage(BMessage* message,
									BHandler* handler);

			// An interval in microseconds, not a frequency: 500000 asks for two Pulse() calls a
			// second.
			void				SetPulseRate(bigtime_t rate);

	// Windows
			int32				CountWindows() const;
			BWindow*			WindowAt(int32 index) const;

			bool				IsLaunching() const;

private:
								BApplication(const BApplication&) = delete;
			BApplication&		operator=(const BApplication&) = delete;

			void				_Init(const char* signature, status_t* error);
			void				_PostArguments();
			bool				_QuitAllWindows();
			void				_WaitForLoopers();

			// Both pointees are only declared here, so the destructor must be defined where they
			// are complete. Members go in reverse order: the watcher before the identity.
			std::unique_ptr<BPrivate::AppIdentity> fIdentity;
			std::unique_ptr<BPrivate::QuitSignalWatcher> fSignalWatcher;
			std::string			fSignature;
			status_t			fInitError;
			bigtime_t			fPulseRate;
			bool				fReadyToRunCalled;
			bool				fRunning;
};


extern BApplication* be_app;
extern BMessenger be_app_messenger;


#endif	// _APPLICATION_H
