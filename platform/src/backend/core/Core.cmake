# SPDX-License-Identifier: MIT
# What the window systems' displays share: their thread and loop, the
# staging of pixels, and the keyboard and pointer in the platform's terms.
# A static library that each of their modules carries, as it carries the
# thread wrapper; xkbcommon reads the keymaps X servers and compositors
# hand over alike.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
	pkg_check_modules(XKBCOMMON QUIET IMPORTED_TARGET GLOBAL xkbcommon)
endif()
if(XKBCOMMON_FOUND)
	add_library(be_display_core STATIC
		"${CMAKE_CURRENT_LIST_DIR}/DisplayLoop.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/HostDisplay.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/KeyCodes.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/PixelStaging.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/PointerButtons.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/XkbKeyboard.cpp")
	target_include_directories(be_display_core
		PUBLIC "${CMAKE_CURRENT_LIST_DIR}"
		"${BE_SOURCE_ROOT}/platform/headers/private")
	target_link_libraries(be_display_core PUBLIC be_options
		PkgConfig::XKBCOMMON Threads::Threads)
	set_target_properties(be_display_core PROPERTIES
		POSITION_INDEPENDENT_CODE ON)
else()
	message(STATUS "xkbcommon not found: building without the X11 and Wayland displays")
endif()
