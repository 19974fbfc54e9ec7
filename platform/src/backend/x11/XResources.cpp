// SPDX-License-Identifier: MIT
/*
 * Reading the X resource database.
 */
#include "XResources.h"

#include <ctype.h>

#include <DisplayScale.h>


namespace BPrivate {


namespace {


struct Component {
	bool			loose = false;	// bound by '*' to what is before it
	std::string		text;			// a name, a class or "?"
};


// How an entry matched one level of the resource, compared as numbers:
// 0 for a level a loose binding left out, else twice the kind of match
// (3 name, 2 class, 1 "?") plus 1 for a tight binding.
typedef std::vector<int> MatchKey;


bool
IsComponentCharacter(char c)
{
	return isalnum((unsigned char)c) || c == '_' || c == '-';
}


// The entry's name split into components; false when it is no name.
bool
ParseName(const std::string& name, std::vector<Component>* components)
{
	components->clear();
	size_t position = 0;
	while (position < name.size()) {
		Component component;
		while (position < name.size()
			&& (name[position] == '.' || name[position] == '*')) {
			component.loose = component.loose || name[position] == '*';
			position++;
		}
		size_t start = position;
		if (position < name.size() && name[position] == '?')
			position++;
		else {
			while (position < name.size() && IsComponentCharacter(name[position]))
				position++;
		}
		if (position == start)
			return false;
		component.text = name.substr(start, position - start);
		components->push_back(component);
	}
	return !components->empty();
}


// A value with its escapes resolved: "\n", "\\", "\ddd" (octal), and a
// backslash before anything else standing for that character.
std::string
Unescaped(const std::string& raw)
{
	std::string value;
	for (size_t i = 0; i < raw.size(); i++) {
		char c = raw[i];
		if (c != '\\' || i + 1 >= raw.size()) {
			value += c;
			continue;
		}
		char next = raw[++i];
		if (next == 'n')
			value += '\n';
		else if (next >= '0' && next <= '7' && i + 2 < raw.size()
			&& raw[i + 1] >= '0' && raw[i + 1] <= '7' && raw[i + 2] >= '0'
			&& raw[i + 2] <= '7') {
			value += (char)(((next - '0') << 6) | ((raw[i + 1] - '0') << 3)
				| (raw[i + 2] - '0'));
			i += 2;
		} else
			value += next;
	}
	return value;
}


// The best way the components from index on match the levels from level
// on; false when they cannot match them all.
bool
Match(const std::vector<Component>& components, size_t index,
	const std::vector<std::string>& names,
	const std::vector<std::string>& classes, size_t level, MatchKey* best)
{
	if (index == components.size())
		return level == names.size();
	if (components.size() - index > names.size() - level)
		return false;

	const Component& component = components[index];
	bool found = false;
	MatchKey key;
	int kind = component.text == names[level] ? 3
		: component.text == classes[level] ? 2
		: component.text == "?" ? 1 : 0;
	MatchKey rest;
	if (kind > 0 && Match(components, index + 1, names, classes, level + 1,
			&rest)) {
		key.assign(1, kind * 2 + (component.loose ? 0 : 1));
		key.insert(key.end(), rest.begin(), rest.end());
		found = true;
	}
	if (component.loose && Match(components, index, names, classes, level + 1,
			&rest)) {
		MatchKey skipped(1, 0);
		skipped.insert(skipped.end(), rest.begin(), rest.end());
		if (!found || skipped > key)
			key = skipped;
		found = true;
	}
	if (found)
		*best = key;
	return found;
}


}	// namespace


bool
x_resource_value(const std::string& database,
	const std::vector<std::string>& names,
	const std::vector<std::string>& classes, std::string* value)
{
	if (names.empty() || names.size() != classes.size())
		return false;

	bool found = false;
	MatchKey bestKey;
	std::vector<Component> components;
	size_t position = 0;
	while (position < database.size()) {
		// One logical line: a backslash before the newline continues it.
		std::string line;
		while (position < database.size()) {
			char c = database[position++];
			if (c == '\n')
				break;
			if (c == '\\' && position < database.size()
				&& database[position] == '\n') {
				position++;
				continue;
			}
			line += c;
		}

		size_t start = line.find_first_not_of(" \t");
		if (start == std::string::npos || line[start] == '!'
			|| line[start] == '#') {
			continue;
		}
		size_t colon = line.find(':', start);
		if (colon == std::string::npos)
			continue;
		size_t end = line.find_last_not_of(" \t", colon - 1);
		if (end == std::string::npos || end < start)
			continue;
		if (!ParseName(line.substr(start, end - start + 1), &components))
			continue;

		MatchKey key;
		if (!Match(components, 0, names, classes, 0, &key))
			continue;
		// Of equals, the later entry stands, as it replaces the earlier.
		if (found && key < bestKey)
			continue;
		size_t valueStart = line.find_first_not_of(" \t", colon + 1);
		*value = valueStart == std::string::npos ? std::string()
			: Unescaped(line.substr(valueStart));
		bestKey = key;
		found = true;
	}
	return found;
}


double
x_resources_xft_dpi(const std::string& database)
{
	std::string value;
	if (!x_resource_value(database, {"Xft", "dpi"}, {"Xft", "Dpi"}, &value))
		return 0.0;
	return parse_display_dpi(value.c_str());
}


}	// namespace BPrivate
