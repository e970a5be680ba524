// The Windows program's entry: console events first, then the options,
// a look at every output (nothing created), the backend, and only then the
// outputs' files, and the show, which never returns. The exe is a console program, so that
// its messages, statuses and Ctrl+C work as on Linux.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <new>
#include <string>

#include "app/command_line.hpp"
#include "os/signals.hpp"
#include "outputs/outputs.hpp"
#include "run/system.hpp"
#include "show/show.hpp"

int main(int argc, char** argv) {
  signals_install();
  // The same bytes as the Linux program: no "\r" before each "\n".
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  PlatformOptions options;
  std::string error;
  // The exe's own options: --record and --quiet are the Linux program's.
  if (const int status = options_read(argc, argv, options, option_windows); status >= 0) return status;
  if (!options_resolve_start(options, show_scene_starts(), error)) {
    std::fprintf(stderr, "zantrivo: %s\n%s", error.c_str(), "try 'zantrivo --help'\n");
    return 2;
  }
  if (const int status = outputs_check(options)) return status;
  if (!sys_start(options)) return 2;
  if (!outputs_open(options)) sys_exit(1);
  outputs_attach();
  try {
    show_main();
  } catch (const std::bad_alloc&) {
    sys_fatal("out of memory");
  }
}
