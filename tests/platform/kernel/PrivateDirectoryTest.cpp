// SPDX-License-Identifier: MIT
/*
 * The private directory of the user's sockets, as $XDG_RUNTIME_DIR/libbe
 * finds it: made private when missing, refused with one line when it is
 * not the user's alone. Each case runs in a child of its own, which looks
 * at its directory afresh.
 */


#include <OS.h>

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <PortTransport.h>

#include "ChildProcess.h"


namespace {


struct DirectoryCase {
	const char*								name;
	// Makes the runtime directory's "libbe" what the case says; returns
	// the runtime directory to use, or "" to skip the case.
	std::function<std::string(const std::string& scratch)>	arrange;
	// Empty when ports must work; else what the one line says.
	const char*								complaint;
};


std::string
runtime_in(const std::string& scratch)
{
	return scratch;
}


// A directory of the user's own with the given mode.
template<mode_t kMode>
std::string
with_mode(const std::string& scratch)
{
	mkdir((scratch + "/libbe").c_str(), 0700);
	chmod((scratch + "/libbe").c_str(), kMode);
	return scratch;
}


const DirectoryCase kCases[] = {
	{ "missing", runtime_in, "" },
	{ "mode 0755", with_mode<0755>, "has mode 0755, not 0700" },
	// The group's members could reach the ports, and with 0770 take the
	// launch lock as well.
	{ "mode 0750", with_mode<0750>, "has mode 0750, not 0700" },
	{ "mode 0770", with_mode<0770>, "has mode 0770, not 0700" },
	{ "a symbolic link to a private directory", [](const std::string& scratch) {
		mkdir((scratch + "/elsewhere").c_str(), 0700);
		symlink((scratch + "/elsewhere").c_str(), (scratch + "/libbe").c_str());
		return scratch;
	}, "is a symbolic link" },
	{ "a file", [](const std::string& scratch) {
		std::ofstream((scratch + "/libbe").c_str()) << "x";
		return scratch;
	}, "is no directory" },
	{ "another user's", [](const std::string& scratch) {
		struct passwd* nobody = getpwnam("nobody");
		if (geteuid() != 0 || nobody == NULL)
			return std::string();
		mkdir((scratch + "/libbe").c_str(), 0700);
		if (chown((scratch + "/libbe").c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
			return std::string();
		return scratch;
	}, "belongs to uid " },
	{ "too long for a socket's address", [](const std::string& scratch) {
		std::string longer = scratch + "/" + std::string(90, 'x');
		mkdir(longer.c_str(), 0700);
		return longer;
	}, "" },
};


void
PrintTo(const DirectoryCase& directoryCase, std::ostream* stream)
{
	*stream << directoryCase.name;
}


class PrivateDirectoryTest : public ::testing::TestWithParam<DirectoryCase> {
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/libbe-directory-test-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		fScratch = pattern;
	}

	void TearDown() override
	{
		std::error_code error;
		std::filesystem::remove_all(fScratch, error);
	}

	std::string	fScratch;
};


TEST_P(PrivateDirectoryTest, IsUsedOnlyWhenPrivate)
{
	const DirectoryCase& directoryCase = GetParam();
	std::string runtime = directoryCase.arrange(fScratch);
	if (runtime.empty())
		GTEST_SKIP() << "needs root and a user \"nobody\"";
	std::string errors = fScratch + "/stderr";
	bool refused = directoryCase.complaint[0] != '\0';

	ChildProcess child;
	ASSERT_TRUE(child.Start([&](LinePipe& parent) {
		int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
		dup2(fd, STDERR_FILENO);
		setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
		std::string used;
		status_t status = BPrivate::port_directory(&used);
		// Every call may meet the refusal; it is told once.
		port_id port = create_port(1, "private port");
		port_id again = create_port(1, "private port");
		port_id found = find_port("private port");
		std::ostringstream line;
		line << (status == B_OK ? "ok" : "refused") << " " << used << " "
			<< (port >= 0 && again >= 0 && found >= 0 ? "ports" : "none");
		parent.WriteLine(line.str());
		return 0;
	}));
	std::string line;
	ASSERT_TRUE(child.Pipe().ReadLine(line));
	EXPECT_EQ(child.Wait(), 0);

	std::string expectedDirectory = runtime.size() > 80
		? "/tmp/libbe-" + std::to_string(geteuid()) : runtime + "/libbe";
	EXPECT_EQ(line, (refused ? "refused " : "ok ") + expectedDirectory
		+ (refused ? " none" : " ports"));

	std::ifstream stream(errors);
	std::string text((std::istreambuf_iterator<char>(stream)),
		std::istreambuf_iterator<char>());
	if (!refused) {
		EXPECT_EQ(text, "");
		struct stat st;
		ASSERT_EQ(lstat(expectedDirectory.c_str(), &st), 0);
		EXPECT_TRUE(S_ISDIR(st.st_mode));
		EXPECT_EQ(st.st_mode & 07777, 0700u);
		EXPECT_EQ(st.st_uid, geteuid());
		return;
	}
	// One line, short, naming the directory and what is wrong with it.
	ASSERT_FALSE(text.empty());
	EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
	EXPECT_LE(text.size(), 101u) << text;
	EXPECT_NE(text.find(expectedDirectory), std::string::npos) << text;
	EXPECT_NE(text.find(directoryCase.complaint), std::string::npos) << text;
}


INSTANTIATE_TEST_SUITE_P(Runtime, PrivateDirectoryTest, ::testing::ValuesIn(kCases),
	[](const ::testing::TestParamInfo<DirectoryCase>& info) {
		std::string name;
		for (const char* c = info.param.name; *c != '\0'; c++)
			name += isalnum((unsigned char)*c) ? *c : '_';
		return name;
	});


}	// namespace
