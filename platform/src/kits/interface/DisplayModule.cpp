// SPDX-License-Identifier: MIT
/*
 * Loading the display modules.
 */
#include <DisplayModule.h>

#include <dlfcn.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include <Errors.h>
#include <OS.h>


namespace BPrivate {


namespace {


// What a module may call of the program (platform/src/backend/
// DisplayModule.list, which exports them): named here, so that every
// program able to load a module has them linked in.
[[gnu::used]] const void* const kModuleCalls[] = {
	(const void*)&spawn_thread,
	(const void*)&resume_thread,
	(const void*)&wait_for_thread,
	(const void*)&kill_thread,
	(const void*)&find_thread,
	(const void*)&debugger
};


// The folder of the running executable, with a trailing slash; empty when
// the kernel does not say.
std::string
ProgramDirectory()
{
	char path[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length <= 0)
		return "";
	std::string program(path, length);
	size_t slash = program.rfind('/');
	return slash != std::string::npos ? program.substr(0, slash + 1) : "";
}


// An absolute path without "." and "name/.." in it, as a line shows it.
std::string
Normalized(const std::string& path)
{
	std::vector<std::string> parts;
	size_t start = 0;
	while (start <= path.size()) {
		size_t end = path.find('/', start);
		if (end == std::string::npos)
			end = path.size();
		std::string part = path.substr(start, end - start);
		if (part == "..") {
			if (!parts.empty())
				parts.pop_back();
		} else if (!part.empty() && part != ".")
			parts.push_back(part);
		start = end + 1;
	}
	std::string normalized;
	for (const std::string& part : parts)
		normalized += "/" + part;
	return normalized.empty() ? "/" : normalized;
}


}	// namespace


std::string
display_module_path(const char* file)
{
	// Beside the program first, so that a tree installed anywhere (a
	// package's staging folder, the build tree) uses its own modules.
	std::string directory = ProgramDirectory();
	std::string beside;
	if (!directory.empty()) {
		beside = Normalized(directory + LIBBE_DISPLAY_MODULE_RELATIVE_DIR + "/"
			+ file);
		if (access(beside.c_str(), F_OK) == 0)
			return beside;
	}
	std::string installed = std::string(LIBBE_DISPLAY_MODULE_INSTALL_DIR) + "/"
		+ file;
	if (beside.empty() || access(installed.c_str(), F_OK) == 0)
		return installed;
	// Neither is there: the one beside the program is what is missing.
	return beside;
}


void*
load_module_symbol(const char* file, const char* name, status_t* error,
	std::string* detail)
{
	std::string path = strchr(file, '/') != NULL ? file
		: display_module_path(file);
	// Its own symbols stay to itself, so that its libraries cannot meet
	// anything else loaded later. Bound at once: a module that needs what
	// the program lacks fails here, in a line, not at its first call (and
	// costs no more: a display calls most of its libraries as it starts).
	void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
	if (module == NULL) {
		const char* why = dlerror();
		*detail = why != NULL ? why : "";
		*error = B_MISSING_LIBRARY;
		return NULL;
	}
	void* symbol = dlsym(module, name);
	if (symbol == NULL) {
		*detail = "it has no " + std::string(name);
		*error = B_MISSING_SYMBOL;
		return NULL;
	}
	*error = B_OK;
	return symbol;
}


display_backend_factory
load_display_module(const char* file, status_t* error, std::string* detail)
{
	display_module_entry entry = (display_module_entry)load_module_symbol(
		file, kDisplayModuleEntry, error, detail);
	display_backend_factory factory = entry != NULL ? entry() : NULL;
	if (entry != NULL && factory == NULL) {
		*detail = "it has no " + std::string(kDisplayModuleEntry);
		*error = B_MISSING_SYMBOL;
	}
	return factory;
}


}	// namespace BPrivate
