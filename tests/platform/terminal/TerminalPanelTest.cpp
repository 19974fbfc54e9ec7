// SPDX-License-Identifier: MIT
/*
 * The real panel in a terminal: tmux gives it an 80 x 24 terminal in a
 * detached session, the test reads the screen with capture-pane and types
 * with send-keys. Each step is checked on the screen, in the settings file
 * and at the component's port; at the end the terminal must be the shell's
 * again (main screen, cursor shown, mouse reports off).
 */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScratchDirectory.h"
#include "SettingsFile.h"
#include "Subprocess.h"


namespace {


const std::string kBinaryDir = BE_TEST_BINARY_DIR;
const std::string kPanel = kBinaryDir + "/app/TavrelSettings";
const std::string kComponent = kBinaryDir + "/tools/component/tavrel-component";

const long kDeadline = 10000;


size_t
CountOf(const std::string& text, const std::string& what)
{
	size_t count = 0;
	for (size_t at = text.find(what); at != std::string::npos;
			at = text.find(what, at + what.size())) {
		count++;
	}
	return count;
}


// A detached tmux session on a server of its own, whose socket lives in
// the test's scratch directory and goes with it.
class TmuxPane {
public:
	TmuxPane()
		:
		fSocket(std::string(getenv("LIBBE_ROOT")) + "/tmux-"
			+ std::to_string(sCount++))
	{
	}

	~TmuxPane()
	{
		_Tmux({"kill-server"});
	}

	bool Start(const std::string& command)
	{
		return _Tmux({"-f", "/dev/null", "new-session", "-d", "-s", "panel",
			"-x", "80", "-y", "24", command}) == 0;
	}

	std::string Screen()
	{
		std::string screen;
		_Tmux({"capture-pane", "-p", "-t", "panel"}, &screen);
		return screen;
	}

	// The screen with its attributes as escape sequences.
	std::string StyledScreen()
	{
		std::string screen;
		_Tmux({"capture-pane", "-p", "-e", "-t", "panel"}, &screen);
		return screen;
	}

	// Waits until the screen holds text; the screen as last read.
	bool WaitFor(const std::string& text, std::string* screen = NULL)
	{
		long deadline = NowMs() + kDeadline;
		std::string current;
		do {
			current = Screen();
			if (current.find(text) != std::string::npos)
				break;
			usleep(20000);
		} while (NowMs() < deadline);
		if (screen != NULL)
			*screen = current;
		return current.find(text) != std::string::npos;
	}

	void Keys(const std::vector<std::string>& keys)
	{
		std::vector<std::string> args = {"send-keys", "-t", "panel"};
		args.insert(args.end(), keys.begin(), keys.end());
		_Tmux(args);
	}

	enum { kPress = 32, kRelease = 35, kDrag = 64 };

	// The left button at a cell, as an xterm sends it in its oldest
	// encoding, which every terminal description knows.
	void Mouse(int what, int column, int row)
	{
		char bytes[3][4];
		snprintf(bytes[0], sizeof(bytes[0]), "%02x", what);
		snprintf(bytes[1], sizeof(bytes[1]), "%02x", 33 + column);
		snprintf(bytes[2], sizeof(bytes[2]), "%02x", 33 + row);
		_Tmux({"send-keys", "-t", "panel", "-H", "1b", "5b", "4d", bytes[0],
			bytes[1], bytes[2]});
	}

	std::string Format(const std::string& format)
	{
		std::string value;
		_Tmux({"display-message", "-p", "-t", "panel", format}, &value);
		while (!value.empty() && value.back() == '\n')
			value.pop_back();
		return value;
	}

private:
	int _Tmux(std::vector<std::string> args, std::string* output = NULL)
	{
		args.insert(args.begin(), {"tmux", "-S", fSocket});
		return RunCommand(args, output, kDeadline);
	}

	static	int			sCount;
	std::string			fSocket;
};


int TmuxPane::sCount = 0;


// Where text starts on the screen, in cells; false when it is not there.
bool
FindCell(const std::string& screen, const std::string& text, int* column,
	int* row)
{
	size_t start = 0;
	for (int line = 0; start <= screen.size(); line++) {
		size_t end = screen.find('\n', start);
		if (end == std::string::npos)
			end = screen.size();
		std::string content = screen.substr(start, end - start);
		size_t found = content.find(text);
		if (found != std::string::npos) {
			// A cell per character; UTF-8 continuation bytes take none.
			*column = 0;
			for (size_t i = 0; i < found; i++) {
				if (((unsigned char)content[i] & 0xc0) != 0x80)
					(*column)++;
			}
			*row = line;
			return true;
		}
		start = end + 1;
	}
	return false;
}


class TerminalPanelTest : public testing::Test {
protected:
	void SetUp() override
	{
		if (access(kPanel.c_str(), X_OK) != 0
			|| access(kComponent.c_str(), X_OK) != 0) {
			GTEST_SKIP() << "the panel or tavrel-component is not built";
		}
		if (RunCommand({"tmux", "-V"}) != 0)
			GTEST_SKIP() << "tmux is not installed";
		fSettingsPath = fRoot.CreateSettingsDirectory() + "/Tavrel";
		const char* space = getenv("LIBBE_PORT_NAMESPACE");
		// Of this run alone: the plain and the sanitizer trees may run
		// this test at the same time, each with a component of its own.
		fNamespace = std::string(space != NULL ? space : "test-TerminalPanelTest")
			+ "-" + std::to_string(getpid());
		setenv("LIBBE_PORT_NAMESPACE", fNamespace.c_str(), 1);
	}

	// The panel on the terminal display; the shell prints how it ended and
	// stays, so that the screen after it can be read.
	std::string PanelCommand() const
	{
		return "env LANG=C.UTF-8 LC_ALL=C.UTF-8 LIBBE_DISPLAY=terminal"
			" LIBBE_ROOT=" + fRoot.Path()
			+ " LIBBE_PORT_NAMESPACE=" + fNamespace
			+ " " + kPanel + "; echo panel-exit=$?; exec sleep 300";
	}

	// Waits for the component to have reported count changes.
	bool WaitForNotifications(Subprocess& component, size_t count)
	{
		long deadline = NowMs() + kDeadline;
		while (CountOf(component.Output(), "'tvPC'") < count) {
			if (NowMs() >= deadline)
				return false;
			component.WaitForOutput("\x01never", 50);
		}
		return true;
	}

	void ExpectTerminalRestored(TmuxPane& pane,
		const std::string& ending = "panel-exit=0")
	{
		std::string screen;
		EXPECT_TRUE(pane.WaitFor(ending, &screen)) << screen;
		EXPECT_EQ(pane.Format("#{alternate_on}"), "0");
		EXPECT_EQ(pane.Format("#{cursor_flag}"), "1");
		EXPECT_EQ(pane.Format("#{mouse_any_flag}"), "0");
		EXPECT_EQ(screen.find("Toggle Keys"), std::string::npos) << screen;
	}

	ScratchDirectory	fRoot;
	std::string			fSettingsPath;
	std::string			fNamespace;
};


}	// namespace


TEST_F(TerminalPanelTest, KeysAndClicksChangeTheSettingsAndEscGivesTheTerminalBack)
{
	Subprocess component;
	ASSERT_TRUE(component.Start({kComponent}));
	ASSERT_TRUE(component.WaitForOutput("listening")) << component.Output();

	TmuxPane pane;
	ASSERT_TRUE(pane.Start(PanelCommand()));
	std::string screen;
	ASSERT_TRUE(pane.WaitFor("Max", &screen)) << screen;
	for (const char* text : {"Tavrel Settings", "[x] Enable Tavrel",
			"Toggle Keys", "[ ] Shift", "Acceleration Factor", "Mix"}) {
		EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
	}
	EXPECT_EQ(pane.Format("#{alternate_on}"), "1");

	// The check box starts with the focus; Tab goes on to "Shift".
	pane.Keys({"Tab", "Space"});
	ASSERT_TRUE(WaitForNotifications(component, 1)) << component.Output();
	std::optional<SettingsFile> settings = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(settings.has_value());
	EXPECT_EQ(settings->toggleMask & 0x01, 0x01u);
	EXPECT_TRUE(pane.WaitFor("[x] Shift", &screen)) << screen;

	// On to the slider, past the other four check boxes.
	pane.Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Right"});
	ASSERT_TRUE(WaitForNotifications(component, 2)) << component.Output();
	EXPECT_EQ(SettingsFile::Read(fSettingsPath).value_or(SettingsFile()).acceleration,
		30.0f);
	// The status line has the focused control's whole label and value.
	EXPECT_TRUE(pane.WaitFor("Acceleration Factor: 30 (0 to 40)", &screen))
		<< screen;
	pane.Keys({"Home"});
	ASSERT_TRUE(WaitForNotifications(component, 3)) << component.Output();
	EXPECT_EQ(SettingsFile::Read(fSettingsPath).value_or(SettingsFile()).acceleration,
		0.0f);

	// A click on "Control".
	int column, row;
	screen = pane.Screen();
	ASSERT_TRUE(FindCell(screen, "[ ] Co", &column, &row)) << screen;
	pane.Mouse(TmuxPane::kPress, column + 1, row);
	pane.Mouse(TmuxPane::kRelease, column + 1, row);
	ASSERT_TRUE(WaitForNotifications(component, 4)) << component.Output();
	EXPECT_EQ(SettingsFile::Read(fSettingsPath).value_or(SettingsFile()).toggleMask & 0x04,
		0x04u);
	EXPECT_TRUE(pane.WaitFor("[x] Co", &screen)) << screen;

	pane.Keys({"Escape"});
	ExpectTerminalRestored(pane);
	settings = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(settings.has_value());
	// Opened centred on the 640 x 384 pixel screen, and saved there.
	EXPECT_GT(settings->cornerX, 0);
	EXPECT_LT(settings->cornerX, 640);
	EXPECT_GT(settings->cornerY, 0);
	EXPECT_LT(settings->cornerY, 384);
}


TEST_F(TerminalPanelTest, AltArrowsMoveTheWindowByACellAndTheCornerIsSaved)
{
	std::optional<SettingsFile> first;
	int column = 0, row = 0;
	{
		TmuxPane pane;
		ASSERT_TRUE(pane.Start(PanelCommand()));
		std::string screen;
		ASSERT_TRUE(pane.WaitFor("Max", &screen)) << screen;
		ASSERT_TRUE(FindCell(screen, "Tavrel Settings", &column, &row));
		pane.Keys({"C-w"});
		ExpectTerminalRestored(pane);
		first = SettingsFile::Read(fSettingsPath);
		ASSERT_TRUE(first.has_value());
	}

	// The second start opens at the saved corner, in the same cells.
	TmuxPane pane;
	ASSERT_TRUE(pane.Start(PanelCommand()));
	std::string screen;
	ASSERT_TRUE(pane.WaitFor("Max", &screen)) << screen;
	int again, againRow;
	ASSERT_TRUE(FindCell(screen, "Tavrel Settings", &again, &againRow));
	EXPECT_EQ(again, column);
	EXPECT_EQ(againRow, row);

	pane.Keys({"M-Left"});
	pane.Keys({"M-Down"});
	long deadline = NowMs() + kDeadline;
	int moved = -1, movedRow = -1;
	while (NowMs() < deadline) {
		if (FindCell(pane.Screen(), "Tavrel Settings", &moved, &movedRow)
			&& moved == column - 1 && movedRow == row + 1) {
			break;
		}
		usleep(20000);
	}
	EXPECT_EQ(moved, column - 1);
	EXPECT_EQ(movedRow, row + 1);

	pane.Keys({"Escape"});
	ExpectTerminalRestored(pane);
	std::optional<SettingsFile> second = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(second.has_value());
	EXPECT_EQ(second->cornerX, first->cornerX - 8);
	EXPECT_EQ(second->cornerY, first->cornerY + 16);
}


TEST_F(TerminalPanelTest, OpensAtTheStoredCornerAndATitleBarDragIsSavedOnCtrlC)
{
	// A stored corner at (200, 100): content from cell (25, 6), the title
	// bar on the row above.
	unsigned char bytes[21] = {0x40, 0, 0, 0, 0, 0, 0, 0, 1};
	const float values[3] = {20.0f, 200.0f, 100.0f};
	memcpy(bytes + 9, values, sizeof(values));
	FILE* file = fopen(fSettingsPath.c_str(), "wb");
	ASSERT_NE(file, (FILE*)NULL);
	ASSERT_EQ(fwrite(bytes, 1, sizeof(bytes), file), sizeof(bytes));
	fclose(file);

	TmuxPane pane;
	ASSERT_TRUE(pane.Start(PanelCommand()));
	std::string screen;
	ASSERT_TRUE(pane.WaitFor("Max", &screen)) << screen;
	int column, row;
	ASSERT_TRUE(FindCell(screen, "Tavrel Settings", &column, &row));
	EXPECT_EQ(column, 25);
	EXPECT_EQ(row, 5);

	// Two cells left and one up, by the title bar.
	pane.Mouse(TmuxPane::kPress, column + 2, row);
	pane.Mouse(TmuxPane::kDrag, column + 1, row);
	pane.Mouse(TmuxPane::kDrag, column, row - 1);
	pane.Mouse(TmuxPane::kRelease, column, row - 1);
	long deadline = NowMs() + kDeadline;
	int moved = -1, movedRow = -1;
	while (NowMs() < deadline) {
		if (FindCell(pane.Screen(), "Tavrel Settings", &moved, &movedRow)
			&& moved == column - 2) {
			break;
		}
		usleep(20000);
	}
	EXPECT_EQ(moved, column - 2);
	EXPECT_EQ(movedRow, row - 1);

	// Ctrl-C is SIGINT, which the application turns into a quit.
	pane.Keys({"C-c"});
	ExpectTerminalRestored(pane);
	std::optional<SettingsFile> settings = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(settings.has_value());
	EXPECT_EQ(settings->cornerX, 200.0f - 16);
	EXPECT_EQ(settings->cornerY, 100.0f - 16);
}


TEST_F(TerminalPanelTest, FocusShowsInReverseAndADisabledBoxIsDim)
{
	Subprocess component;
	ASSERT_TRUE(component.Start({kComponent}));
	ASSERT_TRUE(component.WaitForOutput("listening")) << component.Output();

	TmuxPane pane;
	ASSERT_TRUE(pane.Start(PanelCommand()));
	std::string screen;
	ASSERT_TRUE(pane.WaitFor("Max", &screen)) << screen;
	EXPECT_NE(pane.StyledScreen().find("\033[7mEnable Tavrel"),
		std::string::npos) << pane.StyledScreen();
	EXPECT_EQ(pane.StyledScreen().find("\033[2m"), std::string::npos);

	// Space on the focused "Enable Tavrel" turns it off: the box and the
	// slider are disabled, and look it.
	pane.Keys({"Space"});
	ASSERT_TRUE(WaitForNotifications(component, 1)) << component.Output();
	long deadline = NowMs() + kDeadline;
	std::string styled;
	do {
		styled = pane.StyledScreen();
		if (styled.find("\033[2m") != std::string::npos)
			break;
		usleep(20000);
	} while (NowMs() < deadline);
	size_t dim = styled.find("\033[2m");
	ASSERT_NE(dim, std::string::npos) << styled;
	EXPECT_TRUE(pane.WaitFor("[ ] Enable Tavrel", &screen)) << screen;
	// The check box itself stays enabled; what comes after it is dim.
	EXPECT_LT(styled.find("Enable Tavrel"), dim);
	EXPECT_GT(styled.find("Mix"), dim);

	pane.Keys({"Escape"});
	ExpectTerminalRestored(pane);
}


TEST_F(TerminalPanelTest, ACrashStillGivesTheTerminalBack)
{
	TmuxPane pane;
	ASSERT_TRUE(pane.Start(PanelCommand()));
	std::string screen;
	ASSERT_TRUE(pane.WaitFor("Max", &screen)) << screen;

	// The shell in the pane runs the panel as its child.
	std::string shell = pane.Format("#{pane_pid}");
	std::string children;
	ASSERT_EQ(RunCommand({"pgrep", "-P", shell}, &children), 0);
	pid_t panel = (pid_t)atol(children.c_str());
	ASSERT_GT(panel, 0);
	kill(panel, SIGSEGV);

	// However it ends then (a core, or a sanitizer's report), the shell
	// gets its screen back.
	ExpectTerminalRestored(pane, "panel-exit=");
	EXPECT_EQ(pane.Screen().find("panel-exit=0"), std::string::npos);
}
