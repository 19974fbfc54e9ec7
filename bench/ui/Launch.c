/* SPDX-License-Identifier: MIT */
/*
 * Starts a program so that its peak memory is its own. A process started
 * by the benchmark begins as a copy of the benchmark (vfork, or fork and
 * its shared pages), and the kernel keeps the peak of that copy as the
 * program's, which hides a program smaller than the benchmark. This
 * launcher is small and static: the program forks from it, and its peak
 * is then the launcher's few pages or its own. The launcher ends with the
 * program's status and writes what wait4 says of it to RESULT: the peak in
 * KiB, then user and system time in microseconds.
 * Usage: ui_launch RESULT PROGRAM [ARG...]
 */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>


int
main(int argc, char** argv)
{
	if (argc < 3)
		return 2;
	pid_t child = fork();
	if (child < 0)
		return 127;
	if (child == 0) {
		execv(argv[2], argv + 2);
		_exit(127);
	}
	int status = 0;
	struct rusage usage;
	if (wait4(child, &status, 0, &usage) != child)
		return 127;
	FILE* result = fopen(argv[1], "w");
	if (result == NULL)
		return 127;
	fprintf(result, "%ld %ld %ld\n", usage.ru_maxrss,
		(long)(usage.ru_utime.tv_sec * 1000000 + usage.ru_utime.tv_usec),
		(long)(usage.ru_stime.tv_sec * 1000000 + usage.ru_stime.tv_usec));
	fclose(result);
	if (WIFSIGNALED(status))
		return 128 + WTERMSIG(status);
	return WEXITSTATUS(status);
}
