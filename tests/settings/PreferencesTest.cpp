// SPDX-License-Identifier: MIT
#include "Preferences.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <File.h>

#include "ScratchDirectory.h"


namespace {


namespace fs = std::filesystem;

// Compares the raw bytes of the settings file with what a Preferences record holds in memory.
// Constructing the record loads the file, or the defaults if there is none; Save() writes it, and
// so does the destructor, which is why most tests keep the record in an inner block and read the
// file again after it closes. The fixture points the record at a scratch settings directory, and
// two tables drive the cases for cut files and for files that cannot be written.
typedef std::vector<uint8> Bytes;


// Spelled out byte by byte, so the default file is checked without going through file_bytes().
const Bytes kDefaultBytes = {
	0x40, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xA0,
	0x41, 0x00, 0x40, 0x1C, 0x46, 0x00, 0x40, 0x1C, 0x46
};


// Gives the float's representation, not its converted value. Comparing bits works for a NaN, which
// is unequal even to itself, and shows a difference in the lowest bit.
uint32
float_bits(float value)
{
	uint32 bits;
	memcpy(&bits, &value, sizeof(bits));
	return bits;
}


void
append_le(Bytes& bytes, uint32 value)
{
	// Lowest byte first whatever the host's byte order: 0x44332211 is stored as 11 22 33 44.
	for (int shift = 0; shift < 32; shift += 8)
		bytes.push_back((uint8)(value >> shift));
}


// The file a record should be saved as, built here byte by byte rather
// than by the code under test.
Bytes
file_bytes(uint32 toggleMask, uint32 secondWord, uint8 enable, uint32 acceleration,
	uint32 cornerX, uint32 cornerY)
{
	// The fields follow each other without padding, at offsets 0, 4, 8, 9, 13 and 17, which makes
	// 21 bytes. The single enable byte leaves everything after it unaligned.
	Bytes bytes;
	append_le(bytes, toggleMask);
	append_le(bytes, secondWord);
	bytes.push_back(enable);
	append_le(bytes, acceleration);
	append_le(bytes, cornerX);
	append_le(bytes, cornerY);
	return bytes;
}


class PreferencesTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fSettings = fScratch.CreateSettingsDirectory();
		fFile = fSettings + "/Tavrel";
	}

	std::optional<Bytes> FileBytes() const
	{
		std::ifstream stream(fFile, std::ios::binary);
		// No value means the file cannot be opened, which the tests must tell from an empty file,
		// returned as an empty vector.
		if (!stream)
			return std::nullopt;
		return Bytes(std::istreambuf_iterator<char>(stream), {});
	}

	void WriteFile(const Bytes& bytes) const
	{
		// Replaces any earlier content. The temporary stream closes at the end of the statement,
		// so the bytes are in the file before a record loads it.
		std::ofstream(fFile, std::ios::binary).write((const char*)bytes.data(),
			bytes.size());
	}

	ScratchDirectory	fScratch;
	std::string			fSettings;
	std::string			fFile;
};


// A 25-byte file with a distinct value in every field and 4 bytes after.
const Bytes kLongFile = [] {
	Bytes bytes = file_bytes(0x44332211, 0x88776655, 0x07, 0x3FC00001,
		float_bits(123.0f), float_bits(456.0f));
	bytes.insert(bytes.end(), { 0xDE, 0xAD, 0xBE, 0xEF });
	return bytes;
}();


// The length says how many leading bytes of kLongFile are written; the other fields are what the
// record must then hold. The acceleration is given as bits because a cut can leave a mix of file
// and default bytes.
struct ShortFileCase {
	size_t	length;
	uint32	toggleMask;
	uint32	secondWord;
	uint8	enable;
	uint32	acceleration;
	float	cornerX;
	float	cornerY;
};


const ShortFileCase kShortFileCases[] = {
	{ 0, 0x40, 32, 1, 0x41A00000, 50.0f, 50.0f },
	// A cut field keeps the high-order bytes of its default.
	{ 6, 0x44332211, 0x00006655, 1, 0x41A00000, 50.0f, 50.0f },
	{ 10, 0x44332211, 0x88776655, 0x07, 0x41A00001, 50.0f, 50.0f },
	{ 13, 0x44332211, 0x88776655, 0x07, 0x3FC00001, 50.0f, 50.0f },
	// The x coordinate is in the file, but half a corner is no corner.
	{ 17, 0x44332211, 0x88776655, 0x07, 0x3FC00001, 50.0f, 50.0f },
	// A write cut one byte short: y would be three bytes of the file and
	// one of the default, a corner far off the screen.
	{ 20, 0x44332211, 0x88776655, 0x07, 0x3FC00001, 50.0f, 50.0f },
	{ 21, 0x44332211, 0x88776655, 0x07, 0x3FC00001, 123.0f, 456.0f },
	{ 25, 0x44332211, 0x88776655, 0x07, 0x3FC00001, 123.0f, 456.0f },
};


}	// namespace


TEST_F(PreferencesTest, NoFileGivesTheDefaultsAndSavingWritesThem)
{
	{
		Preferences prefs;
		EXPECT_EQ(prefs.fToggleMask, 0x40u);
		EXPECT_EQ(prefs.fSecondWord, 32u);
		EXPECT_EQ(prefs.fEnable, 1);
		EXPECT_EQ(prefs.fAcceleration, 20.0f);
		EXPECT_EQ(prefs.fWindowCorner, BPoint(10000.0f, 10000.0f));
		EXPECT_FALSE(FileBytes()) << "loading created the file";

		prefs.Save();
		EXPECT_EQ(FileBytes(), kDefaultBytes);
	}
	// The destructor has saved a second time by now, with the same result.
	EXPECT_EQ(FileBytes(), kDefaultBytes);
}


TEST_F(PreferencesTest, ShortAndLongFilesLoadAndSaveInPlace)
{
	for (const ShortFileCase& test : kShortFileCases) {
		SCOPED_TRACE(testing::Message() << test.length << "-byte file");
		Bytes original(kLongFile.begin(), kLongFile.begin() + test.length);
		WriteFile(original);
		{
			Preferences prefs;
			EXPECT_EQ(prefs.fToggleMask, test.toggleMask);
			EXPECT_EQ(prefs.fSecondWord, test.secondWord);
			EXPECT_EQ(prefs.fEnable, test.enable);
			EXPECT_EQ(float_bits(prefs.fAcceleration), test.acceleration);
			EXPECT_EQ(prefs.fWindowCorner, BPoint(test.cornerX, test.cornerY));
			EXPECT_EQ(FileBytes(), original) << "loading changed the file";
		}

		// Destroying the record saved it over the first 21 bytes; a longer
		// file keeps its length and its tail.
		Bytes expected = file_bytes(test.toggleMask, test.secondWord, test.enable,
			test.acceleration, float_bits(test.cornerX), float_bits(test.cornerY));
		// Only the 25-byte case gets here, and its last 4 bytes are expected back. Shorter files
		// are expected to grow to the full 21 bytes.
		if (original.size() > expected.size())
			expected.insert(expected.end(), original.begin() + 21, original.end());
		EXPECT_EQ(FileBytes(), expected);
	}
}


TEST_F(PreferencesTest, MissingSettingsDirectoryIsNeverCreated)
{
	// Takes the settings directory away with the home directory but leaves the scratch root, which
	// is checked to be empty at the end.
	fs::remove_all(fScratch.HomeDirectory());
	{
		Preferences prefs;
		EXPECT_EQ(prefs.fToggleMask, 0x40u);
		EXPECT_EQ(prefs.fWindowCorner, BPoint(10000.0f, 10000.0f));
		EXPECT_EQ(prefs.OpenFile(B_READ_ONLY), nullptr);
		// A value that differs from the default, so there is a change to save. Neither Save() nor
		// the destructor may create the directory for it.
		prefs.fToggleMask = 0x01;
		prefs.Save();
	}
	EXPECT_FALSE(fs::exists(fScratch.HomeDirectory()));
	EXPECT_TRUE(fs::is_empty(fScratch.Path()));
}


TEST_F(PreferencesTest, FailedDirectoryLookupMeansNoFile)
{
	WriteFile(kLongFile);

	// A root too long for any path makes find_directory fail; the record
	// then works on its defaults and touches nothing. The scratch
	// directory puts LIBBE_ROOT back when the test ends.
	std::string tooLong = fScratch.Path() + std::string(B_PATH_NAME_LENGTH, 'x');
	setenv("LIBBE_ROOT", tooLong.c_str(), 1);
	{
		Preferences prefs;
		EXPECT_EQ(prefs.fToggleMask, 0x40u);
		EXPECT_EQ(prefs.fWindowCorner, BPoint(10000.0f, 10000.0f));
		EXPECT_EQ(prefs.OpenFile(B_WRITE_ONLY | B_CREATE_FILE), nullptr);
	}
	// fFile was worked out in SetUp(), so this still reads the real file although LIBBE_ROOT now
	// points elsewhere.
	EXPECT_EQ(FileBytes(), kLongFile);
}


TEST_F(PreferencesTest, OpenFileHandsOverAnOpenFile)
{
	Preferences prefs;
	EXPECT_EQ(prefs.OpenFile(B_READ_ONLY), nullptr);

	BFile* file = prefs.OpenFile(B_WRITE_ONLY | B_CREATE_FILE);
	ASSERT_NE(file, nullptr);
	EXPECT_EQ(file->InitCheck(), B_OK);
	EXPECT_EQ(file->Write("x", 1), 1);
	// The caller owns the returned BFile. The check below comes before the record is destroyed, as
	// the destructor's save would write over the single byte.
	delete file;
	EXPECT_EQ(FileBytes(), Bytes{ 'x' });
}


namespace {


// Ways to make the settings file impossible to write, each with a check
// that a save left it alone and a way to take it away again.
struct Obstacle {
	const char*	name;
	// False where the obstacle rests on permission bits alone.
	bool		worksForRoot;
	// All three functions get the settings file's path and the scratch root. The last one must
	// leave a state in which a save succeeds, because the test saves again right after it.
	void		(*put)(const std::string& file, const std::string& root);
	bool		(*untouched)(const std::string& file, const std::string& root);
	void		(*remove)(const std::string& file, const std::string& root);
};


const Obstacle kObstacles[] = {
	{ "read-only file", false,
		[](const std::string& file, const std::string&) {
			std::ofstream(file, std::ios::binary).write((const char*)kDefaultBytes.data(),
				kDefaultBytes.size());
			// The owner can still read the file, which the check that follows depends on.
			chmod(file.c_str(), 0400);
		},
		[](const std::string& file, const std::string&) {
			std::ifstream stream(file, std::ios::binary);
			return Bytes(std::istreambuf_iterator<char>(stream), {}) == kDefaultBytes;
		},
		[](const std::string& file, const std::string&) { chmod(file.c_str(), 0600); } },
	{ "directory in its place", true,
		[](const std::string& file, const std::string&) { fs::create_directory(file); },
		[](const std::string& file, const std::string&) {
			return fs::is_directory(file) && fs::is_empty(file);
		},
		[](const std::string& file, const std::string&) { fs::remove(file); } },
	{ "link into a missing directory", true,
		[](const std::string& file, const std::string& root) {
			// The link itself exists, but opening it cannot create a file, since the directory it
			// leads into is not there.
			fs::create_symlink(root + "/missing/Tavrel", file);
		},
		[](const std::string&, const std::string& root) {
			return !fs::exists(root + "/missing");
		},
		[](const std::string&, const std::string& root) {
			// The link stays in place, so the next save goes through it and creates the file
			// inside the new directory.
			fs::create_directory(root + "/missing");
		} },
};


}	// namespace


TEST_F(PreferencesTest, UnwritableFileIsLeftAloneAndTriedAgain)
{
	for (const Obstacle& obstacle : kObstacles) {
		SCOPED_TRACE(obstacle.name);
		if (!obstacle.worksForRoot && geteuid() == 0)
			continue;
			// modes do not stop root; the other obstacles cover this case

		fs::remove_all(fFile);
		// Removing the settings file removes only a link, not its target, so the directory behind
		// it needs its own removal.
		fs::remove_all(fScratch.Path() + "/missing");
		obstacle.put(fFile, fScratch.Path());
		{
			Preferences prefs;
			prefs.fToggleMask = 0x86;
			prefs.fAcceleration = 7.5f;
			prefs.Save();
			EXPECT_TRUE(obstacle.untouched(fFile, fScratch.Path()));
			EXPECT_EQ(prefs.fToggleMask, 0x86u);
			EXPECT_EQ(prefs.fAcceleration, 7.5f);

			obstacle.remove(fFile, fScratch.Path());
			// The same record tries again with the values it kept; the failed save must not have
			// reset them or made it give up.
			prefs.Save();
			// Loaded while the first record is still alive, so it sees what the second Save()
			// wrote and not what the destructor writes later.
			Preferences reloaded;
			EXPECT_EQ(reloaded.fToggleMask, 0x86u);
			EXPECT_EQ(reloaded.fAcceleration, 7.5f);
		}
	}
}


TEST_F(PreferencesTest, FloatBitPatternsSurvive)
{
	// A signalling NaN, a negative quiet NaN with a payload, and +infinity.
	Bytes original = file_bytes(0xC7, 0xFFFFFFFF, 0xFF, 0x7FA00001, 0xFFC0BEEF,
		0x7F800000);
	WriteFile(original);
	{
		Preferences prefs;
		EXPECT_EQ(float_bits(prefs.fAcceleration), 0x7FA00001u);
		EXPECT_EQ(float_bits(prefs.fWindowCorner.x), 0xFFC0BEEFu);
		EXPECT_EQ(float_bits(prefs.fWindowCorner.y), 0x7F800000u);
		// The enable byte is kept as it is, not reduced to 0 or 1.
		EXPECT_EQ(prefs.fEnable, 0xFF);
	}
	EXPECT_EQ(FileBytes(), original);
}


TEST_F(PreferencesTest, TheCornerReachesTheFileWithTheFinalSave)
{
	WriteFile(kDefaultBytes);
	{
		Preferences prefs;
		prefs.SetWindowCorner(BPoint(12.5f, -3.0f));
		EXPECT_EQ(prefs.fWindowCorner, BPoint(12.5f, -3.0f));
		// Setting the corner changes the record in memory only; the file has its old bytes until
		// the destructor saves.
		EXPECT_EQ(FileBytes(), kDefaultBytes);
	}
	Bytes expected = kDefaultBytes;
	// Takes just the two corner words, which start at 4 + 4 + 1 + 4 = 13, so the zeros given for
	// the other fields never reach the expected bytes.
	std::copy_n(file_bytes(0, 0, 0, 0, float_bits(12.5f), float_bits(-3.0f)).begin() + 13,
		8, expected.begin() + 13);
	EXPECT_EQ(FileBytes(), expected);
}


TEST_F(PreferencesTest, UpdateRereadsAndSetToDefaultTouchesNoFile)
{
	WriteFile(kLongFile);
	Preferences prefs;
	prefs.SetToDefault();
	// The same corner as with no file, not the (50, 50) of a file that is too short.
	EXPECT_EQ(prefs.fWindowCorner, BPoint(10000.0f, 10000.0f));
	EXPECT_EQ(FileBytes(), kLongFile);

	// Update() reads the file again and replaces the defaults set above, so changes not yet saved
	// are lost.
	prefs.Update();
	EXPECT_EQ(prefs.fToggleMask, 0x44332211u);
	EXPECT_EQ(prefs.fWindowCorner, BPoint(123.0f, 456.0f));
}
