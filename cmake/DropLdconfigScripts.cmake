# SPDX-License-Identifier: MIT
# Run by CPack once it has made the Debian packages (CPACK_POST_BUILD_SCRIPTS).
# CPack gives a package maintainer scripts that run ldconfig whenever it holds
# a shared object in /usr/lib or in a folder right below it, as the display
# modules in lib/libbe are. But the panel loads them by their path, never
# through the linker's cache, so those scripts would only run ldconfig for
# nothing at every install and removal (lintian: maintscript-calls-ldconfig).
# This takes them out of the package again, provided they are exactly CPack's
# ldconfig call; any other script stays, and the package tests say so.

set(_ldconfig_script
	"^#!/bin/sh\n\nset -e\n\nif \\[ \"\\$1\" = \"(configure|remove)\" \\]; then\n\tldconfig\nfi\n$")

foreach(package ${CPACK_PACKAGE_FILES})
	if(NOT package MATCHES "\\.deb$")
		continue()
	endif()
	set(tree "${package}.tree")
	file(REMOVE_RECURSE "${tree}")
	execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}"
		RESULT_VARIABLE status)
	if(NOT status EQUAL 0)
		message(FATAL_ERROR "dpkg-deb cannot take ${package} apart")
	endif()
	set(dropped FALSE)
	foreach(script postinst postrm)
		set(path "${tree}/DEBIAN/${script}")
		if(EXISTS "${path}")
			file(READ "${path}" text)
			if(text MATCHES "${_ldconfig_script}")
				file(REMOVE "${path}")
				set(dropped TRUE)
			endif()
		endif()
	endforeach()
	if(dropped)
		execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build "${tree}" "${package}"
			OUTPUT_QUIET RESULT_VARIABLE status)
		if(NOT status EQUAL 0)
			message(FATAL_ERROR "dpkg-deb cannot put ${package} together again")
		endif()
	endif()
	file(REMOVE_RECURSE "${tree}")
endforeach()
