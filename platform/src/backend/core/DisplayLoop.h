// SPDX-License-Identifier: MIT
/*
 * The thread a window system's display lives on, and what it does there:
 * it sleeps on the connection to the host together with a wake-up
 * descriptor, runs the commands other threads hand it, fires its timers
 * (a held key's repeats), and lets the host read and handle what arrived.
 *
 * Host libraries want one thread to drive their connection: the kit calls
 * a backend from many (each window presents from its own), so every call
 * that reaches the host is a command run here. Sleeping costs nothing:
 * poll() on two descriptors, with a deadline only while a timer is set.
 */
#ifndef DISPLAY_LOOP_H
#define DISPLAY_LOOP_H


#include <functional>
#include <mutex>
#include <vector>

#include <OS.h>

#include <DisplayThread.h>


namespace BPrivate {


class DisplayLoop {
public:
	typedef std::function<void()> Command;
	// Run once when the loop ends; connectionLost says whether the host
	// went away rather than the loop being asked to quit.
	typedef std::function<void(bool connectionLost)> Finish;
	typedef int32 timer_token;

	// What the loop asks of the window system; called on the loop's thread
	// alone.
	class Host {
	public:
		// The descriptor to sleep on: the connection's socket.
		virtual	int				ConnectionFD() = 0;
		// Before the thread sleeps: handles what the host library has
		// queued already and sends what it buffered; false when the
		// connection is gone.
		virtual	bool			PrepareToSleep() = 0;
		// After each sleep, whatever ended it, exactly once per
		// PrepareToSleep(): reads what came when readable and handles it;
		// false when the connection is gone.
		virtual	bool			HandleEvents(bool readable) = 0;
		// Asked after PrepareToSleep(): whether the connection's socket was
		// too full to take all of it, so that the thread also wakes when
		// it takes more, and sends the rest.
		virtual	bool			WantsToWrite() { return false; }

	protected:
								~Host() = default;
	};

								DisplayLoop();
	// Quits the loop and waits for the thread; never from the thread.
								~DisplayLoop();

	// Spawns the thread under name, which runs the loop until Quit() or
	// until host says its connection is gone, then finish once, on the
	// thread. B_OK, or the kernel kit's error. At most once.
			status_t			Start(const char* name, Host& host,
									Finish finish);
	// Runs command on the loop's thread, in the order posted. Commands
	// posted once the loop has ended are dropped.
			void				Post(Command command);
	// Ends the loop after the command running now; then waits up to timeout
	// for the thread (B_INFINITE_TIMEOUT: for ever). True when it ended.
			bool				Quit(bigtime_t timeout);
			bool				IsCurrent() const
									{ return fThread.IsCurrent(); }

	// The loop's thread only: runs command once, delay from now; the token
	// cancels it.
			timer_token			AddTimer(bigtime_t delay, Command command);
			void				CancelTimer(timer_token token);

private:
								DisplayLoop(const DisplayLoop&) = delete;
			DisplayLoop&		operator=(const DisplayLoop&) = delete;

			struct Timer {
				timer_token		token;
				bigtime_t		when;
				Command			command;
			};

			void				_Run(Host& host, const Finish& finish);
			// Runs what was posted; false when the loop is to end.
			bool				_RunCommands();
			void				_RunTimers();
			// Milliseconds until the next timer, -1 for none.
			int					_PollTimeout() const;
			void				_Wake();

			int					fWakeFD;
			std::mutex			fLock;
			std::vector<Command> fCommands;
			bool				fWakePending;
			bool				fQuit;
			bool				fEnded;

			// The loop's thread only.
			std::vector<Timer>	fTimers;
			timer_token			fNextToken;

			// Last, so that the thread ends before anything it uses goes.
			DisplayThread		fThread;
};


}	// namespace BPrivate


#endif	// DISPLAY_LOOP_H
