// SPDX-License-Identifier: MIT
/*
 * `cmake --install` into a scratch DESTDIR, as a packager runs it (with
 * --strip), and the installed tree used as a desktop uses it: the menu
 * entry validated, the icons read back, the installed panel's resources
 * listed by the installed lister, the panel started and closed through the
 * installed be-input.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>
#include <png.h>

#include <OS.h>

#include <AppFile.h>
#include <DisplayModule.h>
#include <SystemPalette.h>

#include "ScratchDirectory.h"
#include "SettingsFile.h"
#include "Subprocess.h"


namespace {


namespace fs = std::filesystem;

const char* const kPrefix = "/usr";
const char* const kDesktopId = "com.vorlix.TavrelSettings";


// The display modules under the prefix, "lib/libbe/display-sdl.so" ...
std::vector<std::string>
DisplayModules()
{
	std::vector<std::string> modules;
	std::istringstream list(BE_DISPLAY_MODULES);
	for (std::string module; std::getline(list, module, ':');) {
		if (!module.empty())
			modules.push_back(module);
	}
	return modules;
}


std::string
ReadText(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}


// Runs a command to its end with its standard error merged into its output.
int
RunMerged(const std::vector<std::string>& argv, std::string& output,
	const std::map<std::string, std::string>& environment = {})
{
	Subprocess::Options options;
	options.input = Subprocess::kNull;
	options.error = Subprocess::kMerge;
	Subprocess child;
	if (!child.Start(argv, environment, options))
		return -1;
	child.ReadToEnd(120000);
	output = child.Output();
	return child.Wait(10000);
}


class InstallTest : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		sRoot = std::make_unique<ScratchDirectory>();
		sDestDir = sRoot->Path() + "/destdir";
		std::string output;
		sInstallStatus = RunMerged({ BE_CMAKE_COMMAND, "--install", BE_TEST_BINARY_DIR,
			"--prefix", kPrefix, "--strip" }, output, { { "DESTDIR", sDestDir } });
		sInstallOutput = output;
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
	static int					sInstallStatus;
	static std::string			sInstallOutput;
};

std::unique_ptr<ScratchDirectory> InstallTest::sRoot;
std::string InstallTest::sDestDir;
int InstallTest::sInstallStatus = -1;
std::string InstallTest::sInstallOutput;


TEST_F(InstallTest, InstallsExactlyTheDesktopProgramsFiles)
{
	static const std::map<std::string, mode_t> kProgramFiles = {
		{ "bin/TavrelSettings", 0755 },
		{ "bin/tavrel-component", 0755 },
		{ "bin/be-input", 0755 },
		{ "bin/be-rc", 0755 },
		{ "bin/be-listres", 0755 },
		{ "share/applications/com.vorlix.TavrelSettings.desktop", 0644 },
		{ "share/icons/hicolor/16x16/apps/com.vorlix.TavrelSettings.png", 0644 },
		{ "share/icons/hicolor/32x32/apps/com.vorlix.TavrelSettings.png", 0644 },
		{ "share/man/man1/TavrelSettings.1", 0644 },
	};
	std::map<std::string, mode_t> expected = kProgramFiles;
	for (const std::string& module : DisplayModules())
		expected[module] = 0644;
	std::map<std::string, mode_t> found;
	for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sDestDir)) {
		if (entry.is_directory())
			continue;
		struct stat st;
		ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
		EXPECT_TRUE(S_ISREG(st.st_mode)) << entry.path();
		found[fs::relative(entry.path(), sDestDir + kPrefix).string()] = st.st_mode & 07777;
	}
	EXPECT_EQ(found, expected);
}


// Stripping or editing the RPATH rewrites an ELF file from its sections and
// would drop the resources that follow them.
TEST_F(InstallTest, PanelIsCopiedByteForByte)
{
	std::string built = ReadText(BE_PANEL_BUILT);
	ASSERT_GT(built.size(), 4096u);
	EXPECT_TRUE(ReadText(Installed("bin/TavrelSettings")) == built)
		<< "the installed panel differs from the one built";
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

	std::map<std::string, std::string> keys;
	std::istringstream lines(ReadText(path));
	for (std::string line; std::getline(lines, line);) {
		size_t equals = line.find('=');
		if (equals != std::string::npos && line[0] != '#')
			keys[line.substr(0, equals)] = line.substr(equals + 1);
	}
	EXPECT_EQ(keys["Name"], "Tavrel Settings");
	EXPECT_TRUE(fs::exists(Installed("bin/" + keys["Exec"]))) << keys["Exec"];
	EXPECT_EQ(keys["TryExec"], keys["Exec"]);
	// SDL names the window's class after the executable.
	EXPECT_EQ(keys["StartupWMClass"], keys["Exec"]);
	EXPECT_EQ(keys["Icon"], kDesktopId);
	for (const char* size : { "16x16", "32x32" }) {
		EXPECT_TRUE(fs::exists(Installed(std::string("share/icons/hicolor/") + size
			+ "/apps/" + keys["Icon"] + ".png"))) << size;
	}
}


// Each icon is the executable's own: every pixel its colour map entry,
// index 255 fully transparent, every other index opaque.
TEST_F(InstallTest, IconsAreTheExecutablesOwnWithTransparency)
{
	BPrivate::AppFile panel(Installed("bin/TavrelSettings").c_str());
	ASSERT_EQ(panel.InitCheck(), B_OK) << panel.Failure();
	const rgb_color* palette = BPrivate::system_palette();

	for (icon_size size : { B_MINI_ICON, B_LARGE_ICON }) {
		SCOPED_TRACE(size);
		std::string name = std::to_string((int)size) + "x" + std::to_string((int)size);
		std::string path = Installed("share/icons/hicolor/" + name + "/apps/"
			+ kDesktopId + ".png");
		const uint8* bits = panel.IconBits(size);
		ASSERT_NE(bits, nullptr);

		png_image image = {};
		image.version = PNG_IMAGE_VERSION;
		ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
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
		for (int32 i = 0; i < size * size; i++) {
			const uint8* pixel = &rgba[i * 4];
			if (bits[i] == B_TRANSPARENT_MAGIC_CMAP8) {
				transparent++;
				wrong += pixel[3] != 0;
				continue;
			}
			const rgb_color& color = palette[bits[i]];
			wrong += pixel[0] != color.red || pixel[1] != color.green
				|| pixel[2] != color.blue || pixel[3] != 255;
		}
		EXPECT_EQ(wrong, 0);
		// Both transparent and drawn pixels, so neither case went unchecked.
		EXPECT_GT(transparent, 0);
		EXPECT_LT(transparent, size * size);
	}
}


TEST_F(InstallTest, ManPageIsInstalled)
{
	std::string page = ReadText(Installed("share/man/man1/TavrelSettings.1"));
	EXPECT_NE(page.find("\n.TH \"TavrelSettings\" \"1\""), std::string::npos) << page;
	EXPECT_NE(page.find("\n.SH SYNOPSIS"), std::string::npos);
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


// The installed panel finds the installed graphical display beside it and
// shows its first frame (on SDL's dummy driver, which needs no X
// server); a copy of it with no modules beside it says so in one line.
TEST_F(InstallTest, InstalledPanelLoadsItsGraphicalDisplay)
{
	bool hasSdl = false;
	for (const std::string& module : DisplayModules())
		hasSdl = hasSdl || module.find("display-sdl.so") != std::string::npos;
	if (!hasSdl)
		GTEST_SKIP() << "this build has no sdl display";

	ScratchDirectory root;
	const std::map<std::string, std::string> environment = {
		{ "LIBBE_DISPLAY", "sdl" }, { "SDL_VIDEODRIVER", "dummy" },
		{ "LIBBE_SDL_ANY_DRIVER", "1" }, { "LIBBE_EXIT_AFTER_PRESENT", "1" } };
	std::string output;
	EXPECT_EQ(RunMerged({ Installed("bin/TavrelSettings") }, output, environment), 0)
		<< output;
	EXPECT_EQ(output, "");

	std::string alone = root.Path() + "/bin/TavrelSettings";
	fs::create_directories(root.Path() + "/bin");
	fs::copy_file(Installed("bin/TavrelSettings"), alone);
	if (access(LIBBE_TEST_MODULE_INSTALL_DIR "/display-sdl.so", F_OK) == 0)
		GTEST_SKIP() << "a display module is installed at " LIBBE_TEST_MODULE_INSTALL_DIR;
	EXPECT_EQ(RunMerged({ alone }, output, environment), 1) << output;
	EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
	EXPECT_NE(output.find("display-sdl.so is missing; reinstall"), std::string::npos)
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
