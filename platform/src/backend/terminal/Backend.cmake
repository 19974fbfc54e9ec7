# SPDX-License-Identifier: MIT
# The text terminal backend: the panel drawn with ncursesw when there is
# no graphical display. LIBBE_DISPLAY=auto tries it after sdl; it starts
# only when standard input and output are a terminal.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
	pkg_check_modules(NCURSESW QUIET IMPORTED_TARGET GLOBAL ncursesw)
endif()
if(NCURSESW_FOUND)
	file(GLOB terminal_backend_sources CONFIGURE_DEPENDS
		"${CMAKE_CURRENT_LIST_DIR}/*.cpp")
	list(APPEND interface_sources ${terminal_backend_sources})
	list(APPEND interface_libs PkgConfig::NCURSESW)
	list(APPEND display_backends terminal)
else()
	message(STATUS "ncursesw not found: building without the terminal display")
endif()
