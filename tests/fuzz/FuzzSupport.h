// SPDX-License-Identifier: MIT
/*
 * What the fuzz targets share: a private platform tree and port name space
 * for the fuzzing process, and a check that ends the run the way a crash
 * does, so that libFuzzer keeps the input that broke a promise.
 */
#ifndef FUZZ_SUPPORT_H
#define FUZZ_SUPPORT_H


#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>


namespace FuzzSupport {


/*!	Points LIBBE_ROOT at a fresh directory (under TMPDIR, which the fuzz
	runner sets to its scratch directory) with the user's settings directory
	in it, and the port name space at one of this process alone. Call it
	from LLVMFuzzerInitialize, before any thread starts. Returns the root.
*/
inline std::string
MakePrivateRoot(const char* target)
{
	const char* temp = getenv("TMPDIR");
	std::string root = std::string(temp != NULL && temp[0] == '/' ? temp : "/tmp")
		+ "/libbe-fuzz-XXXXXX";
	if (mkdtemp(root.data()) == NULL) {
		fprintf(stderr, "%s: cannot make a scratch directory %s\n", target, root.c_str());
		exit(1);
	}
	for (const char* part : {"/home", "/home/config", "/home/config/settings"})
		mkdir((root + part).c_str(), 0700);
	setenv("LIBBE_ROOT", root.c_str(), 1);

	std::string space = std::string("fuzz-") + target + "-" + std::to_string(getpid());
	setenv("LIBBE_PORT_NAMESPACE", space.c_str(), 1);
	return root;
}


//!	Stops the run like a crash when \a holds is false.
inline void
Check(bool holds, const char* promise, const std::string& detail = std::string())
{
	if (holds)
		return;
	fprintf(stderr, "fuzz: broken: %s%s%s\n", promise, detail.empty() ? "" : ": ",
		detail.c_str());
	abort();
}


}	// namespace FuzzSupport


#endif	// FUZZ_SUPPORT_H
