// SPDX-License-Identifier: MIT
/*
 * The question the sdl display asks a Wayland compositor before SDL
 * starts, asked of Debian's weston nested in a private Xvfb with outputs
 * of different scales: the scale it reports is the largest of them, in
 * whatever order weston lists its outputs, and as weston states it (the
 * display keeps it within 1 to 3).
 */
#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DesktopSession.h"
#include "WaylandProbe.h"


using namespace DesktopTest;


namespace {


class WaylandProbeTest : public testing::Test {
protected:
	static void SetUpTestSuite()
	{
		sServer = new XvfbServer;
		std::string error;
		if (!sServer->Start(&error))
			sSkipReason = "Xvfb cannot start here: " + error;
	}

	static void TearDownTestSuite()
	{
		delete sServer;
		sServer = NULL;
	}

	void SetUp() override
	{
		if (!sSkipReason.empty())
			GTEST_SKIP() << sSkipReason;
	}

	static XvfbServer*	sServer;
	static std::string	sSkipReason;
};


XvfbServer* WaylandProbeTest::sServer = NULL;
std::string WaylandProbeTest::sSkipReason;


}	// namespace


TEST_F(WaylandProbeTest, ScaleIsTheLargestOutputsScale)
{
	struct Case {
		std::vector<int>	outputs;
		int32				scale;
	} cases[] = {
		{{1}, 1},
		{{2}, 2},
		{{1, 2}, 2},
		{{2, 1}, 2},
		{{1, 3, 2}, 3},
		{{4}, 4},
	};
	for (const Case& test : cases) {
		std::string outputs;
		for (int scale : test.outputs)
			outputs += " " + std::to_string(scale);
		SCOPED_TRACE("outputs of scale" + outputs);

		Weston weston;
		std::string error;
		if (!weston.Start(Weston::kNested, &error, test.outputs))
			GTEST_SKIP() << error;
		for (const auto& [name, value] : weston.ClientEnvironment())
			setenv(name.c_str(), value.c_str(), 1);

		int32 scale = 0;
		EXPECT_EQ(BPrivate::ProbeWaylandCompositor(&scale), B_OK)
			<< weston.Log();
		EXPECT_EQ(scale, test.scale);
		unsetenv("WAYLAND_DISPLAY");
	}
}
