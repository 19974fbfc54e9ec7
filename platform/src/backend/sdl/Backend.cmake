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
if(SDL2_FOUND AND X11_FOUND)
	set(sdl_backend_sources
		"${CMAKE_CURRENT_LIST_DIR}/SdlBackend.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/SdlConnection.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/SdlDriver.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/SdlInput.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/SdlKeyboard.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/WaylandBuffers.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/WaylandProbe.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/X11Window.cpp")
	list(APPEND interface_sources ${sdl_backend_sources})
	# Xlib for what SDL does not ask of the X server; SDL loads it anyway.
	list(APPEND interface_libs PkgConfig::SDL2 X11::X11)
	if(WAYLAND_CLIENT_FOUND)
		# libwayland-client to ask the compositor before SDL does, and for
		# the window's buffers; SDL loads it too.
		set_source_files_properties(
			"${CMAKE_CURRENT_LIST_DIR}/WaylandBuffers.cpp"
			"${CMAKE_CURRENT_LIST_DIR}/WaylandProbe.cpp"
			PROPERTIES COMPILE_DEFINITIONS LIBBE_SDL_WAYLAND)
		list(APPEND interface_libs PkgConfig::WAYLAND_CLIENT)
	else()
		message(STATUS "wayland-client not found: the sdl display serves X11 only")
	endif()
	list(APPEND display_backends sdl)
else()
	message(STATUS "SDL2 or Xlib not found: building without the sdl display")
endif()
