# SPDX-License-Identifier: MIT
# The Debian packages that "cpack -G DEB" makes in a build tree
# (docs/packaging.md):
#   tavrel-settings        what a user runs: the panel, its display modules,
#                          menu entry, AppStream entry, icons and man page
#                          (install component "panel");
#   tavrel-settings-tools  the developer tools (component "tools").
# An install rule belongs to the panel's package unless its folder says
# otherwise (tools/ does), so a module added under lib/libbe is packaged
# with the panel without a word.
#
# Included before the folders are read, so that their install rules get
# their component and the AppStream entry knows the release's date; CPack
# itself is set up once every folder is read, when every module and every
# library the kits load is known.

include_guard(GLOBAL)

set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME panel)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
	OWNER_READ OWNER_WRITE OWNER_EXECUTE
	GROUP_READ GROUP_EXECUTE
	WORLD_READ WORLD_EXECUTE)

set(_be_packaging_dir "${BE_SOURCE_ROOT}/packaging")
set(_be_packaging_binary_dir "${CMAKE_BINARY_DIR}/packaging")
# Each package by its install component.
set(_be_packages panel tavrel-settings tools tavrel-settings-tools)


# The release, from the top entry of the Debian changelog: its version must
# be the project's with a Debian revision, and its date and maintainer are
# the release's (the AppStream entry's release, the Maintainer field).
function(_be_read_release)
	set(changelog "${_be_packaging_dir}/changelog")
	set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${changelog}")
	file(READ "${changelog}" text)
	string(REGEX MATCH "(^|\n)([a-z0-9][a-z0-9.+-]*) \\(([^)\n]*)\\)" header "${text}")
	set(source "${CMAKE_MATCH_2}")
	set(version "${CMAKE_MATCH_3}")
	string(REGEX MATCH "\n -- ([^\n<]+ <[^\n>]+>)  ([^\n]+)" trailer "${text}")
	set(maintainer "${CMAKE_MATCH_1}")
	set(date "${CMAKE_MATCH_2}")
	if(NOT source STREQUAL "tavrel-settings" OR NOT maintainer OR NOT date)
		message(FATAL_ERROR "${changelog}: the top entry is not one of tavrel-settings "
			"with a \" -- name <address>  date\" line")
	endif()
	if(NOT version MATCHES "^${PROJECT_VERSION}-([0-9]+)$")
		message(FATAL_ERROR "${changelog}: the top entry is for ${version}, the project "
			"is ${PROJECT_VERSION}; add an entry for ${PROJECT_VERSION}-1")
	endif()
	set(revision "${CMAKE_MATCH_1}")
	set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
	if(NOT date MATCHES "^[A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
		message(FATAL_ERROR "${changelog}: \"${date}\" is no RFC 5322 date")
	endif()
	math(EXPR day "${CMAKE_MATCH_1}")
	set(year "${CMAKE_MATCH_3}")
	list(FIND months "${CMAKE_MATCH_2}" month)
	if(month LESS 0)
		message(FATAL_ERROR "${changelog}: \"${date}\" has no month")
	endif()
	math(EXPR month "${month} + 1")
	foreach(part month day)
		if(${part} LESS 10)
			string(PREPEND ${part} 0)
		endif()
	endforeach()
	set(TAVREL_PACKAGE_REVISION "${revision}" PARENT_SCOPE)
	set(TAVREL_PACKAGE_MAINTAINER "${maintainer}" PARENT_SCOPE)
	set(TAVREL_RELEASE_DATE "${year}-${month}-${day}" PARENT_SCOPE)
	# What the packages ship: the changelog without its licence line.
	string(REGEX REPLACE "^#[^\n]*\n" "" text "${text}")
	file(CONFIGURE OUTPUT "${_be_packaging_binary_dir}/changelog.Debian"
		CONTENT "${text}" @ONLY)
endfunction()


# The machine-readable copyright file, the licence text taken from LICENSE.
function(_be_write_copyright)
	set(license_file "${BE_SOURCE_ROOT}/LICENSE")
	set(template "${_be_packaging_dir}/copyright.in")
	set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
		"${license_file}" "${template}")
	file(READ "${license_file}" license)
	if(NOT license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n(.*)$")
		message(FATAL_ERROR "${license_file}: no \"Copyright (c)\" line")
	endif()
	set(TAVREL_COPYRIGHT "${CMAKE_MATCH_1}")
	string(STRIP "${CMAKE_MATCH_2}" body)
	# A field's continuation lines start with a space; an empty one is " .".
	string(REGEX REPLACE "\n\n+" "\n.\n" body "${body}")
	string(REPLACE "\n" "\n " TAVREL_LICENSE_TEXT " ${body}")
	file(READ "${template}" text)
	string(REGEX REPLACE "^#[^\n]*\n" "" text "${text}")
	file(CONFIGURE OUTPUT "${_be_packaging_binary_dir}/copyright" CONTENT "${text}" @ONLY)
endfunction()


# Each package's own copyright file and changelog, in the package only: a
# plain "cmake --install" leaves them out.
function(_be_install_package_documents)
	find_program(GZIP_EXECUTABLE gzip REQUIRED)
	set(changelog "${_be_packaging_binary_dir}/changelog.Debian")
	add_custom_command(OUTPUT "${changelog}.gz"
		COMMAND "${GZIP_EXECUTABLE}" -9nkf "${changelog}"
		DEPENDS "${changelog}"
		COMMENT "Compressing the Debian changelog"
		VERBATIM)
	add_custom_target(package-documents ALL DEPENDS "${changelog}.gz")
	set_property(GLOBAL APPEND PROPERTY BE_INSTALLED_TARGETS package-documents)
	set(packages ${_be_packages})
	while(packages)
		list(POP_FRONT packages component package)
		install(FILES "${_be_packaging_binary_dir}/copyright" "${changelog}.gz"
			DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${package}"
			COMPONENT ${component} EXCLUDE_FROM_ALL)
	endwhile()
endfunction()


# The dependency a package linked against <library> (the file its soname
# names) gets from dpkg-shlibdeps: the package holding it, at the version
# its shlibs file asks for; empty when no package holds it.
function(_be_deb_dependency library output)
	set(owner)
	get_filename_component(real "${library}" REALPATH)
	foreach(path "${library}" "${real}")
		execute_process(COMMAND dpkg-query -S "${path}"
			OUTPUT_VARIABLE found ERROR_QUIET RESULT_VARIABLE status)
		if(status EQUAL 0 AND found MATCHES "^([^:, \n]+)(:[a-z0-9-]+)?: ")
			set(owner "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
			set(package "${CMAKE_MATCH_1}")
			break()
		endif()
	endforeach()
	if(NOT owner)
		set(${output} "" PARENT_SCOPE)
		return()
	endif()
	set(dependency "${package}")
	execute_process(COMMAND dpkg-query --control-show "${owner}" shlibs
		OUTPUT_VARIABLE shlibs ERROR_QUIET RESULT_VARIABLE status)
	get_filename_component(soname "${library}" NAME)
	if(status EQUAL 0 AND soname MATCHES "^(.+)\\.so\\.([0-9.]+)$")
		string(REPLACE "." "\\." name "${CMAKE_MATCH_1}")
		string(REPLACE "." "\\." major "${CMAKE_MATCH_2}")
		if(shlibs MATCHES "(^|\n)${name} ${major} ([^\n]+)")
			set(dependency "${CMAKE_MATCH_2}")
		endif()
	endif()
	set(${output} "${dependency}" PARENT_SCOPE)
endfunction()


# Once every folder is read.
function(_be_configure_cpack)
	get_cmake_property(components COMPONENTS)
	set(packages ${_be_packages})
	set(packaged)
	while(packages)
		list(POP_FRONT packages component package)
		list(APPEND packaged ${component})
		string(TOUPPER ${component} upper)
		set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
	endwhile()
	list(REMOVE_ITEM components ${packaged})
	if(components)
		message(FATAL_ERROR "install component(s) ${components} belong to no package: "
			"leave the component out (the panel's) or add a package to _be_packages "
			"in ${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
	endif()

	set(CPACK_GENERATOR DEB)
	set(CPACK_VERBATIM_VARIABLES ON)
	set(CPACK_PACKAGE_NAME tavrel-settings)
	set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
	set(CPACK_DEB_COMPONENT_INSTALL ON)
	set(CPACK_COMPONENTS_ALL ${packaged})
	set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
	set(CPACK_DEBIAN_PACKAGE_RELEASE "${TAVREL_PACKAGE_REVISION}")
	set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVREL_PACKAGE_MAINTAINER}")
	set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
	set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
	set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
	# The panel is installed stripped with its resources attached again
	# (be_application); everything else is stripped as it is installed.
	set(CPACK_STRIP_FILES ON)
	# Every ELF file, the display modules in lib/libbe among them, as the
	# panel loads them with dlopen() and no linker records them.
	set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
	set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/DropLdconfigScripts.cmake")

	# What dpkg-shlibdeps cannot see: the libraries the kits load by soname
	# and the packages of data they read.
	get_property(libraries GLOBAL PROPERTY BE_LOADED_LIBRARIES)
	get_property(runtime_packages GLOBAL PROPERTY BE_RUNTIME_PACKAGES)
	set(depends)
	foreach(library ${libraries})
		_be_deb_dependency("${library}" dependency)
		if(NOT dependency)
			message(WARNING "No Debian packages from this tree: no package holds "
				"${library}, which the kits load; install it from Debian's archive")
			return()
		endif()
		list(APPEND depends "${dependency}")
	endforeach()
	list(APPEND depends ${runtime_packages})
	list(REMOVE_DUPLICATES depends)
	list(JOIN depends ", " CPACK_DEBIAN_PANEL_PACKAGE_DEPENDS)
	set(CPACK_DEBIAN_PANEL_PACKAGE_SUGGESTS tavrel-settings-tools)
	set(CPACK_DEBIAN_PANEL_PACKAGE_SECTION utils)
	set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)

	# A summary, then the long description: plain lines, which CPack starts
	# with a space, an empty line between paragraphs, lines that start with
	# a space shown as they are. CPack strips the last line, so it is plain.
	set(CPACK_DEBIAN_PANEL_DESCRIPTION [[
Settings panel of the Tavrel component, a BeOS preferences program
Tavrel Settings opens one window with an "Enable Tavrel" check box, a
"Toggle Keys" box of five modifier keys and an "Acceleration Factor"
slider. Every change is saved at once to the user's settings and
announced to the Tavrel component through its kernel port.

The panel is a BeOS application, run on Linux through its own
implementation of the BeOS kits: its window opens on an X11 or Wayland
desktop, or in a text terminal when there is no desktop.]])
	set(CPACK_DEBIAN_TOOLS_DESCRIPTION [[
Developer tools of Tavrel Settings: BeOS resources, headless input
The tools behind the Tavrel Settings panel, for developers and testers:
 - be-rc compiles BeOS resource definitions and attaches them to ELF
   executables;
 - be-listres lists the resources of executables and resource files,
   and writes their icons as PNG files;
 - be-input drives a panel that runs on the headless display;
 - tavrel-component stands in for the Tavrel component and prints
   every message the panel sends it.

The panel itself is in the package tavrel-settings.]])

	include(CPack)
endfunction()


_be_read_release()
_be_write_copyright()
_be_install_package_documents()
find_program(BE_DPKG_QUERY dpkg-query)
if(BE_DPKG_QUERY)
	cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _be_configure_cpack)
else()
	message(STATUS "No dpkg-query: no Debian packages (cpack -G DEB) from this tree")
endif()
