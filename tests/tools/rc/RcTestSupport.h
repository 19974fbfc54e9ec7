// SPDX-License-Identifier: MIT
/*
 * Helpers shared by the resource tool tests: scratch folders, whole-file
 * reads and writes, and running a program to its end.
 */
#ifndef _RC_TEST_SUPPORT_H
#define _RC_TEST_SUPPORT_H


#include <sys/types.h>

#include <string>
#include <vector>

#include <ResourceItem.h>


namespace BPrivate {


//!	A fresh folder under $TMPDIR, removed with everything in it.
class ScratchDir {
public:
								ScratchDir();
								~ScratchDir();

			std::string			Path(const std::string& name) const
									{ return fPath + "/" + name; }

private:
			std::string			fPath;
};


std::string source_path(const std::string& relative);
std::string fixture_path(const std::string& name);

ByteVector read_bytes(const std::string& path);
void write_bytes(const std::string& path, const ByteVector& bytes,
	mode_t mode = 0644);

struct CommandResult {
	// As Subprocess::Wait() gives it: -1 when it ran out of time.
	int					exitStatus = -1;
	// Standard output and standard error as they came.
	std::string			output;
};

//!	Runs \a argv to its end; one that runs for more than \a seconds is
//!	killed.
CommandResult run_command(const std::vector<std::string>& argv,
	int seconds = 30);

//!	The panel's own definitions, compiled.
ResourceList panel_resources();


}	// namespace BPrivate


#endif	// _RC_TEST_SUPPORT_H
