// SPDX-License-Identifier: MIT
/*
 * The panel from end to end: the real executable on the headless display,
 * the component stand-in listening on "Tavrel PrefsPort", a settings
 * directory of its own, and clicks and keys sent from this process.
 */


#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <stdio.h>
#include <string.h>
#include <math.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include <InputChannel.h>
#include <OS.h>
#include <PortTransport.h>

#include "PanelHarness.h"
#include "PanelPicture.h"
#include "ScratchDirectory.h"


using BPrivate::InputReply;
using BPrivate::InputRequest;


static const bigtime_t kDeadline = 10000000;
static const char* kPanelPath = BE_TEST_BINARY_DIR "/app/TavrelSettings";
static const char* kComponentPath
	= BE_TEST_BINARY_DIR "/tools/component/tavrel-component";
static const float kScreenRight = 1023;
static const float kScreenBottom = 767;


class PanelTest : public ::testing::Test {
public:
	void SetUp() override
	{
		fSettingsDirectory = fRoot.CreateSettingsDirectory();
		fSettingsFile = fSettingsDirectory + "/Tavrel";
		fSaves = std::make_unique<SaveCounter>(fSettingsDirectory);
	}

	void WriteSettings(const std::vector<uint8>& bytes)
	{
		{
			std::ofstream file(fSettingsFile, std::ios::binary | std::ios::trunc);
			file.write((const char*)bytes.data(), bytes.size());
			ASSERT_TRUE(file.good());
		}
		// Our own write is not one of the panel's saves.
		fSaves->Take(0, 0);
	}

	SettingsFile ReadSettings()
	{
		std::error_code error;
		EXPECT_EQ(std::filesystem::file_size(fSettingsFile, error), SettingsFile::kSize);
		std::optional<SettingsFile> settings = SettingsFile::Read(fSettingsFile);
		EXPECT_TRUE(settings.has_value());
		return settings.value_or(SettingsFile());
	}

	void StartComponent()
	{
		ASSERT_TRUE(fComponent.Start({ kComponentPath }, {}));
		std::optional<std::string> line = fComponent.ReadLine(kDeadline);
		ASSERT_TRUE(line) << "the component did not start";
		ASSERT_NE(line->find("listening"), std::string::npos) << *line;
	}

	void StartPanel(std::map<std::string, std::string> environment = {})
	{
		fInputName = "panel-input-" + std::to_string(getpid());
		environment["LIBBE_DISPLAY"] = "headless";
		environment["LIBBE_INPUT"] = fInputName;
		ASSERT_TRUE(fPanel.Start({ kPanelPath, "--ignored", "argument" },
			environment));
		const bigtime_t deadline = system_time() + kDeadline;
		while ((fInputPort = find_port(fInputName.c_str())) < 0) {
			ASSERT_LT(system_time(), deadline) << "the panel's display never came up";
			ASSERT_EQ(fPanel.Wait(0), -1) << "the panel ended early";
			snooze(5000);
		}
		Sync();
		// The active window's frame is answered once the window runs, and
		// from then on its views can be asked about and clicked.
		const bigtime_t shown = system_time() + kDeadline;
		while (Request(BPrivate::kInputWindowFrame).status != B_OK)
			ASSERT_LT(system_time(), shown) << "the window never showed";
	}

	InputReply Request(int32 code, const InputRequest& request = InputRequest())
	{
		return SendPanelRequest(fInputPort, code, request);
	}

	void Sync() { SyncPanel(fInputPort); }

	BRect WindowFrame()
	{
		InputReply reply = Request(BPrivate::kInputWindowFrame);
		EXPECT_EQ(reply.status, B_OK);
		return reply.Frame();
	}

	BRect ViewFrame(const char* name)
	{
		InputRequest request;
		snprintf(request.name, sizeof(request.name), "%s", name);
		InputReply reply = Request(BPrivate::kInputViewFrame, request);
		EXPECT_EQ(reply.status, B_OK) << name;
		return reply.Frame();
	}

	// Clicks the middle of the view with that name or label.
	void Click(const char* name)
	{
		ClickPanelView(fInputPort, name);
		Sync();
	}

	void ClickAt(BPoint where)
	{
		InputRequest request;
		request.x = where.x;
		request.y = where.y;
		request.buttons = 1;
		ASSERT_EQ(BPrivate::SendInputRequest(fInputPort, BPrivate::kInputClick,
			request), B_OK);
		Sync();
	}

	void Key(const char* description) { PressPanelKey(fInputPort, description); }

	// The next thing the component was told; exactly one save precedes it.
	ComponentLine NextNotification() { return ExpectNotification(fComponent, *fSaves); }

	void ExpectNothingAnnounced() { ::ExpectNothingAnnounced(fComponent); }

	// Closes the window with its close box; the panel must end with 0
	// after exactly one more save, which holds the window's last corner.
	void CloseAndExpectCornerSaved(const std::function<void()>& close)
	{
		BRect frame = WindowFrame();
		fSaves->Take(0, 0);
		close();
		ASSERT_EQ(fPanel.Wait(kDeadline), 0);
		// Shows nothing, logs nothing; and the platform finds nothing to
		// say either, such as a signature that differs from the resource's.
		std::optional<std::string> said = fPanel.ReadLine(kDeadline);
		EXPECT_FALSE(said) << "the panel said: " << said.value_or("");
		EXPECT_EQ(fSaves->Take(1, kDeadline), 1);
		SettingsFile saved = ReadSettings();
		EXPECT_EQ(saved.cornerX, frame.left);
		EXPECT_EQ(saved.cornerY, frame.top);
	}

	void CloseWindow()
	{
		CloseAndExpectCornerSaved([this] {
			BPrivate::SendInputRequest(fInputPort, BPrivate::kInputClose,
				InputRequest());
		});
	}

	ScratchDirectory				fRoot;
	std::string						fSettingsDirectory;
	std::string						fSettingsFile;
	std::unique_ptr<SaveCounter>	fSaves;
	ChildProcess					fComponent;
	ChildProcess					fPanel;
	std::string						fInputName;
	port_id							fInputPort = -1;
};


// #pragma mark - placement


struct PlacementCase {
	const char*	name;
	// The stored file, made from the window's size (w, h); empty: no file.
	std::function<std::vector<uint8>(float w, float h)> file;
	// Where the window must open; NaN: centred on the screen.
	std::function<BPoint(float w, float h)> expected;
};


static BPoint
Centred()
{
	return BPoint(NAN, NAN);
}


static std::vector<uint8>
CornerFile(float x, float y)
{
	SettingsFile settings;
	settings.cornerX = x;
	settings.cornerY = y;
	return settings.Encode();
}


static const PlacementCase kPlacementCases[] = {
	{ "NoFile",
		[](float, float) { return std::vector<uint8>(); },
		[](float, float) { return Centred(); } },
	{ "ShortFile",
		[](float, float) {
			std::vector<uint8> bytes = CornerFile(300, 300);
			bytes.resize(17);
			return bytes;
		},
		[](float, float) { return BPoint(50, 50); } },
	{ "RightEdgeOnScreenEdge",
		[](float w, float) { return CornerFile(kScreenRight - w, 100); },
		[](float w, float) { return BPoint(kScreenRight - w, 100); } },
	{ "RightEdgeOnePixelBeyond",
		[](float w, float) { return CornerFile(kScreenRight - w + 1, 100); },
		[](float, float) { return Centred(); } },
	{ "BottomEdgeOnScreenEdge",
		[](float, float h) { return CornerFile(100, kScreenBottom - h); },
		[](float, float h) { return BPoint(100, kScreenBottom - h); } },
	{ "BottomEdgeOnePixelBeyond",
		[](float, float h) { return CornerFile(100, kScreenBottom - h + 1); },
		[](float, float) { return Centred(); } },
	{ "CornerNotANumber",
		[](float, float) { return CornerFile(NAN, 100); },
		[](float, float) { return Centred(); } },
	{ "NegativeCorner",
		[](float, float) { return CornerFile(-20, -30); },
		[](float, float) { return BPoint(-20, -30); } },
};


class PanelPlacementTest : public PanelTest,
	public ::testing::WithParamInterface<PlacementCase> {
};


// The window's size does not depend on where it opens; learn it once.
static BRect
PanelBounds()
{
	static BRect sBounds;
	static bool sKnown = false;
	if (!sKnown) {
		struct Probe : PanelTest {
			void TestBody() override {}
		} probe;
		probe.SetUp();
		probe.StartPanel();
		BRect frame = probe.WindowFrame();
		sBounds = BRect(0, 0, frame.Width(), frame.Height());
		probe.CloseWindow();
		sKnown = true;
	}
	return sBounds;
}


TEST_P(PanelPlacementTest, OpensAtTheStoredCornerOrCentred)
{
	const PlacementCase& testCase = GetParam();
	const BRect bounds = PanelBounds();
	const float w = bounds.right;
	const float h = bounds.bottom;
	ASSERT_GT(w, 0);
	ASSERT_GT(h, 0);

	std::vector<uint8> file = testCase.file(w, h);
	if (!file.empty())
		WriteSettings(file);

	StartComponent();
	StartPanel();
	BRect frame = WindowFrame();
	EXPECT_EQ(frame.Width(), w);
	EXPECT_EQ(frame.Height(), h);

	BPoint expected = testCase.expected(w, h);
	if (std::isnan(expected.x)) {
		// The platform places windows on whole pixels.
		EXPECT_NEAR(frame.left, (kScreenRight - w) * 0.5f, 0.5f);
		EXPECT_NEAR(frame.top, (kScreenBottom - h) * 0.5f, 0.5f);
	} else {
		EXPECT_EQ(frame.left, expected.x);
		EXPECT_EQ(frame.top, expected.y);
	}

	// Starting sends nothing and writes nothing.
	ExpectNothingAnnounced();
	EXPECT_EQ(fSaves->Take(0, 0), 0);

	CloseWindow();
	ExpectNothingAnnounced();
}


INSTANTIATE_TEST_SUITE_P(Placement, PanelPlacementTest,
	::testing::ValuesIn(kPlacementCases),
	[](const ::testing::TestParamInfo<PlacementCase>& info) {
		return std::string(info.param.name);
	});


// #pragma mark - changes


TEST_F(PanelTest, EnableCheckBoxSwitchesTheOtherControls)
{
	SettingsFile stored;
	stored.enable = 0;
	WriteSettings(stored.Encode());
	StartComponent();
	StartPanel();

	// Disabled: a click on "Option" changes nothing.
	Click("Option");
	ExpectNothingAnnounced();

	Click("fEnabled");
	ComponentLine line = NextNotification();
	EXPECT_EQ(line.enable, 1u);
	EXPECT_EQ(line.toggleMask, 0x40u);

	// Enabled now: clearing the last key leaves the mask empty, since the
	// box's fallback mask holds none of its keys; saved and announced.
	Click("Option");
	line = NextNotification();
	EXPECT_EQ(line.toggleMask, 0u);
	EXPECT_EQ(line.enable, 1u);

	Click("fEnabled");
	line = NextNotification();
	EXPECT_EQ(line.enable, 0u);
	Click("Menu");
	ExpectNothingAnnounced();

	CloseWindow();
	EXPECT_EQ(ReadSettings().toggleMask, 0u);
	EXPECT_EQ(ReadSettings().enable, 0u);
}


TEST_F(PanelTest, EnableByteOtherThanOneCountsAsOn)
{
	SettingsFile stored;
	stored.enable = 2;
	WriteSettings(stored.Encode());
	StartComponent();
	StartPanel();

	Click("Shift");
	ComponentLine line = NextNotification();
	EXPECT_EQ(line.toggleMask, 0x41u);
	EXPECT_EQ(line.enable, 2u) << "the byte is kept until the check box reports";

	Click("fEnabled");
	line = NextNotification();
	EXPECT_EQ(line.enable, 0u);
	Click("Shift");
	ExpectNothingAnnounced();
	CloseWindow();
}


TEST_F(PanelTest, SliderStoresItsValueFromMouseAndKeys)
{
	StartComponent();
	StartPanel();
	const BRect slider = ViewFrame("accel_slider");
	const float middle = floorf((slider.top + slider.bottom) / 2);

	ClickAt(BPoint(slider.left + 1, middle));
	EXPECT_EQ(NextNotification().acceleration, 0.0f);
	ClickAt(BPoint(slider.right - 1, middle));
	EXPECT_EQ(NextNotification().acceleration, 40.0f);

	// From the enable check box, Shift-Tab wraps round to the slider.
	Key("Shift+Tab");
	Key("Right");
	ExpectNothingAnnounced();
	Key("Home");
	EXPECT_EQ(NextNotification().acceleration, 0.0f);
	Key("Right");
	EXPECT_EQ(NextNotification().acceleration, 10.0f);
	Key("End");
	EXPECT_EQ(NextNotification().acceleration, 40.0f);
	CloseWindow();
	EXPECT_EQ(ReadSettings().acceleration, 40.0f);
}


struct StoredFactorCase {
	const char*	name;
	float		stored;
	// One key on the slider and the factor its report stores.
	const char*	key;
	float		reported;
};


static void
PrintTo(const StoredFactorCase& testCase, std::ostream* out)
{
	*out << testCase.name;
}


// Equal, or both not a number.
static bool
SameFactor(float a, float b)
{
	return a == b || (std::isnan(a) && std::isnan(b));
}


static const StoredFactorCase kStoredFactorCases[] = {
	// The slider shows 25; one step right is 35.
	{ "Fractional", 25.9f, "Right", 35.0f },
	// Beyond the limits the slider shows what the toolkit makes of the
	// value; its first report stores the slider's own value.
	{ "AboveTheRange", 55.0f, "Left", 30.0f },
	{ "BelowTheRange", -3.0f, "Right", 10.0f },
	{ "NotANumber", NAN, "Right", 10.0f },
	// Too big for an integer: the slider is given INT32_MIN, not its
	// maximum, and so starts at 0.
	{ "TooBigForAnInteger", 1e10f, "Right", 10.0f },
};


class PanelStoredFactorTest : public PanelTest,
	public ::testing::WithParamInterface<StoredFactorCase> {
};


TEST_P(PanelStoredFactorTest, LastsUntilTheSliderReports)
{
	const StoredFactorCase& testCase = GetParam();
	SettingsFile stored;
	stored.acceleration = testCase.stored;
	WriteSettings(stored.Encode());
	StartComponent();
	StartPanel();

	Click("fEnabled");
	float saved = NextNotification().acceleration;
	EXPECT_TRUE(SameFactor(saved, testCase.stored)) << saved;
	Click("fEnabled");
	saved = NextNotification().acceleration;
	EXPECT_TRUE(SameFactor(saved, testCase.stored)) << saved;

	Key("Shift+Tab");
	Key(testCase.key);
	EXPECT_EQ(NextNotification().acceleration, testCase.reported);
	CloseWindow();
	EXPECT_EQ(ReadSettings().acceleration, testCase.reported);
}


INSTANTIATE_TEST_SUITE_P(StoredFactor, PanelStoredFactorTest,
	::testing::ValuesIn(kStoredFactorCases),
	[](const ::testing::TestParamInfo<StoredFactorCase>& info) {
		return std::string(info.param.name);
	});


TEST_F(PanelTest, WithoutAComponentChangesAreStillSavedAndALaterOneIsFound)
{
	StartPanel();
	Click("Shift");
	EXPECT_EQ(fSaves->Take(1, kDeadline), 1);
	EXPECT_EQ(ReadSettings().toggleMask, 0x41u);

	// The port is looked up at every change, so a component that starts
	// now hears of the next one.
	StartComponent();
	Click("Control");
	EXPECT_EQ(NextNotification().toggleMask, 0x45u);
	CloseWindow();
	ExpectNothingAnnounced();
}


TEST_F(PanelTest, ModifierKeysFromTheKeyboard)
{
	StartComponent();
	StartPanel();

	// Tab order: the enable check box, then Shift, Control, Command,
	// Option, Menu, then the slider.
	for (int i = 0; i < 4; i++)
		Key("Tab");
	Key("space");
	EXPECT_EQ(NextNotification().toggleMask, 0u);
	Key("Tab");
	Key("space");
	EXPECT_EQ(NextNotification().toggleMask, 0x80u);
	Key("Shift+Tab");
	Key("Shift+Tab");
	Key("space");
	EXPECT_EQ(NextNotification().toggleMask, 0x82u);
	CloseWindow();
	EXPECT_EQ(ReadSettings().toggleMask, 0x82u);
}


TEST_F(PanelTest, TerminationSignalClosesTheWindowAndSaves)
{
	StartComponent();
	StartPanel();
	Click("Control");
	EXPECT_EQ(NextNotification().toggleMask, 0x44u);

	CloseAndExpectCornerSaved([this] { fPanel.Signal(SIGTERM); });
	ExpectNothingAnnounced();
	EXPECT_EQ(ReadSettings().toggleMask, 0x44u);
}


TEST_F(PanelTest, MovingTheWindowSendsNothingAndClosingKeepsTheNewCorner)
{
	StartComponent();
	StartPanel();

	InputRequest move;
	move.x = 123;
	move.y = 45;
	ASSERT_EQ(BPrivate::SendInputRequest(fInputPort, BPrivate::kInputMoveWindow,
		move), B_OK);
	Sync();
	BRect frame = WindowFrame();
	EXPECT_EQ(frame.left, 123);
	EXPECT_EQ(frame.top, 45);

	// A move is neither saved nor announced by itself ...
	ExpectNothingAnnounced();
	EXPECT_EQ(fSaves->Take(0, 0), 0);

	// ... and closing stores where the window is now.
	CloseWindow();
	EXPECT_EQ(ReadSettings().cornerX, 123);
	EXPECT_EQ(ReadSettings().cornerY, 45);
	ExpectNothingAnnounced();
}


// #pragma mark - scale


class PanelScaleTest : public PanelTest,
	public ::testing::WithParamInterface<int32> {
protected:
	Picture Screenshot(const std::string& name)
	{
		std::string path = fRoot.Path() + "/" + name + ".png";
		InputRequest request;
		snprintf(request.name, sizeof(request.name), "%s", path.c_str());
		EXPECT_EQ(Request(BPrivate::kInputScreenshot, request).status, B_OK);
		Picture picture;
		EXPECT_TRUE(ReadPicture(path, picture)) << path;
		return picture;
	}

	// The controls' frames in window coordinates.
	std::map<std::string, BRect> Views()
	{
		BRect window = WindowFrame();
		std::map<std::string, BRect> views;
		for (const std::string& name : PanelViewNames()) {
			views[name] = ViewFrame(name.c_str()).OffsetByCopy(-window.left,
				-window.top);
		}
		return views;
	}
};


TEST_P(PanelScaleTest, DrawsEachUnitAsASquareOfPixelsAndKeepsToUnits)
{
	const int32 scale = GetParam();
	StartComponent();

	StartPanel();
	BRect unscaledFrame = WindowFrame();
	std::map<std::string, BRect> unscaledViews = Views();
	Picture unscaled = Screenshot("unscaled");
	CloseWindow();
	std::filesystem::remove(fSettingsFile);

	// The same 1024 x 768 pixels hold fewer units.
	StartPanel({ { "LIBBE_SCALE", std::to_string(scale) },
		{ "LIBBE_SCREEN", "1024x768" } });
	BRect frame = WindowFrame();
	float w = frame.Width();
	float h = frame.Height();
	EXPECT_EQ(w, unscaledFrame.Width());
	EXPECT_EQ(h, unscaledFrame.Height());
	EXPECT_EQ(Views(), unscaledViews);
	EXPECT_NEAR(frame.left, (floorf(1024.0f / scale) - 1 - w) / 2, 0.5f);
	EXPECT_NEAR(frame.top, (floorf(768.0f / scale) - 1 - h) / 2, 0.5f);

	Picture scaled = Screenshot("scaled");
	ASSERT_EQ(scaled.width, (uint32)(w + 1) * scale);
	ASSERT_EQ(scaled.height, (uint32)(h + 1) * scale);
	std::string difference;
	int32 compared = CompareUnits(scaled, unscaled, scale,
		PanelTextAreas(unscaledViews), &difference);
	EXPECT_GT(compared, (w + 1) * (h + 1) / 2) << difference;

	// Clicks and moves from outside are in units, as the frames are.
	BRect menu = unscaledViews["Menu"];
	ClickAt(BPoint(frame.left + floorf((menu.left + menu.right) / 2),
		frame.top + floorf((menu.top + menu.bottom) / 2)));
	EXPECT_EQ(NextNotification().toggleMask, 0xc0u);
	InputRequest move;
	move.x = 20;
	move.y = 10;
	ASSERT_EQ(BPrivate::SendInputRequest(fInputPort, BPrivate::kInputMoveWindow,
		move), B_OK);
	Sync();
	EXPECT_EQ(WindowFrame().LeftTop(), BPoint(20, 10));
	CloseWindow();
	EXPECT_EQ(ReadSettings().cornerX, 20);
	EXPECT_EQ(ReadSettings().cornerY, 10);
}


INSTANTIATE_TEST_SUITE_P(Scales, PanelScaleTest, ::testing::Values(2, 3));


// #pragma mark - single launch


TEST_F(PanelTest, SecondStartGivesWayToTheRunningPanel)
{
	StartComponent();
	StartPanel();

	// The same executable again: it hands over and ends before any window.
	ChildProcess second;
	ASSERT_TRUE(second.Start({ kPanelPath },
		{ { "LIBBE_DISPLAY", "headless" }, { "LIBBE_INPUT", fInputName + "-2" } }));
	EXPECT_EQ(second.Wait(kDeadline), 0);
	EXPECT_LT(find_port((fInputName + "-2").c_str()), 0);

	// The first one is still the panel, and still works.
	Click("Shift");
	EXPECT_EQ(NextNotification().toggleMask, 0x41u);
	ExpectNothingAnnounced();

	// A panel that dies leaves nothing that blocks the next start.
	fPanel.Signal(SIGKILL);
	ASSERT_EQ(fPanel.Wait(kDeadline), 128 + SIGKILL);
	StartPanel();
	CloseWindow();
}


// #pragma mark - another user


namespace {


// Runs argv as that user, with none of our groups.
std::vector<std::string>
AsUser(const struct passwd& user, std::vector<std::string> argv)
{
	std::vector<std::string> command = { "setpriv",
		"--reuid=" + std::to_string(user.pw_uid), "--regid=" + std::to_string(user.pw_gid),
		"--clear-groups", "--" };
	command.insert(command.end(), argv.begin(), argv.end());
	return command;
}


// A child that runs the body as that user until `stop` closes (the body
// polls it), ending with what the body returns.
pid_t
ForkAs(const struct passwd& user, const std::function<int(int stop)>& body, int& stop)
{
	int ends[2];
	if (pipe2(ends, O_CLOEXEC) != 0)
		return -1;
	pid_t child = fork();
	if (child != 0) {
		close(ends[0]);
		stop = ends[1];
		return child;
	}
	close(ends[1]);
	if (setgroups(0, NULL) != 0 || setgid(user.pw_gid) != 0 || setuid(user.pw_uid) != 0)
		_exit(2);
	_exit(body(ends[0]));
}


bool
Stopped(int stop)
{
	struct pollfd done = { stop, POLLIN, 0 };
	return poll(&done, 1, 0) != 0;
}


BPrivate::PortAddress
AddressOf(const std::string& name, bool abstract)
{
	BPrivate::PortAddress address = {};
	address.address.sun_family = AF_UNIX;
	size_t length = std::min(name.size(), sizeof(address.address.sun_path) - 2);
	memcpy(address.address.sun_path + (abstract ? 1 : 0), name.data(), length);
	// The leading NUL of an abstract name, or a path's trailing one.
	address.length = (socklen_t)(offsetof(struct sockaddr_un, sun_path) + length + 1);
	return address;
}


// Sends to each socket until told to stop: 0 when every single datagram
// was refused.
int
Flood(const std::vector<std::string>& paths, int stop)
{
	int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	long refused = 0;
	long sent = 0;
	// One round at least: on a busy machine the test may be done, and stop
	// closed, before this process first runs.
	do {
		for (const std::string& path : paths) {
			BPrivate::PortAddress address = AddressOf(path, false);
			int32 code = 'tvPC';
			for (int i = 0; i < 1000; i++) {
				if (sendto(fd, &code, sizeof(code), MSG_DONTWAIT | MSG_NOSIGNAL,
						(const struct sockaddr*)&address.address, address.length) >= 0) {
					sent++;
				} else
					refused += errno == EACCES;
			}
		}
	} while (!Stopped(stop));
	return sent == 0 && refused > 0 ? 0 : 1;
}


}	// namespace


TEST_F(PanelTest, AnotherUsersPanelComponentAndFloodChangeNothing)
{
	struct passwd* nobody = getpwnam("nobody");
	if (geteuid() != 0 || nobody == NULL)
		GTEST_SKIP() << "needs root to become another user";
	struct passwd stranger = *nobody;
	ScratchDirectory strangersRoot;
	// The stranger's own tree; ours comes back for our programs.
	setenv("LIBBE_ROOT", fRoot.Path().c_str(), 1);
	ASSERT_EQ(chown(strangersRoot.Path().c_str(), stranger.pw_uid, stranger.pw_gid), 0);
	std::map<std::string, std::string> asStranger = { { "LIBBE_ROOT", strangersRoot.Path() },
		{ "LIBBE_DISPLAY", "headless" }, { "XDG_RUNTIME_DIR", "" } };

	// The stranger's component and panel are there first: the same port
	// name, the same executable, so the same launch lock, were the
	// directory shared.
	ChildProcess strangersComponent;
	ASSERT_TRUE(strangersComponent.Start(AsUser(stranger, { kComponentPath }), asStranger));
	std::optional<std::string> line = strangersComponent.ReadLine(kDeadline);
	ASSERT_TRUE(line && line->find("listening") != std::string::npos)
		<< "the other user cannot run tavrel-component from here: " << line.value_or("");
	ChildProcess strangersPanel;
	ASSERT_TRUE(strangersPanel.Start(AsUser(stranger, { kPanelPath }), asStranger));
	std::string strangersDirectory = "/tmp/libbe-" + std::to_string(stranger.pw_uid);
	const bigtime_t deadline = system_time() + kDeadline;
	for (bool locked = false; !locked; snooze(5000)) {
		ASSERT_LT(system_time(), deadline) << "the other user's panel took no launch lock";
		ASSERT_EQ(strangersPanel.Wait(0), -1) << "the other user's panel ended";
		std::error_code error;
		for (const auto& entry : std::filesystem::directory_iterator(strangersDirectory,
				error)) {
			std::string path = entry.path().string();
			locked |= path.find('!') != std::string::npos
				&& BPrivate::probe_address(AddressOf(path, false));
		}
	}

	// A squatter holds the names that once were the launch lock's and the
	// component's (abstract names that anyone could take), and fails to
	// take any in our directory.
	struct stat executable;
	ASSERT_EQ(stat(kPanelPath, &executable), 0);
	char identity[64];
	snprintf(identity, sizeof(identity), "/app/exe/%llx-%llx",
		(unsigned long long)executable.st_dev, (unsigned long long)executable.st_ino);
	const char* space = getenv("LIBBE_PORT_NAMESPACE");
	std::vector<std::string> oldNames;
	for (std::string prefix : { "libbe/u" + std::to_string(geteuid()),
			std::string("libbe/n/") + (space != NULL ? space : "") }) {
		oldNames.push_back(prefix + identity);
		oldNames.push_back(prefix + "/home/Tavrel PrefsPort");
		oldNames.push_back(prefix + "/port/2147483647/1/64/Tavrel PrefsPort");
	}
	std::string ourDirectory;
	ASSERT_EQ(BPrivate::port_directory(&ourDirectory), B_OK);
	int stopSquatting = -1;
	pid_t squatter = ForkAs(stranger, [&](int stop) {
		std::vector<int> held;
		for (const std::string& name : oldNames) {
			int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
			BPrivate::PortAddress address = AddressOf(name, true);
			// Held by someone else already (another tree's panel) is held.
			if (bind(fd, (const struct sockaddr*)&address.address, address.length) != 0
				&& errno != EADDRINUSE) {
				return 3;
			}
			held.push_back(fd);
		}
		int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
		BPrivate::PortAddress ours = AddressOf(ourDirectory + "/taken", false);
		if (bind(fd, (const struct sockaddr*)&ours.address, ours.length) == 0
			|| errno != EACCES) {
			return 4;
		}
		while (!Stopped(stop))
			snooze(5000);
		return 0;
	}, stopSquatting);
	ASSERT_GT(squatter, 0);

	// Ours opens, gets its port, and hears only from our panel, while the
	// stranger floods both of our ports.
	StartComponent();
	StartPanel();
	port_id component = find_port("Tavrel PrefsPort");
	ASSERT_GE(component, 0);
	int stop = -1;
	std::vector<std::string> targets = { BPrivate::port_receive_address(component).Path(),
		BPrivate::port_receive_address(fInputPort).Path() };
	pid_t flood = ForkAs(stranger, [&](int stop) { return Flood(targets, stop); }, stop);
	ASSERT_GT(flood, 0);
	Click("Shift");
	EXPECT_EQ(NextNotification().toggleMask, 0x41u);
	Click("Shift");
	EXPECT_EQ(NextNotification().toggleMask, 0x40u);
	ExpectNothingAnnounced();
	close(stop);
	int status = -1;
	ASSERT_EQ(waitpid(flood, &status, 0), flood);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
		<< "the other user's datagrams were not all refused";
	CloseWindow();
	close(stopSquatting);
	ASSERT_EQ(waitpid(squatter, &status, 0), squatter);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
		<< "the squatter ended with " << status;

	// The stranger's component heard nothing.
	strangersPanel.Signal(SIGTERM);
	EXPECT_EQ(strangersPanel.Wait(kDeadline), 0);
	strangersComponent.Signal(SIGTERM);
	EXPECT_EQ(strangersComponent.Wait(kDeadline), 0);
	std::optional<std::string> heard = strangersComponent.ReadLine(0);
	EXPECT_FALSE(heard) << "the other user's component heard: " << *heard;
}


TEST_F(PanelTest, APanelWhosePrivateDirectoryIsNotPrivateStillOpens)
{
	// Someone made the directory first (another user, when we can be
	// one), or left it open to others.
	std::string runtime = fRoot.Path() + "/runtime";
	ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
	std::string directory = runtime + "/libbe";
	ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
	struct passwd* nobody = getpwnam("nobody");
	bool taken = geteuid() == 0 && nobody != NULL
		&& chown(directory.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
	if (!taken) {
		ASSERT_EQ(chmod(directory.c_str(), 0777), 0);
	}

	ASSERT_TRUE(fPanel.Start({ kPanelPath }, { { "LIBBE_DISPLAY", "headless" },
		{ "LIBBE_EXIT_AFTER_PRESENT", "quit" }, { "XDG_RUNTIME_DIR", runtime } }));
	ASSERT_EQ(fPanel.Wait(kDeadline), 0);
	// Shown, closed and saved as always; and said once why it runs alone.
	EXPECT_EQ(fSaves->Take(1, kDeadline), 1);
	std::optional<std::string> said = fPanel.ReadLine(kDeadline);
	ASSERT_TRUE(said);
	EXPECT_EQ(said->rfind("libbe: no ports: " + directory, 0), 0u) << *said;
	EXPECT_NE(said->find(taken ? "belongs to uid" : "has mode 0777"), std::string::npos)
		<< *said;
	EXPECT_LE(said->size(), 100u);
	std::optional<std::string> more = fPanel.ReadLine(0);
	EXPECT_FALSE(more) << *more;
}


// #pragma mark - start-up measurements


// LIBBE_EXIT_AFTER_PRESENT=quit: the first frame shown, the window closes
// as by its close box and the panel quits as usual, saving once on the way
// out; with and without an input port listening.
class PanelQuitAfterFirstFrameTest : public PanelTest,
	public ::testing::WithParamInterface<bool> {
};


TEST_P(PanelQuitAfterFirstFrameTest, ClosesTheWindowAndSavesItsCorner)
{
	std::map<std::string, std::string> environment = {
		{ "LIBBE_DISPLAY", "headless" }, { "LIBBE_EXIT_AFTER_PRESENT", "quit" } };
	if (GetParam())
		environment["LIBBE_INPUT"] = "panel-input-" + std::to_string(getpid());
	ASSERT_TRUE(fPanel.Start({ kPanelPath }, environment));
	ASSERT_EQ(fPanel.Wait(kDeadline), 0);
	std::optional<std::string> said = fPanel.ReadLine(kDeadline);
	EXPECT_FALSE(said) << "the panel said: " << said.value_or("");
	EXPECT_EQ(fSaves->Take(1, kDeadline), 1);
	// Centred on the 1024 x 768 screen, as a first start places it.
	SettingsFile saved = ReadSettings();
	EXPECT_GT(saved.cornerX, 0);
	EXPECT_LT(saved.cornerX, kScreenRight);
	EXPECT_GT(saved.cornerY, 0);
	EXPECT_LT(saved.cornerY, kScreenBottom);
}


INSTANTIATE_TEST_SUITE_P(InputPort, PanelQuitAfterFirstFrameTest, ::testing::Bool());
