# What `make install` puts under the prefix (cmake --install, DESTDIR
# honoured): the program, its menu entry and icons, the manual page, the
# AppStream description and the documents. The icons are made here by the
# program's own tools/make_icon, from the same picture as the window's.
include(GNUInstallDirs)

set(ZANTRIVO_ICON_SIZES 16 22 24 32 48 64 128 256)
set(ZANTRIVO_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(icon_files)
foreach(size IN LISTS ZANTRIVO_ICON_SIZES)
  set(png ${ZANTRIVO_ICON_DIR}/${size}x${size}/apps/zantrivo.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZANTRIVO_ICON_DIR}/${size}x${size}/apps
    COMMAND make_icon png ${size} ${png}
    DEPENDS make_icon
    COMMENT "Icon of ${size} pixels" VERBATIM)
  list(APPEND icon_files ${png})
endforeach()
add_custom_target(zantrivo_icons ALL DEPENDS ${icon_files})

# The AppStream id, which names the metainfo file; the desktop file keeps
# the program's own name, as menus and window managers look it up by that.
set(ZANTRIVO_APP_ID "org.zantrivo.zantrivo")
configure_file(${CMAKE_SOURCE_DIR}/dist/zantrivo.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/dist/${ZANTRIVO_APP_ID}.metainfo.xml @ONLY)

install(TARGETS zantrivo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/zantrivo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS ZANTRIVO_ICON_SIZES)
  install(FILES ${ZANTRIVO_ICON_DIR}/${size}x${size}/apps/zantrivo.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/dist/zantrivo.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/dist/${ZANTRIVO_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The xscreensaver display mode. xscreensaver runs its modes from a folder
# of its own and its settings program reads their descriptions from
# another, both fixed when it was built, whatever our prefix: the mode is
# installed there (Debian's, by default), a link to the program and the
# description. DESTDIR is honoured like everywhere else.
set(ZANTRIVO_XSCREENSAVER_MODES /usr/libexec/xscreensaver CACHE PATH
    "The folder xscreensaver runs its display modes from")
set(ZANTRIVO_XSCREENSAVER_CONFIG /usr/share/xscreensaver/config CACHE PATH
    "The folder xscreensaver-settings reads the display modes' descriptions from")
install(FILES ${CMAKE_SOURCE_DIR}/dist/zantrivo.xml DESTINATION ${ZANTRIVO_XSCREENSAVER_CONFIG})
# A relative link, so that it holds in a staged tree (DESTDIR, a package)
# as it does once installed.
install(CODE "set(ZANTRIVO_XSCREENSAVER_MODES \"${ZANTRIVO_XSCREENSAVER_MODES}\")
set(ZANTRIVO_BINDIR \"${CMAKE_INSTALL_BINDIR}\")")
install(CODE [[
  get_filename_component(program "${ZANTRIVO_BINDIR}/zantrivo" ABSOLUTE BASE_DIR "${CMAKE_INSTALL_PREFIX}")
  file(RELATIVE_PATH target "${ZANTRIVO_XSCREENSAVER_MODES}" "${program}")
  set(link "$ENV{DESTDIR}${ZANTRIVO_XSCREENSAVER_MODES}/zantrivo")
  message(STATUS "Installing: ${link} -> ${target}")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${ZANTRIVO_XSCREENSAVER_MODES}")
  file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
]])
