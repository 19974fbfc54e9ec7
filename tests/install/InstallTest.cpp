// SPDX-License-Identifier: MIT
/*
 * `cmake --install` into a scratch DESTDIR, as a packager runs it (with
 * --strip) and as a user does (without), and the installed tree used as a
 * desktop uses it: the menu entry validated, the icons read back at every
 * size, the installed panel's resources listed by the installed lister, the
 * panel started and closed through the installed be-input.
 */
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include <gtest/gtest.h>
#include <png.h>

#include <OS.h>

#include <AccessibilityModule.h>
#include <AppFile.h>
#include <DisplayModule.h>
#include <SystemPalette.h>

#include "DesktopSession.h"
#include "InstalledFiles.h"
#include "ScratchDirectory.h"
#include "SettingsFile.h"


namespace {


namespace fs = std::filesystem;

const char* const kPrefix = "/usr";
const char* const kDesktopId = "com.vorlix.TavrelSettings";


const char* const kPrograms[] = { "TavrelSettings", "tavrel-component", "be-input", "be-rc",
	"be-listres" };
const int kIconSizes[] = { 16, 32, 48, 64, 128 };


// The display modules under the prefix, "lib/libbe/display-wayland.so" ...
std::vector<std::string>
DisplayModules()
{
	return SplitList(BE_DISPLAY_MODULES);
}


std::string
IconPath(int size)
{
	std::string name = std::to_string(size) + "x" + std::to_string(size);
	return "share/icons/hicolor/" + name + "/apps/" + kDesktopId + ".png";
}


// The sections of an ELF file, as readelf names them.
std::string
SectionTable(const std::string& path)
{
	std::string output;
	if (RunMerged({ "readelf", "--section-headers", "--wide", path }, output) != 0)
		return "readelf failed: " + output;
	return output;
}


// The resources of a file as definitions, without the comment naming it.
std::string
ResourceDefinitions(const std::string& lister, const std::string& path)
{
	std::string output;
	if (RunMerged({ lister, "--rdef", path }, output) != 0)
		return "be-listres failed: " + output;
	size_t end = output.find("*/\n");
	return end == std::string::npos ? output : output.substr(end + 3);
}


class InstallTest : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		sRoot = std::make_unique<ScratchDirectory>();
		sDestDir = sRoot->Path() + "/destdir";
		sUnstrippedDestDir = sRoot->Path() + "/unstripped";
		std::string output;
		sInstallStatus = RunMerged({ BE_CMAKE_COMMAND, "--install", BE_TEST_BINARY_DIR,
			"--prefix", kPrefix, "--strip" }, output, { { "DESTDIR", sDestDir } });
		sInstallOutput = output;
		if (sInstallStatus == 0) {
			sInstallStatus = RunMerged({ BE_CMAKE_COMMAND, "--install", BE_TEST_BINARY_DIR,
				"--prefix", kPrefix }, output, { { "DESTDIR", sUnstrippedDestDir } });
			sInstallOutput = output;
		}
	}

	static void TearDownTestSuite()
	{
		sRoot.reset();
	}

	void SetUp() override
	{
		ASSERT_EQ(sInstallStatus, 0) << sInstallOutput;
	}

	static std::string Installed(const std::string& path)
	{
		return sDestDir + kPrefix + "/" + path;
	}

	static std::unique_ptr<ScratchDirectory> sRoot;
	static std::string			sDestDir;
	static std::string			sUnstrippedDestDir;
	static int					sInstallStatus;
	static std::string			sInstallOutput;
};

std::unique_ptr<ScratchDirectory> InstallTest::sRoot;
std::string InstallTest::sDestDir;
std::string InstallTest::sUnstrippedDestDir;
int InstallTest::sInstallStatus = -1;
std::string InstallTest::sInstallOutput;


// What a plain install holds; the Debian packages add each their copyright
// file and changelog.
TEST_F(InstallTest, InstallsExactlyTheDesktopProgramsFiles)
{
	std::map<std::string, mode_t> expected = {
		{ std::string("share/applications/") + kDesktopId + ".desktop", 0644 },
		{ std::string("share/metainfo/") + kDesktopId + ".metainfo.xml", 0644 },
	};
	for (const char* program : kPrograms) {
		expected[std::string("bin/") + program] = 0755;
		expected[std::string("share/man/man1/") + program + ".1.gz"] = 0644;
	}
	for (int size : kIconSizes)
		expected[IconPath(size)] = 0644;
	for (const std::string& module : DisplayModules())
		expected[module] = 0644;
	if (strlen(BE_ACCESSIBILITY_MODULE) > 0)
		expected[BE_ACCESSIBILITY_MODULE] = 0644;

	for (const std::string& destDir : { sDestDir, sUnstrippedDestDir }) {
		SCOPED_TRACE(destDir);
		std::map<std::string, mode_t> found;
		for (const fs::directory_entry& entry : fs::recursive_directory_iterator(destDir)) {
			if (entry.is_directory())
				continue;
			struct stat st;
			ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
			EXPECT_TRUE(S_ISREG(st.st_mode)) << entry.path();
			found[fs::relative(entry.path(), destDir + kPrefix).string()] = st.st_mode & 07777;
		}
		EXPECT_EQ(found, expected);
	}
}


// Stripping or editing the RPATH rewrites an ELF file from its sections and
// would drop the resources that follow them: a plain install copies the
// panel byte for byte, a stripped one a copy stripped at build time with
// the same resources attached again.
TEST_F(InstallTest, PanelKeepsItsResourcesStrippedOrNot)
{
	const std::string built = ReadText(BE_PANEL_BUILT);
	ASSERT_GT(built.size(), 4096u);
	EXPECT_TRUE(ReadText(sUnstrippedDestDir + kPrefix + "/bin/TavrelSettings") == built)
		<< "the installed panel differs from the one built";

	const std::string stripped = Installed("bin/TavrelSettings");
	std::string sections = SectionTable(stripped);
	EXPECT_NE(sections.find(" .text "), std::string::npos) << sections;
	for (const char* section : { " .symtab ", " .debug_info ", " .debug_line " })
		EXPECT_EQ(sections.find(section), std::string::npos) << section << " in\n" << sections;
	EXPECT_LT(ReadText(stripped).size(), built.size());

	const std::string lister = Installed("bin/be-listres");
	std::string resources = ResourceDefinitions(lister, BE_PANEL_BUILT);
	EXPECT_NE(resources.find("resource app_signature"), std::string::npos) << resources;
	EXPECT_EQ(ResourceDefinitions(lister, stripped), resources);
}


TEST_F(InstallTest, InstalledListerShowsThePanelsIdentity)
{
	std::string output;
	ASSERT_EQ(RunMerged({ Installed("bin/be-listres"), Installed("bin/TavrelSettings") },
		output), 0) << output;
	for (const char* line : {
			"= \"application/x-vnd.Vorlix-TavrelSettings\"",
			"flags 0x00000000: B_SINGLE_LAUNCH",
			"app version 1.0.0 final/0, short \"Tavrel Preflet\"",
			"'ICON'       101      1024  \"BEOS:L:STD_ICON\"",
			"32x32 B_CMAP8",
			"'MICN'       101       256  \"BEOS:M:STD_ICON\"",
			"16x16 B_CMAP8" }) {
		EXPECT_NE(output.find(line), std::string::npos) << line << " in\n" << output;
	}
}


TEST_F(InstallTest, DesktopEntryIsValidAndNamesWhatIsInstalled)
{
	std::string path = Installed(std::string("share/applications/") + kDesktopId
		+ ".desktop");
	std::string output;
	EXPECT_EQ(RunMerged({ "desktop-file-validate", path }, output), 0) << output;
	EXPECT_EQ(output, "");

	std::map<std::string, std::string> keys = DesktopKeys(path);
	EXPECT_EQ(keys["Name"], "Tavrel Settings");
	EXPECT_TRUE(fs::exists(Installed("bin/" + keys["Exec"]))) << keys["Exec"];
	EXPECT_EQ(keys["TryExec"], keys["Exec"]);
	// The x11 display names the window's class after the executable.
	EXPECT_EQ(keys["StartupWMClass"], keys["Exec"]);
	EXPECT_EQ(keys["Icon"], kDesktopId);
	for (int size : kIconSizes)
		EXPECT_TRUE(fs::exists(Installed(IconPath(size)))) << size;
}


// Each icon is the executable's own: every pixel its colour map entry,
// index 255 fully transparent, every other index opaque. The larger ones
// are the 16 or 32 pixel icon grown by a whole factor, so each of their
// pixels is that of the icon's pixel it lies on.
TEST_F(InstallTest, IconsAreTheExecutablesOwnWithTransparency)
{
	BPrivate::AppFile panel(Installed("bin/TavrelSettings").c_str());
	ASSERT_EQ(panel.InitCheck(), B_OK) << panel.Failure();
	const rgb_color* palette = BPrivate::system_palette();

	for (int size : kIconSizes) {
		SCOPED_TRACE(size);
		const icon_size source = size % B_LARGE_ICON == 0 ? B_LARGE_ICON : B_MINI_ICON;
		const int factor = size / source;
		const uint8* bits = panel.IconBits(source);
		ASSERT_NE(bits, nullptr);

		png_image image = {};
		image.version = PNG_IMAGE_VERSION;
		ASSERT_TRUE(png_image_begin_read_from_file(&image, Installed(IconPath(size)).c_str()))
			<< image.message;
		EXPECT_EQ(image.width, (uint32)size);
		EXPECT_EQ(image.height, (uint32)size);
		EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_ALPHA) << "no alpha channel";
		image.format = PNG_FORMAT_RGBA;
		std::vector<uint8> rgba(PNG_IMAGE_SIZE(image));
		ASSERT_TRUE(png_image_finish_read(&image, NULL, rgba.data(), 0, NULL))
			<< image.message;
		ASSERT_EQ(rgba.size(), (size_t)size * size * 4);

		int transparent = 0;
		int wrong = 0;
		for (int y = 0; y < size; y++) {
			for (int x = 0; x < size; x++) {
				const uint8* pixel = &rgba[((size_t)y * size + x) * 4];
				const uint8 index = bits[(y / factor) * source + x / factor];
				if (index == B_TRANSPARENT_MAGIC_CMAP8) {
					transparent++;
					wrong += pixel[3] != 0;
					continue;
				}
				const rgb_color& color = palette[index];
				wrong += pixel[0] != color.red || pixel[1] != color.green
					|| pixel[2] != color.blue || pixel[3] != 255;
			}
		}
		EXPECT_EQ(wrong, 0);
		// Both transparent and drawn pixels, so neither case went unchecked.
		EXPECT_GT(transparent, 0);
		EXPECT_LT(transparent, size * size);
	}
}


// Every program installed has its man page, gzipped as Debian ships them.
TEST_F(InstallTest, EveryProgramHasItsManPage)
{
	for (const fs::directory_entry& entry : fs::directory_iterator(Installed("bin"))) {
		const std::string program = entry.path().filename().string();
		SCOPED_TRACE(program);
		const std::string path = Installed("share/man/man1/" + program + ".1.gz");
		std::string page;
		ASSERT_EQ(RunMerged({ "gzip", "--decompress", "--stdout", path }, page), 0) << page;
		EXPECT_NE(page.find("\n.TH \"" + program + "\" \"1\""), std::string::npos) << page;
		EXPECT_NE(page.find("\n.SH SYNOPSIS"), std::string::npos);
		EXPECT_NE(page.find("\n.SH EXIT STATUS"), std::string::npos);
	}
}


// Each installed module loads as the kit loads it, with all it needs of
// the program bound, and offers its factory.
TEST_F(InstallTest, InstalledDisplayModulesLoad)
{
	ASSERT_FALSE(DisplayModules().empty());
	for (const std::string& module : DisplayModules()) {
		SCOPED_TRACE(module);
		status_t error = B_ERROR;
		std::string detail;
		EXPECT_NE(BPrivate::load_display_module(Installed(module).c_str(), &error,
			&detail), nullptr) << detail;
		EXPECT_EQ(error, B_OK);
	}
}


// The accessibility module loads as the kit loads it, and offers its
// factory.
TEST_F(InstallTest, InstalledAccessibilityModuleLoads)
{
	if (strlen(BE_ACCESSIBILITY_MODULE) == 0)
		GTEST_SKIP() << "this build has no accessibility module";
	status_t error = B_ERROR;
	std::string detail;
	void* entry = BPrivate::load_module_symbol(
		Installed(BE_ACCESSIBILITY_MODULE).c_str(),
		BPrivate::kAccessibilityModuleEntry, &error, &detail);
	ASSERT_NE(entry, nullptr) << detail;
	EXPECT_EQ(error, B_OK);
	EXPECT_NE(((BPrivate::accessibility_module_entry)entry)(), nullptr);
}


// The installed panel finds the installed graphical display beside it and
// shows its first frame (on a Wayland compositor without a seat, which
// needs no X server, to the compositor's frame callback); a copy of it with
// no modules beside it says so in one line.
TEST_F(InstallTest, InstalledPanelLoadsItsGraphicalDisplay)
{
	bool hasWayland = false;
	for (const std::string& module : DisplayModules())
		hasWayland = hasWayland || module.find("display-wayland.so") != std::string::npos;
	if (!hasWayland)
		GTEST_SKIP() << "this build has no wayland display";
	DesktopTest::Weston weston;
	std::string error;
	if (!weston.Start(DesktopTest::Weston::kHeadless, &error))
		GTEST_SKIP() << error;

	ScratchDirectory root;
	std::map<std::string, std::string> environment = weston.ClientEnvironment();
	environment["LIBBE_DISPLAY"] = "wayland";
	environment["LIBBE_EXIT_AFTER_PRESENT"] = "1";
	std::string output;
	EXPECT_EQ(RunMerged({ Installed("bin/TavrelSettings") }, output, environment), 0)
		<< output;
	EXPECT_EQ(output, "");

	std::string alone = root.Path() + "/bin/TavrelSettings";
	fs::create_directories(root.Path() + "/bin");
	fs::copy_file(Installed("bin/TavrelSettings"), alone);
	if (access(LIBBE_TEST_MODULE_INSTALL_DIR "/display-wayland.so", F_OK) == 0)
		GTEST_SKIP() << "a display module is installed at " LIBBE_TEST_MODULE_INSTALL_DIR;
	EXPECT_EQ(RunMerged({ alone }, output, environment), 1) << output;
	EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
	EXPECT_NE(output.find("display-wayland.so is missing; reinstall"), std::string::npos)
		<< output;
}


// The installed panel runs headless on its own and ends with 0 when the
// installed be-input closes its window, having saved its settings.
TEST_F(InstallTest, InstalledPanelRunsAndCloses)
{
	ScratchDirectory root;
	std::string input = "install-input-" + std::to_string(getpid());
	Subprocess panel;
	Subprocess::Options options;
	options.input = Subprocess::kNull;
	options.error = Subprocess::kMerge;
	ASSERT_TRUE(panel.Start({ Installed("bin/TavrelSettings") },
		{ { "LIBBE_DISPLAY", "headless" }, { "LIBBE_INPUT", input } }, options));

	const bigtime_t deadline = system_time() + 10000000;
	while (find_port(input.c_str()) < 0) {
		ASSERT_LT(system_time(), deadline) << "the panel's display never came up";
		ASSERT_EQ(panel.Wait(0, Subprocess::kKeepRunning), -1) << panel.Output();
		snooze(5000);
	}
	std::string beInput = Installed("bin/be-input");
	std::string output;
	ASSERT_EQ(RunMerged({ beInput, "--port", input, "sync" }, output), 0) << output;
	ASSERT_EQ(RunMerged({ beInput, "--port", input, "window" }, output), 0) << output;
	ASSERT_EQ(RunMerged({ beInput, "--port", input, "close" }, output), 0) << output;
	ASSERT_EQ(panel.Wait(10000), 0) << panel.Output();
	EXPECT_EQ(panel.Output(), "");

	std::optional<SettingsFile> saved = SettingsFile::Read(root.SettingsDirectory()
		+ "/Tavrel");
	ASSERT_TRUE(saved.has_value());
	EXPECT_EQ(saved->toggleMask, 0x40u);
}


}	// namespace
