// SPDX-License-Identifier: MIT
/*
 * be-rc: compiles resource definitions and puts them on an executable or into
 * a standalone resource file. The output is replaced in one step, only once
 * everything compiled, so a failed run leaves it as it was.
 */
#include <stdio.h>
#include <string.h>

#include <File.h>

#include <ResourceFile.h>

#include "FileIO.h"
#include "RdefCompiler.h"
#include "ResourceAttacher.h"
#include "ResourceWriter.h"


using namespace BPrivate;


// Gathers resources from one input, packs them into a single block and stores that block. main()
// parses the options, then fills a ResourceList in one of two ways, chosen by looks_compiled()
// from the input's leading bytes: reading existing resources or compiling text. Both ways meet in
// build_resource_block(), and its result goes to either attach_resources() or
// write_resource_file(). The exit status is 2 for a bad command line, 1 for a failed step, and 0
// for success or help.
static void
print_usage(FILE* stream)
{
	fprintf(stream,
		"usage: be-rc [--attach | --rsrc] [-o <output>] <input>\n"
		"\n"
		"Compiles <input>, resource definitions (.rdef), or copies the resources\n"
		"of <input> when it is already a resource file or an executable.\n"
		"\n"
		"  -o <output>  where to put them; default: <input> with .rsrc for .rdef\n"
		"  --attach     <output> is an ELF executable: the resources go after its\n"
		"               ELF data, at the next 4096-byte boundary, replacing any\n"
		"               resources it had\n"
		"  --rsrc       write a standalone resource file, whatever <output> is\n"
		"\n"
		"Without --attach or --rsrc, an existing ELF <output> gets the resources\n"
		"attached and anything else becomes a resource file.\n");
}


// Judges by content, so the input's file name plays no part. Each size test must come before its
// memcmp(), which would otherwise read past the end of a short input. The lengths are spelled out
// because "RS\0\0" contains NUL bytes that a string comparison would stop at.
static bool
looks_compiled(const ByteVector& bytes)
{
	return is_elf(bytes.data(), bytes.size())
		|| (bytes.size() >= 4 && memcmp(bytes.data(), "RS\0\0", 4) == 0)
		|| (bytes.size() >= 8 && memcmp(bytes.data(), "Joy!resf", 8) == 0);
}


int
main(int argc, char** argv)
{
	enum { kAuto, kAttach, kResourceFile } mode = kAuto;
	std::string output;
	std::string input;
	for (int i = 1; i < argc; i++) {
		std::string argument = argv[i];
		if (argument == "-h" || argument == "--help") {
			print_usage(stdout);
			return 0;
		} else if (argument == "--attach")
			mode = kAttach;
		else if (argument == "--rsrc")
			mode = kResourceFile;
		else if (argument == "-o" && i + 1 < argc)
			output = argv[++i];
		else if (argument.size() > 1 && argument[0] == '-') {
			// A trailing -o with no value also ends up here, while a lone "-" is taken as a file
			// name.
			fprintf(stderr, "be-rc: unknown option %s\n", argument.c_str());
			print_usage(stderr);
			return 2;
		} else if (input.empty())
			input = argument;
		else {
			fprintf(stderr, "be-rc: only one input file is taken\n");
			return 2;
		}
	}
	if (input.empty()) {
		print_usage(stderr);
		return 2;
	}

	// Compiled input is read as be-listres reads it: its headers and its
	// block only. Definitions are text, read whole.
	std::string error;
	ByteVector bytes;
	// Eight bytes cover the longest signature looks_compiled() compares.
	if (read_file_start(input, 8, bytes, error) != B_OK) {
		fprintf(stderr, "be-rc: %s\n", error.c_str());
		return 1;
	}
	ResourceList items;
	if (looks_compiled(bytes)) {
		BFile file;
		ResourceFileInfo info;
		status_t status = open_resource_file(input.c_str(), file, error);
		if (status == B_OK)
			status = read_resources(file, items, info, error);
		if (status != B_OK) {
			fprintf(stderr, "be-rc: %s: %s\n", input.c_str(), error.c_str());
			return 1;
		}
	} else if (read_whole_file(input, bytes, error) != B_OK) {
		fprintf(stderr, "be-rc: %s\n", error.c_str());
		return 1;
	} else if (compile_rdef_text(input, std::string(bytes.begin(), bytes.end()),
			items, error) != B_OK) {
		fprintf(stderr, "%s\n", error.c_str());
		return 1;
	}

	ByteVector block;
	if (build_resource_block(items, block, error) != B_OK) {
		fprintf(stderr, "be-rc: %s\n", error.c_str());
		return 1;
	}

	if (output.empty()) {
		output = input;
		size_t dot = output.rfind(".rdef");
		// Only a suffix at the very end is dropped: "a.rdef" has dot 1, and 1 + 5 equals its size
		// 6, giving "a.rsrc"; "a.rdef.bak" becomes "a.rdef.bak.rsrc".
		if (dot != std::string::npos && dot + 5 == output.size())
			output.erase(dot);
		output += ".rsrc";
	}
	if (mode == kAuto) {
		ByteVector existing;
		std::string ignored;
		mode = kResourceFile;
		// A failed read is not an error here: the mode stays kResourceFile, and the message is
		// discarded.
		if (read_file_start(output, 4, existing, ignored) == B_OK
			&& is_elf(existing.data(), existing.size())) {
			mode = kAttach;
		}
	}

	status_t status = mode == kAttach
		? attach_resources(output, block, NULL, error)
		: write_resource_file(output, block, error);
	if (status != B_OK) {
		fprintf(stderr, "be-rc: %s\n", error.c_str());
		return 1;
	}
	return 0;
}
