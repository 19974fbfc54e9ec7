// SPDX-License-Identifier: MIT
/*
 * The panel as a screen reader finds it, on the headless display: a
 * private session bus with the accessibility bus and assistive technology
 * on, the real executable, the component listening, and pyatspi reading
 * and driving it over AT-SPI as Orca would. With accessibility off, or no
 * session bus, nothing of it is even mapped; a screen reader started later
 * still finds the panel; and a screen reader acting while the user clicks
 * holds nobody up.
 */
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include <InputChannel.h>
#include <OS.h>

#include "AccessibilitySession.h"
#include "PanelHarness.h"
#include "RuntimeDirectory.h"
#include "ScratchDirectory.h"
#include "SettingsFile.h"


using namespace AccessibilityTest;
using BPrivate::InputReply;
using BPrivate::InputRequest;


namespace {


const bigtime_t kDeadline = 10000000;
const char* const kPanelPath = BE_TEST_BINARY_DIR "/app/TavrelSettings";
const char* const kWindowsPath = BE_TEST_BINARY_DIR "/bin/accessible_windows";
const char* const kComponentPath
	= BE_TEST_BINARY_DIR "/tools/component/tavrel-component";

::testing::Environment* const kRuntime
	= ::testing::AddGlobalTestEnvironment(new RuntimeDirectory);


class AccessibilityTest : public ::testing::Test {
public:
	void SetUp() override
	{
		fSettingsDirectory = fRoot.CreateSettingsDirectory();
		fSettingsFile = fSettingsDirectory + "/Tavrel";
		fSaves = std::make_unique<SaveCounter>(fSettingsDirectory);
	}

	// A session bus; with the accessibility bus on it; with assistive
	// technology on.
	void StartSession(bool accessibilityBus = true, bool enabled = true)
	{
		std::string error;
		ASSERT_TRUE(fSession.StartBus(&error)) << error;
		if (accessibilityBus) {
			ASSERT_TRUE(fSession.StartAccessibilityBus(&error)) << error;
		}
		if (enabled) {
			ASSERT_TRUE(fSession.SetStatus("IsEnabled", true));
		}
	}

	void StartComponent()
	{
		ASSERT_TRUE(fComponent.Start({kComponentPath}, {}));
		std::optional<std::string> line = fComponent.ReadLine(kDeadline);
		ASSERT_TRUE(line) << "the component did not start";
		ASSERT_NE(line->find("listening"), std::string::npos) << *line;
	}

	// The panel, or another program, on the headless display with the
	// session's environment, once its window is shown.
	void StartProgram(std::map<std::string, std::string> environment = {},
		const char* path = kPanelPath, bool inSession = true)
	{
		fInputName = "a11y-input-" + std::to_string(getpid());
		if (inSession) {
			for (const auto& [name, value] : fSession.Environment())
				environment.emplace(name, value);
		}
		environment["LIBBE_DISPLAY"] = "headless";
		environment["LIBBE_INPUT"] = fInputName;
		ASSERT_TRUE(fPanel.Start({path}, environment));
		const bigtime_t deadline = system_time() + kDeadline;
		while ((fInputPort = find_port(fInputName.c_str())) < 0
				|| Request(BPrivate::kInputWindowFrame).status != B_OK) {
			ASSERT_LT(system_time(), deadline) << "the window never showed";
			ASSERT_EQ(fPanel.Wait(0), -1) << "it ended early";
			snooze(5000);
		}
		Sync();
	}

	InputReply Request(int32 code, const InputRequest& request = InputRequest())
	{
		return SendPanelRequest(fInputPort, code, request);
	}

	void Sync() { SyncPanel(fInputPort); }

	void Key(const char* description) { PressPanelKey(fInputPort, description); }

	void ClickView(const char* name) { ClickPanelView(fInputPort, name); }

	// The next thing the component was told, with exactly one save before.
	ComponentLine NextNotification() { return ExpectNotification(fComponent, *fSaves); }

	// Nothing more reached the component once the panel has handled
	// everything.
	void ExpectNothingMoreAnnounced()
	{
		Sync();
		ExpectNothingAnnounced(fComponent);
	}

	// The tree once it is there; the application has no frame until the
	// window has described itself.
	JsonValue Dump(const std::string& application = "TavrelSettings")
	{
		int status = -1;
		JsonValue tree = fSession.Probe({"dump"}, &status, application);
		EXPECT_EQ(status, 0) << "pyatspi found no " << application;
		return tree;
	}

	void ClosePanel()
	{
		ASSERT_EQ(Request(BPrivate::kInputClose).status, B_OK);
		EXPECT_EQ(fPanel.Wait(kDeadline), 0);
	}

protected:
	ScratchDirectory			fRoot;
	std::string					fSettingsDirectory;
	std::string					fSettingsFile;
	std::unique_ptr<SaveCounter> fSaves;
	Session						fSession;
	ChildProcess				fComponent;
	ChildProcess				fPanel;
	std::string					fInputName;
	port_id						fInputPort = -1;
};


const JsonValue&
Child(const JsonValue& node, const std::string& name)
{
	for (const JsonValue& child : node["children"].Array()) {
		if (child["name"].String() == name)
			return child;
	}
	static const JsonValue sNone;
	ADD_FAILURE() << "no child " << name << " of " << node["name"].String();
	return sNone;
}


std::vector<std::string>
ChildNames(const JsonValue& node)
{
	std::vector<std::string> names;
	for (const JsonValue& child : node["children"].Array())
		names.push_back(child["name"].String());
	return names;
}


// Whether rectangle inner ([x, y, width, height]) lies within outer.
bool
Inside(const JsonValue& inner, const JsonValue& outer)
{
	return inner.Size() == 4 && outer.Size() == 4
		&& inner[0].Number() >= outer[0].Number()
		&& inner[1].Number() >= outer[1].Number()
		&& inner[0].Number() + inner[2].Number()
			<= outer[0].Number() + outer[2].Number()
		&& inner[1].Number() + inner[3].Number()
			<= outer[1].Number() + outer[3].Number()
		&& inner[2].Number() > 0 && inner[3].Number() > 0;
}


void
ExpectStates(const JsonValue& node, const std::vector<std::string>& present,
	const std::vector<std::string>& absent)
{
	SCOPED_TRACE(node["name"].String());
	for (const std::string& state : present)
		EXPECT_TRUE(node["states"].Contains(state)) << "not " << state;
	for (const std::string& state : absent)
		EXPECT_FALSE(node["states"].Contains(state)) << state;
}


}	// namespace


// #pragma mark - The tree


TEST_F(AccessibilityTest, TheTreeIsThePanelAsItsSettingsFileSays)
{
	struct Case {
		const char*		what;
		uint32			mask;
		uint8			enable;
		float			acceleration;
	} cases[] = {
		{"the defaults", 0x40, 1, 20},
		{"Shift and Command, disabled, at 30", 0x01 | 0x02, 0, 30},
	};
	struct Key {
		const char*		name;
		uint32			mask;
	} keys[] = {
		// Reading order: the box's two columns row by row.
		{"Shift", 0x01}, {"Option", 0x40}, {"Control", 0x04}, {"Menu", 0x80},
		{"Command", 0x02},
	};

	StartSession();
	for (const Case& testCase : cases) {
		SCOPED_TRACE(testCase.what);
		SettingsFile settings;
		settings.toggleMask = testCase.mask;
		settings.enable = testCase.enable;
		settings.acceleration = testCase.acceleration;
		ASSERT_TRUE(settings.Write(fSettingsFile));
		StartProgram();
		BRect window = Request(BPrivate::kInputWindowFrame).Frame();

		JsonValue application = Dump();
		EXPECT_EQ(application["role"].String(), "application");
		EXPECT_EQ(application["name"].String(), "TavrelSettings");
		ASSERT_EQ(application["children"].Size(), 1u);
		const JsonValue& frame = application["children"][0];
		EXPECT_EQ(frame["role"].String(), "frame");
		EXPECT_EQ(frame["name"].String(), "Tavrel Settings");
		ExpectStates(frame, {"active", "showing", "visible", "enabled"}, {});
		// Where the display has the window, in its pixels.
		EXPECT_EQ(frame["screen"][0].Number(), window.left);
		EXPECT_EQ(frame["screen"][1].Number(), window.top);
		EXPECT_EQ(frame["screen"][2].Number(), window.Width() + 1);
		EXPECT_EQ(frame["screen"][3].Number(), window.Height() + 1);

		EXPECT_EQ(ChildNames(frame), (std::vector<std::string>{"Enable Tavrel",
			"Toggle Keys", "Acceleration Factor"}));
		const JsonValue& enable = Child(frame, "Enable Tavrel");
		EXPECT_EQ(enable["role"].String(), "check box");
		ExpectStates(enable, {"focusable", "focused", "enabled", "sensitive",
			"showing", "visible", "checkable"}, {});
		EXPECT_EQ(enable["states"].Contains("checked"), testCase.enable != 0);
		EXPECT_TRUE(enable["actions"].Contains("click"));

		const JsonValue& box = Child(frame, "Toggle Keys");
		EXPECT_EQ(box["role"].String(), "panel");
		std::vector<std::string> order;
		for (const Key& key : keys)
			order.push_back(key.name);
		EXPECT_EQ(ChildNames(box), order);
		for (const Key& key : keys) {
			const JsonValue& check = Child(box, key.name);
			EXPECT_EQ(check["role"].String(), "check box");
			EXPECT_EQ(check["states"].Contains("checked"),
				(testCase.mask & key.mask) != 0) << key.name;
			// The box's keys are there to use only with Tavrel enabled.
			EXPECT_EQ(check["states"].Contains("enabled"), testCase.enable != 0)
				<< key.name;
			EXPECT_EQ(check["states"].Contains("focusable"), testCase.enable != 0)
				<< key.name;
			EXPECT_FALSE(check["states"].Contains("focused")) << key.name;
			EXPECT_TRUE(Inside(check["screen"], box["screen"])) << key.name;
		}

		const JsonValue& slider = Child(frame, "Acceleration Factor");
		EXPECT_EQ(slider["role"].String(), "slider");
		EXPECT_EQ(slider["description"].String(), "Mix to Max");
		EXPECT_EQ(slider["value"]["current"].Number(), testCase.acceleration);
		EXPECT_EQ(slider["value"]["minimum"].Number(), 0);
		EXPECT_EQ(slider["value"]["maximum"].Number(), 40);
		EXPECT_EQ(slider["value"]["increment"].Number(), 10);
		EXPECT_EQ(slider["states"].Contains("enabled"), testCase.enable != 0);

		for (const JsonValue& child : frame["children"].Array()) {
			SCOPED_TRACE(child["name"].String());
			EXPECT_TRUE(Inside(child["screen"], frame["screen"]));
			// Window coordinates are the screen's less the window's corner.
			EXPECT_EQ(child["window"][0].Number(),
				child["screen"][0].Number() - window.left);
			EXPECT_EQ(child["window"][1].Number(),
				child["screen"][1].Number() - window.top);
		}

		// Hit testing: the middle of "Menu" is "Menu", inside the box.
		const JsonValue& menu = Child(box, "Menu")["screen"];
		JsonValue found = fSession.Probe({"at-point",
			std::to_string((int)(menu[0].Number() + menu[2].Number() / 2)),
			std::to_string((int)(menu[1].Number() + menu[3].Number() / 2))});
		EXPECT_EQ(found["path"].Size(), 3u);
		EXPECT_EQ(found["path"][2].String(), "Menu");
		EXPECT_EQ(found["role"].String(), "check box");

		ClosePanel();
	}
}


// #pragma mark - Acting as the user does


TEST_F(AccessibilityTest, AClickAndAValueSaveAndNotifyOnceEach)
{
	StartSession();
	StartComponent();
	StartProgram();
	fSaves->Take(0, 0);

	JsonValue clicked = fSession.Probe({"action", "Option", "click",
		"object:state-changed:checked"});
	EXPECT_TRUE(clicked["done"].Boolean());
	EXPECT_FALSE(clicked["timed_out"].Boolean()) << "no state-changed:checked";
	EXPECT_FALSE(clicked["states"].Contains("checked"));
	ComponentLine line = NextNotification();
	// Option was the only key: the box falls back to its default, none of
	// the five.
	EXPECT_EQ(line.toggleMask, 0u);
	ExpectNothingMoreAnnounced();

	JsonValue set = fSession.Probe({"set-value", "Acceleration Factor", "30",
		"object:property-change:accessible-value"});
	EXPECT_FALSE(set["timed_out"].Boolean()) << "no value change told";
	line = NextNotification();
	EXPECT_EQ(line.acceleration, 30);
	ExpectNothingMoreAnnounced();
	std::optional<SettingsFile> saved = SettingsFile::Read(fSettingsFile);
	ASSERT_TRUE(saved);
	EXPECT_EQ(saved->acceleration, 30);
	EXPECT_EQ(saved->toggleMask, 0u);

	// What a disabled control cannot do, a tool cannot either.
	JsonValue disable = fSession.Probe({"action", "Enable Tavrel", "click",
		"object:state-changed:checked"});
	EXPECT_FALSE(disable["timed_out"].Boolean());
	EXPECT_EQ(NextNotification().enable, 0u);
	ExpectStates(Child(Child(Dump()["children"][0], "Toggle Keys"), "Shift"), {},
		{"enabled", "sensitive", "focusable"});
	// (atk-bridge answers a tool before it does the action, so the answer
	// says nothing; what happens does.)
	int status = -1;
	JsonValue refused = fSession.Probe({"action", "Shift", "click",
		"object:state-changed:checked"}, &status, "TavrelSettings", 1);
	EXPECT_TRUE(refused["timed_out"].Boolean());
	EXPECT_FALSE(refused["states"].Contains("checked"));
	ExpectNothingMoreAnnounced();
}


TEST_F(AccessibilityTest, TabMovesTheFocusAndATellsIt)
{
	StartSession();
	StartProgram();
	Subprocess watch;
	ASSERT_TRUE(fSession.StartProbe(watch, {"watch", "object:state-changed:focused",
		"focus:"}));
	Key("Tab");
	JsonValue events = Session::Finish(watch);
	EXPECT_FALSE(events["timed_out"].Boolean());
	bool lost = false;
	bool gained = false;
	for (const JsonValue& event : events["events"].Array()) {
		if (event["type"].String() != "object:state-changed:focused")
			continue;
		lost = lost || (event["source"].String() == "Enable Tavrel"
			&& event["detail1"].Number() == 0);
		gained = gained || (event["source"].String() == "Shift"
			&& event["detail1"].Number() == 1);
	}
	EXPECT_TRUE(lost);
	EXPECT_TRUE(gained);

	JsonValue frame = Dump()["children"][0];
	ExpectStates(Child(Child(frame, "Toggle Keys"), "Shift"), {"focused"}, {});
	ExpectStates(Child(frame, "Enable Tavrel"), {}, {"focused"});

	// And a tool moves it itself, as Tab would.
	JsonValue grabbed = fSession.Probe({"grab-focus", "Acceleration Factor"});
	EXPECT_TRUE(grabbed["done"].Boolean());
	EXPECT_FALSE(grabbed["timed_out"].Boolean());
	ExpectStates(grabbed, {"focused"}, {});
}


// #pragma mark - Windows


TEST_F(AccessibilityTest, WindowsActivateAndItemsComeAndGo)
{
	StartSession();
	StartProgram({}, kWindowsPath);
	JsonValue application = Dump("accessible_windows");
	ASSERT_EQ(ChildNames(application), (std::vector<std::string>{"First",
		"Second"}));
	ExpectStates(Child(application, "Second"), {"active"}, {});
	ExpectStates(Child(application, "First"), {}, {"active"});

	Subprocess watch;
	ASSERT_TRUE(fSession.StartProbe(watch, {"watch", "window:activate",
		"window:deactivate"}, "accessible_windows"));
	ClickView("One");
	JsonValue events = Session::Finish(watch);
	EXPECT_FALSE(events["timed_out"].Boolean());
	for (const JsonValue& event : events["events"].Array()) {
		if (event["type"].String() == "window:activate") {
			EXPECT_EQ(event["source"].String(), "First");
		}
		if (event["type"].String() == "window:deactivate") {
			EXPECT_EQ(event["source"].String(), "Second");
		}
	}

	// "Two" hides "Extra": it leaves the tree, and comes back.
	for (int round = 0; round < 2; round++) {
		SCOPED_TRACE(round);
		std::string type = round == 0 ? "object:children-changed:remove"
			: "object:children-changed:add";
		ASSERT_TRUE(fSession.StartProbe(watch, {"watch", type}, "accessible_windows"));
		ClickView("Two");
		events = Session::Finish(watch);
		EXPECT_FALSE(events["timed_out"].Boolean()) << type;
		if (!events["events"].Array().empty()) {
			EXPECT_EQ(events["events"][0]["source"].String(), "Second");
		}
		Sync();
		JsonValue second = Child(Dump("accessible_windows"), "Second");
		std::vector<std::string> expected = {"Two", "Extra"};
		if (round == 0)
			expected.pop_back();
		EXPECT_EQ(ChildNames(second), expected);
	}
}


// #pragma mark - Only when asked


// Nothing of ATK, atk-bridge, AT-SPI, GLib or libdbus in the panel unless
// assistive technology is on: not with it off on the bus, not when it is
// forced off, not without a session bus at all.
TEST_F(AccessibilityTest, OffMapsNothing)
{
	StartSession(true, false);
	struct Case {
		const char*							what;
		std::map<std::string, std::string>	environment;
		bool								inSession;
		bool								watching;
	} cases[] = {
		{"off on the bus", {}, true, true},
		{"forced off", {{"LIBBE_ACCESSIBILITY", "0"}}, true, false},
		{"no session bus", {{"DBUS_SESSION_BUS_ADDRESS", ""}}, false, false},
	};
	for (const Case& testCase : cases) {
		SCOPED_TRACE(testCase.what);
		StartProgram(testCase.environment, kPanelPath, testCase.inSession);
		EXPECT_EQ(MappedAccessibilityLibraries(fPanel.Pid()),
			std::vector<std::string>{});
		EXPECT_EQ(HasThread(fPanel.Pid(), "accessibility"), testCase.watching);
		ClosePanel();
	}

	// The check can fail: forced on, it is all there.
	StartProgram({{"LIBBE_ACCESSIBILITY", "1"}});
	Dump();
	std::vector<std::string> mapped = MappedAccessibilityLibraries(fPanel.Pid());
	EXPECT_EQ(mapped.size(), 7u) << ::testing::PrintToString(mapped);
	ClosePanel();
}


// A screen reader started after the panel finds it: the panel was
// watching the bus, and the accessibility bus itself came later too.
TEST_F(AccessibilityTest, AScreenReaderStartedLaterFindsThePanel)
{
	StartSession(false, false);
	StartProgram();
	EXPECT_TRUE(HasThread(fPanel.Pid(), "accessibility"));
	std::string error;
	ASSERT_TRUE(fSession.StartAccessibilityBus(&error)) << error;
	EXPECT_EQ(MappedAccessibilityLibraries(fPanel.Pid()), std::vector<std::string>{});

	ASSERT_TRUE(fSession.SetStatus("ScreenReaderEnabled", true));
	JsonValue application = Dump();
	ASSERT_EQ(application["children"].Size(), 1u);
	EXPECT_EQ(application["children"][0]["name"].String(), "Tavrel Settings");
	EXPECT_FALSE(MappedAccessibilityLibraries(fPanel.Pid()).empty());
	ClosePanel();
}


// #pragma mark - Together with the user


// The user clicks "Shift" again and again while a screen reader reads the
// tree and clicks "Option": both go on to the end, and every click of either
// took effect exactly once, which the settings file shows: each key is on
// when it was clicked an odd number of times from where it started. The
// panel still answers afterwards, and a change is still notified once. (In
// such a flood the component stand-in falls behind now and then, and the
// panel drops a notification to a port that is full rather than wait for
// it, as it must: the notifications are only counted.)
TEST_F(AccessibilityTest, AScreenReaderActsWhileTheUserClicks)
{
	StartSession();
	StartComponent();
	StartProgram();
	Dump();

	// The component's lines are read as they come, so that its output pipe
	// never holds it up.
	std::atomic<int> notified(0);
	std::atomic<bool> stop(false);
	std::thread component([&] {
		while (!stop) {
			std::optional<std::string> line = fComponent.ReadLine(100000);
			ComponentLine parsed;
			if (line && ParseComponentLine(*line, parsed) && parsed.code == "tvPC")
				notified++;
		}
	});

	Subprocess reader;
	ASSERT_TRUE(fSession.StartProbe(reader, {"loop", "4"}, "TavrelSettings", 30));
	int userClicks = 0;
	const int64_t until = NowMs() + 3000;
	while (NowMs() < until) {
		ClickView("Shift");
		Sync();
		userClicks++;
	}
	JsonValue done = Session::Finish(reader, 30);
	int readerClicks = (int)done["clicks"].Number();
	EXPECT_GT(readerClicks, 0);
	EXPECT_GT(done["reads"].Number(), 0);

	// A tool's last click may still be on its way into the window when the
	// tool has its answer; once the window shows it, it is saved.
	const uint32 kShift = 0x01;
	const uint32 kOption = 0x40;
	uint32 expected = (userClicks % 2 != 0 ? kShift : 0)
		| (readerClicks % 2 == 0 ? kOption : 0);
	EXPECT_TRUE(WaitFor([&] {
		Sync();
		std::optional<SettingsFile> saved = SettingsFile::Read(fSettingsFile);
		return saved && (saved->toggleMask & (kShift | kOption)) == expected;
	}, 10000)) << userClicks << " clicks on Shift, " << readerClicks << " on Option";
	EXPECT_GT(notified.load(), 0);
	EXPECT_LE(notified.load(), userClicks + readerClicks);
	stop = true;
	component.join();

	fSaves->Take(0, 0);
	ClickView("Shift");
	NextNotification();
	ExpectNothingMoreAnnounced();
	ClosePanel();
}
