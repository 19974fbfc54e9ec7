// SPDX-License-Identifier: MIT
#include "QuitSignalWatcher.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#include <Application.h>
#include <ThreadPrivate.h>


namespace BPrivate {


namespace {


// Gets from a signal handler, which may make only async-signal-safe calls, to a thread that is
// free to send messages, by way of a pipe. The constructor starts the reader and publishes the
// write end before it installs the handlers, so an early signal already has somewhere to go. The
// destructor puts the old handlers back first and closes the pipe only after the thread has ended.
const int kSignals[3] = { SIGINT, SIGTERM, SIGHUP };

const char kQuitByte = 'q';
const char kStopByte = 'x';

// A signal handler can reach nothing but statics: the write end of the
// watcher's pipe, or -1 when there is no watcher.
std::atomic<int> sSignalPipe(-1);


}	// namespace


QuitSignalWatcher::QuitSignalWatcher()
	:
	fReadEnd(-1),
	fWriteEnd(-1),
	fInstalled(false),
	fThread(-1),
	fInitStatus(B_NO_INIT)
{
	int ends[2];
	if (pipe2(ends, O_CLOEXEC) != 0) {
		fInitStatus = B_NO_MORE_FDS;
		return;
	}
	fReadEnd = ends[0];
	fWriteEnd = ends[1];
	// The handler must never block, even if signals pile up unread.
	fcntl(fWriteEnd, F_SETFL, fcntl(fWriteEnd, F_GETFL) | O_NONBLOCK);

	fThread = spawn_callable_thread([this] { return _Watch(); }, "quit signals",
		B_NORMAL_PRIORITY);
	// The pipe is left to the destructor, which closes each end that is not -1. With fInstalled
	// still false, it does not restore the unfilled fPrevious.
	if (fThread < 0) {
		fInitStatus = B_NO_MORE_THREADS;
		return;
	}
	resume_thread(fThread);
	sSignalPipe.store(fWriteEnd);

	struct sigaction action = {};
	action.sa_handler = &QuitSignalWatcher::_SignalHandler;
	sigemptyset(&action.sa_mask);
	action.sa_flags = SA_RESTART;
	for (int i = 0; i < 3; i++)
		sigaction(kSignals[i], &action, &fPrevious[i]);
	fInstalled = true;
	fInitStatus = B_OK;
}


QuitSignalWatcher::~QuitSignalWatcher()
{
	if (fInstalled) {
		for (int i = 0; i < 3; i++)
			sigaction(kSignals[i], &fPrevious[i], NULL);
	}
	sSignalPipe.store(-1);
	if (fThread >= 0) {
		ssize_t written;
		do {
			written = write(fWriteEnd, &kStopByte, 1);
		} while (written < 0 && errno == EINTR);
		wait_for_thread(fThread, NULL);
	}
	if (fReadEnd >= 0)
		close(fReadEnd);
	if (fWriteEnd >= 0)
		close(fWriteEnd);
}


void
QuitSignalWatcher::_SignalHandler(int signal)
{
	(void)signal;
	// write() may change errno, and the interrupted code may be just about to read its own.
	int savedErrno = errno;
	int pipe = sSignalPipe.load();
	if (pipe >= 0) {
		ssize_t written = write(pipe, &kQuitByte, 1);
		(void)written;
	}
	errno = savedErrno;
}


status_t
QuitSignalWatcher::_Watch()
{
	while (true) {
		char byte;
		ssize_t result = read(fReadEnd, &byte, 1);
		if (result < 0 && errno == EINTR)
			continue;
		// End of file and read errors other than EINTR stop the thread too, rather than leaving it
		// spinning.
		if (result <= 0 || byte == kStopByte)
			return B_OK;
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	}
}


}	// namespace BPrivate
