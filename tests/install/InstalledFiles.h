// SPDX-License-Identifier: MIT
/*
 * What the install and package tests share: files read whole, commands run
 * to their end, and a desktop entry's keys.
 */
#ifndef INSTALLED_FILES_H
#define INSTALLED_FILES_H


#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Subprocess.h"


inline std::string
ReadText(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}


// Runs a command to its end with its standard error merged into its output;
// its exit status, or -1 when it could not start or did not end in time.
inline int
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


// The entries of a colon-separated list, as CMake hands lists to a test.
inline std::vector<std::string>
SplitList(const std::string& list)
{
	std::vector<std::string> entries;
	std::istringstream in(list);
	for (std::string entry; std::getline(in, entry, ':');) {
		if (!entry.empty())
			entries.push_back(entry);
	}
	return entries;
}


// The keys of a desktop entry's groups, comments left out.
inline std::map<std::string, std::string>
DesktopKeys(const std::string& path)
{
	std::map<std::string, std::string> keys;
	std::istringstream lines(ReadText(path));
	for (std::string line; std::getline(lines, line);) {
		size_t equals = line.find('=');
		if (equals != std::string::npos && line[0] != '#')
			keys[line.substr(0, equals)] = line.substr(equals + 1);
	}
	return keys;
}


#endif	// INSTALLED_FILES_H
