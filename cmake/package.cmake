# `make package`: a Debian package of what `make install` installs, under
# /usr. dist/deb_finish.cmake then adds what Debian asks of every package
# (the copyright file, the changelog, a compressed manual page).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zantrivo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The ZANTRIVO developers")
# The package's maintainer is whoever builds it: ZANTRIVO_MAINTAINER, or
# DEBFULLNAME and DEBEMAIL as Debian's own tools take them. The project has
# no address of its own; without one given, the field says so in the form
# Debian requires (.invalid, RFC 2606: a name that reaches no one).
set(ZANTRIVO_MAINTAINER "" CACHE STRING "The Debian package's Maintainer, 'Name <address>'")
if(ZANTRIVO_MAINTAINER)
  set(maintainer "${ZANTRIVO_MAINTAINER}")
elseif(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(name "$ENV{DEBFULLNAME}")
  if(name STREQUAL "")
    set(name "The ZANTRIVO developers")
  endif()
  set(maintainer "${name} <$ENV{DEBEMAIL}>")
else()
  set(maintainer "The ZANTRIVO developers <nobody@no-address.invalid>")
endif()
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time audio-visual show with synthesized music")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/dist/debian/description)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/dist/deb_finish.cmake)
# Read by deb_finish.cmake.
set(CPACK_ZANTRIVO_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_ZANTRIVO_MAINTAINER "${maintainer}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# No Homepage: the project has no web site.
# SDL, Xlib and libpng are loaded with dlopen when first needed, which no
# scan of the binary sees; libpng's version is the one its shlibs file asks.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libx11-6, libpng16-16 (>= 1.6.2-1)")
# Only --record runs Debian's ffmpeg: suggested, so that a plain install
# does not pull it and its few hundred libraries in for the show.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
# It is a display mode of xscreensaver too (install.cmake).
set(CPACK_DEBIAN_PACKAGE_ENHANCES xscreensaver)

include(CPack)
