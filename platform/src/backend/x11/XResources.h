// SPDX-License-Identifier: MIT
/*
 * The X resource database a desktop publishes on the root window
 * (RESOURCE_MANAGER, what xrdb loads), read as Xlib's resource manager
 * reads it: lines of "name: value", where a name's components are joined
 * by tight (.) or loose (*) bindings and "?" stands for any one; of the
 * entries that match a resource, the most specific wins (a component
 * matched before one left out, a name before a class before "?", a tight
 * binding before a loose one, level by level from the left).
 *
 * The text comes from whoever set the property, so anything goes.
 */
#ifndef X_RESOURCES_H
#define X_RESOURCES_H


#include <string>
#include <vector>


namespace BPrivate {


// The value of the resource with the full names and classes given
// (e.g. {"Xft", "dpi"} and {"Xft", "Dpi"}), escapes resolved; false when
// no entry matches.
bool		x_resource_value(const std::string& database,
				const std::vector<std::string>& names,
				const std::vector<std::string>& classes, std::string* value);

// What the database says of Xft.dpi, the resolution desktops publish as
// their scale (parse_display_dpi() of its value); 0 when it says nothing
// usable.
double		x_resources_xft_dpi(const std::string& database);


}	// namespace BPrivate


#endif	// X_RESOURCES_H
