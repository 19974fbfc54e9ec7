# SPDX-License-Identifier: MIT
# The Wayland display: windows of a Wayland compositor, spoken to with
# libwayland-client and the glue wayland-scanner makes from
# wayland-protocols' definitions at build time. LIBBE_DISPLAY=auto tries it
# first, as GTK does, when WAYLAND_DISPLAY names a compositor.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
	pkg_check_modules(WAYLAND_LIBS QUIET IMPORTED_TARGET GLOBAL
		wayland-client wayland-cursor)
	pkg_check_modules(WAYLAND_PROTOCOLS QUIET wayland-protocols)
	pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
	pkg_check_modules(WAYLAND_SCANNER QUIET wayland-scanner)
	pkg_get_variable(WAYLAND_SCANNER_PROGRAM wayland-scanner wayland_scanner)
endif()

if(WAYLAND_LIBS_FOUND AND WAYLAND_PROTOCOLS_FOUND AND WAYLAND_SCANNER_FOUND
		AND TARGET be_display_core)
	# Each protocol's client header and its interfaces, the code a client
	# carries for the requests and events it names.
	set(wayland_protocol_files
		"stable/xdg-shell/xdg-shell.xml"
		"stable/viewporter/viewporter.xml"
		"unstable/xdg-decoration/xdg-decoration-unstable-v1.xml"
		"staging/xdg-activation/xdg-activation-v1.xml"
		"staging/fractional-scale/fractional-scale-v1.xml")
	set(wayland_glue_dir "${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols")
	file(MAKE_DIRECTORY "${wayland_glue_dir}")
	set(wayland_glue_sources)
	set(wayland_glue_headers)
	foreach(protocol ${wayland_protocol_files})
		get_filename_component(protocol_name "${protocol}" NAME_WE)
		set(xml "${WAYLAND_PROTOCOLS_DIR}/${protocol}")
		set(header "${wayland_glue_dir}/${protocol_name}-client-protocol.h")
		set(code "${wayland_glue_dir}/${protocol_name}-protocol.c")
		add_custom_command(OUTPUT "${header}"
			COMMAND "${WAYLAND_SCANNER_PROGRAM}" client-header "${xml}" "${header}"
			DEPENDS "${xml}" VERBATIM)
		add_custom_command(OUTPUT "${code}"
			COMMAND "${WAYLAND_SCANNER_PROGRAM}" private-code "${xml}" "${code}"
			DEPENDS "${xml}" VERBATIM)
		list(APPEND wayland_glue_sources "${code}")
		list(APPEND wayland_glue_headers "${header}")
	endforeach()
	# The glue is C; the module's own code includes its headers.
	add_library(be_wayland_protocols STATIC ${wayland_glue_sources}
		${wayland_glue_headers})
	target_include_directories(be_wayland_protocols PUBLIC "${wayland_glue_dir}")
	target_link_libraries(be_wayland_protocols PUBLIC PkgConfig::WAYLAND_LIBS)
	set_target_properties(be_wayland_protocols PROPERTIES
		POSITION_INDEPENDENT_CODE ON LINKER_LANGUAGE C)

	set(wayland_backend_sources
		"${CMAKE_CURRENT_LIST_DIR}/WaylandBufferPool.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/WaylandConnection.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/WaylandCursor.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/WaylandDisplay.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/WaylandFrame.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/WaylandKeymap.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/WaylandScale.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/WaylandSeat.cpp"
		"${CMAKE_CURRENT_LIST_DIR}/WaylandWindow.cpp")
	be_display_module(wayland ORDER 10
		CHECK "${CMAKE_CURRENT_LIST_DIR}/WaylandCheck.cpp"
		SOURCES ${wayland_backend_sources}
		LIBS be_display_core be_wayland_protocols PkgConfig::WAYLAND_LIBS)
else()
	message(STATUS "wayland-client, wayland-cursor, wayland-protocols, "
		"wayland-scanner or xkbcommon not found: building without the "
		"wayland display")
endif()
