// SPDX-License-Identifier: MIT
#include <Statable.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <Volume.h>

#include "ScratchDirectory.h"


namespace {


// One way of standing for the file system object at a path, and the stat
// record it is expected to report: the node behind a link or the link.
struct StatableCase {
	const char*	name;
	// Returns a new object that the caller owns, typed as BStatable so that one test body serves
	// all the classes.
	std::function<std::unique_ptr<BStatable>(const std::string& path)> make;
	// Selects stat() when true and lstat() when false in host_stat().
	bool		followsLink;
};


// BNode and BFile open the path and so reach a link's target, while BEntry stays with the link.
// Read-only access is enough for BFile even in the setter test, which changes attributes and not
// contents.
const StatableCase kStatableCases[] = {
	{ "BNode", [](const std::string& path) {
		return std::unique_ptr<BStatable>(new BNode(path.c_str())); }, true },
	{ "BFile", [](const std::string& path) {
		return std::unique_ptr<BStatable>(new BFile(path.c_str(), B_READ_ONLY)); },
		true },
	{ "BEntry", [](const std::string& path) {
		return std::unique_ptr<BStatable>(new BEntry(path.c_str())); }, false },
};


// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// call the caller gets the zeroed record.
struct stat
host_stat(const std::string& path, bool followLink)
{
	struct stat st = {};
	if (followLink)
		EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
	else
		EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
	return st;
}


}	// namespace


TEST(Statable, GettersReportTheHostsStatRecord)
{
	ScratchDirectory scratch;
	const std::string file = scratch.Path() + "/file";
	const std::string link = scratch.Path() + "/link";
	// The temporary stream closes at the end of the statement, so the 12 bytes are written before
	// anything asks for the size.
	std::ofstream(file) << "twelve bytes";
	ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);

	for (const StatableCase& testCase : kStatableCases) {
		for (const std::string& path : { file, link }) {
			SCOPED_TRACE(std::string(testCase.name) + " on " + path);
			std::unique_ptr<BStatable> statable = testCase.make(path);
			const struct stat expected = host_stat(path, testCase.followsLink);

			// True only for BEntry on the link; the other five combinations report the regular
			// file.
			const bool isLink = S_ISLNK(expected.st_mode);
			EXPECT_EQ(statable->IsFile(), !isLink);
			EXPECT_EQ(statable->IsSymLink(), isLink);
			EXPECT_FALSE(statable->IsDirectory());

			node_ref ref;
			EXPECT_EQ(statable->GetNodeRef(&ref), B_OK);
			EXPECT_EQ(ref.device, expected.st_dev);
			EXPECT_EQ(ref.node, expected.st_ino);

			off_t size;
			EXPECT_EQ(statable->GetSize(&size), B_OK);
			// For the link itself this is the length of the target path, not the file's 12 bytes.
			EXPECT_EQ(size, expected.st_size);
			mode_t permissions;
			EXPECT_EQ(statable->GetPermissions(&permissions), B_OK);
			// The mask removes the file type bits, which st_mode holds next to the permissions.
			EXPECT_EQ(permissions, expected.st_mode & 07777);
			uid_t owner;
			EXPECT_EQ(statable->GetOwner(&owner), B_OK);
			EXPECT_EQ(owner, expected.st_uid);
			gid_t group;
			EXPECT_EQ(statable->GetGroup(&group), B_OK);
			EXPECT_EQ(group, expected.st_gid);
			time_t time;
			EXPECT_EQ(statable->GetModificationTime(&time), B_OK);
			EXPECT_EQ(time, expected.st_mtime);
			EXPECT_EQ(statable->GetAccessTime(&time), B_OK);
			EXPECT_EQ(time, expected.st_atime);

			BVolume volume;
			EXPECT_EQ(statable->GetVolume(&volume), B_OK);
			EXPECT_EQ(volume.Device(), expected.st_dev);

			// The host has no creation time to give or take.
			EXPECT_EQ(statable->GetCreationTime(&time), B_UNSUPPORTED);
			EXPECT_EQ(statable->SetCreationTime(0), B_UNSUPPORTED);
		}
	}
}


TEST(Statable, SettersChangeWhatTheObjectStandsFor)
{
	ScratchDirectory scratch;
	const std::string file = scratch.Path() + "/file";
	const std::string link = scratch.Path() + "/link";

	for (const StatableCase& testCase : kStatableCases) {
		SCOPED_TRACE(testCase.name);
		// symlink() fails if the name exists, so the previous round's link has to go. In the first
		// round there is none, and the failure does not matter.
		unlink(link.c_str());
		// Rewriting also renews the modification time. Without that, the file would still carry
		// the 1000000000 set in an earlier round, and the check that BEntry leaves it alone would
		// prove nothing.
		std::ofstream(file) << "x";
		// Undoes the 0600 of an earlier round and makes the mode independent of the umask.
		ASSERT_EQ(chmod(file.c_str(), 0644), 0);
		ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);

		// Made on the link: a node stands for the file behind it, an entry
		// for the link itself.
		std::unique_ptr<BStatable> statable = testCase.make(link);
		const time_t fileTimeBefore = host_stat(file, true).st_mtime;

		// Two different times show that setting the access time afterwards keeps the modification
		// time.
		EXPECT_EQ(statable->SetModificationTime(1000000000), B_OK);
		EXPECT_EQ(statable->SetAccessTime(1100000000), B_OK);
		const struct stat changed = host_stat(link, testCase.followsLink);
		EXPECT_EQ(changed.st_mtime, 1000000000);
		EXPECT_EQ(changed.st_atime, 1100000000);
		if (!testCase.followsLink) {
			EXPECT_EQ(host_stat(file, true).st_mtime, fileTimeBefore);
		}

		status_t status = statable->SetPermissions(0600);
		if (testCase.followsLink) {
			EXPECT_EQ(status, B_OK);
			EXPECT_EQ(host_stat(file, true).st_mode & 07777, 0600u);
		} else {
			// A link keeps no permissions of its own on this host.
			EXPECT_EQ(status, B_UNSUPPORTED);
			EXPECT_EQ(host_stat(file, true).st_mode & 07777, 0644u);
		}

		// The user's own ids are used because giving a file to somebody else normally needs
		// privileges.
		EXPECT_EQ(statable->SetOwner(getuid()), B_OK);
		EXPECT_EQ(statable->SetGroup(getgid()), B_OK);
	}
}


TEST(Statable, ANodeFollowsItsFileWhereverItMoves)
{
	ScratchDirectory scratch;
	const std::string before = scratch.Path() + "/before";
	const std::string after = scratch.Path() + "/after";
	std::ofstream(before) << "x";

	BNode node(before.c_str());
	ASSERT_EQ(rename(before.c_str(), after.c_str()), 0);
	// A second file takes the old name, so a node that looked its path up again would change this
	// one. The size tells them apart too: 1 byte against 10.
	std::ofstream(before) << "a stranger";

	EXPECT_EQ(node.SetModificationTime(1000000000), B_OK);
	EXPECT_EQ(host_stat(after, true).st_mtime, 1000000000);
	EXPECT_NE(host_stat(before, true).st_mtime, 1000000000);
	off_t size;
	EXPECT_EQ(node.GetSize(&size), B_OK);
	EXPECT_EQ(size, 1);
}


TEST(Statable, NothingIsReportedOrChangedUninitialized)
{
	BNode node;
	BEntry entry;
	// The casts give both pointers one type, without which the list's element type could not be
	// deduced.
	for (BStatable* statable : { (BStatable*)&node, (BStatable*)&entry }) {
		struct stat st;
		EXPECT_EQ(statable->GetStat(&st), B_NO_INIT);
		off_t size;
		EXPECT_EQ(statable->GetSize(&size), B_NO_INIT);
		EXPECT_EQ(statable->SetPermissions(0600), B_NO_INIT);
		EXPECT_EQ(statable->SetModificationTime(0), B_NO_INIT);
		// A bool has no room for an error, so an uninitialized object answers false.
		EXPECT_FALSE(statable->IsFile());
		// The NULL argument takes precedence over the missing initialization.
		EXPECT_EQ(statable->GetSize(NULL), B_BAD_VALUE);
	}
}
