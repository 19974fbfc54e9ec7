// SPDX-License-Identifier: MIT
/*
 * The system colour map and the executable's icon as the host window gets
 * it: 0xAARRGGBB pixels, transparent where the B_CMAP8 icon says so.
 */
#include <AppIcon.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include <InterfaceDefs.h>
#include <Resources.h>
#include <Screen.h>

#include <ColorUtils.h>


namespace {


struct PaletteCase {
	uint8		index;
	rgb_color	color;
};


// Entries the platform documents: black first, white at 63, the ramps'
// full-strength ends, and the transparent magic index last.
const PaletteCase kPaletteCases[] = {
	{0, {0, 0, 0, 255}},
	{16, {128, 128, 128, 255}},
	{31, {248, 248, 248, 255}},
	{32, {0, 0, 255, 255}},
	{42, {255, 0, 0, 255}},
	{52, {0, 255, 0, 255}},
	{63, {255, 255, 255, 255}},
	{255, {255, 255, 255, 0}},
};


TEST(SystemColorsTest, DocumentedEntries)
{
	const color_map* map = system_colors();
	ASSERT_NE(map, nullptr);
	EXPECT_EQ(map, system_colors());
	for (const PaletteCase& entry : kPaletteCases) {
		SCOPED_TRACE(entry.index);
		EXPECT_EQ(map->color_list[entry.index], entry.color);
	}
	for (int32 i = 0; i < 32; i++) {
		uint8 grey = (uint8)(i * 8);
		EXPECT_EQ(map->color_list[i], BPrivate::make_color(grey, grey, grey)) << i;
	}
	// Every entry but the magic one is opaque.
	for (int32 i = 0; i < 255; i++)
		EXPECT_EQ(map->color_list[i].alpha, 255) << i;
}


TEST(SystemColorsTest, IndexMapFindsCloseOpaqueEntries)
{
	const color_map* map = system_colors();
	for (int32 key = 0; key < 32768; key++)
		ASSERT_NE(map->index_map[key], B_TRANSPARENT_MAGIC_CMAP8) << key;

	// Each entry's own colour leads to an entry no further than two
	// quantisation steps away, whichever channel order a fault swaps.
	BScreen screen;
	for (int32 i = 0; i < 255; i++) {
		rgb_color color = screen.ColorForIndex((uint8)i);
		rgb_color found = screen.ColorForIndex(screen.IndexForColor(color));
		EXPECT_LE(abs(found.red - color.red), 24) << i;
		EXPECT_LE(abs(found.green - color.green), 24) << i;
		EXPECT_LE(abs(found.blue - color.blue), 24) << i;
	}
	EXPECT_EQ(screen.IndexForColor(BPrivate::make_color(0, 0, 0)), 0);
	EXPECT_EQ(screen.IndexForColor(BPrivate::make_color(255, 255, 255)), 63);
	EXPECT_EQ(screen.IndexForColor(BPrivate::make_color(255, 0, 0)), 42);
	EXPECT_EQ(screen.IndexForColor(BPrivate::make_color(0, 0, 255)), 32);
	EXPECT_EQ(screen.IndexForColor(B_TRANSPARENT_COLOR),
		B_TRANSPARENT_MAGIC_CMAP8);
	for (int32 i = 0; i < 255; i++)
		EXPECT_NE(map->inversion_map[i], B_TRANSPARENT_MAGIC_CMAP8) << i;
	EXPECT_EQ(map->inversion_map[0], 63);
	EXPECT_EQ(map->inversion_map[63], 0);
	EXPECT_EQ(map->inversion_map[255], B_TRANSPARENT_MAGIC_CMAP8);
}


// #pragma mark - Conversion


TEST(AppIconTest, ConvertsIndexesThroughThePalette)
{
	const uint8 bits[] = {0, 63, 255, 42, 52, 32, 16, 255};
	const uint32 expected[] = {0xff000000, 0xffffffff, 0x00000000, 0xffff0000,
		0xff00ff00, 0xff0000ff, 0xff808080, 0x00000000};
	uint32 pixels[8] = {};
	BPrivate::cmap8_to_argb(bits, 8, pixels);
	for (int32 i = 0; i < 8; i++)
		EXPECT_EQ(pixels[i], expected[i]) << i;
	// Bad input is ignored, not crashed on.
	BPrivate::cmap8_to_argb(NULL, 8, pixels);
	BPrivate::cmap8_to_argb(bits, 8, NULL);
}


TEST(AppIconTest, PanelExecutableIconIs32ArgbWithTransparency)
{
	const char* path = BE_TEST_BINARY_DIR "/app/TavrelSettings";
	BResources resources(path);
	ASSERT_EQ(resources.InitCheck(), B_OK) << path;
	size_t length = 0;
	const uint8* bits = (const uint8*)resources.LoadResource('ICON',
		"BEOS:L:STD_ICON", &length);
	ASSERT_NE(bits, nullptr);
	ASSERT_EQ(length, 1024u);

	BPrivate::AppIcon icon;
	ASSERT_EQ(BPrivate::read_app_icon(path, icon), B_OK);
	ASSERT_EQ(icon.size, 32);
	ASSERT_EQ(icon.pixels.size(), 1024u);
	int32 transparent = 0;
	for (size_t i = 0; i < length; i++) {
		uint32 alpha = icon.pixels[i] >> 24;
		if (bits[i] == B_TRANSPARENT_MAGIC_CMAP8) {
			EXPECT_EQ(icon.pixels[i], 0u) << i;
			transparent++;
		} else {
			EXPECT_EQ(alpha, 255u) << i;
			rgb_color color = system_colors()->color_list[bits[i]];
			EXPECT_EQ(icon.pixels[i] & 0xffffff, (uint32)color.red << 16
				| (uint32)color.green << 8 | color.blue) << i;
		}
	}
	// An icon has a shape: some of it is see-through, most is not.
	EXPECT_GT(transparent, 0);
	EXPECT_LT(transparent, 1024);
}


TEST(AppIconTest, NoIconGivesNone)
{
	char junkPath[] = "/tmp/app-icon-test-XXXXXX";
	int fd = mkstemp(junkPath);
	ASSERT_GE(fd, 0);
	const char junk[] = "not an executable, no resources";
	ASSERT_EQ(write(fd, junk, sizeof(junk)), (ssize_t)sizeof(junk));
	close(fd);

	// The test program itself carries no resources.
	const char* paths[] = {"/proc/self/exe", junkPath,
		"/nonexistent/app-icon-test", ""};
	for (const char* path : paths) {
		SCOPED_TRACE(path);
		BPrivate::AppIcon icon;
		icon.size = 99;
		EXPECT_NE(BPrivate::read_app_icon(path, icon), B_OK);
		EXPECT_EQ(icon.size, 0);
		EXPECT_TRUE(icon.pixels.empty());
	}
	unlink(junkPath);
}


}	// namespace
