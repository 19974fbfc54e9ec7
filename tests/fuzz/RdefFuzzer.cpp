// SPDX-License-Identifier: MIT
/*
 * Any text as resource definitions, compiled as be-rc compiles a file. A
 * refusal names file, line and column; a list that compiles goes round
 * through the block writer and reader and through be-listres's definitions
 * (decompile, compile again) to the same list and the same bytes.
 */
#include <stdint.h>

#include <string>

#include "FuzzSupport.h"
#include "RdefCompiler.h"
#include "ResourceRoundTrip.h"


using namespace BPrivate;
using FuzzSupport::Check;


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::string text((const char*)data, size);
	ResourceList items;
	std::string error;
	if (compile_rdef_text("fuzz.rdef", text, items, error) != B_OK) {
		Check(error.compare(0, 10, "fuzz.rdef:") == 0
			&& error.find(": error: ") != std::string::npos,
			"a refusal says file:line:column: error:", error);
		return 0;
	}
	FuzzSupport::CheckResourceRoundTrips(items);
	return 0;
}
