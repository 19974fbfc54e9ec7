// SPDX-License-Identifier: MIT
/*
 * The real panel in a terminal: tmux gives it a terminal of a given size
 * in a detached session, the test reads the screen with capture-pane,
 * types with send-keys and resizes with resize-window. Each step is checked
 * on the screen, in the settings file and at the component's port; at the
 * end the terminal must be the shell's again (main screen, cursor shown,
 * mouse reports off).
 */
#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <regex>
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

// One cell of the screen, in the kit's units.
const float kCellWidth = 6;
const float kCellHeight = 12;

// Every label of the panel, each of which must be shown whole.
const char* const kLabels[] = {"Enable Tavrel", "Toggle Keys", "Shift",
	"Option", "Control", "Menu", "Command", "Acceleration Factor", "Mix",
	"Max"};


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

	bool Start(const std::string& command, int columns = 80, int rows = 24)
	{
		return _Tmux({"-f", "/dev/null", "new-session", "-d", "-s", "panel",
			"-x", std::to_string(columns), "-y", std::to_string(rows),
			command}) == 0;
	}

	bool Resize(int columns, int rows)
	{
		return _Tmux({"resize-window", "-t", "panel", "-x",
			std::to_string(columns), "-y", std::to_string(rows)}) == 0;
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
		return WaitUntil([&](const std::string& current) {
			return current.find(text) != std::string::npos;
		}, screen);
	}

	template<typename Test>
	bool WaitUntil(Test test, std::string* screen = NULL)
	{
		long deadline = NowMs() + kDeadline;
		std::string current;
		bool passed;
		do {
			current = Screen();
			passed = test(current);
			if (passed)
				break;
			usleep(20000);
		} while (NowMs() < deadline);
		if (screen != NULL)
			*screen = current;
		return passed;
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
		std::vector<std::string> args = {"send-keys", "-t", "panel", "-H"};
		_AddMouse(args, what, column, row);
		_Tmux(args);
	}

	// A press and its release in one write, as a quick click arrives: the
	// panel reads both at once.
	void Click(int column, int row)
	{
		std::vector<std::string> args = {"send-keys", "-t", "panel", "-H"};
		_AddMouse(args, kPress, column, row);
		_AddMouse(args, kRelease, column, row);
		_Tmux(args);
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
	static void _AddMouse(std::vector<std::string>& args, int what, int column,
		int row)
	{
		for (int byte : {0x1b, 0x5b, 0x4d, what, 33 + column, 33 + row}) {
			char hex[4];
			snprintf(hex, sizeof(hex), "%02x", byte);
			args.push_back(hex);
		}
	}

	int _Tmux(std::vector<std::string> args, std::string* output = NULL)
	{
		args.insert(args.begin(), {"tmux", "-S", fSocket});
		return RunCommand(args, output, kDeadline);
	}

	static	int			sCount;
	std::string			fSocket;
};


int TmuxPane::sCount = 0;


std::vector<std::string>
Lines(const std::string& screen)
{
	std::vector<std::string> lines;
	size_t start = 0;
	while (start <= screen.size()) {
		size_t end = screen.find('\n', start);
		if (end == std::string::npos)
			end = screen.size();
		lines.push_back(screen.substr(start, end - start));
		start = end + 1;
	}
	return lines;
}


// Cells before a byte of a line: one per character, UTF-8 continuation
// bytes take none.
int
ColumnOfByte(const std::string& line, size_t offset)
{
	int column = 0;
	for (size_t i = 0; i < offset && i < line.size(); i++) {
		if (((unsigned char)line[i] & 0xc0) != 0x80)
			column++;
	}
	return column;
}


// Where text starts on the screen, in cells; false when it is not there.
bool
FindCell(const std::string& screen, const std::string& text, int* column,
	int* row)
{
	std::vector<std::string> lines = Lines(screen);
	for (size_t line = 0; line < lines.size(); line++) {
		size_t found = lines[line].find(text);
		if (found != std::string::npos) {
			*column = ColumnOfByte(lines[line], found);
			*row = (int)line;
			return true;
		}
	}
	return false;
}


// The character in a cell, as UTF-8; "" beyond the end of its line.
std::string
CellAt(const std::string& screen, int column, int row)
{
	std::vector<std::string> lines = Lines(screen);
	if (row < 0 || row >= (int)lines.size() || column < 0)
		return "";
	const std::string& line = lines[row];
	size_t i = 0;
	for (int at = 0; i < line.size(); at++) {
		size_t length = 1;
		while (i + length < line.size()
			&& ((unsigned char)line[i + length] & 0xc0) == 0x80) {
			length++;
		}
		if (at == column)
			return line.substr(i, length);
		i += length;
	}
	return "";
}


// The window as the screen shows it: its top-left corner, left of the tab,
// and its bottom-right one.
struct WindowOnScreen {
	int		left = -1;
	int		top = -1;
	int		right = -1;
	int		bottom = -1;
};


// Every label whole, inside a window with four sides; the box's check
// boxes in the two columns and the order the kit laid them out in. Adds a
// failure for each fault, naming context; returns where the window is.
WindowOnScreen
ExpectPanelWhole(const std::string& screen, const std::string& context)
{
	WindowOnScreen window;
	int column, row;
	if (!FindCell(screen, "\xe2\x96\xa1 Tavrel Settings ", &column, &row)) {
		ADD_FAILURE() << context << ": no tab with the close box\n" << screen;
		return window;
	}
	// "┌ □ Tavrel Settings ───┐"
	window.left = column - 2;
	window.top = row;
	EXPECT_EQ(CellAt(screen, window.left, row), "\xe2\x94\x8c") << context;
	std::string tabRow = Lines(screen)[row];
	size_t corner = tabRow.rfind("\xe2\x94\x90");
	if (corner == std::string::npos) {
		ADD_FAILURE() << context << ": no top-right corner\n" << screen;
		return window;
	}
	window.right = ColumnOfByte(tabRow, corner);
	for (int line = row + 1; line < (int)Lines(screen).size(); line++) {
		if (CellAt(screen, window.left, line) == "\xe2\x94\x94") {
			window.bottom = line;
			break;
		}
		EXPECT_EQ(CellAt(screen, window.left, line), "\xe2\x94\x82")
			<< context << ": left side, row " << line << "\n" << screen;
		EXPECT_EQ(CellAt(screen, window.right, line), "\xe2\x94\x82")
			<< context << ": right side, row " << line << "\n" << screen;
	}
	EXPECT_GT(window.bottom, window.top) << context << "\n" << screen;
	EXPECT_EQ(CellAt(screen, window.right, window.bottom), "\xe2\x94\x98")
		<< context << "\n" << screen;

	struct Place {
		int	column = -1;
		int	row = -1;
	};
	std::map<std::string, Place> places;
	for (const char* label : kLabels) {
		Place& place = places[label];
		// Whole, with the space or edge after it that shows nothing was cut.
		bool found = FindCell(screen, std::string(label) + " ", &place.column,
			&place.row) || FindCell(screen, std::string(label) + "\xe2\x94",
			&place.column, &place.row);
		EXPECT_TRUE(found) << context << ": \"" << label << "\" is not whole\n"
			<< screen;
		EXPECT_GT(place.column, window.left) << context << ": " << label;
		EXPECT_LT(place.column + (int)strlen(label), window.right)
			<< context << ": " << label;
		EXPECT_GT(place.row, window.top) << context << ": " << label;
		EXPECT_LT(place.row, window.bottom) << context << ": " << label;
	}
	EXPECT_EQ(places["Shift"].row, places["Option"].row) << context;
	EXPECT_EQ(places["Control"].row, places["Menu"].row) << context;
	EXPECT_LT(places["Shift"].row, places["Control"].row) << context;
	EXPECT_LT(places["Control"].row, places["Command"].row) << context;
	EXPECT_EQ(places["Shift"].column, places["Control"].column) << context;
	EXPECT_EQ(places["Shift"].column, places["Command"].column) << context;
	EXPECT_EQ(places["Option"].column, places["Menu"].column) << context;
	EXPECT_GT(places["Option"].column, places["Command"].column + 7) << context;
	return window;
}


// "needs W × H, have w × h" as the only text on the screen.
bool
ParseTooSmall(const std::string& screen, int* columns, int* rows,
	int* haveColumns, int* haveRows)
{
	static const std::regex kMessage(
		"needs ([0-9]+) \xc3\x97 ([0-9]+), have ([0-9]+) \xc3\x97 ([0-9]+)");
	std::smatch match;
	if (!std::regex_search(screen, match, kMessage))
		return false;
	*columns = atoi(match[1].str().c_str());
	*rows = atoi(match[2].str().c_str());
	*haveColumns = atoi(match[3].str().c_str());
	*haveRows = atoi(match[4].str().c_str());
	int lines = 0;
	for (const std::string& line : Lines(screen)) {
		if (line.find_first_not_of(' ') != std::string::npos)
			lines++;
	}
	return lines == 1;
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
	std::string PanelCommand(const std::string& terminal = "screen") const
	{
		return "env TERM=" + terminal
			+ " LANG=C.UTF-8 LC_ALL=C.UTF-8 LIBBE_DISPLAY=terminal"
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
	pane.Click(column + 1, row);
	ASSERT_TRUE(WaitForNotifications(component, 4)) << component.Output();
	EXPECT_EQ(SettingsFile::Read(fSettingsPath).value_or(SettingsFile()).toggleMask & 0x04,
		0x04u);
	EXPECT_TRUE(pane.WaitFor("[x] Co", &screen)) << screen;

	pane.Keys({"Escape"});
	ExpectTerminalRestored(pane);
	settings = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(settings.has_value());
	// Opened centred on the 480 x 288 screen, and saved there.
	EXPECT_GT(settings->cornerX, 0);
	EXPECT_LT(settings->cornerX, 480);
	EXPECT_GT(settings->cornerY, 0);
	EXPECT_LT(settings->cornerY, 288);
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
	EXPECT_EQ(second->cornerX, first->cornerX - kCellWidth);
	EXPECT_EQ(second->cornerY, first->cornerY + kCellHeight);
}


TEST_F(TerminalPanelTest, OpensAtTheStoredCornerAndATabDragIsSavedOnCtrlC)
{
	// A stored corner at (200, 100): content from cell (33, 8), the tab in
	// the top edge on the row above, its title three cells in.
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
	EXPECT_EQ(column, 36);
	EXPECT_EQ(row, 7);

	// Two cells left and one up, by the tab.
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
	EXPECT_EQ(settings->cornerX, 200.0f - 2 * kCellWidth);
	EXPECT_EQ(settings->cornerY, 100.0f - kCellHeight);
}


TEST_F(TerminalPanelTest, EverySizeShowsThePanelWholeOrSaysWhatItNeeds)
{
	// Started in a terminal too small for it, the panel says what it needs.
	TmuxPane pane;
	ASSERT_TRUE(pane.Start(PanelCommand(), 40, 12));
	std::string screen;
	int needColumns = 0, needRows = 0, haveColumns, haveRows;
	ASSERT_TRUE(pane.WaitUntil([&](const std::string& current) {
		return ParseTooSmall(current, &needColumns, &needRows, &haveColumns,
			&haveRows);
	}, &screen)) << screen;
	EXPECT_EQ(haveColumns, 40);
	EXPECT_EQ(haveRows, 12);
	// An ordinary terminal holds it.
	EXPECT_LE(needColumns, 80);
	EXPECT_LE(needRows, 24);

	// 0 stands for what the panel said it needs.
	const struct {
		int		columns;
		int		rows;
		bool	holdsIt;
	} kSizes[] = {
		{80, 24, true},
		{0, 0, true},
		{-1, 0, false},
		{0, -1, false},
		{40, 12, false},
		{80, 24, true},
	};
	WindowOnScreen window;
	for (const auto& size : kSizes) {
		int columns = size.columns > 0 ? size.columns : needColumns + size.columns;
		int rows = size.rows > 0 ? size.rows : needRows + size.rows;
		std::string context = std::to_string(columns) + " x "
			+ std::to_string(rows);
		ASSERT_TRUE(pane.Resize(columns, rows)) << context;
		if (!size.holdsIt) {
			int reportedColumns = 0, reportedRows = 0;
			EXPECT_TRUE(pane.WaitUntil([&](const std::string& current) {
				return ParseTooSmall(current, &needColumns, &needRows,
					&reportedColumns, &reportedRows)
					&& reportedColumns == columns && reportedRows == rows;
			}, &screen)) << context << "\n" << screen;
			continue;
		}
		// Drawn again, wholly inside: a window that was left above the top
		// when it opened, or that the smallest size leaves no room around,
		// is moved in.
		EXPECT_TRUE(pane.WaitUntil([&](const std::string& current) {
			return current.find("Max") != std::string::npos
				&& current.find("needs") == std::string::npos;
		}, &screen)) << context << "\n" << screen;
		window = ExpectPanelWhole(screen, context);
		EXPECT_GE(window.left, 0) << context;
		EXPECT_GE(window.top, 0) << context;
		EXPECT_LT(window.right, columns) << context;
		EXPECT_LT(window.bottom, rows) << context;
		if (columns == needColumns && rows == needRows) {
			EXPECT_EQ(window.right - window.left + 1, columns) << screen;
			EXPECT_EQ(window.bottom - window.top + 1, rows) << screen;
		}
	}
	// The window as the last 80 x 24 shows it.
	ASSERT_GE(window.left, 0);

	// A click on the close box closes the window, and the corner saved is
	// where the window was moved to: its content starts in the cell after
	// the corner of its border.
	pane.Click(window.left + 2, window.top);
	ExpectTerminalRestored(pane);
	std::optional<SettingsFile> settings = SettingsFile::Read(fSettingsPath);
	ASSERT_TRUE(settings.has_value());
	EXPECT_EQ((int)floorf(settings->cornerX / kCellWidth), window.left + 1)
		<< settings->cornerX;
	EXPECT_EQ((int)floorf(settings->cornerY / kCellHeight), window.top + 1)
		<< settings->cornerY;
}


TEST_F(TerminalPanelTest, TheTabFocusAndDisabledLookShowIn8And256Colours)
{
	// What capture-pane writes for each look, as tmux stores it: the
	// tab's background (or reverse video), the disabled text's colour (or
	// dim). vt100 has neither colours nor dim.
	const struct {
		const char*	terminal;
		const char*	activeTab;
		const char*	disabled;
	} kTerminals[] = {
		{"screen", "43m", "\033[2m"},
		{"screen-256color", "48;5;220m", "\033[38;5;244m"},
		{"tmux-256color", "48;5;220m", "\033[38;5;244m"},
		{"vt100", "7m", NULL},
	};
	for (const auto& test : kTerminals) {
		SCOPED_TRACE(test.terminal);
		// Each starts on the defaults, enabled.
		unlink(fSettingsPath.c_str());
		Subprocess component;
		ASSERT_TRUE(component.Start({kComponent}));
		ASSERT_TRUE(component.WaitForOutput("listening")) << component.Output();

		TmuxPane pane;
		ASSERT_TRUE(pane.Start(PanelCommand(test.terminal)));
		std::string screen;
		ASSERT_TRUE(pane.WaitFor("Max", &screen)) << screen;
		ExpectPanelWhole(screen, test.terminal);
		std::string styled = pane.StyledScreen();
		// The tab of the active window stands out, and the focused label
		// is in reverse video.
		size_t tab = styled.find(" \xe2\x96\xa1 Tavrel Settings");
		size_t corner = styled.rfind("\xe2\x94\x8c", tab);
		ASSERT_NE(corner, std::string::npos) << styled;
		// The sequences between the corner and the tab.
		EXPECT_NE(styled.substr(corner, tab - corner).find(test.activeTab),
			std::string::npos) << styled;
		EXPECT_NE(styled.find("\033[7mEnable Tavrel"), std::string::npos)
			<< styled;
		if (test.disabled != NULL) {
			EXPECT_EQ(styled.find(test.disabled), std::string::npos)
				<< styled;
		}

		// Space on "Enable Tavrel" turns it off: the box's check boxes and
		// the slider are disabled, and look it.
		pane.Keys({"Space"});
		ASSERT_TRUE(WaitForNotifications(component, 1)) << component.Output();
		EXPECT_TRUE(pane.WaitFor("[ ] Enable Tavrel", &screen)) << screen;
		if (test.disabled != NULL) {
			ASSERT_TRUE(pane.WaitUntil([&](const std::string&) {
				styled = pane.StyledScreen();
				return styled.find(test.disabled) != std::string::npos;
			})) << styled;
			size_t disabled = styled.find(test.disabled);
			// The check box itself stays enabled; what comes after it is not.
			EXPECT_LT(styled.find("Enable Tavrel"), disabled);
			for (const char* label : {"Shift", "Command", "Mix"}) {
				size_t at = styled.find(label);
				EXPECT_NE(at, std::string::npos) << label;
				EXPECT_EQ(styled.rfind(test.disabled, at),
					styled.rfind("\033[", at - 1)) << label << "\n" << styled;
			}
		}

		pane.Keys({"Escape"});
		ExpectTerminalRestored(pane);
	}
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
