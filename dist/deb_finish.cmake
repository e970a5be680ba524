# Run by CPack on the staged tree of the Debian package, before it is
# packed: what Debian's policy asks beyond `make install`. A game's program
# lives in /usr/games, and the menu entry names it there, since not every
# desktop session has that folder on its PATH. The manual page and the
# changelog are compressed (gzip -9n: no name, no time, the same bytes every
# build); the licence is in the machine-readable copyright file.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(src ${CPACK_ZANTRIVO_SOURCE_DIR})
set(doc ${root}/share/doc/zantrivo)
if(NOT EXISTS ${root}/bin/zantrivo)
  message(FATAL_ERROR "deb_finish: no staged program under ${root}")
endif()

file(MAKE_DIRECTORY ${root}/games)
file(RENAME ${root}/bin/zantrivo ${root}/games/zantrivo)
file(REMOVE_RECURSE ${root}/bin)
# CPack's strip keeps the compiler's notes; Debian's own tools drop them.
execute_process(COMMAND strip --remove-section=.comment --remove-section=.note ${root}/games/zantrivo
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "deb_finish: cannot strip ${root}/games/zantrivo")
endif()
# xscreensaver's link to the program follows it there.
set(mode ${root}/libexec/xscreensaver/zantrivo)
if(NOT IS_SYMLINK ${mode})
  message(FATAL_ERROR "deb_finish: no staged xscreensaver mode at ${mode}")
endif()
file(REMOVE ${mode})
file(CREATE_LINK ../../games/zantrivo ${mode} SYMBOLIC)
set(desktop ${root}/share/applications/zantrivo.desktop)
file(READ ${desktop} entry)
string(REGEX REPLACE "\nExec=zantrivo" "\nExec=/usr/games/zantrivo" entry "${entry}")
file(WRITE ${desktop} "${entry}")

function(gzip_into from to)
  execute_process(COMMAND gzip -9nc ${from} OUTPUT_FILE ${to} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "deb_finish: cannot compress ${from}")
  endif()
  file(CHMOD ${to} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

gzip_into(${root}/share/man/man6/zantrivo.6 ${root}/share/man/man6/zantrivo.6.gz)
file(REMOVE ${root}/share/man/man6/zantrivo.6)
# The entry is signed by the package's maintainer, whoever builds it
# (package.cmake).
file(READ ${src}/dist/debian/changelog changelog)
string(REPLACE "@MAINTAINER@" "${CPACK_ZANTRIVO_MAINTAINER}" changelog "${changelog}")
file(WRITE ${CPACK_TOPLEVEL_DIRECTORY}/changelog "${changelog}")
gzip_into(${CPACK_TOPLEVEL_DIRECTORY}/changelog ${doc}/changelog.gz)
file(COPY_FILE ${src}/dist/debian/copyright ${doc}/copyright)
file(CHMOD ${doc}/copyright FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(REMOVE ${doc}/LICENSE)
