// SPDX-License-Identifier: MIT
/*
 * tavrel-component as a user meets it: one line per message with the
 * settings file decoded at that moment, and a clean exit.
 */


#include <OS.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "PrefsNotification.h"
#include "ScratchDirectory.h"


namespace {


const char* kComponentPath = BE_TEST_BINARY_DIR "/tools/component/tavrel-component";


class ComponentToolTest : public ::testing::Test {
protected:
	// Starts the tool with its output on our pipe and waits until it
	// listens.
	bool Start(const char* countOption = NULL, const char* count = NULL)
	{
		bool started = fTool.Start([=](LinePipe& parent) {
			dup2(parent.fWrite, STDOUT_FILENO);
			execl(kComponentPath, kComponentPath, countOption, count, (char*)NULL);
			return 127;
		});
		std::string line;
		return started && fTool.Pipe().ReadLine(line)
			&& line.find("listening on \"Tavrel PrefsPort\"") != std::string::npos;
	}

	std::string NextLine()
	{
		std::string line;
		return fTool.Pipe().ReadLine(line) ? line : "(no line)";
	}

	void WriteSettings(const std::string& bytes)
	{
		std::ofstream file(fScratch.CreateSettingsDirectory() + "/Tavrel",
			std::ios::binary | std::ios::trunc);
		file << bytes;
	}

	// What follows the time on a line.
	static std::string WithoutTime(const std::string& line)
	{
		size_t space = line.find(' ');
		return space == std::string::npos ? line : line.substr(space + 1);
	}

	ScratchDirectory fScratch;
	ChildProcess fTool;
};


TEST_F(ComponentToolTest, PrintsEachMessageWithTheSettingsFile)
{
	ASSERT_TRUE(Start("--count", "4"));

	NotifyPrefsChanged();
	EXPECT_EQ(WithoutTime(NextLine()), "'tvPC' size 0 | no settings file");

	WriteSettings(std::string("\xc7\0\0\0\x20\0\0\0\x01", 9));
	NotifyPrefsChanged();
	EXPECT_EQ(WithoutTime(NextLine()), "'tvPC' size 0 | short file 9 bytes: "
		"toggle mask 0x000000c7, second word 32, enable 1, acceleration 20, "
		"corner x 50, y 50");

	// 0x41200000 is 10.0, 0x42c80000 is 100.0, 0x43480000 is 200.0.
	WriteSettings(std::string("\x40\0\0\0\x20\0\0\0\x00\0\0\x20\x41\0\0\xc8\x42\0\0\x48\x43",
		21));
	NotifyPrefsChanged();
	EXPECT_EQ(WithoutTime(NextLine()), "'tvPC' size 0 | toggle mask 0x00000040, "
		"second word 32, enable 0, acceleration 10, corner x 100, y 200");

	// Whatever else arrives is shown, not fatal.
	port_id port = find_port("Tavrel PrefsPort");
	ASSERT_EQ(write_port(port, 0x01020304, "\x01\x02", 2), B_OK);
	EXPECT_EQ(WithoutTime(NextLine()).substr(0, 24), "0x01020304 size 2 [01 02");
	EXPECT_EQ(fTool.Wait(), 0);
}


class ComponentSignalTest : public ComponentToolTest,
	public ::testing::WithParamInterface<int> {
};


TEST_P(ComponentSignalTest, EndsWithStatus0AndTakesItsPortAlong)
{
	ASSERT_TRUE(Start());
	fTool.Kill(GetParam());
	EXPECT_EQ(fTool.Wait(), 0);
	EXPECT_EQ(find_port("Tavrel PrefsPort"), B_NAME_NOT_FOUND);
}


INSTANTIATE_TEST_SUITE_P(Signals, ComponentSignalTest, ::testing::Values(SIGINT, SIGTERM));


}	// namespace
