// SPDX-License-Identifier: MIT
/*
 * The table of all benchmarks: reads the figures the benchmarks appended to
 * one file (TAVREL_BENCH_FIGURES, one tab-separated line each: figure,
 * floor, ours, floor's value, unit, higher-is-better, goal, note), prints
 * them as one Markdown table (figure, ours, floor, ratio, goal, met) with
 * the notes under it, and writes the same as JSON.
 *
 * Usage: bench_report FIGURES [--json FILE] [--title TEXT]
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>


namespace {


// One benchmark result, filled by main() from one line of the figures file. The ratio and the
// verdict are worked out on demand from the stored values, so the table and the JSON can't
// disagree.
struct Row {
	std::string	name;
	std::string	floorName;
	double		ours = 0;
	double		floor = 0;
	std::string	unit;
	bool		higherIsBetter = false;
	double		goal = 0;
	std::string	note;

	// Turned so that a smaller ratio is better for either kind of figure: 12 µs against a floor of
	// 10 gives 1.2, and 50 msg/s against a floor of 100, higher being better, gives 2.0.
	double Ratio() const
	{
		double numerator = higherIsBetter ? floor : ours;
		double denominator = higherIsBetter ? ours : floor;
		if (denominator > 0)
			return numerator / denominator;
		// A floor of nothing (an idle process's CPU) is met exactly or missed
		// by any amount at all.
		return numerator > 0 ? HUGE_VAL : 1.0;
	}

	// A goal of 0 means none was set; the table then shows a dash and the JSON null, for both goal
	// and verdict.
	bool HasGoal() const { return goal > 0; }
	// Compares the unrounded ratio: 1.304 against a goal of 1.3 is missed, though the table prints
	// both as 1.30.
	bool Met() const { return HasGoal() && Ratio() > 0 && Ratio() <= goal; }
};


std::vector<std::string>
Split(const std::string& line)
{
	std::vector<std::string> fields;
	std::stringstream stream(line);
	std::string field;
	while (std::getline(stream, field, '\t'))
		fields.push_back(field);
	// getline() yields no empty field after a final tab, so a line with an empty note would come
	// out one field short and main() would refuse it.
	if (!line.empty() && line.back() == '\t')
		fields.push_back("");
	return fields;
}


std::string
Format(const char* format, double value)
{
	char text[64];
	snprintf(text, sizeof(text), format, value);
	return text;
}


std::string
UnitText(const std::string& unit)
{
	return unit == "us" ? "µs" : unit;
}


std::string
ValueText(double value, const std::string& unit)
{
	std::string number;
	// The format already carries the unit, so this returns before one is appended.
	if (unit == "x floor")
		return Format("%.2f× its floor", value);
	// Otherwise about three digits are kept: 123.4 gives "123", 12.34 gives "12.3" and 1.234 gives
	// "1.23". Counts stay whole however small, and 12345 msg/s becomes "12k msg/s".
	if (unit == "msg/s" && value >= 10000)
		number = Format("%.0fk", value / 1000);
	else if (unit == "calls" || unit == "wake-ups" || value >= 100)
		number = Format("%.0f", value);
	else if (value >= 10)
		number = Format("%.1f", value);
	else
		number = Format("%.2f", value);
	return number + " " + UnitText(unit);
}


// Columns are counted in characters, not bytes, for the arrows and µ.
size_t
Width(const std::string& text)
{
	size_t width = 0;
	// In UTF-8 every byte after a character's first has the form 10xxxxxx and is skipped, so "µs"
	// is three bytes but counts as 2.
	for (unsigned char byte : text)
		width += (byte & 0xC0) != 0x80;
	return width;
}


std::string
Padded(const std::string& text, size_t width)
{
	// Padding by printf's field width would count bytes and misalign cells holding µ or ×. The
	// test keeps the unsigned subtraction from wrapping when the text is already wider.
	return text + std::string(width > Width(text) ? width - Width(text) : 0, ' ');
}


std::string
JsonString(const std::string& text)
{
	std::string result = "\"";
	for (unsigned char c : text) {
		if (c == '"' || c == '\\')
			result += std::string("\\") + (char)c;
		else if (c < 0x20)
			result += Format("\\u%04x", c);
		else
			result += (char)c;
	}
	return result + "\"";
}


std::string
JsonNumber(double value)
{
	// JSON has no infinity.
	return isfinite(value) ? Format("%.6g", value) : std::string("null");
}


}	// namespace


int
main(int argc, char** argv)
{
	if (argc < 2) {
		fprintf(stderr, "usage: bench_report FIGURES [--json FILE] [--title TEXT]\n");
		return 2;
	}
	std::string jsonPath;
	std::string title;
	// Options come in pairs, so the bound keeps argv[i + 1] in range; a last option without its
	// value is passed over.
	for (int i = 2; i + 1 < argc; i += 2) {
		if (strcmp(argv[i], "--json") == 0)
			jsonPath = argv[i + 1];
		else if (strcmp(argv[i], "--title") == 0)
			title = argv[i + 1];
	}

	std::ifstream input(argv[1]);
	if (!input) {
		fprintf(stderr, "bench_report: cannot read %s\n", argv[1]);
		return 1;
	}
	std::vector<Row> rows;
	std::string line;
	while (std::getline(input, line)) {
		std::vector<std::string> fields = Split(line);
		// An empty line has no fields and is refused too. The whole file is read before anything
		// is printed, so a bad line leaves no partial table.
		if (fields.size() != 8) {
			fprintf(stderr, "bench_report: %s: a line without 8 fields: %.60s\n", argv[1],
				line.c_str());
			return 1;
		}
		Row row;
		row.name = fields[0];
		row.floorName = fields[1];
		row.ours = atof(fields[2].c_str());
		row.floor = atof(fields[3].c_str());
		row.unit = fields[4];
		row.higherIsBetter = fields[5] == "1";
		row.goal = atof(fields[6].c_str());
		row.note = fields[7];
		rows.push_back(row);
	}

	const std::vector<std::string> header = { "figure", "ours", "floor", "ratio", "goal",
		"met" };
	// The cells are built for all rows first, since the column widths depend on the longest text
	// in each. Their order must follow header, whose length also sets the size of widths.
	std::vector<std::vector<std::string>> cells;
	for (const Row& row : rows) {
		cells.push_back({ row.name, ValueText(row.ours, row.unit),
			ValueText(row.floor, row.unit) + " " + row.floorName,
			Format("%.2f×", row.Ratio()),
			row.HasGoal() ? Format("≤ %.2f×", row.goal) : "—",
			row.HasGoal() ? (row.Met() ? "yes" : "no") : "—" });
	}
	std::vector<size_t> widths;
	for (const std::string& name : header)
		widths.push_back(Width(name));
	for (const auto& rowCells : cells) {
		for (size_t i = 0; i < rowCells.size(); i++)
			widths[i] = std::max(widths[i], Width(rowCells[i]));
	}
	auto printRow = [&](const std::vector<std::string>& rowCells) {
		printf("|");
		for (size_t i = 0; i < rowCells.size(); i++)
			printf(" %s |", Padded(rowCells[i], widths[i]).c_str());
		printf("\n");
	};
	printRow(header);
	printf("|");
	// The two extra dashes cover the spaces printRow() puts around each cell.
	for (size_t width : widths)
		printf("%s|", std::string(width + 2, '-').c_str());
	printf("\n");
	for (const auto& rowCells : cells)
		printRow(rowCells);
	printf("\n");
	for (size_t i = 0; i < rows.size(); i++) {
		if (!rows[i].note.empty())
			printf("- %s: %s\n", rows[i].name.c_str(), rows[i].note.c_str());
	}

	// The table is already printed here, so a failure to open the JSON file costs only the JSON
	// and shows in the exit status.
	if (jsonPath.empty())
		return 0;
	FILE* json = fopen(jsonPath.c_str(), "w");
	if (json == NULL) {
		fprintf(stderr, "bench_report: cannot write %s\n", jsonPath.c_str());
		return 1;
	}
	fprintf(json, "{\n  \"title\": %s,\n  \"figures\": [\n", JsonString(title).c_str());
	for (size_t i = 0; i < rows.size(); i++) {
		const Row& row = rows[i];
		// JsonString() adds the quotes itself, so the format has none around the values. The comma
		// is left off after the last row, as JSON allows no trailing one.
		fprintf(json, "    {\"figure\": %s, \"floor_name\": %s, \"unit\": %s, "
			"\"ours\": %s, \"floor\": %s, \"higher_is_better\": %s, \"ratio\": %s, "
			"\"goal\": %s, \"met\": %s, \"note\": %s}%s\n", JsonString(row.name).c_str(),
			JsonString(row.floorName).c_str(), JsonString(row.unit).c_str(),
			JsonNumber(row.ours).c_str(), JsonNumber(row.floor).c_str(),
			row.higherIsBetter ? "true" : "false", JsonNumber(row.Ratio()).c_str(),
			row.HasGoal() ? JsonNumber(row.goal).c_str() : "null",
			row.HasGoal() ? (row.Met() ? "true" : "false") : "null",
			JsonString(row.note).c_str(), i + 1 < rows.size() ? "," : "");
	}
	fprintf(json, "  ]\n}\n");
	fclose(json);
	return 0;
}
