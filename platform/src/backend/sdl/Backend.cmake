# SPDX-License-Identifier: MIT
# The SDL2 backend: windows on an X11 or Wayland desktop. Built whenever
# SDL2's development files are there; LIBBE_DISPLAY=auto tries it first.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
	pkg_check_modules(SDL2 QUIET IMPORTED_TARGET GLOBAL sdl2)
	pkg_check_modules(WAYLAND_CLIENT QUIET IMPORTED_TARGET GLOBAL
		wayland-client)
endif()
find_package(X11 QUIET)
if(SDL2_FOUND AND X11_FOUND AND X11_xcb_FOUND)
	set(sdl_backend_sources
		"${CMAKE_CURRENT_LIST_DIR}/SdlBackend.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/SdlConnection.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/SdlDriver.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/SdlInput.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/SdlKeyboard.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/WaylandBuffers.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/WaylandProbe.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/X11Window.cpp")
	# Xlib for what SDL does not ask of the X server, xcb for the first
	# look at it; SDL loads both anyway.
	set(sdl_backend_libs PkgConfig::SDL2 X11::X11 X11::xcb)
	if(WAYLAND_CLIENT_FOUND)
		# libwayland-client to ask the compositor before SDL does, and for
		# the window's buffers; SDL loads it too.
		set_source_files_properties(
			"${CMAKE_CURRENT_LIST_DIR}/WaylandBuffers.cpp"
			"${CMAKE_CURRENT_LIST_DIR}/WaylandProbe.cpp"
			PROPERTIES COMPILE_DEFINITIONS LIBBE_SDL_WAYLAND)
		list(APPEND sdl_backend_libs PkgConfig::WAYLAND_CLIENT)
	else()
		message(STATUS "wayland-client not found: the sdl display serves X11 only")
	endif()
	be_display_module(sdl ORDER 30
		CHECK "${CMAKE_CURRENT_LIST_DIR}/SdlEnvironment.cpp"
		SOURCES ${sdl_backend_sources}
		LIBS ${sdl_backend_libs})
else()
	message(STATUS "SDL2, Xlib or xcb not found: building without the sdl display")
endif()
