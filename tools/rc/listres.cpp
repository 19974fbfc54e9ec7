// SPDX-License-Identifier: MIT
/*
 * be-listres: lists the resources of executables and resource files, or
 * writes them out as resource definitions that be-rc compiles back. Only a
 * file's headers and its resource block are read, however large it is.
 * With --icon-png it writes one of the file's icons as a PNG instead, for
 * the desktop's icon theme, at the icon's own size or grown to a larger one.
 */
#include <stdio.h>

#include <File.h>

#include <ResourceFile.h>

#include "IconPng.h"
#include "RdefDecompiler.h"
#include "ResourceLister.h"


using namespace BPrivate;


static void
print_usage(FILE* stream)
{
	fprintf(stream,
		"usage: be-listres [--brief | --rdef] <file> ...\n"
		"       be-listres --icon-png <size> <output.png> <file>\n"
		"\n"
		"Lists the resources of each ELF executable or resource file: type, id,\n"
		"size and name in index order, and what the known kinds contain.\n"
		"\n"
		"  --brief     only the list, no decoded contents\n"
		"  --rdef      print resource definitions instead, for be-rc\n"
		"  --icon-png  write the file's icon as a PNG of size x size pixels with\n"
		"              transparency: 16 is its 'MICN', 32 its 'ICON'; a larger\n"
		"              multiple of 32 (64, 96 ... 512) is 'ICON' and any other\n"
		"              multiple of 16 (48, 80 ...) 'MICN', each pixel grown to a\n"
		"              square of size/32 or size/16 pixels\n");
}


// A size is decimal digits alone; anything else, or a size no icon grows
// to, is a usage error.
static bool
parse_icon_size(const char* text, int32* size)
{
	int32 value = 0;
	const char* digit = text;
	for (; *digit >= '0' && *digit <= '9' && value <= kMaxIconPngSize; digit++)
		value = value * 10 + (*digit - '0');
	icon_size which;
	int32 factor;
	if (digit == text || *digit != '\0' || icon_png_source(value, &which, &factor) != B_OK)
		return false;
	*size = value;
	return true;
}


static int
export_icon(const char* sizeText, const char* output, const std::string& file)
{
	int32 size;
	if (!parse_icon_size(sizeText, &size)) {
		fprintf(stderr, "be-listres: --icon-png takes a multiple of 16 from 16 to %d, "
			"not %s\n", (int)kMaxIconPngSize, sizeText);
		return 2;
	}
	std::string error;
	if (write_icon_png(file, size, output, error) != B_OK) {
		fprintf(stderr, "be-listres: %s\n", error.c_str());
		return 1;
	}
	return 0;
}


int
main(int argc, char** argv)
{
	bool brief = false;
	bool rdef = false;
	const char* iconSize = NULL;
	const char* iconOutput = NULL;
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
		else if (argument == "--icon-png" && i + 2 < argc) {
			iconSize = argv[++i];
			iconOutput = argv[++i];
		} else if (argument.size() > 1 && argument[0] == '-') {
			fprintf(stderr, "be-listres: unknown option %s\n", argument.c_str());
			print_usage(stderr);
			return 2;
		} else
			files.push_back(argument);
	}
	// Icon export has a single output, so it takes exactly one file and no listing option.
	if (files.empty() || (iconSize != NULL && (files.size() > 1 || brief || rdef))) {
		print_usage(stderr);
		return 2;
	}
	if (iconSize != NULL)
		return export_icon(iconSize, iconOutput, files[0]);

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
			// One bad file does not stop the others; the failure survives in the exit code.
			continue;
		}
		// With both options given, --rdef wins and --brief has no effect.
		std::string text = rdef ? decompile_rdef(file, items)
			: list_resources(file, items, info, !brief);
		if (i > 0)
			fputs("\n", stdout);
		fputs(text.c_str(), stdout);
	}
	return result;
}
