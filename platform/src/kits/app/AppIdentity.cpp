// SPDX-License-Identifier: MIT
/*
 * The launch lock is a Unix datagram socket bound in the user's private
 * directory, beside the ports (PortTransport.h): binding is atomic, so of
 * two simultaneous starts exactly one wins, and nobody but the user can
 * bind there or send to it, so a socket found there is a running instance
 * of the user's own. The socket a killed instance leaves is recognised as
 * dead and replaced under the directory's lock, so that of many starts
 * meeting it exactly one goes on. The same socket receives the relaunch
 * requests of later starts.
 */
#include <AppIdentity.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <AppDefs.h>
#include <ThreadPrivate.h>

#include <AppFile.h>


namespace BPrivate {


namespace {


const uint32 kMultipleLaunch = 0x1;
const uint32 kExclusiveLaunch = 0x2;
const uint32 kLaunchMask = 0x3;
const uint32 kSingleLaunch = 0x0;

// Rounds of "bind, else ask the holder" before giving up on the lock; a
// holder that dies between the two steps costs one round.
const int32 kLockAttempts = 5;

// How long a later start waits for a holder whose queue is full to take its
// relaunch request: many starts at once each get theirs through, and a
// holder that stopped still lets them end.
const struct timeval kRelaunchWait = { 1, 0 };

// A startup notification id longer than this is not passed on; launchers
// make ids of a few dozen characters.
const size_t kMaxStartupID = 256;


struct ExecutableIdentity {
	bool			hasSignature = false;
	std::string		signature;
	bool			hasFlags = false;
	uint32			flags = 0;
	dev_t			device = 0;
	ino_t			inode = 0;
};


// The executable "/proc/self/exe" names is the running one, which the kits
// read once for all of them.
const char* const kRunningExecutable = "/proc/self/exe";


// What BAppFileInfo finds: items of the wrong size or id do not count.
void
read_identity(const AppFile& file, ExecutableIdentity& identity)
{
	struct stat st;
	if (file.GetStat(&st) == B_OK) {
		identity.device = st.st_dev;
		identity.inode = st.st_ino;
	}
	char signature[B_MIME_TYPE_LENGTH];
	if (file.Info().GetSignature(signature) == B_OK) {
		identity.hasSignature = true;
		identity.signature = signature;
	}
	identity.hasFlags = file.Info().GetAppFlags(&identity.flags) == B_OK;
}


std::string
hex(uint64 value)
{
	char text[20];
	snprintf(text, sizeof(text), "%llx", (unsigned long long)value);
	return text;
}


// MIME types compare without regard to case.
uint64
signature_hash(const char* signature)
{
	uint64 hash = 0xCBF29CE484222325ULL;
	for (const char* c = signature; *c != '\0'; c++) {
		char lower = *c >= 'A' && *c <= 'Z' ? (char)(*c - 'A' + 'a') : *c;
		hash = (hash ^ (uint8)lower) * 0x100000001B3ULL;
	}
	return hash;
}


void
note(FILE* diagnostics, const char* executable, const std::string& text)
{
	if (diagnostics != NULL)
		fprintf(diagnostics, "%s: %s\n", executable, text.c_str());
}


}	// namespace


AppIdentity::AppIdentity(uint32 launchFlags)
	:
	fLaunchFlags(launchFlags)
{
}


AppIdentity::~AppIdentity()
{
	if (fListener >= 0) {
		char stop = 0;
		while (write(fStopWrite.Get(), &stop, 1) < 0 && errno == EINTR)
			;
		wait_for_thread(fListener, NULL);
	}
	// While the socket is still open: a closed one's name may be someone
	// else's by now.
	if (fLock.IsValid())
		unlink_address(fLockAddress);
}


status_t
AppIdentity::_Listen(SocketDescriptor lock, RelaunchHandler handler)
{
	fLock = std::move(lock);
	if (!handler)
		return B_OK;

	int ends[2];
	if (pipe2(ends, O_CLOEXEC) != 0)
		return B_NO_MORE_FDS;
	fStopRead.Reset(ends[0]);
	fStopWrite.Reset(ends[1]);
	fHandler = std::move(handler);
	fListener = spawn_callable_thread([this] { _Receive(); return B_OK; },
		"relaunch listener", B_NORMAL_PRIORITY);
	if (fListener < 0)
		return B_NO_MORE_THREADS;
	resume_thread(fListener);
	return B_OK;
}


void
AppIdentity::_Receive()
{
	for (;;) {
		struct pollfd entries[2] = {
			{ fLock.Get(), POLLIN, 0 },
			{ fStopRead.Get(), POLLIN, 0 }
		};
		if (poll(entries, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			return;
		}
		if (entries[1].revents != 0)
			return;
		if ((entries[0].revents & POLLIN) == 0)
			return;

		// The request's code, then the startup id, if any. Only the user's
		// own starts can reach the socket: the directory lets nobody else
		// send to it.
		char request[sizeof(int32) + kMaxStartupID];
		ssize_t got = recv(fLock.Get(), request, sizeof(request), MSG_DONTWAIT | MSG_TRUNC);
		if (got < 0)
			continue;
		// MSG_TRUNC: got is the datagram's length, however much of it fits.
		bool cut = got > (ssize_t)sizeof(request);
		std::string startupID;
		uint32 what = read_relaunch_request(request, cut ? sizeof(request) : (size_t)got,
			cut, &startupID);
		if (what != 0)
			fHandler(what, startupID);
	}
}


// #pragma mark -


const char*
launch_token()
{
	// Launchers differ in where they put it: Plasma's in
	// XDG_ACTIVATION_TOKEN, GNOME Shell's before GLib 2.76 and every X11
	// launcher's in DESKTOP_STARTUP_ID; later GLib sets both alike.
	for (const char* variable : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
		const char* token = getenv(variable);
		if (token != NULL && token[0] != '\0')
			return token;
	}
	return NULL;
}


uint32
read_relaunch_request(const void* datagram, size_t size, bool cut,
	std::string* startupID)
{
	startupID->clear();
	int32 code = 0;
	if (size < sizeof(code))
		return 0;
	memcpy(&code, datagram, sizeof(code));
	if (code != B_SILENT_RELAUNCH)
		return 0;
	// Printable characters only, as the protocol's ids are; one cut short
	// or too long is no id.
	size_t length = size - sizeof(code);
	if (cut || length > kMaxStartupID)
		return (uint32)code;
	const char* id = (const char*)datagram + sizeof(code);
	for (size_t i = 0; i < length; i++) {
		if ((unsigned char)id[i] <= ' ' || (unsigned char)id[i] >= 0x7f)
			return (uint32)code;
	}
	startupID->assign(id, length);
	return (uint32)code;
}


status_t
check_app_identity_of(const char* executable, const char* signature,
	AppIdentity::RelaunchHandler handler, std::unique_ptr<AppIdentity>& identity,
	FILE* diagnostics)
{
	identity.reset();
	if (executable == NULL)
		return B_BAD_VALUE;

	std::unique_ptr<AppFile> other;
	if (strcmp(executable, kRunningExecutable) != 0) {
		other.reset(new(std::nothrow) AppFile(executable));
		if (!other)
			return B_NO_MEMORY;
	}
	const AppFile& file = other ? *other : AppFile::Running();
	ExecutableIdentity found;
	read_identity(file, found);
	// Notes name the program by its file, not by the /proc link.
	char target[PATH_MAX];
	ssize_t length = !other ? readlink(executable, target, sizeof(target) - 1) : -1;
	if (length > 0) {
		target[length] = '\0';
		executable = target;
	}
	if (file.InitCheck() != B_OK)
		note(diagnostics, executable, "cannot read its resources: " + file.Failure());
	if (found.hasSignature && signature != NULL
		&& found.signature != signature) {
		note(diagnostics, executable, "the application's signature \""
			+ std::string(signature) + "\" differs from its BEOS:APP_SIG \""
			+ found.signature + "\"");
	}

	uint32 flags = found.hasFlags ? found.flags : kMultipleLaunch;
	std::unique_ptr<AppIdentity> result(new(std::nothrow) AppIdentity(flags));
	if (!result)
		return B_NO_MEMORY;

	std::string key;
	uint32 mode = flags & kLaunchMask;
	if (mode == kExclusiveLaunch && signature != NULL)
		key = "sig/" + hex(signature_hash(signature));
	else if (mode == kSingleLaunch || mode == kExclusiveLaunch)
		key = "exe/" + hex(found.device) + "-" + hex(found.inode);
	if (key.empty() || found.inode == 0) {
		identity = std::move(result);
		return B_OK;
	}

	PortAddress address = launch_lock_address(key);
	if (address.length == 0) {
		// The private directory is not to be trusted, which has been said
		// once already; the application runs, only not alone.
		identity = std::move(result);
		return B_OK;
	}
	int error = 0;
	for (int32 attempt = 0; attempt < kLockAttempts; attempt++) {
		SocketDescriptor lock = open_datagram_socket();
		if (!lock.IsValid()) {
			error = errno;
			break;
		}
		status_t bound = bind_replacing_dead(lock.Get(), address);
		if (bound == B_OK) {
			result->fLockAddress = address;
			status_t status = result->_Listen(std::move(lock), handler);
			if (status != B_OK)
				note(diagnostics, executable, "cannot wait for relaunches");
			identity = std::move(result);
			return B_OK;
		}
		if (bound != B_NAME_IN_USE) {
			error = bound == B_NOT_ALLOWED ? EACCES : EIO;
			break;
		}

		// A live socket of the user's own holds the lock: the running
		// instance.
		SocketDescriptor sender = open_datagram_socket();
		if (!sender.IsValid()) {
			error = errno;
			break;
		}
		// The launcher's token goes along: it says that the user asked,
		// and when, which the running one needs to come forward where the
		// desktop keeps windows from stealing the focus.
		int32 code = B_SILENT_RELAUNCH;
		std::string request((const char*)&code, sizeof(code));
		const char* startupID = launch_token();
		if (startupID != NULL && strlen(startupID) <= kMaxStartupID)
			request += startupID;
		setsockopt(sender.Get(), SOL_SOCKET, SO_SNDTIMEO, &kRelaunchWait,
			sizeof(kRelaunchWait));
		ssize_t sent = sendto(sender.Get(), request.data(), request.size(), MSG_NOSIGNAL,
			(const struct sockaddr*)&address.address, address.length);
		// A holder too busy to take the request is still running.
		if (sent == (ssize_t)request.size() || errno == EAGAIN || errno == EINTR)
			return B_ALREADY_RUNNING;
		error = errno;
		if (errno != ECONNREFUSED && errno != ENOENT)
			break;
		// The holder ended in between: its name is free again.
	}

	// Without a lock the application still runs, only not alone.
	note(diagnostics, executable, std::string("cannot take the launch lock: ")
		+ strerror(error));
	identity = std::move(result);
	return B_OK;
}


status_t
check_app_identity(const char* signature, AppIdentity::RelaunchHandler handler,
	std::unique_ptr<AppIdentity>& identity)
{
	return check_app_identity_of(kRunningExecutable, signature,
		std::move(handler), identity, stderr);
}


}	// namespace BPrivate
