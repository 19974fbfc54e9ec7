// SPDX-License-Identifier: MIT
/*
 * The settings file "Tavrel" holding any bytes: loaded by the panel's
 * Preferences record, saved again when the record goes, and described by
 * tavrel-component. Loading and saving must keep every byte a loaded field
 * came from, leave what follows the 21st byte alone and never shorten the
 * file.
 */
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MessageLine.h"
#include "Preferences.h"
#include "PreferencesFormat.h"


using FuzzSupport::Check;


namespace {


// Past the record, a longer file only tests that its tail is left alone.
const size_t kLongestFile = 64;
// The corner's bytes are the only ones a short file does not keep.
const size_t kKeptOfShortFile = 13;

std::string sFile;


void
WriteFile(const uint8_t* data, size_t size)
{
	int fd = open(sFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
	Check(fd >= 0, "the settings file can be written");
	Check(write(fd, data, size) == (ssize_t)size, "the settings file takes the input");
	close(fd);
}


std::vector<uint8_t>
ReadFile()
{
	std::vector<uint8_t> bytes(kLongestFile + 1);
	int fd = open(sFile.c_str(), O_RDONLY | O_CLOEXEC);
	Check(fd >= 0, "the saved settings file can be read");
	ssize_t got = read(fd, bytes.data(), bytes.size());
	close(fd);
	Check(got >= 0, "the saved settings file can be read");
	bytes.resize((size_t)got);
	return bytes;
}


}	// namespace


extern "C" int
LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
	sFile = FuzzSupport::MakePrivateRoot("settings") + "/home/config/settings/"
		+ kPreferencesFileName;
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	size = std::min(size, kLongestFile);
	WriteFile(data, size);

	std::string line = FormatSettings(data, (ssize_t)size);
	Check(!line.empty(), "tavrel-component describes every file");

	{
		Preferences preferences;
		if (size < kPreferencesFileSize) {
			Check(preferences.fWindowCorner == kShortFileWindowCorner,
				"a short file puts the window at the short-file corner");
		}
	}

	std::vector<uint8_t> saved = ReadFile();
	Check(saved.size() == std::max(size, kPreferencesFileSize),
		"saving writes the record and never shortens the file",
		std::to_string(size) + " bytes became " + std::to_string(saved.size()));
	size_t kept = size < kPreferencesFileSize ? std::min(size, kKeptOfShortFile) : size;
	Check(memcmp(saved.data(), data, kept) == 0,
		"loading and saving keep the bytes the fields came from and the tail");
	return 0;
}
