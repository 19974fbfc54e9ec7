# SPDX-License-Identifier: MIT
# Helpers shared by every folder: a kit of the platform layer, a library of
# the panel, an application, a test and a benchmark. Each folder's
# CMakeLists.txt is then a few calls of these.

include_guard(GLOBAL)

include(GNUInstallDirs)
find_package(Threads REQUIRED)

set(BE_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")

# Every public header directory of the platform, so that code includes
# <Window.h> or <File.h> exactly as it would on the real system.
set(BE_HEADER_DIRS
	"${BE_SOURCE_ROOT}/platform/headers/os/support"
	"${BE_SOURCE_ROOT}/platform/headers/os/kernel"
	"${BE_SOURCE_ROOT}/platform/headers/os/storage"
	"${BE_SOURCE_ROOT}/platform/headers/os/app"
	"${BE_SOURCE_ROOT}/platform/headers/os/interface"
	"${BE_SOURCE_ROOT}/platform/headers/os"
)

add_library(be_options INTERFACE)
target_compile_options(be_options INTERFACE
	-Wall -Wextra -Wno-multichar
	$<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
)
target_include_directories(be_options INTERFACE ${BE_HEADER_DIRS})
# Each function in a section of its own, and the linker drops those nothing
# calls: the kits are linked whole into every program, which uses a part of
# them. A smaller executable is a smaller part of memory at start (the
# kernel maps a file's pages around each one touched).
target_compile_options(be_options INTERFACE -ffunction-sections -fdata-sections)
target_link_options(be_options INTERFACE -Wl,--gc-sections)
if(TAVREL_SANITIZE)
	target_compile_options(be_options INTERFACE
		-fsanitize=${TAVREL_SANITIZE} -fno-omit-frame-pointer
		-fno-sanitize-recover=undefined)
	target_link_options(be_options INTERFACE -fsanitize=${TAVREL_SANITIZE})
endif()

# The C++ runtime is linked into each program and display module rather
# than loaded: resolving libstdc++'s symbols is a large part of what ld.so
# does at every start, and the shared library keeps a megabyte resident for
# the little of it a program uses. Not under the sanitizers, whose runtimes
# expect the shared one.
set(BE_STATIC_CXX_RUNTIME)
if(NOT TAVREL_SANITIZE)
	set(BE_STATIC_CXX_RUNTIME -static-libstdc++)
endif()

# be_kit(<name> [DEPS <kit> ...] [LIBS <lib> ...] [SOURCES ...])
# One kit of the platform layer, built from the sources given or, when none
# are given, from every .cpp of platform/src/kits/<name>/.
function(be_kit name)
	cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LIBS" ${ARGN})
	if(NOT ARG_SOURCES)
		file(GLOB ARG_SOURCES CONFIGURE_DEPENDS
			"${BE_SOURCE_ROOT}/platform/src/kits/${name}/*.cpp")
	endif()
	set(deps)
	foreach(dep ${ARG_DEPS})
		list(APPEND deps be_${dep})
	endforeach()
	if(NOT ARG_SOURCES)
		# A kit whose sources have not been written yet: headers only.
		add_library(be_${name} INTERFACE)
		target_include_directories(be_${name}
			INTERFACE "${BE_SOURCE_ROOT}/platform/headers/private")
		target_link_libraries(be_${name} INTERFACE be_options ${deps}
			${ARG_LIBS} Threads::Threads)
		return()
	endif()
	add_library(be_${name} STATIC ${ARG_SOURCES})
	target_include_directories(be_${name}
		PUBLIC "${BE_SOURCE_ROOT}/platform/headers/private"
		PRIVATE "${BE_SOURCE_ROOT}/platform/src/kits/${name}")
	target_link_libraries(be_${name} PUBLIC be_options ${deps} ${ARG_LIBS}
		Threads::Threads)
	set_target_properties(be_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# be_library(<name> SOURCES ... [LIBS ...]): a static library of the panel.
function(be_library name)
	cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
	add_library(${name} STATIC ${ARG_SOURCES})
	target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
	target_link_libraries(${name} PUBLIC be_options ${ARG_LIBS})
endfunction()

# be_application(<name> SOURCES ... [LIBS ...] [RDEF <file>] [INSTALL])
# An executable; with RDEF its resources are compiled and attached to the
# ELF file as the very last step of the build. With INSTALL it is installed
# into the binary directory, in the directory's default install component.
function(be_application name)
	cmake_parse_arguments(ARG "INSTALL" "RDEF" "SOURCES;LIBS" ${ARGN})
	add_executable(${name} ${ARG_SOURCES})
	target_link_libraries(${name} PRIVATE be_options ${ARG_LIBS})
	target_link_options(${name} PRIVATE ${BE_STATIC_CXX_RUNTIME})
	if(ARG_INSTALL AND ARG_RDEF)
		_be_install_with_resources(${name} "${ARG_RDEF}")
	elseif(ARG_INSTALL)
		install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
	endif()
	if(ARG_RDEF AND TARGET be-rc)
		get_filename_component(rdef "${ARG_RDEF}" ABSOLUTE)
		# Deferred to the end of the folder, so that any other POST_BUILD
		# step (a strip, say) runs before it: rewriting the ELF file drops
		# whatever follows its ELF data. A deferred call reads its arguments
		# only when it runs, hence the values baked in here.
		cmake_language(EVAL CODE
			"cmake_language(DEFER CALL _be_attach_resources [[${name}]] [[${rdef}]])")
		set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${rdef})
		add_dependencies(${name} be-rc)
	endif()
endfunction()

# Installing an executable with resources as a target would let
# "cmake --install --strip" (and CPack's stripping) or an RPATH edit rewrite
# the ELF file, dropping the resources that follow its ELF data. So it is
# copied byte for byte; for a stripped install, a copy stripped at build
# time gets the same resources attached again and is copied instead.
function(_be_install_with_resources name rdef)
	get_filename_component(rdef "${rdef}" ABSOLUTE)
	set(stripped "${CMAKE_CURRENT_BINARY_DIR}/stripped/${name}")
	add_custom_command(OUTPUT "${stripped}"
		COMMAND "${CMAKE_STRIP}" -o "${stripped}.tmp" "$<TARGET_FILE:${name}>"
		COMMAND be-rc --attach -o "${stripped}.tmp" "${rdef}"
		COMMAND "${CMAKE_COMMAND}" -E rename "${stripped}.tmp" "${stripped}"
		DEPENDS ${name} be-rc "${rdef}"
		COMMENT "Stripping a copy of ${name} and attaching its resources again"
		VERBATIM)
	add_custom_target(${name}_stripped ALL DEPENDS "${stripped}")
	set_property(GLOBAL APPEND PROPERTY BE_INSTALLED_TARGETS ${name}_stripped)
	install(CODE "if(CMAKE_INSTALL_DO_STRIP)
	set(_be_program [[${stripped}]])
else()
	set(_be_program [[$<TARGET_FILE:${name}>]])
endif()
file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
	TYPE PROGRAM RENAME [[${name}]] FILES \"\${_be_program}\")")
endfunction()

function(_be_attach_resources name rdef)
	add_custom_command(TARGET ${name} POST_BUILD
		COMMAND $<TARGET_FILE:be-rc> --attach -o $<TARGET_FILE:${name}> ${rdef}
		COMMENT "Attaching resources to ${name}"
		VERBATIM)
endfunction()

# be_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [PROPERTIES ...])
# A GoogleTest executable registered with ctest. Each test runs with its own
# scratch root for the platform's directories and its own port namespace, so
# tests never touch the real home and never see each other's ports.
# Trees built side by side (plain, sanitizers) run their tests at the same
# time without meeting each other's ports.
string(MD5 _be_tree_tag "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${_be_tree_tag}" 0 8 _be_tree_tag)

function(be_test name)
	cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
	find_package(GTest REQUIRED)
	add_executable(${name} ${ARG_SOURCES})
	target_link_libraries(${name} PRIVATE be_options ${ARG_LIBS}
		GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
	target_include_directories(${name} PRIVATE "${BE_SOURCE_ROOT}/tests/common")
	target_compile_definitions(${name} PRIVATE
		BE_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}"
		BE_TEST_SOURCE_DIR="${BE_SOURCE_ROOT}")
	add_test(NAME ${name} COMMAND ${name})
	set_tests_properties(${name} PROPERTIES
		TIMEOUT 300
		ENVIRONMENT "LIBBE_PORT_NAMESPACE=test-${name}-${_be_tree_tag};LIBBE_DISPLAY=headless")
	if(ARG_LABELS)
		set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
	endif()
endfunction()

# be_benchmark(<name> SOURCES ... [LIBS ...]): a Google Benchmark program.
function(be_benchmark name)
	cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
	find_package(benchmark REQUIRED)
	add_executable(${name} ${ARG_SOURCES})
	target_link_libraries(${name} PRIVATE be_options ${ARG_LIBS}
		benchmark::benchmark Threads::Threads)
	target_compile_definitions(${name} PRIVATE
		BE_BENCH_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# BE_INSTALLED_TARGETS (a global property) lists the targets that make
# installed files besides the programs, for tests that install the tree.

# be_man_page(<source>): the man page of an scdoc source named
# <page>.<section>.scd, built into <page>.<section>.gz (gzipped at the most,
# without a name or time in it, as Debian ships man pages; man reads them so
# anywhere) and installed under man<section> in the directory's default
# install component.
function(be_man_page source)
	find_program(SCDOC_EXECUTABLE scdoc)
	if(NOT SCDOC_EXECUTABLE)
		message(FATAL_ERROR "scdoc not found: it builds the man pages; install the "
			"Debian package scdoc (tools/dev/run does)")
	endif()
	find_program(GZIP_EXECUTABLE gzip REQUIRED)
	get_filename_component(source "${source}" ABSOLUTE)
	get_filename_component(page "${source}" NAME_WLE)
	if(NOT page MATCHES "\\.([1-9])$")
		message(FATAL_ERROR "${source}: a man page source is <page>.<section>.scd")
	endif()
	set(section ${CMAKE_MATCH_1})
	set(output "${CMAKE_CURRENT_BINARY_DIR}/${page}.gz")
	# scdoc reads standard input; the page appears only once it is complete.
	set(script "\"$0\" < \"$1\" > \"$3.tmp\"")
	string(APPEND script " && \"$2\" -9nf \"$3.tmp\" && mv \"$3.tmp.gz\" \"$3\"")
	add_custom_command(OUTPUT "${output}"
		COMMAND sh -c "${script}"
			"${SCDOC_EXECUTABLE}" "${source}" "${GZIP_EXECUTABLE}" "${output}"
		DEPENDS "${source}"
		COMMENT "Writing the man page ${page}"
		VERBATIM)
	add_custom_target(man-${page} ALL DEPENDS "${output}")
	set_property(GLOBAL APPEND PROPERTY BE_INSTALLED_TARGETS man-${page})
	install(FILES "${output}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

# Adds each named subdirectory that already holds a CMakeLists.txt.
macro(be_add_subdirectories)
	foreach(dir ${ARGN})
		if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
			add_subdirectory(${dir})
		endif()
	endforeach()
endmacro()
