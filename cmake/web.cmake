# The browser build: the same sources for wasm32-wasi, with the page's
# backend in place of SDL and none of the desktop's captures (they write
# files, encode PNGs or start ffmpeg). binaryen's asyncify then lets the
# show's blocking loop hand control back to the browser whenever it
# presents, sleeps or reports progress. Writes the site into the build
# directory: index.html, zantrivo.js and zantrivo.wasm.
find_program(WASM_OPT wasm-opt REQUIRED)

# The page's backend, its host calls and run-time glue, the digest list
# and its entry.
file(GLOB ZANTRIVO_WEB_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/backends/web/*.cpp ${CMAKE_SOURCE_DIR}/os/web/*.cpp)
list(APPEND ZANTRIVO_WEB_SOURCES ${CMAKE_SOURCE_DIR}/outputs/web_digests.cpp ${CMAKE_SOURCE_DIR}/app/main_web.cpp)
add_executable(zantrivo_raw ${ZANTRIVO_WEB_SOURCES} ${ZANTRIVO_SOURCES} ${ASSETS_CPP})
target_include_directories(zantrivo_raw PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(zantrivo_raw PRIVATE ZANTRIVO_VERSION="${PROJECT_VERSION}")
# 128-bit SIMD lets clang vectorize the scalar loops the wasm build takes
# where the desktop uses SSE2 (integers only, so the same bits); about 40 %
# off a frame. Every current browser has it.
target_compile_options(zantrivo_raw PRIVATE -msimd128)
# Bulk memory: copies and fills become memory.copy and memory.fill, the
# browser's own memmove and memset, instead of wasi-libc's loops. With it
# clang 14 keeps thread-local storage, which wasm-ld then refuses without
# threads; the page has one thread, so a thread_local is a plain static.
target_compile_options(zantrivo_raw PRIVATE -mbulk-memory)
target_compile_definitions(zantrivo_raw PRIVATE thread_local=)
# The show keeps a few large records on the stack; wasm-ld's default is 64 KiB.
# -O0 at the link only: an optimizing clang runs wasm-opt itself, without
# the SIMD feature; ours runs below.
# The function names stay for asyncify's list below; wasm-opt writes none.
target_link_options(zantrivo_raw PRIVATE -Wl,-z,stack-size=4194304 -Wl,--strip-debug -O0)

# Only these imports suspend; every function that may reach one (and every
# indirect call, the backend's virtual calls among them) is instrumented.
set(WEB_SUSPENDING zantrivo.present,zantrivo.sleep,zantrivo.progress)
# Except the C and C++ libraries' calls that can never reach one: standard
# output and error (whose stream's write function is called through a
# pointer, and ends in fd_write), allocation (the new handler, never set),
# and the throws that end the run. Nearly every drawing function reaches
# one of them on its error path: instrumented, they were two thirds of the
# module's functions and a third of its code, and slower by as much.
set(WEB_NEVER_SUSPEND "fwrite,__fwritex,fputs,printf,fprintf,vfprintf,snprintf,vsnprintf,fflush,abort,\
operator new*,operator delete*,std::__2::__throw_*,__cxa_allocate_exception,__cxa_throw")
set(WEB_OUT ${CMAKE_BINARY_DIR}/zantrivo.wasm)
add_custom_command(OUTPUT ${WEB_OUT}
  COMMAND ${WASM_OPT} $<TARGET_FILE:zantrivo_raw> --enable-simd --enable-bulk-memory --asyncify
          --pass-arg=asyncify-imports@${WEB_SUSPENDING} "--pass-arg=asyncify-removelist@${WEB_NEVER_SUSPEND}"
          -O2 -o ${WEB_OUT}
  DEPENDS zantrivo_raw COMMENT "Asyncify: zantrivo.wasm" VERBATIM)

set(WEB_PAGE ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/zantrivo.js)
add_custom_command(OUTPUT ${WEB_PAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/backends/web/index.html ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/backends/web/zantrivo.js ${CMAKE_BINARY_DIR}/zantrivo.js
  DEPENDS ${CMAKE_SOURCE_DIR}/backends/web/index.html ${CMAKE_SOURCE_DIR}/backends/web/zantrivo.js
  VERBATIM)
add_custom_target(web ALL DEPENDS ${WEB_OUT} ${WEB_PAGE})
