# `make package`: a Debian package of what `make install` installs, under
# /usr. dist/deb_finish.cmake then adds what Debian asks of every package
# (the copyright file, the changelog, a compressed manual page).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zantrivo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The ZANTRIVO developers")
set(CPACK_PACKAGE_CONTACT "The ZANTRIVO developers <zantrivo@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time audio-visual show with synthesized music")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/dist/debian/description)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/dist/deb_finish.cmake)
# Read by deb_finish.cmake.
set(CPACK_ZANTRIVO_SOURCE_DIR ${CMAKE_SOURCE_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZANTRIVO_HOMEPAGE})
# libpng and the C++ runtime come from the scan of the binary; SDL and Xlib
# are loaded with dlopen when the first window opens, which no scan sees.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libx11-6")
# --record runs Debian's ffmpeg.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
# It is a display mode of xscreensaver too (install.cmake).
set(CPACK_DEBIAN_PACKAGE_ENHANCES xscreensaver)

include(CPack)
