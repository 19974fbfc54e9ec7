# SPDX-License-Identifier: MIT
# Display backends besides the headless one, which is built into the
# interface kit. Each lives in its own folder with a Backend.cmake that calls
#   be_display_module(<name> ORDER <n> CHECK <file> SOURCES <file>...
#       [LIBS <lib>...])
# The backend becomes a module, display-<name>.so, that the kit loads only
# when the display is tried, so that a program pays for xcb, libwayland or
# ncurses (and the libraries behind them) only when it shows itself through
# them; and a static library be_display_<name> of the same code, which a
# program may link in instead (tests do): the kit then uses that and loads
# no module.
# CHECK is built into the kit and defines
#   status_t BPrivate::check_<name>_display()
# which tells from the environment alone, without the module, whether the
# display may run here: B_OK, or the status its factory would return.
# SOURCES define
#   std::unique_ptr<BPrivate::DisplayBackend>
#   BPrivate::create_<name>_display_backend(BPrivate::DisplayClient&, status_t*)
# LIBBE_DISPLAY=auto tries them by ORDER, lowest first: the window systems
# before the terminal, which a desktop's terminal emulator also offers.
# The displays of window systems share core/ (Core.cmake), which each of
# their modules carries.

set(display_backends)
set(display_modules_dir "${CMAKE_CURRENT_LIST_DIR}")

# Where the modules go. An installed program finds them at this path
# relative to its own folder, and else at the absolute one; in the build
# tree the programs (build/app/TavrelSettings) sit one folder below the top
# as they do in bin/, so the same relative path leads to the modules there.
file(RELATIVE_PATH display_module_relative_dir "${CMAKE_INSTALL_FULL_BINDIR}"
	"${CMAKE_INSTALL_FULL_LIBDIR}/libbe")
set(display_module_install_dir "${CMAKE_INSTALL_FULL_LIBDIR}/libbe")
get_filename_component(display_module_build_dir
	"${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_BINDIR}/${display_module_relative_dir}"
	ABSOLUTE)

# be_display_module(<name> ORDER <n> CHECK <file> SOURCES <file>...
#     [LIBS <lib>...])
macro(be_display_module name)
	cmake_parse_arguments(_module "" "ORDER;CHECK" "SOURCES;LIBS" ${ARGN})
	if(NOT _module_ORDER MATCHES "^[0-9]+$")
		message(FATAL_ERROR "display ${name}: ORDER must be a number")
	endif()
	list(APPEND interface_sources "${_module_CHECK}")

	add_library(be_display_${name} STATIC ${_module_SOURCES})
	target_include_directories(be_display_${name}
		PUBLIC "${CMAKE_CURRENT_LIST_DIR}"
		"${BE_SOURCE_ROOT}/platform/headers/private")
	target_link_libraries(be_display_${name} PUBLIC be_options
		${_module_LIBS} Threads::Threads)
	set_target_properties(be_display_${name} PROPERTIES
		POSITION_INDEPENDENT_CODE ON)

	# What the module needs of the kit besides its C functions (which every
	# program exports, DisplayModule.list): its own copies of the thread
	# wrapper, the scale rules, BRect and the check, all free of state.
	set(display_module_name ${name})
	configure_file("${display_modules_dir}/DisplayModule.cpp.in"
		"${CMAKE_CURRENT_BINARY_DIR}/display-${name}.cpp" @ONLY)
	add_library(be_display_${name}_module MODULE
		"${CMAKE_CURRENT_BINARY_DIR}/display-${name}.cpp"
		"${display_modules_dir}/DisplayThread.cpp"
		"${BE_SOURCE_ROOT}/platform/src/kits/interface/DisplayScale.cpp"
		"${BE_SOURCE_ROOT}/platform/src/kits/interface/Rect.cpp"
		"${_module_CHECK}")
	target_link_libraries(be_display_${name}_module PRIVATE be_display_${name})
	target_link_options(be_display_${name}_module PRIVATE
		${BE_STATIC_CXX_RUNTIME}
		"LINKER:--version-script=${display_modules_dir}/DisplayModule.map")
	set_target_properties(be_display_${name}_module PROPERTIES
		OUTPUT_NAME "display-${name}"
		PREFIX ""
		LIBRARY_OUTPUT_DIRECTORY "${display_module_build_dir}"
		LINK_DEPENDS "${display_modules_dir}/DisplayModule.map")
	install(TARGETS be_display_${name}_module
		LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/libbe")
	set_property(GLOBAL APPEND PROPERTY BE_DISPLAY_MODULES
		"${CMAKE_INSTALL_LIBDIR}/libbe/display-${name}.so")
	# Zero-padded, so that sorting the text sorts the numbers.
	string(LENGTH "${_module_ORDER}" _order_length)
	math(EXPR _order_pad "6 - ${_order_length}")
	string(REPEAT "0" ${_order_pad} _order_padding)
	list(APPEND display_backend_orders "${_order_padding}${_module_ORDER}:${name}")
endmacro()

include("${CMAKE_CURRENT_LIST_DIR}/core/Core.cmake")

set(display_backend_orders)
file(GLOB backend_scripts CONFIGURE_DEPENDS
	"${CMAKE_CURRENT_LIST_DIR}/*/Backend.cmake")
list(SORT backend_scripts)
foreach(script ${backend_scripts})
	include(${script})
endforeach()
list(SORT display_backend_orders)
set(display_backends)
foreach(entry ${display_backend_orders})
	string(REGEX REPLACE "^[0-9]+:" "" entry "${entry}")
	list(APPEND display_backends ${entry})
endforeach()

# A module's factory is referred to weakly: it is there only in a program
# that links the display in.
set(BACKEND_DECLARATIONS "")
set(BACKEND_ENTRIES "")
foreach(name ${display_backends})
	string(APPEND BACKEND_DECLARATIONS
		"std::unique_ptr<DisplayBackend> create_${name}_display_backend("
		"DisplayClient& client, status_t* error) __attribute__((weak));\n"
		"status_t check_${name}_display();\n")
	string(APPEND BACKEND_ENTRIES
		"\t{\"${name}\", create_${name}_display_backend, \"display-${name}.so\", "
		"check_${name}_display, true},\n")
endforeach()
configure_file("${CMAKE_CURRENT_LIST_DIR}/BackendList.cpp.in"
	"${CMAKE_CURRENT_BINARY_DIR}/BackendList.cpp" @ONLY)
list(APPEND interface_sources "${CMAKE_CURRENT_BINARY_DIR}/BackendList.cpp")
list(APPEND interface_definitions
	"LIBBE_DISPLAY_MODULE_RELATIVE_DIR=\"${display_module_relative_dir}\""
	"LIBBE_DISPLAY_MODULE_INSTALL_DIR=\"${display_module_install_dir}\"")
