# The Windows program, cross-built with mingw-w64 (cmake/mingw-w64.cmake):
# the same sources as every build, the desktop's outputs, the Win32 window
# and sound (backends/win32/), the console and WIC (os/win32/), linked into one static zantrivo.exe with the
# icon and version resources. The tests run it under Wine (tests/windows/).
enable_language(RC)

file(GLOB ZANTRIVO_WINDOWS_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/backends/win32/*.cpp ${CMAKE_SOURCE_DIR}/os/win32/*.cpp)
list(APPEND ZANTRIVO_WINDOWS_SOURCES ${ZANTRIVO_DESKTOP_OUTPUTS} ${CMAKE_SOURCE_DIR}/backends/viewport.cpp
  ${CMAKE_SOURCE_DIR}/backends/osd.cpp
  ${CMAKE_SOURCE_DIR}/app/main_windows.cpp ${CMAKE_SOURCE_DIR}/app/screensaver_args.cpp)

# The icon is made by the native build's tools/make_icon from the logo
# (make windows writes it here first): the cross build cannot run a tool.
set(ZANTRIVO_ICON ${CMAKE_BINARY_DIR}/zantrivo.ico CACHE FILEPATH
    "The program's icon, from the native build: build/tools/make_icon ico FILE")
if(NOT EXISTS ${ZANTRIVO_ICON})
  message(FATAL_ERROR "no icon at ${ZANTRIVO_ICON}: write it with build/tools/make_icon ico ${ZANTRIVO_ICON} (make windows does)")
endif()
set(ZANTRIVO_RC ${CMAKE_BINARY_DIR}/gen/zantrivo.rc)
set(ZANTRIVO_MANIFEST ${CMAKE_BINARY_DIR}/gen/zantrivo.manifest)
configure_file(${CMAKE_SOURCE_DIR}/app/zantrivo.manifest.in ${ZANTRIVO_MANIFEST} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/app/zantrivo.rc.in ${ZANTRIVO_RC} @ONLY)
set_source_files_properties(${ZANTRIVO_RC} PROPERTIES OBJECT_DEPENDS "${ZANTRIVO_ICON};${ZANTRIVO_MANIFEST}")

add_executable(zantrivo ${ZANTRIVO_SOURCES} ${ZANTRIVO_WINDOWS_SOURCES} ${ASSETS_CPP} ${ZANTRIVO_RC})
target_include_directories(zantrivo PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(zantrivo PRIVATE
  $<$<COMPILE_LANGUAGE:CXX>:ZANTRIVO_VERSION="${PROJECT_VERSION}" WIN32_LEAN_AND_MEAN NOMINMAX>)
# Nothing to install beside it: the C and C++ run-times and winpthreads
# are linked in, and only system DLLs remain; no symbols, for the download.
target_link_options(zantrivo PRIVATE -static -static-libgcc -static-libstdc++ -s)
target_link_libraries(zantrivo PRIVATE user32 gdi32 msimg32 winmm ole32 windowscodecs uuid)

# The same program as a screensaver: Windows takes an exe named .scr for
# one, and the program reads the screensaver's arguments under that name.
set(ZANTRIVO_SCR ${CMAKE_BINARY_DIR}/zantrivo.scr)
add_custom_command(OUTPUT ${ZANTRIVO_SCR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zantrivo> ${ZANTRIVO_SCR}
  DEPENDS zantrivo COMMENT "zantrivo.scr" VERBATIM)
add_custom_target(windows_scr ALL DEPENDS ${ZANTRIVO_SCR})

# The download: the exe, the screensaver and the texts beside them.
find_program(ZIP zip REQUIRED)
set(ZANTRIVO_ZIP_FILES $<TARGET_FILE:zantrivo> ${ZANTRIVO_SCR} ${CMAKE_SOURCE_DIR}/README.md)
if(EXISTS ${CMAKE_SOURCE_DIR}/LICENSE)
  list(APPEND ZANTRIVO_ZIP_FILES ${CMAKE_SOURCE_DIR}/LICENSE)
endif()
set(ZANTRIVO_ZIP ${CMAKE_BINARY_DIR}/zantrivo-windows.zip)
add_custom_command(OUTPUT ${ZANTRIVO_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ZANTRIVO_ZIP}
  COMMAND ${ZIP} -q -j -X ${ZANTRIVO_ZIP} ${ZANTRIVO_ZIP_FILES}
  DEPENDS zantrivo ${ZANTRIVO_SCR} ${CMAKE_SOURCE_DIR}/README.md COMMENT "zantrivo-windows.zip" VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${ZANTRIVO_ZIP})

# The checks of the exe under Wine (tests/windows/, make test-windows): a
# prefix of our own first, then one check at a time, as they share its
# Wine server. They compare with the Linux build beside (build/), whose
# tools they use too (xctl, program_help).
enable_testing()
# The preview box Windows would give zantrivo.scr /p, for the checks: a
# window of another process.
add_executable(preview_host ${CMAKE_SOURCE_DIR}/tests/windows/preview_host.cpp)
target_link_options(preview_host PRIVATE -static -s)
target_link_libraries(preview_host PRIVATE user32 gdi32)
add_test(NAME windows.prefix COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/prefix.sh $<TARGET_FILE:zantrivo>)
set_tests_properties(windows.prefix PROPERTIES FIXTURES_SETUP wine RESOURCE_LOCK wine TIMEOUT 1800)
file(GLOB ZANTRIVO_WINE_CHECKS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/windows/*.sh)
list(REMOVE_ITEM ZANTRIVO_WINE_CHECKS ${CMAKE_SOURCE_DIR}/tests/windows/prefix.sh)
foreach(script IN LISTS ZANTRIVO_WINE_CHECKS)
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME windows.${name} COMMAND bash ${script} $<TARGET_FILE:zantrivo>)
  set_tests_properties(windows.${name} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wine TIMEOUT 1800
    ENVIRONMENT "XCTL=${CMAKE_SOURCE_DIR}/build/tests/xctl;ZANTRIVO_NATIVE=${CMAKE_SOURCE_DIR}/build/zantrivo;SHOW_NUMBERS=${CMAKE_SOURCE_DIR}/build/tools/show_numbers;PROGRAM_HELP=${CMAKE_SOURCE_DIR}/build/tests/program_help;PREVIEW_HOST=$<TARGET_FILE:preview_host>")
endforeach()
