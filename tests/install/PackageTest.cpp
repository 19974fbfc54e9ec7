// SPDX-License-Identifier: MIT
/*
 * The Debian packages as a user gets them: `cpack -G DEB` run on the build
 * tree into a scratch directory, then lintian, the control fields, the
 * files each package holds, the AppStream entry and the menu entry, the
 * packaged panel run headless from the unpacked packages, and apt asked
 * whether it could install them on this machine.
 */
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include <OS.h>

#include "InstalledFiles.h"
#include "ScratchDirectory.h"


namespace {


namespace fs = std::filesystem;

const char* const kPanelPackage = "tavrel-settings";
const char* const kToolsPackage = "tavrel-settings-tools";
// What is for developers and testers rather than for the panel's users.
const char* const kTools[] = { "be-rc", "be-listres", "be-input", "tavrel-component" };
const char* const kDesktopId = "com.vorlix.TavrelSettings";


struct Package {
	std::string							file;
	std::map<std::string, std::string>	fields;
	// Each file's path ("usr/bin/TavrelSettings") and its listing's mode
	// and owner ("-rwxr-xr-x root/root").
	std::map<std::string, std::string>	files;
	std::set<std::string>				controlMembers;
};


// A control file's fields; a continued field keeps its lines.
std::map<std::string, std::string>
ParseFields(const std::string& text)
{
	std::map<std::string, std::string> fields;
	std::string name;
	std::istringstream lines(text);
	for (std::string line; std::getline(lines, line);) {
		if (!line.empty() && line[0] == ' ' && !name.empty()) {
			fields[name] += "\n" + line;
			continue;
		}
		size_t colon = line.find(':');
		if (colon == std::string::npos)
			continue;
		name = line.substr(0, colon);
		fields[name] = line.substr(colon + 1 + (line.size() > colon + 1
			&& line[colon + 1] == ' '));
	}
	return fields;
}


// The package names a relation field names, alternatives included.
std::vector<std::string>
RelationNames(const std::string& field)
{
	std::vector<std::string> names;
	std::regex name("(^|[,|])\\s*([a-z0-9][a-z0-9.+-]+)");
	for (std::sregex_iterator it(field.begin(), field.end(), name), end; it != end; ++it)
		names.push_back((*it)[2]);
	return names;
}


std::string
Trimmed(std::string text)
{
	while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
		text.pop_back();
	return text;
}


// The Debian package that holds a library, tried under the paths a merged
// /usr gives it; empty when none does.
std::string
OwnerOf(const std::string& path)
{
	std::vector<std::string> candidates = { path };
	std::error_code error;
	fs::path real = fs::canonical(path, error);
	if (!error)
		candidates.push_back(real.string());
	for (const std::string& candidate : std::vector<std::string>(candidates)) {
		if (candidate.rfind("/usr/", 0) == 0)
			candidates.push_back(candidate.substr(4));
		else
			candidates.push_back("/usr" + candidate);
	}
	for (const std::string& candidate : candidates) {
		std::string output;
		if (RunMerged({ "dpkg-query", "--search", candidate }, output) != 0)
			continue;
		std::smatch match;
		if (std::regex_search(output, match, std::regex("^([a-z0-9][a-z0-9.+-]+)(:[a-z0-9-]+)?: ")))
			return match[1];
	}
	return "";
}


bool
IsElf(const std::string& path)
{
	return ReadText(path).compare(0, 4, "\x7f" "ELF") == 0;
}


// The libraries an ELF file names itself (DT_NEEDED), each with the file the
// dynamic linker finds for it.
std::map<std::string, std::string>
NeededLibraries(const std::string& path)
{
	std::string dynamic;
	std::string resolved;
	RunMerged({ "readelf", "--dynamic", "--wide", path }, dynamic);
	RunMerged({ "ldd", path }, resolved);
	std::map<std::string, std::string> libraries;
	std::regex needed("\\(NEEDED\\)\\s+Shared library: \\[([^\\]]+)\\]");
	for (std::sregex_iterator it(dynamic.begin(), dynamic.end(), needed), end; it != end;
			++it) {
		const std::string soname = (*it)[1];
		std::smatch where;
		std::string line = "\t" + soname + " => ";
		size_t at = resolved.find(line);
		if (at != std::string::npos) {
			size_t start = at + line.size();
			libraries[soname] = resolved.substr(start, resolved.find(' ', start) - start);
		} else if (soname.find('/') != std::string::npos || soname.rfind("ld-linux", 0) == 0) {
			// The dynamic linker is listed by its path.
			std::regex loader("\\s(/\\S*" + std::regex_replace(soname,
				std::regex("[.+]"), "\\$&") + ")\\s");
			libraries[soname] = std::regex_search(resolved, where, loader) ? where[1].str() : "";
		} else
			libraries[soname] = "";
	}
	return libraries;
}


class PackageTest : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		sRoot = std::make_unique<ScratchDirectory>();
		const std::string output = sRoot->Path() + "/packages";
		sTree = sRoot->Path() + "/tree";
		sStatus = RunMerged({ BE_CPACK_COMMAND, "-G", "DEB", "-B", output, "--config",
			BE_TEST_BINARY_DIR "/CPackConfig.cmake" }, sLog);
		if (sStatus != 0)
			return;
		for (const fs::directory_entry& entry : fs::directory_iterator(output)) {
			if (entry.path().extension() != ".deb")
				continue;
			Package package;
			package.file = entry.path().string();
			std::string text;
			sStatus = RunMerged({ "dpkg-deb", "--field", package.file }, text);
			package.fields = ParseFields(text);
			if (sStatus == 0)
				sStatus = RunMerged({ "dpkg-deb", "--contents", package.file }, text);
			std::istringstream lines(text);
			for (std::string line; std::getline(lines, line);) {
				std::smatch match;
				if (std::regex_match(line, match,
						std::regex("(\\S+) (\\S+) +\\d+ \\S+ \\S+ \\./(.*)"))
					&& match[1].str()[0] != 'd') {
					package.files[match[3]] = match[1].str() + " " + match[2].str();
				}
			}
			const std::string control = sRoot->Path() + "/control-"
				+ package.fields["Package"];
			if (sStatus == 0)
				sStatus = RunMerged({ "dpkg-deb", "--control", package.file, control }, text);
			if (sStatus == 0) {
				for (const fs::directory_entry& member : fs::directory_iterator(control))
					package.controlMembers.insert(member.path().filename().string());
			}
			// Both in one tree, as both installed.
			if (sStatus == 0)
				sStatus = RunMerged({ "dpkg-deb", "--extract", package.file, sTree }, text);
			if (sStatus != 0) {
				sLog += text;
				return;
			}
			sPackages[package.fields["Package"]] = package;
		}
	}

	static void TearDownTestSuite()
	{
		sPackages.clear();
		sRoot.reset();
	}

	void SetUp() override
	{
		ASSERT_EQ(sStatus, 0) << sLog;
		ASSERT_EQ(sPackages.size(), 2u) << sLog;
		ASSERT_EQ(sPackages.count(kPanelPackage), 1u);
		ASSERT_EQ(sPackages.count(kToolsPackage), 1u);
	}

	static std::string Unpacked(const std::string& path)
	{
		return sTree + "/usr/" + path;
	}

	static std::unique_ptr<ScratchDirectory> sRoot;
	static std::string			sTree;
	static int					sStatus;
	static std::string			sLog;
	static std::map<std::string, Package> sPackages;
};

std::unique_ptr<ScratchDirectory> PackageTest::sRoot;
std::string PackageTest::sTree;
int PackageTest::sStatus = -1;
std::string PackageTest::sLog;
std::map<std::string, Package> PackageTest::sPackages;


// No error, and every warning one that docs/packaging.md explains.
TEST_F(PackageTest, LintianFindsNoErrorAndOnlyTheExplainedWarnings)
{
	std::vector<std::string> argv = { "lintian", "--fail-on", "error",
		"--tag-display-limit", "0" };
	for (const auto& [name, package] : sPackages)
		argv.push_back(package.file);
	std::string output;
	EXPECT_EQ(RunMerged(argv, output), 0) << output;

	const std::string explained = ReadText(BE_TEST_SOURCE_DIR "/docs/packaging.md");
	ASSERT_FALSE(explained.empty());
	std::regex hint("^([EWX]): [a-z0-9.+-]+: ([a-z0-9.+-]+)");
	std::istringstream lines(output);
	for (std::string line; std::getline(lines, line);) {
		std::smatch match;
		if (!std::regex_search(line, match, hint))
			continue;
		EXPECT_NE(match[1], "E") << line;
		EXPECT_NE(explained.find("`" + match[2].str() + "`"), std::string::npos)
			<< line << "\n(not explained in docs/packaging.md)";
	}
}


TEST_F(PackageTest, ControlFieldsDescribeEachPackage)
{
	std::string architecture;
	ASSERT_EQ(RunMerged({ "dpkg", "--print-architecture" }, architecture), 0);
	const std::map<std::string, std::string> kSections = {
		{ kPanelPackage, "utils" }, { kToolsPackage, "devel" } };
	for (const auto& [name, package] : sPackages) {
		SCOPED_TRACE(name);
		std::map<std::string, std::string> fields = package.fields;
		EXPECT_TRUE(std::regex_match(fields["Version"],
			std::regex(std::regex_replace(BE_PROJECT_VERSION, std::regex("\\."), "\\.")
				+ "-[0-9]+"))) << fields["Version"];
		EXPECT_EQ(fields["Architecture"], Trimmed(architecture));
		EXPECT_TRUE(std::regex_match(fields["Maintainer"],
			std::regex("[^<>]+ <[^<>@ ]+@[^<>@ ]+\\.[a-z]+>"))) << fields["Maintainer"];
		EXPECT_EQ(fields["Section"], kSections.at(name));
		EXPECT_EQ(fields["Priority"], "optional");
		EXPECT_FALSE(fields["Installed-Size"].empty());

		const std::string& description = fields["Description"];
		size_t summaryEnd = description.find('\n');
		ASSERT_NE(summaryEnd, std::string::npos) << "no long description";
		EXPECT_LE(summaryEnd, 80u);
		EXPECT_GT(description.size() - summaryEnd, 100u);
		// Every file of the package is the package's own.
		for (const auto& [path, listing] : package.files)
			EXPECT_EQ(listing.substr(listing.find(' ') + 1), "root/root") << path;
		// Nothing runs at install or removal, so removing the package takes
		// away exactly its files, and purging it has nothing left to do.
		EXPECT_EQ(package.controlMembers, (std::set<std::string>{ "control", "md5sums" }));
	}
}


// Depends is dpkg-shlibdeps' work for every ELF file in a package (the
// display modules, which no linker records, among them), plus what the kits
// load by soname, at a version, and the packages of data they read.
TEST_F(PackageTest, DependsCoverWhatEveryBinaryNeeds)
{
	for (const auto& [name, package] : sPackages) {
		SCOPED_TRACE(name);
		std::vector<std::string> depends = RelationNames(package.fields.at("Depends"));
		ASSERT_FALSE(depends.empty());
		std::set<std::string> unique(depends.begin(), depends.end());
		EXPECT_EQ(unique.size(), depends.size()) << package.fields.at("Depends");
		EXPECT_EQ(unique.count("libc6"), 1u);

		int binaries = 0;
		for (const auto& [path, listing] : package.files) {
			if (!IsElf(sTree + "/" + path))
				continue;
			binaries++;
			for (const auto& [soname, library] : NeededLibraries(sTree + "/" + path)) {
				SCOPED_TRACE(path + " needs " + soname);
				ASSERT_FALSE(library.empty()) << "not found on this machine";
				std::string owner = OwnerOf(library);
				ASSERT_FALSE(owner.empty()) << library;
				EXPECT_EQ(unique.count(owner), 1u) << owner << " not in "
					<< package.fields.at("Depends");
			}
		}
		EXPECT_GE(binaries, name == kPanelPackage ? 1 + (int)SplitList(BE_DISPLAY_MODULES).size()
			: (int)std::size(kTools));
	}

	const std::string& depends = sPackages.at(kPanelPackage).fields.at("Depends");
	for (const std::string& library : SplitList(BE_LOADED_LIBRARIES)) {
		std::string owner = OwnerOf(library);
		ASSERT_FALSE(owner.empty()) << library;
		EXPECT_TRUE(std::regex_search(depends, std::regex("(^|, )" + owner + " \\(>= [^)]+\\)")))
			<< owner << " (>= ...) not in " << depends;
	}
	std::vector<std::string> names = RelationNames(depends);
	for (const std::string& runtime : SplitList(BE_RUNTIME_PACKAGES))
		EXPECT_NE(std::find(names.begin(), names.end(), runtime), names.end()) << runtime;
}


// Between them the packages hold exactly what `cmake --install --strip`
// puts in place, the tools and their man pages in the tools' package, and
// each its own copyright file and changelog.
TEST_F(PackageTest, PackagesShareOutTheInstalledFiles)
{
	const std::string destDir = sRoot->Path() + "/destdir";
	std::string output;
	ASSERT_EQ(RunMerged({ BE_CMAKE_COMMAND, "--install", BE_TEST_BINARY_DIR, "--prefix", "/usr",
		"--strip" }, output, { { "DESTDIR", destDir } }), 0) << output;

	std::set<std::string> toolFiles;
	for (const char* tool : kTools) {
		toolFiles.insert(std::string("usr/bin/") + tool);
		toolFiles.insert(std::string("usr/share/man/man1/") + tool + ".1.gz");
	}
	std::map<std::string, std::set<std::string>> expected;
	for (const fs::directory_entry& entry : fs::recursive_directory_iterator(destDir)) {
		if (entry.is_directory())
			continue;
		std::string path = fs::relative(entry.path(), destDir).string();
		expected[toolFiles.count(path) ? kToolsPackage : kPanelPackage].insert(path);
	}
	EXPECT_EQ(expected[kToolsPackage], toolFiles);
	for (const auto& [name, package] : sPackages) {
		SCOPED_TRACE(name);
		expected[name].insert("usr/share/doc/" + name + "/copyright");
		expected[name].insert("usr/share/doc/" + name + "/changelog.Debian.gz");
		std::set<std::string> found;
		for (const auto& [path, listing] : package.files) {
			found.insert(path);
			// Programs are executable, nothing else is.
			bool program = path.rfind("usr/bin/", 0) == 0;
			EXPECT_EQ(listing.substr(0, 10), program ? "-rwxr-xr-x" : "-rw-r--r--") << path;
		}
		EXPECT_EQ(found, expected[name]);
	}
}


TEST_F(PackageTest, CopyrightAndChangelogAreDebians)
{
	const std::string copyright = ReadText(Unpacked("share/doc/") + kPanelPackage
		+ "/copyright");
	EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/"
		"copyright-format/1.0/\n", 0), 0u) << copyright;
	EXPECT_NE(copyright.find("\nFiles: *\n"), std::string::npos);
	EXPECT_NE(copyright.find("\nLicense: Expat\n Permission is hereby granted"),
		std::string::npos) << copyright;
	EXPECT_EQ(ReadText(Unpacked("share/doc/") + kToolsPackage + "/copyright"), copyright);

	for (const auto& [name, package] : sPackages) {
		SCOPED_TRACE(name);
		std::string changelog;
		ASSERT_EQ(RunMerged({ "gzip", "--decompress", "--stdout",
			Unpacked("share/doc/" + name + "/changelog.Debian.gz") }, changelog), 0)
			<< changelog;
		EXPECT_EQ(changelog.rfind(std::string(kPanelPackage) + " ("
			+ package.fields.at("Version") + ") ", 0), 0u) << changelog;
	}
}


// Software centres list the panel from its AppStream entry and start it
// from the menu entry it names.
TEST_F(PackageTest, AppStreamAndMenuEntriesAreValidAndAgree)
{
	const std::string metainfoPath = Unpacked("share/metainfo/") + kDesktopId
		+ ".metainfo.xml";
	const std::string desktopPath = Unpacked("share/applications/") + kDesktopId
		+ ".desktop";
	std::string output;
	EXPECT_EQ(RunMerged({ "appstreamcli", "validate", "--no-net", "--no-color", metainfoPath },
		output), 0) << output;
	EXPECT_EQ(output.find("E: "), std::string::npos) << output;
	EXPECT_EQ(output.find("W: "), std::string::npos) << output;
	EXPECT_EQ(RunMerged({ "desktop-file-validate", desktopPath }, output), 0) << output;
	EXPECT_EQ(output, "");

	const std::string metainfo = ReadText(metainfoPath);
	auto element = [&metainfo](const std::string& open, const std::string& close) {
		size_t start = metainfo.find(open);
		if (start == std::string::npos)
			return std::string("(no " + open + ")");
		start += open.size();
		return metainfo.substr(start, metainfo.find(close, start) - start);
	};
	std::map<std::string, std::string> desktop = DesktopKeys(desktopPath);
	EXPECT_NE(metainfo.find("<component type=\"desktop-application\">"), std::string::npos);
	EXPECT_EQ(element("<id>", "</id>"), kDesktopId);
	EXPECT_EQ(element("<launchable type=\"desktop-id\">", "</launchable>"),
		std::string(kDesktopId) + ".desktop");
	EXPECT_EQ(element("<name>", "</name>"), desktop["Name"]);
	EXPECT_EQ(element("<binary>", "</binary>"), desktop["Exec"]);
	EXPECT_TRUE(fs::exists(Unpacked("bin/" + desktop["Exec"]))) << desktop["Exec"];
	// LICENSE is the MIT licence, and so is the entry's own.
	EXPECT_EQ(element("<project_license>", "</project_license>"), "MIT");
	EXPECT_EQ(element("<metadata_license>", "</metadata_license>"), "MIT");
	EXPECT_NE(ReadText(BE_TEST_SOURCE_DIR "/LICENSE").find("MIT License"), std::string::npos);
	std::string categories;
	std::regex category("<category>([^<]+)</category>");
	for (std::sregex_iterator it(metainfo.begin(), metainfo.end(), category), end; it != end;
			++it) {
		categories += (*it)[1].str() + ";";
	}
	EXPECT_EQ(categories, desktop["Categories"]);
	EXPECT_NE(metainfo.find("<content_rating type=\"oars-1.1\""), std::string::npos);

	// The release is the package's version, on the day of its changelog entry.
	std::string changelog;
	ASSERT_EQ(RunMerged({ "gzip", "--decompress", "--stdout",
		Unpacked("share/doc/") + kPanelPackage + "/changelog.Debian.gz" }, changelog), 0);
	std::smatch trailer;
	ASSERT_TRUE(std::regex_search(changelog, trailer, std::regex("\n -- .+>  (.+)\n")))
		<< changelog;
	struct tm day = {};
	ASSERT_NE(strptime(trailer[1].str().c_str(), "%a, %d %b %Y", &day), nullptr) << trailer[1];
	char date[16];
	strftime(date, sizeof(date), "%Y-%m-%d", &day);
	EXPECT_NE(metainfo.find("<release version=\"" BE_PROJECT_VERSION "\" date=\""
		+ std::string(date) + "\""), std::string::npos) << metainfo;
}


// The panel straight from the unpacked packages: it finds its way on the
// headless display, is driven by the packaged be-input, ends with 0 on
// SIGTERM, and still carries its resources after the packaging stripped it.
TEST_F(PackageTest, PackagedPanelRunsHeadlessWithItsResources)
{
	ScratchDirectory root;
	const std::string input = "package-input-" + std::to_string(getpid());
	Subprocess panel;
	Subprocess::Options options;
	options.input = Subprocess::kNull;
	options.error = Subprocess::kMerge;
	ASSERT_TRUE(panel.Start({ Unpacked("bin/TavrelSettings") },
		{ { "LIBBE_DISPLAY", "headless" }, { "LIBBE_INPUT", input } }, options));
	const bigtime_t deadline = system_time() + 10000000;
	while (find_port(input.c_str()) < 0) {
		ASSERT_LT(system_time(), deadline) << "the panel's display never came up";
		ASSERT_EQ(panel.Wait(0, Subprocess::kKeepRunning), -1) << panel.Output();
		snooze(5000);
	}
	std::string output;
	const std::string beInput = Unpacked("bin/be-input");
	ASSERT_EQ(RunMerged({ beInput, "--port", input, "sync" }, output), 0) << output;
	ASSERT_EQ(RunMerged({ beInput, "--port", input, "window" }, output), 0) << output;
	EXPECT_TRUE(std::regex_match(output, std::regex("-?\\d+ -?\\d+ \\d+ \\d+\n"))) << output;
	panel.Signal(SIGTERM);
	EXPECT_EQ(panel.Wait(10000), 0) << panel.Output();
	EXPECT_EQ(panel.Output(), "");

	ASSERT_EQ(RunMerged({ Unpacked("bin/be-listres"), Unpacked("bin/TavrelSettings") },
		output), 0) << output;
	for (const char* line : {
			"= \"application/x-vnd.Vorlix-TavrelSettings\"",
			"app version " BE_PROJECT_VERSION " final/0",
			"'ICON'       101      1024  \"BEOS:L:STD_ICON\"",
			"'MICN'       101       256  \"BEOS:M:STD_ICON\"" }) {
		EXPECT_NE(output.find(line), std::string::npos) << line << " in\n" << output;
	}
	ASSERT_EQ(RunMerged({ "readelf", "--section-headers", "--wide",
		Unpacked("bin/TavrelSettings") }, output), 0) << output;
	EXPECT_EQ(output.find(" .symtab "), std::string::npos) << "not stripped";
}


// Everything the packages depend on is installed or to be had from the
// machine's sources.
TEST_F(PackageTest, AptCouldInstallThem)
{
	std::vector<std::string> argv = { "apt-get", "install", "--simulate",
		"--no-install-recommends" };
	for (const auto& [name, package] : sPackages)
		argv.push_back(package.file);
	std::string output;
	ASSERT_EQ(RunMerged(argv, output, { { "LC_ALL", "C" } }), 0) << output;
	EXPECT_EQ(output.find("\nE: "), std::string::npos) << output;
	for (const auto& [name, package] : sPackages) {
		EXPECT_TRUE(output.find("\nInst " + name + " ") != std::string::npos
			|| output.find("\n" + name + " is already the newest version")
				!= std::string::npos) << name << " in\n" << output;
	}
}


}	// namespace
