// SPDX-License-Identifier: MIT
/*
 * The rules of which folder may depend on which, checked on a source tree:
 * the platform layer never includes or links the tools or the panel built
 * on it; the display backends draw scenes and never name a view class or
 * include its header; no kit but the kernel kit starts a host thread.
 */
#ifndef DEPENDENCY_RULES_H
#define DEPENDENCY_RULES_H


#include <string>
#include <vector>


struct RuleViolation {
	std::string		rule;
	std::string		file;		// relative to the tree's root
	int				line;
	std::string		what;
};


// Every violation in the tree rooted at root, in file order.
std::vector<RuleViolation>	CheckDependencyRules(const std::string& root);

// The classes of the interface kit's public headers that are views (BView
// and everything derived from it), as found in root's headers.
std::vector<std::string>	ViewClasses(const std::string& root);


#endif	// DEPENDENCY_RULES_H
