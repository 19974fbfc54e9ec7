// SPDX-License-Identifier: MIT
/*
 * The folder rules hold on our own tree, and each is broken, and caught, in
 * a small tree made for the purpose.
 */


#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "DependencyRules.h"
#include "ScratchDirectory.h"


namespace fs = std::filesystem;


// Runs the rule checker in two ways: on the source tree at BE_TEST_SOURCE_DIR, where it must find
// nothing, and on a small throwaway tree for each row of kRuleCases. For a row, the parameterized
// test builds a RuleTree, writes the row's one file into it and compares the violations found with
// the row's rule, file and line. Describe() puts a violation list into the failure messages, one
// line for each, so that a failing run shows what was reported and where.
static std::string
Describe(const std::vector<RuleViolation>& violations)
{
	std::string text;
	for (const RuleViolation& violation : violations) {
		text += violation.rule + ": " + violation.file + ":"
			+ std::to_string(violation.line) + ": " + violation.what + "\n";
	}
	return text;
}


TEST(DependencyRulesTest, OurTreeKeepsEveryRule)
{
	const std::vector<RuleViolation> violations = CheckDependencyRules(BE_TEST_SOURCE_DIR);
	EXPECT_TRUE(violations.empty()) << Describe(violations);
}


TEST(DependencyRulesTest, TheViewClassesAreFoundInOurHeaders)
{
	const std::vector<std::string> views = ViewClasses(BE_TEST_SOURCE_DIR);
	for (const char* name : { "BView", "BControl", "BCheckBox", "BSlider", "BBox" })
		EXPECT_NE(std::find(views.begin(), views.end(), name), views.end()) << name;
	// A window is no view; without this check, a finder that returned every class in the headers
	// would pass.
	EXPECT_EQ(std::find(views.begin(), views.end(), "BWindow"), views.end());
}


// A tree with a few headers of its own and one file that may break a rule.
class RuleTree {
public:
	RuleTree()
	{
		Write("platform/headers/os/interface/View.h", "class BView : public BHandler {};\n");
		Write("platform/headers/os/interface/Control.h",
			"class BControl : public BView, public BInvoker {};\n");
		Write("platform/headers/os/interface/CheckBox.h",
			"class BCheckBox : public BControl {};\n");
		Write("platform/headers/os/interface/Window.h", "class BWindow : public BLooper {};\n");
		// The link cases depend on these target names: rc_support is linked by a kit in one row,
		// and listres appears only inside a comment in another.
		Write("tools/rc/CMakeLists.txt", "add_library(rc_support STATIC A.cpp)\n"
			"add_executable(listres listres.cpp)\n");
		Write("tools/rc/ResourceLister.h", "\n");
		Write("ui/CMakeLists.txt", "be_library(ui SOURCES SettingsWin.cpp)\n");
		Write("ui/SettingsWin.h", "\n");
	}

	void Write(const std::string& relative, const std::string& text)
	{
		const fs::path path = fRoot / relative;
		fs::create_directories(path.parent_path());
		// The temporary stream is closed at the end of this statement, so the text is in the file
		// before the checker reads it. A file already at that path is replaced.
		std::ofstream(path) << text;
	}

	std::string Root() const { return fRoot.string(); }

private:
	// Must stay declared before fRoot, whose initializer reads its path; members are initialized
	// in declaration order. It is also destroyed after fRoot, taking the whole tree with it.
	ScratchDirectory	fScratch;
	fs::path			fRoot = fs::path(fScratch.Path()) / "tree";
};


struct RuleCase {
	const char*	name;
	const char*	file;
	const char*	text;
	const char*	rule;		// NULL: no violation
	// Counted from 1; the rows without a violation carry 0, which is not compared.
	int			line;
};


static const RuleCase kRuleCases[] = {
	{ "ToolHeaderInAKit", "platform/src/kits/storage/Resources.cpp",
		"#include <stdio.h>\n#include \"ResourceLister.h\"\n",
		"platform-does-not-use-tools", 2 },
	{ "PathIntoTheTools", "platform/src/kits/app/Identity.cpp",
		"#include \"../../../tools/rc/Elf.h\"\n", "platform-does-not-use-tools", 1 },
	{ "KitLinksAToolLibrary", "platform/CMakeLists.txt",
		"be_kit(storage)\ntarget_link_libraries(be_storage PRIVATE rc_support)\n",
		"platform-does-not-use-tools", 2 },
	{ "ToolNamedInACommentOnly", "platform/CMakeLists.txt",
		"# unlike listres, the kit maps the file\nbe_kit(storage)\n", NULL, 0 },
	{ "KitIncludesAPanelHeader", "platform/src/kits/interface/Window.cpp",
		"#include <Window.h>\n#include \"SettingsWin.h\"\n",
		"platform-does-not-use-the-panel", 2 },
	{ "KitLinksThePanel", "platform/src/kits/app/CMakeLists.txt",
		"target_link_libraries(be_app PRIVATE ui)\n", "platform-does-not-use-the-panel", 1 },
	{ "KitFolderNamedLikeThePanelsIsNoPanel", "platform/CMakeLists.txt",
		"be_kit(app DEPS storage)\nfile(GLOB s src/kits/app/*.cpp)\n", NULL, 0 },
	{ "BackendIncludesAControl", "platform/src/backend/tty/Scene.cpp",
		"#include <Window.h>\n#include <CheckBox.h>\n", "backends-see-scenes-not-views", 2 },
	{ "BackendCastsToAControl", "platform/src/backend/tty/Scene.cpp",
		"void f(void* v)\n{\n\tauto* box = static_cast<BControl*>(v);\n}\n",
		"backends-see-scenes-not-views", 3 },
	{ "BackendMentionsAViewInAComment", "platform/src/backend/tty/Scene.cpp",
		"// draws what a BCheckBox described\nint x;\nconst char* s = \"BView\";\n",
		NULL, 0 },
	{ "AccessibilityIncludesAControl", "platform/src/accessibility/Objects.cpp",
		"#include <atk/atk.h>\n#include <CheckBox.h>\n",
		"accessibility-sees-scenes-not-views", 2 },
	{ "AccessibilityCastsToAControl", "platform/src/accessibility/Objects.cpp",
		"void f(void* v)\n{\n\tauto* box = static_cast<BCheckBox*>(v);\n}\n",
		"accessibility-sees-scenes-not-views", 3 },
	{ "KitStartsAStdThread", "platform/src/kits/app/Watcher.cpp",
		"#include <thread>\nvoid f()\n{\n\tstd::thread([] {}).detach();\n}\n",
		"threads-start-in-the-kernel-kit", 4 },
	{ "BackendCallsPthreadCreate", "platform/src/backend/tty/Loop.cpp",
		"void f()\n{\n\tpthread_create(&t, NULL, run, NULL);\n}\n",
		"threads-start-in-the-kernel-kit", 3 },
	{ "ThreadIdIsNoThread", "platform/src/kits/app/Owner.h",
		"std::thread::id fOwner;\nstd::this_thread::get_id();\n", NULL, 0 },
	{ "TheKernelKitMayStartThreads", "platform/src/kits/kernel/Spawn.cpp",
		"void f()\n{\n\tpthread_create(&t, NULL, run, NULL);\n}\n", NULL, 0 },
};


class DependencyRuleCaseTest : public ::testing::TestWithParam<RuleCase> {};


TEST_P(DependencyRuleCaseTest, IsCaughtExactlyWhenBroken)
{
	const RuleCase& ruleCase = GetParam();
	// A new tree for each case, so no file written by another row can add a violation.
	RuleTree tree;
	tree.Write(ruleCase.file, ruleCase.text);
	const std::vector<RuleViolation> violations = CheckDependencyRules(tree.Root());
	if (ruleCase.rule == NULL) {
		EXPECT_TRUE(violations.empty()) << Describe(violations);
		return;
	}
	// ASSERT rather than EXPECT: with an empty list the test must stop here, before violations[0]
	// is read.
	ASSERT_EQ(violations.size(), 1u) << Describe(violations);
	EXPECT_EQ(violations[0].rule, ruleCase.rule);
	EXPECT_EQ(violations[0].file, ruleCase.file);
	EXPECT_EQ(violations[0].line, ruleCase.line);
}


// The lambda makes the row's name the last part of the test's name, as in
// Cases/DependencyRuleCaseTest.IsCaughtExactlyWhenBroken/ToolHeaderInAKit. Names must therefore be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DependencyRuleCaseTest, ::testing::ValuesIn(kRuleCases),
	[](const ::testing::TestParamInfo<RuleCase>& info) { return info.param.name; });
