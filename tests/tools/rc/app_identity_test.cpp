// SPDX-License-Identifier: MIT
/*
 * The platform's use of an executable's own resources: the signature check
 * and the launch modes, in one process and across processes.
 */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include <AppDefs.h>
#include <AppIdentity.h>

#include "RcTestSupport.h"
#include "RdefCompiler.h"
#include "ResourceAttacher.h"
#include "ResourceWriter.h"
#include "Subprocess.h"


using namespace BPrivate;


namespace {


// Checks which of several starts of an application may run, using copies of a test program that
// carry chosen signatures and launch flags. Within one process, check_app_identity_of() hands over
// an AppIdentity, and a held launch lock lasts as long as that object; a start that is turned away
// gets none, and the running one is told through its relaunch handler. Across processes, a helper
// program prints which part it played, and the tests compare its output and exit status.
const char* const kSignature = "application/x-vnd.Vorlix-IdentityTest";
// How long a helper may take to say what it has to say and end.
const int64_t kDeadlineMs = 30000;


// Counts relaunch requests; every wait for one has a deadline.
class RelaunchCounter {
public:
	// The handler keeps a pointer to this counter, so the counter must outlive the identity it is
	// given to. The tests declare it first, which makes it go last.
	AppIdentity::RelaunchHandler Handler()
	{
		return [this](uint32 what, const std::string&) {
			std::lock_guard<std::mutex> guard(fLock);
			fCodes.push_back(what);
			fChanged.notify_all();
		};
	}

	bool WaitFor(size_t count)
	{
		std::unique_lock<std::mutex> guard(fLock);
		// The condition is checked before waiting, so a request that has already arrived counts,
		// and again after each wake-up. The result is false if too few came within 10 seconds.
		return fChanged.wait_for(guard, std::chrono::seconds(10),
			[&] { return fCodes.size() >= count; });
	}

	std::vector<uint32> Codes()
	{
		std::lock_guard<std::mutex> guard(fLock);
		// Returns a copy made under the lock, so the caller can compare it while further requests
		// arrive.
		return fCodes;
	}

private:
	std::mutex				fLock;
	std::condition_variable	fChanged;
	std::vector<uint32>		fCodes;
};


class AppIdentityTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fDiagnostics = tmpfile();
		ASSERT_NE(fDiagnostics, nullptr);
	}

	void TearDown() override
	{
		// The file can be NULL here, because TearDown() runs even when the check in SetUp() has
		// failed.
		if (fDiagnostics != NULL)
			fclose(fDiagnostics);
	}

	// A runnable copy of the test application with these resources.
	std::string MakeExecutable(const std::string& name, const std::string& flags,
		const char* signature = kSignature)
	{
		std::string path = fDir.Path(name);
		// Each name gets a file of its own, so two copies with the same resources are still
		// different executables.
		write_bytes(path, read_bytes(RC_TEST_APP), 0755);
		std::string text = std::string("resource app_signature \"") + signature
			+ "\";\nresource app_flags " + flags + ";\n";
		ResourceList items;
		ByteVector block;
		std::string error;
		EXPECT_EQ(compile_rdef_text(name, text, items, error), B_OK) << error;
		EXPECT_EQ(build_resource_block(items, block, error), B_OK) << error;
		EXPECT_EQ(attach_resources(path, block, NULL, error), B_OK) << error;
		return path;
	}

	status_t Check(const std::string& path, std::unique_ptr<AppIdentity>& identity,
		RelaunchCounter* counter = NULL, const char* signature = kSignature)
	{
		// Without a counter the handler is empty, and such an identity has nobody to tell about a
		// relaunch.
		return check_app_identity_of(path.c_str(), signature,
			counter != NULL ? counter->Handler() : AppIdentity::RelaunchHandler(),
			identity, fDiagnostics);
	}

	std::string Diagnostics()
	{
		fflush(fDiagnostics);
		// The checks write to this same stream. Going back to the start makes all of it readable
		// and is also what C requires between writing and reading.
		rewind(fDiagnostics);
		std::string text;
		char buffer[512];
		while (fgets(buffer, sizeof(buffer), fDiagnostics) != NULL)
			text += buffer;
		return text;
	}

	ScratchDir	fDir;
	FILE*		fDiagnostics = NULL;
};


TEST_F(AppIdentityTest, SingleLaunchIsKeyedOnTheExecutableFile)
{
	std::string path = MakeExecutable("single", "B_SINGLE_LAUNCH");
	RelaunchCounter counter;
	std::unique_ptr<AppIdentity> first;
	ASSERT_EQ(Check(path, first, &counter), B_OK);
	ASSERT_TRUE(first);
	EXPECT_TRUE(first->HoldsLaunchLock());
	EXPECT_EQ(first->LaunchFlags(), 0u);
	// Its listener is a kernel kit thread, gone with the identity.
	thread_id listener = find_thread("relaunch listener");
	EXPECT_GT(listener, 0);

	std::unique_ptr<AppIdentity> second;
	EXPECT_EQ(Check(path, second), B_ALREADY_RUNNING);
	EXPECT_FALSE(second);
	// The request arrives on another thread, so the codes are read only after waiting for it.
	ASSERT_TRUE(counter.WaitFor(1));
	EXPECT_EQ(counter.Codes(), std::vector<uint32>({ (uint32)B_SILENT_RELAUNCH }));

	// A copy elsewhere is another executable file, with the same signature.
	std::string copy = MakeExecutable("copy", "B_SINGLE_LAUNCH");
	std::unique_ptr<AppIdentity> other;
	EXPECT_EQ(Check(copy, other), B_OK);
	EXPECT_TRUE(other->HoldsLaunchLock());

	// Once the first has gone, the next start runs.
	first.reset();
	// The identity of the copy is still alive at this point but was given no handler, and no
	// listener is found for it.
	EXPECT_EQ(find_thread("relaunch listener"), B_NAME_NOT_FOUND);
	// Destroying the identity has already waited for its thread, so the id is no longer valid. A
	// listener left running could still call the handler.
	EXPECT_EQ(wait_for_thread(listener, NULL), B_BAD_THREAD_ID) << "already waited for";
	EXPECT_EQ(Check(path, second), B_OK);
	EXPECT_TRUE(second->HoldsLaunchLock());
	EXPECT_EQ(Diagnostics(), "");
}


TEST_F(AppIdentityTest, ExclusiveLaunchIsKeyedOnTheSignature)
{
	std::string one = MakeExecutable("one", "B_EXCLUSIVE_LAUNCH");
	std::string two = MakeExecutable("two", "B_EXCLUSIVE_LAUNCH");
	RelaunchCounter counter;
	std::unique_ptr<AppIdentity> first;
	ASSERT_EQ(Check(one, first, &counter), B_OK);
	std::unique_ptr<AppIdentity> second;
	// Two different files clash here because they share a signature; with B_SINGLE_LAUNCH such a
	// copy was allowed to run.
	EXPECT_EQ(Check(two, second), B_ALREADY_RUNNING);
	EXPECT_TRUE(counter.WaitFor(1));

	// MIME types ignore case; another signature is another application.
	std::string upper = "APPLICATION/x-vnd.Vorlix-IdentityTest";
	std::string shouting = MakeExecutable("shouting", "B_EXCLUSIVE_LAUNCH",
		upper.c_str());
	// The file and the caller agree on the upper-case spelling, so the refusal comes from the
	// clash with the first identity and not from a mismatch.
	EXPECT_EQ(Check(shouting, second, NULL, upper.c_str()), B_ALREADY_RUNNING);
	std::string another = MakeExecutable("another", "B_EXCLUSIVE_LAUNCH",
		"application/x-other");
	EXPECT_EQ(Check(another, second, NULL, "application/x-other"), B_OK);
}


TEST_F(AppIdentityTest, MultipleLaunchAndNoResourcesTakeNoLock)
{
	std::string multiple = MakeExecutable("multiple",
		"B_MULTIPLE_LAUNCH | B_BACKGROUND_APP");
	// The second path is the running test program itself, used as the executable without
	// resources. That is no reason for a diagnostic, as the last check shows.
	for (const std::string& path : { multiple, std::string("/proc/self/exe") }) {
		SCOPED_TRACE(path);
		std::unique_ptr<AppIdentity> first;
		std::unique_ptr<AppIdentity> second;
		ASSERT_EQ(Check(path, first), B_OK);
		ASSERT_EQ(Check(path, second), B_OK);
		EXPECT_FALSE(first->HoldsLaunchLock());
		EXPECT_FALSE(second->HoldsLaunchLock());
	}
	EXPECT_EQ(Diagnostics(), "");
}


TEST_F(AppIdentityTest, AMismatchedSignatureIsNotedOnceAndIgnored)
{
	std::string path = MakeExecutable("mismatch", "B_SINGLE_LAUNCH");
	std::unique_ptr<AppIdentity> identity;
	ASSERT_EQ(Check(path, identity, NULL, "application/x-vnd.Vorlix-Else"), B_OK);
	EXPECT_TRUE(identity->HoldsLaunchLock());
	// Comparing the whole text shows that there was just one note. The lock is taken in spite of
	// the mismatch.
	EXPECT_EQ(Diagnostics(), path + ": the application's signature "
		"\"application/x-vnd.Vorlix-Else\" differs from its BEOS:APP_SIG \""
		+ kSignature + "\"\n");

	// Unreadable resources are noted too, and the application still runs.
	std::string broken = fDir.Path("broken");
	ByteVector bytes = read_bytes(path);
	// One flipped bit in the last byte is enough for the resources to be refused.
	bytes.back() ^= 0x01;
	write_bytes(broken, bytes, 0755);
	// Puts the stream back to writing after Diagnostics() read it to the end. The new note
	// overwrites the old text from the start and may leave some of it behind, so the check below
	// searches for a part instead of comparing everything.
	rewind(fDiagnostics);
	ASSERT_EQ(Check(broken, identity), B_OK);
	EXPECT_FALSE(identity->HoldsLaunchLock());
	EXPECT_NE(Diagnostics().find("cannot read its resources"), std::string::npos);
}


// Starts the helper that many times at once; each start but the one that
// runs asks that one to come forward.
void
expect_one_of_simultaneous_starts(int starts)
{
	std::vector<Subprocess> children(starts);
	// All are started before any is waited for. The argument is the number of relaunch requests
	// the running one waits for, which keeps it alive until the others have been turned away; if
	// it ended sooner, a late start could run as well.
	for (Subprocess& child : children)
		ASSERT_TRUE(child.Start({ RC_IDENTITY_HELPER, std::to_string(starts - 1) }));
	int first = 0;
	int gaveWay = 0;
	// With 4 starts the one that runs prints "first" and "relaunched 3", and the other 3 print
	// "already running".
	const std::string runs = "first\nrelaunched " + std::to_string(starts - 1) + "\n";
	for (Subprocess& child : children) {
		EXPECT_TRUE(child.ReadToEnd(kDeadlineMs));
		// Giving way is a normal end, so both outcomes have exit status 0.
		EXPECT_EQ(child.Wait(kDeadlineMs), 0) << child.Output();
		if (child.Output() == runs)
			first++;
		else if (child.Output() == "already running\n")
			gaveWay++;
		else
			ADD_FAILURE() << child.Output();
	}
	EXPECT_EQ(first, 1);
	EXPECT_EQ(gaveWay, starts - 1);
}


TEST(AppIdentityProcessTest, OfSimultaneousStartsExactlyOneRuns)
{
	expect_one_of_simultaneous_starts(4);
}


TEST(AppIdentityProcessTest, AKilledInstanceLeavesNoStaleLock)
{
	Subprocess running;
	// Far more requests than will come, so the helper keeps running until it is killed.
	ASSERT_TRUE(running.Start({ RC_IDENTITY_HELPER, "99" }));
	// Waiting for this line makes sure the helper is established before the second start.
	ASSERT_EQ(running.ReadLine(kDeadlineMs), std::optional<std::string>("first"));
	CommandResult second = run_command({ RC_IDENTITY_HELPER, "0" });
	EXPECT_EQ(second.output, "already running\n");
	EXPECT_EQ(second.exitStatus, 0);

	running.Signal(SIGKILL);
	// A death by signal is reported as 128 plus the signal number, here 128 + 9 = 137.
	EXPECT_EQ(running.Wait(kDeadlineMs), 128 + SIGKILL);
	// With 0 requests to wait for, the new instance reports that it runs and ends by itself.
	CommandResult after = run_command({ RC_IDENTITY_HELPER, "0" });
	EXPECT_EQ(after.output, "first\nrelaunched 0\n");
	EXPECT_EQ(after.exitStatus, 0);
}


TEST(AppIdentityProcessTest, OfManyStartsMeetingAKilledInstanceExactlyOneRuns)
{
	// The killed one's socket is still in the directory: every start finds
	// it dead, and exactly one takes its place.
	Subprocess running;
	ASSERT_TRUE(running.Start({ RC_IDENTITY_HELPER, "99" }));
	ASSERT_EQ(running.ReadLine(kDeadlineMs), std::optional<std::string>("first"));
	running.Signal(SIGKILL);
	// Waiting here makes sure the process is dead before the others start; otherwise some of them
	// could still be turned away by it.
	EXPECT_EQ(running.Wait(kDeadlineMs), 128 + SIGKILL);
	expect_one_of_simultaneous_starts(50);
}


}	// namespace
