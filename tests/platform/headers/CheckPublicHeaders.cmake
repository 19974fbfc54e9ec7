# SPDX-License-Identifier: MIT
# Compiles every source of the panel with nothing but the platform's public
# headers (and the panel's own folders) on the include path, warnings as
# errors: what builds here builds against the platform's own headers too,
# as long as ours offer nothing the platform's lack.
#
#   cmake -DCOMPILER=... -DSOURCE_ROOT=... -DWORK_DIR=... [-DPROBE=file]
#         [-DLATER=file [-DLATER_PROBE=ON]] -P CheckPublicHeaders.cmake
#
# With PROBE, only that file is compiled and the check passes only if it
# fails to compile for want of a header: the proof that no private header
# is within reach.
#
# With LATER, only that file is compiled, after every public header, and
# must build: the headers declare none of the later names it lists. With
# LATER_PROBE as well, it is compiled as if a header declared some of them
# again, and must fail on each: the proof that the check sees them.

foreach(var COMPILER SOURCE_ROOT WORK_DIR)
	if(NOT DEFINED ${var})
		message(FATAL_ERROR "CheckPublicHeaders.cmake needs -D${var}=...")
	endif()
endforeach()

get_filename_component(SOURCE_ROOT "${SOURCE_ROOT}" ABSOLUTE)
set(panel_dirs app settings notify ui)
set(flags -std=c++17 -Wall -Wextra -Werror
	# Four-character codes are the platform's way of naming messages.
	-Wno-multichar)
foreach(kit support kernel storage app interface)
	list(APPEND flags "-I${SOURCE_ROOT}/platform/headers/os/${kit}")
endforeach()
list(APPEND flags "-I${SOURCE_ROOT}/platform/headers/os")
foreach(dir ${panel_dirs})
	list(APPEND flags "-I${SOURCE_ROOT}/${dir}")
endforeach()

file(MAKE_DIRECTORY "${WORK_DIR}")

if(DEFINED PROBE)
	execute_process(
		COMMAND "${COMPILER}" ${flags} -c "${PROBE}" -o "${WORK_DIR}/probe.o"
		RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
	if(result EQUAL 0)
		message(FATAL_ERROR "${PROBE} compiled, but it uses a private header: "
			"the check's include path reaches beyond the public headers")
	endif()
	if(NOT output MATCHES "No such file or directory")
		message(FATAL_ERROR "${PROBE} failed for another reason than a missing "
			"header:\n${output}")
	endif()
	return()
endif()

if(DEFINED LATER)
	# Every public header, now and to come, in one file included first.
	file(GLOB headers RELATIVE "${SOURCE_ROOT}/platform/headers/os"
		"${SOURCE_ROOT}/platform/headers/os/*/*.h")
	list(SORT headers)
	set(all "// Every public header, for ${LATER}.\n")
	foreach(header ${headers})
		get_filename_component(name "${header}" NAME)
		string(APPEND all "#include <${name}>\n")
	endforeach()
	file(WRITE "${WORK_DIR}/all_public_headers.h" "${all}")
	set(later_flags ${flags} -include "${WORK_DIR}/all_public_headers.h")
	if(LATER_PROBE)
		list(APPEND later_flags -DLATER_NAMES_PROBE)
	endif()
	execute_process(
		COMMAND "${COMPILER}" ${later_flags} -c "${LATER}" -o "${WORK_DIR}/later.o"
		RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
	if(NOT LATER_PROBE)
		if(NOT result EQUAL 0)
			message("${output}")
			message(FATAL_ERROR "a public header declares a name BeOS R5 lacks "
				"(listed in ${LATER}); keep it in a private header")
		endif()
		return()
	endif()
	foreach(name B_BAD_DATA nanotime_t B_COUNT_OF)
		if(result EQUAL 0 OR NOT output MATCHES "${name}")
			message("${output}")
			message(FATAL_ERROR "${LATER} did not fail on ${name} declared "
				"again: the check cannot see it")
		endif()
	endforeach()
	return()
endif()

set(sources)
foreach(dir ${panel_dirs})
	file(GLOB dir_sources "${SOURCE_ROOT}/${dir}/*.cpp")
	list(APPEND sources ${dir_sources})
endforeach()
list(LENGTH sources count)
if(count EQUAL 0)
	message(FATAL_ERROR "no panel sources found under ${SOURCE_ROOT}")
endif()

set(failed 0)
foreach(source ${sources})
	get_filename_component(name "${source}" NAME_WE)
	execute_process(
		COMMAND "${COMPILER}" ${flags} -c "${source}" -o "${WORK_DIR}/${name}.o"
		RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
	if(NOT result EQUAL 0)
		message("${output}")
		file(RELATIVE_PATH relative "${SOURCE_ROOT}" "${source}")
		message(SEND_ERROR "${relative} does not build on the public headers alone")
		set(failed 1)
	endif()
endforeach()
if(failed)
	message(FATAL_ERROR "the panel needs something the platform's headers lack")
endif()
message(STATUS "${count} panel sources build on the public headers alone")
