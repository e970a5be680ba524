# make uninstall: removes what `make install` puts under PREFIX (inside
# $DESTDIR when set). The list comes from installing the same build into a
# scratch folder, so it holds even where an install manifest was lost or
# belongs to another prefix.
#   cmake -DBUILD=build -DPREFIX=/usr/local -P cmake/uninstall.cmake
if(NOT BUILD OR NOT PREFIX)
  message(FATAL_ERROR "uninstall: needs -DBUILD=<build folder> -DPREFIX=<prefix>")
endif()
if(NOT IS_ABSOLUTE "${PREFIX}")
  message(FATAL_ERROR "uninstall: PREFIX must be an absolute path, not '${PREFIX}'")
endif()
get_filename_component(build "${BUILD}" ABSOLUTE)
set(scratch "${build}/uninstall-list")
file(REMOVE_RECURSE "${scratch}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${scratch}" ${CMAKE_COMMAND} --install "${build}" --prefix "${PREFIX}"
  OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "uninstall: cannot list what the build in ${build} installs (build it first: make)")
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${scratch}" "${scratch}/*")
file(REMOVE_RECURSE "${scratch}")

set(removed 0)
foreach(path IN LISTS installed)
  set(target "$ENV{DESTDIR}/${path}")
  if(EXISTS "${target}" OR IS_SYMLINK "${target}")
    file(REMOVE "${target}")
    message(STATUS "Removed: ${target}")
    math(EXPR removed "${removed} + 1")
  endif()
endforeach()
# The one folder that is the program's alone goes too, once empty; the
# others (bin, share/applications, ...) are shared with other programs.
set(doc "$ENV{DESTDIR}${PREFIX}/share/doc/zantrivo")
file(GLOB left "${doc}/*")
if(IS_DIRECTORY "${doc}" AND NOT left)
  file(REMOVE_RECURSE "${doc}")
endif()
message(STATUS "uninstall: removed ${removed} files under $ENV{DESTDIR}${PREFIX}")
