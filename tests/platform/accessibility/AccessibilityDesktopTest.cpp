// SPDX-License-Identifier: MIT
/*
 * The panel as a screen reader finds it on a desktop: a private Xvfb
 * with openbox, the panel as users run it (LIBBE_DISPLAY=auto, whichever
 * graphical display the kit has), the accessibility bus with assistive
 * technology on, and pyatspi. The window's extents are where the X server
 * has its content, the items lie inside it, a click through AT-SPI saves
 * and notifies, the keyboard's Tab moves the focus a tool is told of, and
 * another program's window taking the focus deactivates the panel's. Under
 * weston, a compositor that tells no client where its windows are, every
 * position is the window's own.
 */
#include <string>

#include <gtest/gtest.h>

#include "AccessibilitySession.h"
#include "DesktopSession.h"
#include "PanelHarness.h"
#include "RuntimeDirectory.h"
#include "ScratchDirectory.h"
#include "SettingsFile.h"


using namespace AccessibilityTest;
using namespace DesktopTest;


namespace {


::testing::Environment* const kRuntime
	= ::testing::AddGlobalTestEnvironment(new RuntimeDirectory);


bool
Inside(const JsonValue& inner, const JsonValue& outer)
{
	return inner.Size() == 4 && outer.Size() == 4
		&& inner[0].Number() >= outer[0].Number()
		&& inner[1].Number() >= outer[1].Number()
		&& inner[0].Number() + inner[2].Number()
			<= outer[0].Number() + outer[2].Number()
		&& inner[1].Number() + inner[3].Number()
			<= outer[1].Number() + outer[3].Number();
}


}	// namespace


TEST(AccessibilityDesktopTest, OnX11UnderAWindowManager)
{
	XvfbServer server;
	std::string error;
	ASSERT_TRUE(server.Start(&error)) << error;
	WindowManager openbox;
	ASSERT_TRUE(openbox.Start(&error)) << error;
	Session session;
	ASSERT_TRUE(session.StartBus(&error)) << error;
	ASSERT_TRUE(session.StartAccessibilityBus(&error)) << error;
	ASSERT_TRUE(session.SetStatus("IsEnabled", true));

	ScratchDirectory root;
	const std::string settings = root.CreateSettingsDirectory() + "/Tavrel";
	ChildProcess component;
	ASSERT_TRUE(component.Start({kComponent}, {}));
	std::optional<std::string> line = component.ReadLine(10000000);
	ASSERT_TRUE(line && line->find("listening") != std::string::npos);

	std::map<std::string, std::string> environment = session.Environment();
	environment["LIBBE_DISPLAY"] = "auto";
	ChildProcess panel;
	ASSERT_TRUE(panel.Start({kPanel}, environment));
	unsigned long window = FindWindow("Tavrel Settings");
	ASSERT_NE(window, 0u) << "the panel's window never showed";
	ASSERT_TRUE(WaitForFocus(window));

	// The content's place on the screen, as the X server has it.
	Corner corner = ContentCorner(window);
	Geometry geometry = WindowGeometry(window);
	int status = -1;
	JsonValue application;
	ASSERT_TRUE(WaitUntil([&] {
		application = session.Probe({"dump"}, &status);
		// Once the window manager has put it in its place and the panel
		// has heard where that is.
		return status == 0 && application["children"][0]["screen"][0].Number()
			== corner.x && application["children"][0]["screen"][1].Number()
			== corner.y;
	}, 20000)) << "the frame is not at " << corner.x << ", " << corner.y;
	const JsonValue& frame = application["children"][0];
	EXPECT_EQ(frame["name"].String(), "Tavrel Settings");
	EXPECT_EQ(frame["screen"][2].Number(), geometry.width);
	EXPECT_EQ(frame["screen"][3].Number(), geometry.height);
	EXPECT_TRUE(frame["states"].Contains("active"));
	ASSERT_EQ(frame["children"].Size(), 3u);
	for (const JsonValue& item : frame["children"].Array()) {
		SCOPED_TRACE(item["name"].String());
		EXPECT_TRUE(Inside(item["screen"], frame["screen"]));
		for (const JsonValue& child : item["children"].Array())
			EXPECT_TRUE(Inside(child["screen"], item["screen"]));
	}

	JsonValue clicked = session.Probe({"action", "Option", "click",
		"object:state-changed:checked"});
	EXPECT_FALSE(clicked["timed_out"].Boolean());
	line = component.ReadLine(10000000);
	ASSERT_TRUE(line) << "no notification";
	ComponentLine parsed;
	ASSERT_TRUE(ParseComponentLine(*line, parsed)) << *line;
	EXPECT_EQ(parsed.code, "tvPC");
	std::optional<SettingsFile> saved = SettingsFile::Read(settings);
	ASSERT_TRUE(saved);
	EXPECT_EQ(saved->toggleMask & 0x40, 0u);

	// The keyboard, through the X server, as a user types.
	Subprocess watch;
	ASSERT_TRUE(session.StartProbe(watch, {"watch", "object:state-changed:focused"}));
	Xdotool({"key", "Tab"});
	JsonValue events = Session::Finish(watch);
	EXPECT_FALSE(events["timed_out"].Boolean());
	bool shift = false;
	for (const JsonValue& event : events["events"].Array()) {
		shift = shift || (event["source"].String() == "Shift"
			&& event["detail1"].Number() == 1);
	}
	EXPECT_TRUE(shift);

	// Another program's window takes the focus, and the panel's window is
	// told it is no longer the active one; back to it, it is again.
	ASSERT_TRUE(session.StartProbe(watch, {"watch", "window:deactivate"}));
	Subprocess other;
	Subprocess::Options options;
	options.output = Subprocess::kNull;
	options.error = Subprocess::kNull;
	ASSERT_TRUE(other.Start({"xmessage", "-name", "other", "another program"}, {},
		options));
	events = Session::Finish(watch);
	EXPECT_FALSE(events["timed_out"].Boolean()) << "no window:deactivate";
	if (!events["events"].Array().empty()) {
		EXPECT_EQ(events["events"][0]["source"].String(), "Tavrel Settings");
	}
	ASSERT_TRUE(session.StartProbe(watch, {"watch", "window:activate"}));
	Xdotool({"windowactivate", std::to_string(window)});
	events = Session::Finish(watch);
	EXPECT_FALSE(events["timed_out"].Boolean()) << "no window:activate";

	panel.Signal(SIGTERM);
	EXPECT_EQ(panel.Wait(10000000), 0);
}


// Off on the desktop's bus: nothing of ATK, atk-bridge, AT-SPI, GLib or
// libdbus in the panel; then a screen reader starts, and finds it.
TEST(AccessibilityDesktopTest, OffOnX11UntilAScreenReaderStarts)
{
	XvfbServer server;
	std::string error;
	ASSERT_TRUE(server.Start(&error)) << error;
	Session session;
	ASSERT_TRUE(session.StartBus(&error)) << error;
	ASSERT_TRUE(session.StartAccessibilityBus(&error)) << error;

	ScratchDirectory root;
	root.CreateSettingsDirectory();
	std::map<std::string, std::string> environment = session.Environment();
	environment["LIBBE_DISPLAY"] = "auto";
	ChildProcess panel;
	ASSERT_TRUE(panel.Start({kPanel}, environment));
	ASSERT_NE(FindWindow("Tavrel Settings"), 0u);
	EXPECT_EQ(MappedAccessibilityLibraries(panel.Pid()), std::vector<std::string>{});

	ASSERT_TRUE(session.SetStatus("IsEnabled", true));
	int status = -1;
	JsonValue application = session.Probe({"dump"}, &status);
	EXPECT_EQ(status, 0);
	EXPECT_EQ(application["children"][0]["name"].String(), "Tavrel Settings");
	panel.Signal(SIGTERM);
	EXPECT_EQ(panel.Wait(10000000), 0);
}


// On Wayland (weston nested in the Xvfb) the compositor tells no client
// where its windows are: a tool gets every position in the window, the
// frame at 0, 0, and all the rest as on X11.
TEST(AccessibilityDesktopTest, OnWaylandPositionsAreTheWindows)
{
	XvfbServer server;
	std::string error;
	ASSERT_TRUE(server.Start(&error)) << error;
	Weston weston;
	ASSERT_TRUE(weston.Start(Weston::kNested, &error)) << error;
	Session session;
	ASSERT_TRUE(session.StartBus(&error)) << error;
	ASSERT_TRUE(session.StartAccessibilityBus(&error)) << error;
	ASSERT_TRUE(session.SetStatus("IsEnabled", true));

	ScratchDirectory root;
	const std::string settings = root.CreateSettingsDirectory() + "/Tavrel";
	// The compositor's runtime directory, where its socket is; the buses
	// are found through the session bus's address.
	std::map<std::string, std::string> environment = session.Environment();
	for (const auto& [name, value] : weston.ClientEnvironment())
		environment[name] = value;
	environment["LIBBE_DISPLAY"] = "auto";
	Subprocess panel;
	Subprocess::Options options;
	options.input = Subprocess::kNull;
	options.output = Subprocess::kNull;
	options.unset = {"DISPLAY"};
	ASSERT_TRUE(panel.Start({kPanel}, environment, options));

	int status = -1;
	JsonValue application;
	ASSERT_TRUE(WaitUntil([&] {
		application = session.Probe({"dump"}, &status);
		return status == 0 && application["children"].Size() == 1;
	}, 20000)) << "pyatspi found no panel";
	const JsonValue& frame = application["children"][0];
	EXPECT_EQ(frame["name"].String(), "Tavrel Settings");
	ASSERT_EQ(frame["screen"].Size(), 4u);
	EXPECT_EQ(frame["screen"][0].Number(), 0);
	EXPECT_EQ(frame["screen"][1].Number(), 0);
	EXPECT_GT(frame["screen"][2].Number(), 0);
	for (const JsonValue& item : frame["children"].Array()) {
		SCOPED_TRACE(item["name"].String());
		EXPECT_TRUE(Inside(item["screen"], frame["screen"]));
		for (size_t i = 0; i < 4; i++)
			EXPECT_EQ(item["screen"][i].Number(), item["window"][i].Number());
	}

	JsonValue clicked = session.Probe({"action", "Option", "click",
		"object:state-changed:checked"});
	EXPECT_FALSE(clicked["timed_out"].Boolean());
	EXPECT_TRUE(WaitUntil([&] {
		std::optional<SettingsFile> saved = SettingsFile::Read(settings);
		return saved && (saved->toggleMask & 0x40) == 0;
	}, 10000)) << "the click on Option was not saved";

	panel.Signal(SIGTERM);
	EXPECT_EQ(panel.Wait(10000), 0);
}
