// SPDX-License-Identifier: MIT
/*
 * One line of the benchmark table: a figure of ours next to the floor it is
 * held against, measured in the same run, with the ratio and the goal.
 *
 * Each benchmark prints its figures; when TAVREL_BENCH_FIGURES names a file,
 * it also appends them there, one tab-separated line each, for
 * tools/dev/bench to gather into one table (bench/report reads them).
 */
#ifndef BENCH_FIGURE_H
#define BENCH_FIGURE_H


#include <string>


namespace Bench {


struct Figure {
	// What is measured, and what it is held against, as the table says.
	std::string		name;
	std::string		floorName;
	// Both values in one unit: "us", "ms", "MiB", "msg/s", "calls", or
	// "x floor" for ratios to a floor measured beside each.
	double			ours = 0;
	double			floor = 0;
	std::string		unit;
	// Throughput: the ratio is then floor / ours, so that above 1 always
	// means slower than the floor.
	bool			higherIsBetter = false;
	// The ratio must stay at or below it; 0 for a figure shown only for
	// reference.
	double			goal = 0;
	// What else helps to read it: CPU time, a second floor, counts.
	std::string		note;

	double			Ratio() const;
	bool			HasGoal() const { return goal > 0; }
	bool			Met() const;
};


// Prints the figure and hands it to the table.
void	Emit(const Figure& figure);


}	// namespace Bench


#endif	// BENCH_FIGURE_H
