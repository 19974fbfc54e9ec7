// SPDX-License-Identifier: MIT
/*
 * An XDG_RUNTIME_DIR of the test program's own, set before any test runs
 * and removed after the last: where the sessions' buses and atk-bridge
 * make their sockets and the kit its ports, away from the user's.
 */
#ifndef RUNTIME_DIRECTORY_H
#define RUNTIME_DIRECTORY_H


#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>


namespace AccessibilityTest {


// XDG_RUNTIME_DIR for the whole test program, set before any test runs.
class RuntimeDirectory : public ::testing::Environment {
public:
	void SetUp() override
	{
		char pattern[] = "/tmp/libbe-a11y-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		fPath = pattern;
		setenv("XDG_RUNTIME_DIR", fPath.c_str(), 1);
	}

	void TearDown() override
	{
		std::error_code ignored;
		std::filesystem::remove_all(fPath, ignored);
	}

private:
	std::string		fPath;
};


}	// namespace AccessibilityTest


#endif	// RUNTIME_DIRECTORY_H
