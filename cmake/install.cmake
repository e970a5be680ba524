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
