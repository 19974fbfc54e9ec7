// SPDX-License-Identifier: MIT
/*
 * Desktop entry names from signatures.
 */
#include <DesktopEntry.h>

#include <string.h>
#include <strings.h>


namespace BPrivate {


namespace {


const char kVendorPrefix[] = "application/x-vnd.";


bool
IsNameCharacter(char c)
{
	// Plain ASCII ranges, so the locale has no say and bytes of multi-byte characters fail.
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
		|| (c >= '0' && c <= '9') || c == '_' || c == '-';
}


// An element of the name: what it may hold, and never a leading digit.
std::string
Element(const std::string& text, bool lower)
{
	std::string element;
	for (char c : text) {
		if (lower && c >= 'A' && c <= 'Z')
			c = (char)(c - 'A' + 'a');
		// Dots become underscores too, so an element can't add further elements to the name.
		element += IsNameCharacter(c) ? c : '_';
	}
	if (!element.empty() && element[0] >= '0' && element[0] <= '9')
		element.insert(0, "_");
	return element;
}


}	// namespace


std::string
desktop_entry_name(const char* signature, const std::string& fallback)
{
	if (signature == NULL)
		return fallback;
	size_t prefix = sizeof(kVendorPrefix) - 1;
	// The prefix matches in any case; the rest keeps its spelling until Element().
	if (strncasecmp(signature, kVendorPrefix, prefix) != 0)
		return fallback;
	std::string rest = signature + prefix;
	size_t split = rest.find_first_of("-.");
	// Both sides of the first separator must be non-empty, so neither element can come out empty.
	if (split == std::string::npos || split == 0 || split + 1 >= rest.size())
		return fallback;
	// "application/x-vnd.Acme-3D.View" splits into "Acme" and "3D.View", giving
	// "com.acme._3D_View".
	std::string vendor = Element(rest.substr(0, split), true);
	std::string name = Element(rest.substr(split + 1), false);
	return "com." + vendor + "." + name;
}


}	// namespace BPrivate
