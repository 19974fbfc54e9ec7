// SPDX-License-Identifier: MIT
/*
 * be-listres: lists the resources of executables and resource files, or
 * writes them out as resource definitions that be-rc compiles back. Only a
 * file's headers and its resource block are read, however large it is.
 */
#include <stdio.h>

#include <File.h>

#include <ResourceFile.h>

#include "RdefDecompiler.h"
#include "ResourceLister.h"


using namespace BPrivate;


static void
print_usage(FILE* stream)
{
	fprintf(stream,
		"usage: be-listres [--brief | --rdef] <file> ...\n"
		"\n"
		"Lists the resources of each ELF executable or resource file: type, id,\n"
		"size and name in index order, and what the known kinds contain.\n"
		"\n"
		"  --brief  only the list, no decoded contents\n"
		"  --rdef   print resource definitions instead, for be-rc\n");
}


int
main(int argc, char** argv)
{
	bool brief = false;
	bool rdef = false;
	std::vector<std::string> files;
	for (int i = 1; i < argc; i++) {
		std::string argument = argv[i];
		if (argument == "-h" || argument == "--help") {
			print_usage(stdout);
			return 0;
		} else if (argument == "-b" || argument == "--brief")
			brief = true;
		else if (argument == "--rdef" || argument == "--dump")
			rdef = true;
		else if (argument.size() > 1 && argument[0] == '-') {
			fprintf(stderr, "be-listres: unknown option %s\n", argument.c_str());
			print_usage(stderr);
			return 2;
		} else
			files.push_back(argument);
	}
	if (files.empty()) {
		print_usage(stderr);
		return 2;
	}

	int result = 0;
	for (size_t i = 0; i < files.size(); i++) {
		const std::string& file = files[i];
		std::string error;
		BFile input;
		ResourceList items;
		ResourceFileInfo info;
		status_t status = open_resource_file(file.c_str(), input, error);
		if (status == B_OK)
			status = read_resources(input, items, info, error);
		if (status != B_OK) {
			fprintf(stderr, "be-listres: %s: %s\n", file.c_str(), error.c_str());
			result = 1;
			continue;
		}
		std::string text = rdef ? decompile_rdef(file, items)
			: list_resources(file, items, info, !brief);
		if (i > 0)
			fputs("\n", stdout);
		fputs(text.c_str(), stdout);
	}
	return result;
}
