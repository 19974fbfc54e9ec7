// SPDX-License-Identifier: MIT
// An empty program that loads the shared libraries the panel loads: what
// starting the panel costs before any of its own code runs. The calls are
// never made; they keep the libraries linked.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>


int
main(int argc, char** argv)
{
	(void)argv;
	if (argc > 1000) {
		FT_Library library;
		FT_Init_FreeType(&library);
		png_access_version_number();
	}
	return 0;
}
