# SPDX-License-Identifier: MIT
# The text terminal backend: the panel drawn with ncursesw when there is
# no graphical display. LIBBE_DISPLAY=auto tries it after wayland and x11;
# it starts only when standard input and output are a terminal.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
	pkg_check_modules(NCURSESW QUIET IMPORTED_TARGET GLOBAL ncursesw)
endif()
if(NCURSESW_FOUND)
	file(GLOB terminal_backend_sources CONFIGURE_DEPENDS
		"${CMAKE_CURRENT_LIST_DIR}/*.cpp")
	list(REMOVE_ITEM terminal_backend_sources
		"${CMAKE_CURRENT_LIST_DIR}/TerminalCheck.cpp")
	be_display_module(terminal ORDER 90
		CHECK "${CMAKE_CURRENT_LIST_DIR}/TerminalCheck.cpp"
		SOURCES ${terminal_backend_sources}
		LIBS PkgConfig::NCURSESW)
else()
	message(STATUS "ncursesw not found: building without the terminal display")
endif()
