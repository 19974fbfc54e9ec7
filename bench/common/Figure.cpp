// SPDX-License-Identifier: MIT
#include "Figure.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>


namespace Bench {


namespace {


// A tab or newline would split the line in the gathered file.
std::string
OneField(std::string text)
{
	std::replace(text.begin(), text.end(), '\t', ' ');
	std::replace(text.begin(), text.end(), '\n', ' ');
	return text;
}


}	// namespace


double
Figure::Ratio() const
{
	double numerator = higherIsBetter ? floor : ours;
	double denominator = higherIsBetter ? ours : floor;
	if (denominator > 0)
		return numerator / denominator;
	// A floor of nothing (an idle process's CPU) is met exactly or missed
	// by any amount at all.
	return numerator > 0 ? HUGE_VAL : 1.0;
}


bool
Figure::Met() const
{
	// A ratio of 0 has no usable measurement behind it, so it does not count as met even though it
	// is below the goal.
	return HasGoal() && Ratio() > 0 && Ratio() <= goal;
}


void
Emit(const Figure& figure)
{
	const char* unit = figure.unit == "us" ? "µs" : figure.unit.c_str();
	printf("%s: %.4g %s; %s: %.4g %s; %.2fx", figure.name.c_str(), figure.ours, unit,
		figure.floorName.c_str(), figure.floor, unit, figure.Ratio());
	if (figure.HasGoal()) {
		printf(" (goal <= %.2fx: %s)", figure.goal,
			figure.Met() ? "met" : "not met");
	}
	printf("\n");
	if (!figure.note.empty())
		printf("    %s\n", figure.note.c_str());
	// The watchdog ends the process with _exit(), which would drop lines still in the buffer.
	fflush(stdout);

	const char* path = getenv("TAVREL_BENCH_FIGURES");
	if (path == NULL || path[0] == '\0')
		return;
	FILE* file = fopen(path, "a");
	if (file == NULL) {
		fprintf(stderr, "bench: cannot append to %s (TAVREL_BENCH_FIGURES)\n", path);
		exit(1);
	}
	fprintf(file, "%s\t%s\t%.6g\t%.6g\t%s\t%d\t%.6g\t%s\n", OneField(figure.name).c_str(),
		OneField(figure.floorName).c_str(), figure.ours, figure.floor,
		OneField(figure.unit).c_str(),
		figure.higherIsBetter ? 1 : 0, figure.goal, OneField(figure.note).c_str());
	fclose(file);
}


}	// namespace Bench
