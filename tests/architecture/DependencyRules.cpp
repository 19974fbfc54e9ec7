// SPDX-License-Identifier: MIT
#include "DependencyRules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>


namespace fs = std::filesystem;


static const char* const kToolsRule = "platform-does-not-use-tools";
static const char* const kPanelRule = "platform-does-not-use-the-panel";
static const char* const kScenesRule = "backends-see-scenes-not-views";
static const char* const kAccessibilityRule = "accessibility-sees-scenes-not-views";
static const char* const kThreadsRule = "threads-start-in-the-kernel-kit";


// A file that cannot be opened gives an empty string, not an error.
static std::string
ReadFile(const fs::path& path)
{
	std::ifstream file(path, std::ios::binary);
	std::ostringstream text;
	text << file.rdbuf();
	return text.str();
}


// Templates such as "config.h.in" count as code through their last three characters; a file named
// just ".in" does not.
static bool
IsCode(const fs::path& path)
{
	const std::string name = path.filename().string();
	const std::string extension = path.extension().string();
	return extension == ".h" || extension == ".cpp" || extension == ".c"
		|| (name.size() > 3 && name.compare(name.size() - 3, 3, ".in") == 0);
}


static bool
IsBuildFile(const fs::path& path)
{
	return path.filename() == "CMakeLists.txt" || path.extension() == ".cmake";
}


// Blanks out comments and string and character literals, keeping the line
// breaks, so that a rule looks at code only. Include lines are kept whole:
// their "file" is what the tools rule looks at.
static std::string
CodeOnly(const std::string& text)
{
	// Works on a copy and overwrites characters in place, never removing one, so line numbers in
	// the result are those of the original file.
	std::string code = text;
	enum { kCode, kLineComment, kBlockComment, kString, kCharacter } state = kCode;
	bool includeLine = false;
	for (size_t i = 0; i < code.size(); i++) {
		const char c = code[i];
		if (c == '\n') {
			includeLine = false;
			if (state == kLineComment)
				state = kCode;
			// Line breaks skip the switch in every state, so block comments and continued strings
			// keep their line count.
			continue;
		}
		switch (state) {
			case kCode:
				if (c == '#') {
					// Skips the blanks allowed between '#' and the directive, so "#  include" is
					// recognised too.
					size_t at = code.find_first_not_of(" \t", i + 1);
					includeLine = at != std::string::npos
						&& code.compare(at, 7, "include") == 0;
				} else if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
					state = kLineComment;
					code[i] = ' ';
				} else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
					state = kBlockComment;
					code[i] = ' ';
				} else if (c == '"' && !includeLine) {
					// Quotes on an include line do not get here, which leaves the file name
					// readable for kIncludePattern. Elsewhere the quotes stay and only what is
					// between them is blanked.
					state = kString;
				} else if (c == '\'') {
					state = kCharacter;
				}
				break;
			case kLineComment:
				code[i] = ' ';
				break;
			case kBlockComment:
				if (c == '*' && i + 1 < code.size() && code[i + 1] == '/') {
					code[i] = code[i + 1] = ' ';
					i++;
					state = kCode;
				} else
					code[i] = ' ';
				break;
			case kString:
			case kCharacter:
				// Takes a backslash and the next character as a pair, so an escaped quote does not
				// end the literal. A backslash before a line break is left out of this, or the
				// break would be lost and later line numbers would shift.
				if (c == '\\' && i + 1 < code.size() && code[i + 1] != '\n') {
					code[i] = code[i + 1] = ' ';
					i++;
				} else if (c == (state == kString ? '"' : '\''))
					state = kCode;
				else
					code[i] = ' ';
				break;
		}
	}
	return code;
}


static std::vector<std::string>
Lines(const std::string& text)
{
	std::vector<std::string> lines;
	std::istringstream stream(text);
	for (std::string line; std::getline(stream, line);)
		lines.push_back(line);
	return lines;
}


// A missing directory gives an empty list, so a tree without some of the folders can still be
// checked.
static std::vector<fs::path>
FilesUnder(const fs::path& directory)
{
	std::vector<fs::path> files;
	std::error_code error;
	if (!fs::is_directory(directory, error))
		return files;
	for (const fs::directory_entry& entry
			: fs::recursive_directory_iterator(directory, error)) {
		if (entry.is_regular_file(error))
			files.push_back(entry.path());
	}
	// Directory iteration has no specified order; sorting makes the reports repeatable.
	std::sort(files.begin(), files.end());
	return files;
}


// The generic form uses forward slashes on every host, which the prefix test in CheckThreads
// relies on.
static std::string
Relative(const fs::path& path, const fs::path& root)
{
	return fs::relative(path, root).generic_string();
}


// Group 1 is the path between the quotes or angle brackets. The pattern is anchored at the start,
// so it is applied to one line at a time.
static const std::regex kIncludePattern("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]");


// #pragma mark - The layers above the platform


// Whether a path, as an include or a build file writes it, leads into one
// of folders at the tree's root: "tools/rc/x.h", "../../tools/rc",
// "/ui/x" (after a variable), but not "src/kits/app/x" nor the kit "app".
static bool
LeadsInto(const std::string& path, const std::vector<std::string>& folders)
{
	for (const std::string& folder : folders) {
		// rfind with position 0 is a starts-with test. The slash after the folder keeps a bare
		// word such as "ui" from passing as a path; CheckBelow looks such words up among the
		// targets.
		if (path.rfind(folder + "/", 0) == 0
			|| path.rfind("/" + folder + "/", 0) == 0
			|| path.find("../" + folder + "/") != std::string::npos) {
			return true;
		}
	}
	return false;
}


// The names of every library and program the folders' build files define.
static std::set<std::string>
TargetsUnder(const fs::path& root, const std::vector<std::string>& folders)
{
	// Group 1 is the first argument: "be_library(ui SOURCES" gives "ui". The search runs over the
	// whole text, so the name may stand on the line after the parenthesis.
	static const std::regex pattern("\\b(?:add_library|add_executable|be_application"
		"|be_library|be_tool)\\s*\\(\\s*([A-Za-z0-9_.+-]+)");
	std::set<std::string> targets;
	for (const std::string& folder : folders) {
		for (const fs::path& file : FilesUnder(root / folder)) {
			if (!IsBuildFile(file))
				continue;
			// The iterator points into this string, so it has to be a named variable that outlives
			// the loop.
			const std::string text = ReadFile(file);
			for (std::sregex_iterator match(text.begin(), text.end(), pattern), end;
					match != end; ++match) {
				targets.insert((*match)[1]);
			}
		}
	}
	return targets;
}


// Keeps bare file names without folders, because an include found through a search path does not
// tell where its header lives.
static std::set<std::string>
HeaderNamesUnder(const fs::path& root, const std::vector<std::string>& folders)
{
	std::set<std::string> names;
	for (const std::string& folder : folders) {
		for (const fs::path& file : FilesUnder(root / folder)) {
			if (file.extension() == ".h")
				names.insert(file.filename().string());
		}
	}
	return names;
}


// Nothing in platform/ includes a header of the folders, or one that only
// they have, and no build file of platform/ names their targets or paths.
static void
CheckBelow(const fs::path& root, const char* rule, const std::vector<std::string>& folders,
	std::vector<RuleViolation>& violations)
{
	const std::set<std::string> targets = TargetsUnder(root, folders);
	const std::set<std::string> aboveHeaders = HeaderNamesUnder(root, folders);
	const std::set<std::string> platformHeaders = HeaderNamesUnder(root, { "platform" });

	for (const fs::path& file : FilesUnder(root / "platform")) {
		const std::string relative = Relative(file, root);
		if (IsCode(file)) {
			const std::vector<std::string> lines = Lines(CodeOnly(ReadFile(file)));
			for (size_t i = 0; i < lines.size(); i++) {
				std::smatch match;
				if (!std::regex_search(lines[i], match, kIncludePattern))
					continue;
				const std::string included = match[1];
				const std::string name = fs::path(included).filename().string();
				// A bare name counts only if platform/ has no header of that name, since the
				// include may then mean the platform's own. "ResourceLister.h", found only in
				// tools/, is reported.
				if (LeadsInto(included, folders)
					|| (aboveHeaders.count(name) > 0 && platformHeaders.count(name) == 0)) {
					violations.push_back({ rule, relative, int(i + 1), "includes " + included });
				}
			}
		} else if (IsBuildFile(file)) {
			// Read without CodeOnly, which knows C comments and would blank quoted paths.
			const std::vector<std::string> lines = Lines(ReadFile(file));
			static const std::regex word("[A-Za-z0-9_.+/-]+");
			for (size_t i = 0; i < lines.size(); i++) {
				// Cuts the line at a comment; without a '#', find returns npos and substr keeps
				// the whole line.
				const std::string line = lines[i].substr(0, lines[i].find('#'));
				for (std::sregex_iterator match(line.begin(), line.end(), word), end;
						match != end; ++match) {
					const std::string token = match->str();
					if (targets.count(token) > 0 || LeadsInto(token, folders)) {
						violations.push_back({ rule, relative, int(i + 1),
							"refers to " + token });
					}
				}
			}
		}
	}
}


// #pragma mark - The scenes rule


std::vector<std::string>
ViewClasses(const std::string& rootPath)
{
	const fs::path root(rootPath);
	// Group 2 is the base list up to the opening brace, possibly over several lines. A forward
	// declaration has no colon and does not match.
	static const std::regex declaration(
		"\\bclass\\s+(B[A-Za-z0-9_]*)\\s*(?:final\\s*)?:\\s*([^{;]*)\\{");
	std::map<std::string, std::string> bases;
	for (const fs::path& file : FilesUnder(root / "platform/headers/os")) {
		const std::string text = CodeOnly(ReadFile(file));
		for (std::sregex_iterator match(text.begin(), text.end(), declaration), end;
				match != end; ++match) {
			bases[(*match)[1]] = (*match)[2];
		}
	}

	std::set<std::string> views = { "BView" };
	// Repeats until a pass adds nothing, because the map is sorted by name and not by ancestry.
	// With BCheckBox derived from BControl and BControl from BView, the first pass meets BCheckBox
	// too early and adds only BControl; the second adds BCheckBox; the third ends the loop.
	for (bool grew = true; grew;) {
		grew = false;
		for (const auto& [name, baseList] : bases) {
			if (views.count(name) > 0)
				continue;
			for (const std::string& view : views) {
				// The word boundaries keep a base such as BViewport from counting as BView.
				if (std::regex_search(baseList, std::regex("\\b" + view + "\\b"))) {
					views.insert(name);
					grew = true;
					break;
				}
			}
		}
	}
	return std::vector<std::string>(views.begin(), views.end());
}


// The public header that declares each view class.
static std::map<std::string, std::string>
ViewHeaders(const fs::path& root, const std::vector<std::string>& views)
{
	// Keyed by file name, as includes are looked up. If a header declares several views, the last
	// in the order of views is kept, which affects only the message.
	std::map<std::string, std::string> headers;
	for (const fs::path& file : FilesUnder(root / "platform/headers/os")) {
		const std::string text = CodeOnly(ReadFile(file));
		for (const std::string& view : views) {
			// Requires a colon or brace after the name, so a header that merely forward-declares a
			// view is not taken for its header.
			if (std::regex_search(text, std::regex("\\bclass\\s+" + view + "\\s*[:{]")))
				headers[file.filename().string()] = view;
		}
	}
	return headers;
}


// No file under folder includes a view class's header or names one: the
// code there knows scenes (WindowScene.h), never the views behind them.
static void
CheckScenes(const fs::path& root, const char* folder, const char* rule,
	std::vector<RuleViolation>& violations)
{
	const std::vector<std::string> views = ViewClasses(root.string());
	const std::map<std::string, std::string> headers = ViewHeaders(root, views);
	std::string alternatives;
	for (const std::string& view : views)
		alternatives += (alternatives.empty() ? "" : "|") + view;
	const std::regex named("\\b(" + alternatives + ")\\b");

	for (const fs::path& file : FilesUnder(root / folder)) {
		if (!IsCode(file))
			continue;
		const std::string relative = Relative(file, root);
		const std::vector<std::string> lines = Lines(CodeOnly(ReadFile(file)));
		for (size_t i = 0; i < lines.size(); i++) {
			std::smatch match;
			if (std::regex_search(lines[i], match, kIncludePattern)) {
				const std::string name = fs::path(match[1].str()).filename().string();
				auto header = headers.find(name);
				if (header != headers.end()) {
					violations.push_back({ rule, relative, int(i + 1),
						"includes " + name + ", the header of " + header->second });
				}
				continue;
			}
			if (std::regex_search(lines[i], match, named)) {
				violations.push_back({ rule, relative, int(i + 1),
					"names " + match[1].str() });
			}
		}
	}
}


// #pragma mark - The threads rule


static void
CheckThreads(const fs::path& root, std::vector<RuleViolation>& violations)
{
	// The lookahead lets std::thread::id pass, while a variable of type std::thread already
	// counts. The C functions count only when followed by a parenthesis.
	static const std::regex start(
		"\\b(std\\s*::\\s*(?:thread|jthread)\\b(?!\\s*::)|std\\s*::\\s*async\\b"
		"|pthread_create\\s*\\(|thrd_create\\s*\\()");
	const fs::path kernel = root / "platform/src/kits/kernel";
	for (const fs::path& file : FilesUnder(root / "platform")) {
		if (!IsCode(file))
			continue;
		const std::string relative = Relative(file, root);
		// The added slash limits the exemption to the kernel folder itself, not to a sibling whose
		// name begins the same way.
		if (relative.rfind(Relative(kernel, root) + "/", 0) == 0)
			continue;
		const std::vector<std::string> lines = Lines(CodeOnly(ReadFile(file)));
		for (size_t i = 0; i < lines.size(); i++) {
			std::smatch match;
			if (std::regex_search(lines[i], match, start)) {
				violations.push_back({ kThreadsRule, relative, int(i + 1),
					"starts a host thread with " + match[1].str() });
			}
		}
	}
}


// #pragma mark -


std::vector<RuleViolation>
CheckDependencyRules(const std::string& rootPath)
{
	const fs::path root(rootPath);
	std::vector<RuleViolation> violations;
	CheckBelow(root, kToolsRule, { "tools" }, violations);
	CheckBelow(root, kPanelRule, { "app", "ui", "settings", "notify" }, violations);
	CheckScenes(root, "platform/src/backend", kScenesRule, violations);
	CheckScenes(root, "platform/src/accessibility", kAccessibilityRule, violations);
	CheckThreads(root, violations);
	return violations;
}
