// SPDX-License-Identifier: MIT
/*
 * A fresh temporary directory that the platform's directories are
 * redirected into for as long as the object lives: LIBBE_ROOT points at it,
 * so find_directory() hands out $LIBBE_ROOT/home/config/settings and so on,
 * never the real home. On destruction the previous LIBBE_ROOT comes back
 * and the directory is removed with everything in it.
 *
 * Create it before anything looks a directory up, on the test's main
 * thread (setenv() is not safe while other threads read the environment).
 */
#ifndef SCRATCH_DIRECTORY_H
#define SCRATCH_DIRECTORY_H


#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>


class ScratchDirectory {
public:
	ScratchDirectory()
	{
		const char* previous = getenv("LIBBE_ROOT");
		if (previous != NULL)
			fPreviousRoot = previous;

		const char* temp = getenv("TMPDIR");
		std::string pattern = std::string(temp != NULL && temp[0] == '/'
			? temp : "/tmp") + "/libbe-test-XXXXXX";
		if (mkdtemp(pattern.data()) == NULL)
			throw std::runtime_error("cannot make a scratch directory in " + pattern);
		fPath = pattern;
		setenv("LIBBE_ROOT", fPath.c_str(), 1);
	}

	~ScratchDirectory()
	{
		if (fPreviousRoot)
			setenv("LIBBE_ROOT", fPreviousRoot->c_str(), 1);
		else
			unsetenv("LIBBE_ROOT");

		// Tests take permissions away to provoke failures; give them back
		// so that the tree can be removed when not running as root.
		std::error_code error;
		namespace fs = std::filesystem;
		for (fs::recursive_directory_iterator it(fPath,
				fs::directory_options::skip_permission_denied, error), end;
				!error && it != end; it.increment(error)) {
			if (it->is_directory(error) && !it->is_symlink(error))
				chmod(it->path().c_str(), 0700);
		}
		fs::remove_all(fPath, error);
	}

	ScratchDirectory(const ScratchDirectory&) = delete;
	ScratchDirectory& operator=(const ScratchDirectory&) = delete;

	// The scratch root itself, the value of LIBBE_ROOT.
	const std::string& Path() const { return fPath; }

	std::string HomeDirectory() const { return fPath + "/home"; }
	std::string SettingsDirectory() const { return fPath + "/home/config/settings"; }

	// Makes the user's settings directory, as an installed system has it.
	std::string CreateSettingsDirectory() const
	{
		std::string settings = SettingsDirectory();
		std::filesystem::create_directories(settings);
		return settings;
	}

private:
	std::string					fPath;
	std::optional<std::string>	fPreviousRoot;
};


#endif	// SCRATCH_DIRECTORY_H
