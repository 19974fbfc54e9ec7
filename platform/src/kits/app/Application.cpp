// SPDX-License-Identifier: MIT
#include <Application.h>

#include <stdio.h>
#include <strings.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include <AppIdentity.h>
#include <LooperPrivate.h>
#include <Message.h>
#include <UserDirectories.h>

#include "LooperList.h"
#include "MessageData.h"
#include "MessengerPrivate.h"
#include "QuitSignalWatcher.h"


using BPrivate::LooperList;
using BPrivate::kQuitLooper;
using BPrivate::kWakeLooper;
using BPrivate::LooperState;


BApplication* be_app = NULL;
BMessenger be_app_messenger;


namespace {


// The program's arguments as the host passed them; the platform hands them
// to the application without being asked.
std::vector<std::string>
read_arguments()
{
	std::vector<std::string> arguments;
	FILE* file = fopen("/proc/self/cmdline", "rb");
	if (file == NULL)
		return arguments;
	std::string current;
	int c;
	while ((c = fgetc(file)) != EOF) {
		if (c == '\0') {
			arguments.push_back(current);
			current.clear();
		} else
			current += (char)c;
	}
	if (!current.empty())
		arguments.push_back(current);
	fclose(file);
	return arguments;
}


bool
is_application_signature(const char* signature)
{
	static const char kPrefix[] = "application/";
	return signature != NULL
		&& strncasecmp(signature, kPrefix, sizeof(kPrefix) - 1) == 0
		&& signature[sizeof(kPrefix) - 1] != '\0';
}


}	// namespace


BApplication::BApplication(const char* signature)
	:
	BLooper("AppLooperPort"),
	fInitError(B_NO_INIT),
	fPulseRate(0),
	fReadyToRunCalled(false),
	fRunning(false)
{
	_Init(signature, NULL);
}


BApplication::BApplication(const char* signature, status_t* error)
	:
	BLooper("AppLooperPort"),
	fInitError(B_NO_INIT),
	fPulseRate(0),
	fReadyToRunCalled(false),
	fRunning(false)
{
	_Init(signature, error);
}


BApplication::~BApplication()
{
	// Its listener posts to this looper; it must be gone first.
	fIdentity.reset();
	fSignalWatcher.reset();
	if (be_app == this) {
		be_app = NULL;
		be_app_messenger = BMessenger();
	}
}


status_t
BApplication::InitCheck() const
{
	return fInitError;
}


const char*
BApplication::Signature() const
{
	return fSignature.c_str();
}


// #pragma mark - Loop control


thread_id
BApplication::Run()
{
	// A second application object of the team has no loop to run: nothing
	// could ever reach it to make it quit.
	if (fRunCalled || be_app != this)
		return B_ALREADY_RUNNING;
	fRunCalled = true;

	LooperList& list = LooperList::Default();
	thread_id self = find_thread(NULL);
	list.ThreadStarted(fState, self);
	fRunning = true;
	fState->lock.Release();

	if (!fTerminating)
		_Loop();

	// Windows and loopers that are on their way out still run their
	// destructors, and with them their last saves; wait for them.
	fState->lock.ReleaseAll();
	_WaitForLoopers();

	fRunning = false;
	list.ThreadEnded(fState);
	return self;
}


void
BApplication::Quit()
{
	LooperList& list = LooperList::Default();
	list.SetQuitting(*fState);
	if (!list.IsThreadRunning(*fState) || list.Thread(*fState)
			== find_thread(NULL)) {
		// From the application's own thread (or before Run()): the loop
		// ends after the current message, and Run() returns. The object is
		// the caller's to delete.
		fTerminating = true;
		return;
	}

	std::shared_ptr<LooperState> state = fState;
	state->queue.Push(std::unique_ptr<BMessage>(new BMessage(kQuitLooper)));
	state->lock.ReleaseAll();
	list.WaitForThreadEnd(*state);
}


bool
BApplication::QuitRequested()
{
	return _QuitAllWindows();
}


void
BApplication::Pulse()
{
}


void
BApplication::ReadyToRun()
{
}


void
BApplication::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}


void
BApplication::ArgvReceived(int32 argc, char** argv)
{
	(void)argc;
	(void)argv;
}


void
BApplication::AppActivated(bool active)
{
	(void)active;
}


void
BApplication::RefsReceived(BMessage* message)
{
	(void)message;
}


void
BApplication::AboutRequested()
{
}


void
BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message == NULL || handler == NULL)
		return;
	if (handler != this) {
		BLooper::DispatchMessage(message, handler);
		return;
	}

	switch (message->what) {
		case B_ARGV_RECEIVED:
		{
			std::vector<char*> argv;
			const char* argument;
			for (int32 i = 0; message->FindString("argv", i, &argument) == B_OK;
					i++) {
				argv.push_back(const_cast<char*>(argument));
			}
			int32 argc = (int32)argv.size();
			argv.push_back(NULL);
			if (argc > 0)
				ArgvReceived(argc, argv.data());
			break;
		}

		case B_REFS_RECEIVED:
			RefsReceived(message);
			break;

		case B_READY_TO_RUN:
			if (!fReadyToRunCalled) {
				fReadyToRunCalled = true;
				ReadyToRun();
			}
			break;

		case B_ABOUT_REQUESTED:
			AboutRequested();
			break;

		case B_PULSE:
			Pulse();
			break;

		case B_APP_ACTIVATED:
		{
			bool active;
			if (message->FindBool("active", &active) == B_OK)
				AppActivated(active);
			break;
		}

		case B_SILENT_RELAUNCH:
		{
			// Another start gave way to this one: bring the window forward,
			// as of when the user asked for that start.
			BMessenger window = BPrivate::LooperPrivate::WindowMessengerAt(0);
			BMessage activate(BPrivate::kMsgActivateWindow);
			const char* startupID;
			if (message->FindString(BPrivate::kStartupIDField, &startupID)
					== B_OK) {
				activate.AddString(BPrivate::kStartupIDField, startupID);
			}
			if (window.IsValid())
				window.SendMessage(&activate);
			break;
		}

		default:
			// B_QUIT_REQUESTED goes the looper's way: QuitRequested(), an
			// answer to a waiting sender, then Quit() if it agreed.
			BLooper::DispatchMessage(message, handler);
			break;
	}
}


void
BApplication::SetPulseRate(bigtime_t rate)
{
	if (rate < 0)
		rate = 0;
	fPulseRate = rate;
	LooperList::Default().SetPulseRate(*fState, rate);
	// Wake the loop so that it starts counting at the new rate.
	if (LooperList::Default().IsThreadRunning(*fState)
		&& LooperList::Default().Thread(*fState) != find_thread(NULL)) {
		fState->queue.Push(std::unique_ptr<BMessage>(new BMessage(kWakeLooper)));
	}
}


// #pragma mark - Windows


int32
BApplication::CountWindows() const
{
	return BPrivate::LooperPrivate::CountWindows();
}


BWindow*
BApplication::WindowAt(int32 index) const
{
	return BPrivate::LooperPrivate::WindowAt(index);
}


bool
BApplication::IsLaunching() const
{
	return !fReadyToRunCalled;
}


// #pragma mark - Private


void
BApplication::_Init(const char* signature, status_t* error)
{
	fSignature = signature != NULL ? signature : "";
	fInitError = is_application_signature(signature) ? B_OK : B_BAD_VALUE;

	if (be_app != NULL) {
		// One application per team: the first keeps be_app.
		fInitError = B_ALREADY_RUNNING;
	} else {
		be_app = this;
		be_app_messenger = BMessenger(NULL, this);

		// The executable's resources decide whether this start may run;
		// one that gives way has told the running one to come forward and
		// ends here, before it opens any window.
		if (BPrivate::check_app_identity(fSignature.c_str(),
				[this](uint32 what, const std::string& startupID) {
					BMessage relaunch(what);
					if (!startupID.empty()) {
						relaunch.AddString(BPrivate::kStartupIDField,
							startupID.c_str());
					}
					PostMessage(&relaunch);
				}, fIdentity)
				== B_ALREADY_RUNNING) {
			exit(0);
		}
		fSignalWatcher.reset(new BPrivate::QuitSignalWatcher);
	}
	if (error != NULL)
		*error = fInitError;

	// The program expects the user's settings directory to exist, as it
	// does on an installed system.
	BPrivate::ensure_user_directories();

	_PostArguments();
	PostMessage(B_READY_TO_RUN);
}


void
BApplication::_PostArguments()
{
	std::vector<std::string> arguments = read_arguments();
	if (arguments.size() <= 1)
		return;
	BMessage message(B_ARGV_RECEIVED);
	message.AddInt32("argc", (int32)arguments.size());
	for (const std::string& argument : arguments)
		message.AddString("argv", argument.c_str());
	char cwd[4096];
	if (getcwd(cwd, sizeof(cwd)) != NULL)
		message.AddString("cwd", cwd);
	PostMessage(&message);
}


bool
BApplication::_QuitAllWindows()
{
	// Windows may lock the application while they decide.
	int32 locks = fState->lock.ReleaseAll();

	LooperList& list = LooperList::Default();
	std::set<int32> asked;
	bool allAgreed = true;
	while (allAgreed) {
		// The list changes as windows quit, so look again after each one.
		std::shared_ptr<LooperState> window;
		for (const auto& candidate : list.Windows()) {
			if (asked.count(candidate->token) == 0) {
				window = candidate;
				break;
			}
		}
		if (!window)
			break;
		asked.insert(window->token);

		if (list.IsThreadRunning(*window)) {
			// Asked in its own thread; it quits itself if it agrees. A
			// window that went away meanwhile answers B_NO_REPLY or is no
			// longer reachable: it needs no asking.
			BMessenger messenger;
			BPrivate::MessengerPrivate(messenger).SetTo(BPrivate::current_team(),
				window->token, window->handlerToken);
			BMessage reply;
			status_t status = messenger.SendMessage(B_QUIT_REQUESTED, &reply);
			bool agreed = true;
			if (status == B_OK && reply.what == B_REPLY)
				reply.FindBool("result", &agreed);
			if (!agreed)
				allAgreed = false;
		} else {
			// Never shown: it has no thread, so ask it here.
			if (window->lock.Acquire(B_INFINITE_TIMEOUT) != B_OK)
				continue;
			BLooper* looper = list.Find(window->token) ? window->looper : NULL;
			if (looper == NULL) {
				window->lock.Release();
				continue;
			}
			if (looper->QuitRequested())
				looper->Quit();
			else {
				window->lock.Release();
				allAgreed = false;
			}
		}
	}

	fState->lock.Restore(locks);
	return allAgreed;
}


void
BApplication::_WaitForLoopers()
{
	LooperList::Default().WaitForQuittingLoopers();
}
