# SPDX-License-Identifier: MIT
# The accessibility module, accessibility.so, beside the display modules
# (Backends.cmake says where): the kit's windows as ATK objects, which
# atk-bridge serves on the accessibility bus. The kit loads it only once
# accessibility is on (headers/private/Accessibility.h), so only this
# module links ATK, atk-bridge and GLib. Built whenever their development
# files are there; without it, a program that is asked to be accessible
# says in one line that the module is missing.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
	pkg_check_modules(ATK_BRIDGE QUIET IMPORTED_TARGET GLOBAL
		atk-bridge-2.0 atk glib-2.0 gobject-2.0)
endif()
if(NOT ATK_BRIDGE_FOUND)
	message(STATUS "atk-bridge-2.0 not found: building without the accessibility module")
	return()
endif()

set(accessibility_dir "${CMAKE_CURRENT_LIST_DIR}")
# The ATK-free part, which the tests build on their own too.
add_library(be_accessibility_tree STATIC "${accessibility_dir}/SceneTree.cpp"
	"${BE_SOURCE_ROOT}/platform/src/kits/interface/Rect.cpp")
target_include_directories(be_accessibility_tree PUBLIC "${accessibility_dir}"
	"${BE_SOURCE_ROOT}/platform/headers/private")
target_link_libraries(be_accessibility_tree PUBLIC be_options)
set_target_properties(be_accessibility_tree PROPERTIES
	POSITION_INDEPENDENT_CODE ON)

# Like a display module, it carries the little of the kit it needs (BRect,
# the scale rules) and its own C++ runtime.
add_library(be_accessibility_module MODULE
	"${accessibility_dir}/AccessibilityEntry.cpp"
	"${accessibility_dir}/AtkBridge.cpp"
	"${accessibility_dir}/AtkObjects.cpp"
	"${BE_SOURCE_ROOT}/platform/src/kits/interface/DisplayScale.cpp")
target_link_libraries(be_accessibility_module PRIVATE be_accessibility_tree
	PkgConfig::ATK_BRIDGE)
target_compile_definitions(be_accessibility_module PRIVATE
	"LIBBE_ACCESSIBILITY_VERSION=\"${PROJECT_VERSION}\"")
target_link_options(be_accessibility_module PRIVATE
	${BE_STATIC_CXX_RUNTIME}
	"LINKER:--version-script=${accessibility_dir}/AccessibilityModule.map")
set_target_properties(be_accessibility_module PROPERTIES
	OUTPUT_NAME "accessibility"
	PREFIX ""
	LIBRARY_OUTPUT_DIRECTORY "${display_module_build_dir}"
	LINK_DEPENDS "${accessibility_dir}/AccessibilityModule.map")
install(TARGETS be_accessibility_module
	LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/libbe")
set_property(GLOBAL PROPERTY BE_ACCESSIBILITY_MODULE
	"${CMAKE_INSTALL_LIBDIR}/libbe/accessibility.so")
