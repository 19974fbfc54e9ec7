// SPDX-License-Identifier: MIT
/*
 * Helpers shared by the resource tool tests: scratch folders, whole-file
 * reads and writes, and running a program with a deadline.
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
	int					exitStatus = -1;
	bool				timedOut = false;
	std::string			output;
};

//!	A program running in the background, stdout and stderr in one pipe.
class ChildProcess {
public:
								ChildProcess(const std::vector<std::string>& argv);
								~ChildProcess();

	//!	Reads up to and including the next newline; "" after \a seconds
	//!	or at the end of the output.
			std::string			ReadLine(int seconds = 30);
	//!	Reads the rest of the output and waits for the end; a program still
	//!	running after \a seconds is killed and reported as timed out.
			CommandResult		Finish(int seconds = 30);
			void				Kill();

private:
			bool				_Fill(int64 deadline);

			pid_t				fPid;
			int					fOutput;
			std::string			fBuffer;
			bool				fEnded;
};


//!	Runs \a argv to its end, as ChildProcess::Finish() does.
CommandResult run_command(const std::vector<std::string>& argv,
	int seconds = 30);

//!	The panel's own definitions, compiled.
ResourceList panel_resources();


}	// namespace BPrivate


#endif	// _RC_TEST_SUPPORT_H
