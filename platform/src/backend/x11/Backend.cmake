# SPDX-License-Identifier: MIT
# The X11 display: windows on an X server, spoken to through xcb, with
# xcb-xkb and xkbcommon-x11 for the keyboard and MIT-SHM for the pixels
# where the server offers it. LIBBE_DISPLAY=auto tries it first when
# DISPLAY is set. No Xlib, no toolkit, no GL.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
	pkg_check_modules(X11_XCB QUIET IMPORTED_TARGET GLOBAL
		xcb xcb-xkb xcb-shm xkbcommon-x11)
endif()
if(X11_XCB_FOUND AND TARGET be_display_core)
	be_display_module(x11 ORDER 20
		CHECK "${CMAKE_CURRENT_LIST_DIR}/X11Check.cpp"
		SOURCES
			"${CMAKE_CURRENT_LIST_DIR}/StartupNotification.cpp"
			"${CMAKE_CURRENT_LIST_DIR}/X11Atoms.cpp"
			"${CMAKE_CURRENT_LIST_DIR}/X11Display.cpp"
			"${CMAKE_CURRENT_LIST_DIR}/X11DisplayEvents.cpp"
			"${CMAKE_CURRENT_LIST_DIR}/X11Image.cpp"
			"${CMAKE_CURRENT_LIST_DIR}/X11Keyboard.cpp"
			"${CMAKE_CURRENT_LIST_DIR}/X11Properties.cpp"
			"${CMAKE_CURRENT_LIST_DIR}/XResources.cpp"
		LIBS be_display_core PkgConfig::X11_XCB)
else()
	message(STATUS "xcb, xcb-xkb, xcb-shm or xkbcommon-x11 not found: building without the x11 display")
endif()
