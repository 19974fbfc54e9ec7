// SPDX-License-Identifier: MIT
/*
 * What the application kit learns from the running executable's own
 * resources when a BApplication is made: whether its signature matches the
 * one the code passes, and its launch mode, which it then enforces. A
 * single-launch application runs once per executable file, an exclusive one
 * once per signature; a second start tells the first to come forward.
 */
#ifndef _APP_IDENTITY_H
#define _APP_IDENTITY_H


#include <stdio.h>

#include <functional>
#include <memory>
#include <string>

#include <OS.h>
#include <PortTransport.h>
#include <SupportDefs.h>


namespace BPrivate {


class AppIdentity {
public:
	// Called on the identity's own thread with B_SILENT_RELAUNCH each time
	// another start of the application gave way to this one, with the
	// token its launcher gave it (launch_token(), which says that and when
	// the user asked for it), or empty.
	typedef std::function<void(uint32 what, const std::string& startupID)>
		RelaunchHandler;

								~AppIdentity();

			uint32				LaunchFlags() const { return fLaunchFlags; }
	// Whether this process holds the launch lock of its executable or of
	// its signature (never for B_MULTIPLE_LAUNCH).
			bool				HoldsLaunchLock() const
									{ return fLock.IsValid(); }

private:
	friend status_t check_app_identity_of(const char* executable,
		const char* signature, RelaunchHandler handler,
		std::unique_ptr<AppIdentity>& identity, FILE* diagnostics);

								AppIdentity(uint32 launchFlags);

			status_t			_Listen(SocketDescriptor lock,
									RelaunchHandler handler);
			void				_Receive();

			uint32				fLaunchFlags;
			PortAddress			fLockAddress = {};
			SocketDescriptor	fLock;
			SocketDescriptor	fStopRead;
			SocketDescriptor	fStopWrite;
			RelaunchHandler		fHandler;
			thread_id			fListener = -1;
};


/*!	Reads the running executable's resources (/proc/self/exe) and applies
	them. Returns:
	- B_OK: this process goes on; \a identity holds the launch lock, if the
	  launch mode asks for one, for as long as it lives, and passes
	  relaunch requests to \a handler.
	- B_ALREADY_RUNNING: another process holds the lock and has been sent
	  B_SILENT_RELAUNCH, with this process's launch_token(); this one
	  must end (exit status 0) before it opens any window. \a identity is
	  left empty.
	A signature that differs from "BEOS:APP_SIG" costs one line on stderr
	and nothing else. An executable without resources runs as
	B_MULTIPLE_LAUNCH.
*/
status_t check_app_identity(const char* signature,
	AppIdentity::RelaunchHandler handler, std::unique_ptr<AppIdentity>& identity);

//!	The same for any executable file, with its one-line notes going to
//!	\a diagnostics (NULL: none).
status_t check_app_identity_of(const char* executable, const char* signature,
	AppIdentity::RelaunchHandler handler, std::unique_ptr<AppIdentity>& identity,
	FILE* diagnostics);

/*!	The token the launcher started this process with, which a window
	brings forward with (an X11 startup id, a Wayland activation token):
	XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID; NULL when neither is set.
*/
const char* launch_token();

/*!	What one datagram of \a size bytes to the launch lock asks of the
	running instance: B_SILENT_RELAUNCH, or 0 for nothing. \a cut says the
	datagram was longer than \a size. *\a startupID gets the start's id
	when the datagram carries one whole, of at most 256 printable
	characters without spaces; empty otherwise.
*/
uint32 read_relaunch_request(const void* datagram, size_t size, bool cut,
	std::string* startupID);


}	// namespace BPrivate


#endif	// _APP_IDENTITY_H
