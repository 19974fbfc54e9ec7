# SPDX-License-Identifier: MIT
# The SDL2 backend: windows on an X11 or Wayland desktop. Built whenever
# SDL2's development files are there; LIBBE_DISPLAY=auto tries it first.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
	pkg_check_modules(SDL2 QUIET IMPORTED_TARGET GLOBAL sdl2)
endif()
find_package(X11 QUIET)
if(SDL2_FOUND AND X11_FOUND)
	list(APPEND interface_sources
		"${CMAKE_CURRENT_LIST_DIR}/SdlBackend.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/SdlConnection.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/SdlInput.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/SdlKeyboard.cpp")
	# Xlib only to ask whether there is a display; SDL loads it anyway.
	list(APPEND interface_libs PkgConfig::SDL2 X11::X11)
	list(APPEND display_backends sdl)
else()
	message(STATUS "SDL2 or Xlib not found: building without the sdl display")
endif()
