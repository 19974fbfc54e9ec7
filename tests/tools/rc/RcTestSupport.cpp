// SPDX-License-Identifier: MIT
#include "RcTestSupport.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "FileIO.h"
#include "RdefCompiler.h"
#include "Subprocess.h"


namespace BPrivate {


// Gives the resource tool tests scratch folders, whole-file access, program runs and the compiled
// panel definitions. Failures in the file and compile helpers are reported to the running test,
// while a failed program run shows only in its result.
ScratchDir::ScratchDir()
{
	const char* base = getenv("TMPDIR");
	std::string pattern = std::string(base != NULL && base[0] != '\0' ? base
		: "/tmp") + "/rc-test-XXXXXX";
	std::vector<char> name(pattern.begin(), pattern.end());
	// mkdtemp() writes the final name into its argument, so it needs a writable, terminated copy.
	name.push_back('\0');
	if (mkdtemp(name.data()) != NULL)
		fPath = name.data();
	EXPECT_FALSE(fPath.empty()) << "cannot create a scratch folder";
}


ScratchDir::~ScratchDir()
{
	// Passing an error code keeps a failed removal from throwing out of the destructor.
	std::error_code ignored;
	if (!fPath.empty())
		std::filesystem::remove_all(fPath, ignored);
}


std::string
source_path(const std::string& relative)
{
	return std::string(BE_TEST_SOURCE_DIR) + "/" + relative;
}


std::string
fixture_path(const std::string& name)
{
	return std::string(RC_FIXTURES) + "/" + name;
}


ByteVector
read_bytes(const std::string& path)
{
	ByteVector bytes;
	std::string error;
	EXPECT_EQ(read_whole_file(path, bytes, error), B_OK) << error;
	return bytes;
}


void
write_bytes(const std::string& path, const ByteVector& bytes, mode_t mode)
{
	std::string error;
	// A fatal failure leaves only this helper; the calling test goes on.
	ASSERT_EQ(write_file_atomically(path, bytes, mode, false, error), B_OK)
		<< error;
}


CommandResult
run_command(const std::vector<std::string>& argv, int seconds)
{
	CommandResult result;
	Subprocess child;
	Subprocess::Options options;
	options.error = Subprocess::kMerge;
	// A program that cannot be started gives status -1 and no output, the same status as one that
	// ran out of time.
	if (!child.Start(argv, {}, options))
		return result;
	// Reading and waiting share one deadline: if reading took 29 of 30 seconds, the wait gets the
	// last one.
	const int64_t deadline = NowMs() + seconds * 1000LL;
	child.ReadToEnd(seconds * 1000LL);
	result.exitStatus = child.Wait(std::max<int64_t>(0, deadline - NowMs()));
	result.output = child.Output();
	return result;
}


ResourceList
panel_resources()
{
	ResourceList items;
	std::string error;
	EXPECT_EQ(compile_rdef_file(source_path("app/TavrelSettings.rdef"), items,
		error), B_OK) << error;
	return items;
}


}	// namespace BPrivate
