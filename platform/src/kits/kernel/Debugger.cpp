// SPDX-License-Identifier: MIT
/*
 * debugger(): there is no kernel debugger to drop into, so the message goes
 * to standard error and the team stops with a core dump a host debugger can
 * open.
 */


#include <OS.h>

#include <stdio.h>
#include <stdlib.h>


void
debugger(const char* message)
{
	fprintf(stderr, "debugger(): %s\n", message != NULL ? message : "(no message)");
	fflush(stderr);
	abort();
}
