# SPDX-License-Identifier: MIT
# Display backends besides the headless one. Each lives in its own folder
# with a Backend.cmake that appends its sources to interface_sources, its
# libraries to interface_libs and its name to display_backends; the name
# <n> promises a function
#   std::unique_ptr<BPrivate::DisplayBackend>
#   BPrivate::create_<n>_display_backend(BPrivate::DisplayClient&, status_t*)
# LIBBE_DISPLAY=auto tries them in alphabetical order of their folders.
# A generated table refers to every factory, so the linker keeps them.

set(display_backends)
file(GLOB backend_scripts CONFIGURE_DEPENDS
	"${CMAKE_CURRENT_LIST_DIR}/*/Backend.cmake")
list(SORT backend_scripts)
foreach(script ${backend_scripts})
	include(${script})
endforeach()

set(BACKEND_DECLARATIONS "")
set(BACKEND_ENTRIES "")
foreach(name ${display_backends})
	string(APPEND BACKEND_DECLARATIONS
		"std::unique_ptr<DisplayBackend> create_${name}_display_backend("
		"DisplayClient& client, status_t* error);\n")
	string(APPEND BACKEND_ENTRIES
		"\t{\"${name}\", create_${name}_display_backend, true},\n")
endforeach()
configure_file("${CMAKE_CURRENT_LIST_DIR}/BackendList.cpp.in"
	"${CMAKE_CURRENT_BINARY_DIR}/BackendList.cpp" @ONLY)
list(APPEND interface_sources "${CMAKE_CURRENT_BINARY_DIR}/BackendList.cpp")
